/*
 * Decides whether a name in a folder is ignored, reusing earlier answers. match first asks whether
 * folder and name allow the short way; if so, the built-in expressions see only the name and the
 * user's expressions the whole path, otherwise all of them see the whole path.
 */
#include "CFSFilterCache.h"

namespace {
// Entries kept per table before it starts again.
constexpr int kMaxCached = 1 << 16;

// Dropping the answers costs only time, as each can be worked out again.
void keepBounded(QHash<QString, bool>& table)
{
    if (table.size() >= kMaxCached)
        table.clear();
}
} // namespace

CFSFilterCache::CFSFilterCache(const CFSFilter& filter)
    : m_Parts(filter.parts())
{
}

bool CFSFilterCache::match(const QString& folderKey, const QString& name)
{
    if (folderKey.size() <= 1 || CFSFilter::nameReachesFolder(name) || !folderIsPlain(folderKey))
        return m_Parts.all.matches(folderKey + name);
    if (builtInNameMatch(name))
        return true;
    return !m_Parts.added.isEmpty() && m_Parts.added.matches(folderKey + name);
}

bool CFSFilterCache::builtInNameMatch(const QString& name)
{
    const auto found = m_Names.constFind(name);
    if (found != m_Names.constEnd())
        return found.value();
    const bool ignored = m_Parts.builtInNames.matches(QLatin1Char('/') + name);
    keepBounded(m_Names);
    m_Names.insert(name, ignored);
    return ignored;
}

bool CFSFilterCache::folderIsPlain(const QString& folderKey)
{
    const auto found = m_Folders.constFind(folderKey);
    if (found != m_Folders.constEnd())
        return found.value();
    // From the root down; each folder's answer is kept for its sub-folders.
    bool plain = true;
    int start = 1;
    // For "/a/b/" this tests "a" under the key "/a/", then "b" under "/a/b/". The first folder
    // that is not plain ends the loop, and the whole key takes its answer.
    for (int end = folderKey.indexOf(QLatin1Char('/'), start); plain && end > 0;
         end = folderKey.indexOf(QLatin1Char('/'), start)) {
        const QString prefix = folderKey.left(end + 1);
        const auto known = m_Folders.constFind(prefix);
        if (known != m_Folders.constEnd()) {
            plain = known.value();
        } else {
            plain = !m_Parts.reachingFolder.match(folderKey.mid(start, end - start)).hasMatch();
            keepBounded(m_Folders);
            m_Folders.insert(prefix, plain);
        }
        start = end + 1;
    }
    keepBounded(m_Folders);
    m_Folders.insert(folderKey, plain);
    return plain;
}
