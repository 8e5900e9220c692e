/*
 * Reads the current versions of a list of files in batches and serves them for as long as the
 * object lives. The constructor collects versions and publication rows, then puts itself into a
 * thread-local pointer through which the static look-ups find it. The destructor puts the outer
 * object back, so objects must go in reverse order of creation, on the thread that made them.
 */
#include "api/CApiVersionPrefetch.h"

#include "core/CGuiItemCache.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"

namespace {
thread_local CApiVersionPrefetch* t_Current = nullptr;
} // namespace

CApiVersionPrefetch::CApiVersionPrefetch(const QList<CDBFile>& files)
    : m_Outer(t_Current)
{
    QList<quint32> ids;
    QSet<quint32> spaceIDs;
    for (const CDBFile& file : files) {
        if (file.getCurrentVersionID() != 0) {
            ids.append(file.getCurrentVersionID());
            spaceIDs.insert(file.getSpaceID());
        }
    }
    if (!spaceIDs.isEmpty()) {
        // Every publication row of the Spaces, active or not: a superset of
        // the active ones.
        CDBQuery rows = CDBAPI().getPublicationsChangedSince(spaceIDs.values(),
                                                             QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
        m_PublicationsRead = rows.isActive();
        while (rows.next())
            m_WithPublications.insert(rows.getUInt(QStringLiteral("VersionID")));
    }
    // 1200 IDs start at 0, 500 and 1000 and make queries of 500, 500 and 200, as mid() stops at
    // the end of the list.
    for (int start = 0; start < ids.size(); start += kIdsPerQuery) {
        CDBQuery query = CDBAPI().getVersionsByIDs(ids.mid(start, kIdsPerQuery));
        bool ok = false;
        const QList<CDBVersion> versions = CDBVersion::listFromQuery(query, &ok);
        // What a failed query leaves out is read one by one, as without this.
        if (!ok)
            continue;
        for (const CDBVersion& version : versions)
            m_Versions.insert(version.getID(), version);
    }
    t_Current = this;
}

CApiVersionPrefetch::~CApiVersionPrefetch()
{
    t_Current = m_Outer;
}

// The pointer leads into the object's own hash, so it must not be kept beyond the life of that
// object.
const CDBVersion* CApiVersionPrefetch::find(quint32 versionID)
{
    if (!t_Current)
        return nullptr;
    const auto it = t_Current->m_Versions.constFind(versionID);
    return it == t_Current->m_Versions.constEnd() ? nullptr : &it.value();
}

bool CApiVersionPrefetch::mayBePublished(quint32 versionID)
{
    // True means "ask the database". Without a successful read of the publications, a missing row
    // proves nothing.
    if (!t_Current || !t_Current->m_PublicationsRead || !t_Current->m_Versions.contains(versionID))
        return true;
    return t_Current->m_WithPublications.contains(versionID);
}

CDBVersion CApiVersionPrefetch::currentVersionOf(const CDBFile& file, bool load)
{
    // A folder has no versions.
    if (!file.isValid(true) || (file.getFlags() & CDBFileFlag::Directory))
        return CDBVersion::initEmpty();
    const quint32 wanted
        = file.getCurrentVersionIDInFS() != 0 ? file.getCurrentVersionIDInFS() : file.getCurrentVersionID();
    // The constructor read getCurrentVersionID(). A file whose local folder holds a different
    // version therefore usually misses here and goes to the item cache.
    if (const CDBVersion* known = find(wanted))
        return *known;
    return CGuiItemCache::instance()->getCurrentVersionOfFile(file, load);
}
