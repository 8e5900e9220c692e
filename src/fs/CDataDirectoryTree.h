/*
 * Declares the implementation of the tree operations that IDataDirectoryTree::standard() hands
 * out.
 */
#pragma once

#include "fs/IDataDirectoryTree.h"

// The data directory's trees through the progress-reporting folder class.
class CDataDirectoryTree final : public IDataDirectoryTree
{
public:
    // Missing names add nothing; -1 means a folder could not be measured.
    qint64 measure(const CPath& folder, const QStringList& names) override;
    bool copy(const CPath& source, const CPath& target, const Progress& progress) override;
    bool removeEntries(const CPath& folder, const QStringList& names, const Progress& progress) override;
    ERename rename(const CPath& source, const CPath& target) override;
};
