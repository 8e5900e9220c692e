#pragma once

#include <QMap>

#include "models/CModelDataFetcher.h"

class CDBQuery;

// Builds the rows of a file's or a Space's comments on the model worker
// thread from the comment table, with authors, times, version numbers and
// whether the local member may remove each.
class CFileCommentModelDataFetcher : public CModelDataFetcher
{
    Q_OBJECT

public:
    CFileCommentModelDataFetcher();

    CFetchResult fetch(const CFetchRequest& fetchRequest) override;

    // Whether the local member may remove a comment of the creator device:
    // not deleted, the Space active, and either its own with the right to
    // change files or the local member holding all administrator rights.
    static bool canRemoveComment(quint32 spaceID, quint32 creatorID, bool deleted);

private:
    CModelData makeRow(const CDBQuery& query, const QMap<int, int>& numbers, bool* askPictures) const;
};
