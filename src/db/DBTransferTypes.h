#pragma once

// Type column of tbl_transferout and tbl_transferoutdelayed.
enum DBTransferOutType {
    DB_TRANSFEROUT_BLOB = 1,
    DB_TRANSFEROUT_MESSAGE = 2,
    DB_TRANSFEROUT_SNAPSHOTBLOB = 3,
    DB_TRANSFEROUT_SNAPSHOTMESSAGE = 4,
    DB_TRANSFEROUT_PUBLISHBLOB = 5,
    DB_TRANSFEROUT_PUBLISHMETA = 6
};

// Type column of tbl_eventin: the kind of message an incoming event came in.
enum DBTransferInType { DB_TRANSFERIN_MESSAGE = 1, DB_TRANSFERIN_SNAPSHOTMESSAGE = 2 };
