#include "CApiItemCache.h"

#include <algorithm>

#include "CAssertText.h"
#include "CGlobal.h"
#include "api/CApiVersionPrefetch.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBVersionFlag.h"

CDBFile CApiItemCache::getFileByID(quint32 fileID, bool /*load*/)
{
    if (fileID == 0)
        return CDBFile::initEmpty();
    bool ok = false;
    const CDBFile file = CDBFile::getFileByID(fileID, &ok);
    return ok ? file : CDBFile::initEmpty();
}

CDBVersion CApiItemCache::getVersionByID(quint32 versionID, bool /*load*/)
{
    if (versionID == 0)
        return CDBVersion::initEmpty();
    bool ok = false;
    const CDBVersion version = CDBVersion::getVersionByID(versionID, &ok);
    return ok ? version : CDBVersion::initEmpty();
}

CDBVersion CApiItemCache::getCurrentVersionOfFile(const CDBFile& file, bool load)
{
    if (!file.isValid(true))
        return CDBVersion::initEmpty();
    if (file.getCurrentVersionID() != 0) {
        if (const CDBVersion* known = CApiVersionPrefetch::find(file.getCurrentVersionID()))
            return *known;
        return getVersionByID(file.getCurrentVersionID(), load);
    }
    CDBQuery query = CDBAPI().getVersionsOfFileDescending(file.getID(), CDBVersionFlag::getSqlValues(1));
    bool ok = false;
    const QList<CDBVersion> versions = CDBVersion::listFromQuery(query, &ok);
    return ok && !versions.isEmpty() ? versions.first() : CDBVersion::initEmpty();
}

namespace {
// The visible entries outside the trash, or the visible ones in it.
QString itemCacheFlags(bool trashed)
{
    return trashed ? CDBFileFlag::getSqlValueList(CDBFileFlag::Visible | CDBFileFlag::Trashed, 0)
                   : CDBFileFlag::getSqlValueList(CDBFileFlag::Visible, CDBFileFlag::Trashed);
}

bool itemCacheKeyValid(const CSpacePathKey& key)
{
    const bool valid = key.getSpaceID() != 0 && !key.getPath().isEmpty();
    KX_ASSERT_TEXT(valid, "key.m_SpaceID && !key.m_Path.isEmpty()");
    return valid;
}
} // namespace

QList<CDBFile> CApiItemCache::getFilesByPathName(const CSpacePathKey& key, bool* ok)
{
    if (ok)
        *ok = false;
    if (!itemCacheKeyValid(key))
        return {};
    const CPath& path = key.getPath();
    CDBQuery query = CDBAPI().getFileByPathNameFlags(key.getSpaceID(), path.parentDirKey(), path.nameKey(),
                                                     itemCacheFlags(key.isTrashed()));
    return CDBFile::listFromQuery(query, ok);
}

CDBFile CApiItemCache::getFileByPathName(const CSpacePathKey& key)
{
    const QList<CDBFile> files = getFilesByPathName(key);
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        if (it->getCurrentVersionIDInFS() != 0)
            return *it;
    }
    for (const CDBFile& file : files) {
        if (!(file.getFlags() & CDBFileFlag::Virtual))
            return file;
    }
    return CDBFile::initEmpty();
}

QList<CDBFile> CApiItemCache::getFilesInFolder(const CSpacePathKey& key, bool* ok)
{
    if (ok)
        *ok = false;
    if (!itemCacheKeyValid(key))
        return {};
    CDBQuery query = CDBAPI().getFileList({key.getSpaceID()}, key.getPath().toDirKey(),
                                          itemCacheFlags(key.isTrashed()), false, true, false, true, 0, QString(), 0,
                                          false, 0, 0);
    bool listed = false;
    QList<CDBFile> files = CDBFile::listFromQuery(query, &listed);
    std::stable_sort(files.begin(), files.end(), [](const CDBFile& a, const CDBFile& b) {
        return a.getName().compare(b.getName(), Qt::CaseInsensitive) < 0;
    });
    if (ok)
        *ok = listed;
    return files;
}
