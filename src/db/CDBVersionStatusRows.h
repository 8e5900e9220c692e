#pragma once

#include <QList>

#include "db/CDBQuery.h"

// The live comments and publications of whole Spaces with only the columns
// the version status cache keeps, in no particular order. Inside a
// transaction the rows are read one at a time, so a large Space never
// builds a row cache of its own.
class CDBVersionStatusRows
{
public:
    enum CommentColumn { eCommentSpaceID = 0, eCommentFileID, eCommentVersionID, eCommentID };
    enum PublishColumn {
        ePublishSpaceID = 0,
        ePublishFileID,
        ePublishVersionID,
        ePublishName,
        ePublishExpiryTime,
        ePublishFlags
    };

    // Comments nobody deleted.
    static CDBQuery comments(const QList<quint32>& spaceIDs);
    // Publications neither withdrawn nor expired now.
    static CDBQuery publications(const QList<quint32>& spaceIDs);
};
