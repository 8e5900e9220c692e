#pragma once

#include <QHash>
#include <QList>
#include <QSet>

#include "db/CDBFile.h"
#include "db/CDBVersion.h"

// The current versions of a listing's entries, read in a few queries, and
// which of them have publication rows at all. While the object lives,
// CApiVersionPrefetch::currentVersionOf on the same thread answers those
// entries from it, and a version without any publication row needs no query
// of its own: a folder of thousands of entries costs a few queries instead of
// one or two per entry. Objects nest; the innermost is asked.
class CApiVersionPrefetch
{
public:
    // The IDs go into each query as text: a bounded number per query.
    static constexpr int kIdsPerQuery = 500;

    explicit CApiVersionPrefetch(const QList<CDBFile>& files);
    ~CApiVersionPrefetch();
    CApiVersionPrefetch(const CApiVersionPrefetch&) = delete;
    CApiVersionPrefetch& operator=(const CApiVersionPrefetch&) = delete;

    // The version with the ID when the innermost object of this thread read
    // it; nullptr otherwise (also for a version that no longer exists).
    static const CDBVersion* find(quint32 versionID);
    // False only for a version read ahead that has no publication row, so
    // that it cannot be published; the exact check is the publish cache's.
    static bool mayBePublished(quint32 versionID);
    // The entry's version in the local folder, else its current one: read
    // ahead when the innermost object has it, else from the item cache.
    static CDBVersion currentVersionOf(const CDBFile& file, bool load = true);

private:
    QHash<quint32, CDBVersion> m_Versions;
    QSet<quint32> m_WithPublications;
    bool m_PublicationsRead = false;
    CApiVersionPrefetch* m_Outer;
};
