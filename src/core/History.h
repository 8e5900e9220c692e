#pragma once

// Codes of the activity history rows (tbl_history): where a row came from,
// what activity it shows and how far that activity has got.
namespace History {

enum _Origin_ { H_O_UNKNOWN = 0, H_LOG = 1, H_GUI = 2 };

enum _Event_ {
    H_E_UNKNOWN = 0,
    H_E_FILE_CREATED = 2,
    H_E_NEW_VERSION = 3,
    H_E_USER_JOINED = 4,
    H_E_USER_KICKED = 5,
    H_E_USER_KICKED_BY_EMAIL = 6,
    H_E_USER_LEFT = 7,
    H_E_USER_INVITED = 8,
    H_E_USER_INVITED_BY_EMAIL = 9,
    H_E_USER_INVITED_SELF = 10,
    H_E_DIRECTORY_NAME_CHANGED = 11,
    H_E_DIRECTORY_MOVED = 12,
    H_E_DIRECTORY_TRASHED = 13,
    H_E_DIRECTORY_RESTORED = 14,
    H_E_FILE_NAME_CHANGED = 15,
    H_E_FILE_MOVED = 16,
    H_E_FILE_TRASHED = 17,
    H_E_FILE_RESTORED = 18,
    H_E_VERSION_DELETED = 19,
    H_E_DIRECTORY_DELETED = 20,
    H_E_CURRENT_VERSION_SET = 21,
    H_E_DIRECTORY_CREATED = 22,
    H_E_FILE_DATA_SET = 23,
    H_E_COUNT = 24
};

// Below 500 the upload side (own activities and invitations), from 500 the
// download side (activities of other devices).
enum _Status_ {
    H_S_NEW = 100,
    H_S_DELAYED = 110,
    H_S_UPLOAD_QUEUED = 120,
    H_S_UPLOAD_DELAYED = 125,
    H_S_UPLOADED = 130,
    H_S_CONFIRMED = 140,
    H_S_CONFIRMED_DELAYED = 145,
    H_S_DONE = 150,
    H_S_DONE_TRANSFER_FAILED = 160,
    H_S_FAILED = 170,
    H_S_SENDING = 290,
    H_S_MEMBER_QUEUED = 300,
    H_S_MEMBER_CONFIRMED = 310,
    H_S_MEMBER_DONE = 320,
    H_S_MEMBER_FAILED = 330,
    H_S_RECEIVED = 500,
    H_S_RECEIVED_DOWNLOAD_FAILED = 510,
    H_S_RECEIVED_DONE = 520,
    H_S_RECEIVED_FAILED = 530,
    H_S_MEMBER_RECEIVED = 700,
    H_S_MEMBER_RECEIVED_DONE = 710
};

// Classes of an effective status: what a row counts as.
enum _Class_ { H_C_NONE = 0, H_C_UPLOAD = 1, H_C_DOWNLOAD = 2 };

} // namespace History
