/*
 * build() maps each name to its directory position in one pass, and select() seeks straight to a
 * stored position. The positions hold only for the package they were read from.
 */
#include "sync/CPackageEntryIndex.h"

#include <quazip/quazip.h>

bool CPackageEntryIndex::build(QuaZip* zip)
{
    m_Positions.clear();
    unzFile unz = zip->getUnzFile();
    if (!unz)
        return false;
    for (bool more = zip->goToFirstFile(); more; more = zip->goToNextFile()) {
        unz64_file_pos position {};
        // Leaving here keeps the entries read so far, so the index is complete only after a true
        // result.
        if (unzGetFilePos64(unz, &position) != UNZ_OK)
            return false;
        m_Positions.insert(zip->getCurrentFileName(), position);
    }
    return zip->getZipError() == UNZ_OK;
}

bool CPackageEntryIndex::select(QuaZip* zip, const QByteArray& entryName) const
{
    const QString name = QString::fromLatin1(entryName);
    const auto it = m_Positions.constFind(name);
    if (it == m_Positions.constEnd())
        return false;
    // The zip object keeps a current entry only after it went to one itself.
    unz64_file_pos position = *it;
    if (!zip->goToFirstFile() || unzGoToFilePos64(zip->getUnzFile(), &position) != UNZ_OK)
        return false;
    // The name is compared again after the seek, so a position that leads to another entry is
    // refused.
    return zip->getCurrentFileName() == name;
}
