/*
 * Builds, compares, prints and hashes the keys under which the lock registry files its entries.
 */
#include "CSpacePathKey.h"

#include <QHash>

CSpacePathKey::CSpacePathKey(uint spaceID, const CPath& path, bool trashed)
    : m_SpaceID(spaceID)
    , m_Path(path)
    , m_Trashed(trashed)
{
}

CSpacePathKey::CSpacePathKey(uint spaceID, const CPath& folder, const CPath& name, bool trashed)
    : m_SpaceID(spaceID)
    , m_Path(folder)
    , m_Trashed(trashed)
{
    m_Path.append(name);
}

CSpacePathKey CSpacePathKey::parent() const
{
    return CSpacePathKey(m_SpaceID, m_Path.parent(), m_Trashed);
}

bool CSpacePathKey::operator==(const CSpacePathKey& other) const
{
    return m_SpaceID == other.m_SpaceID && m_Trashed == other.m_Trashed && m_Path == other.m_Path;
}

QString CSpacePathKey::toString() const
{
    // The path and suffix go in through one arg() call, so a "%3" inside a file name is not taken
    // for a placeholder.
    return QStringLiteral("%1:%2%3")
        .arg(m_SpaceID)
        .arg(m_Path.toString(), m_Trashed ? QStringLiteral(" (trash)") : QString());
}

uint qHash(const CSpacePathKey& key, uint seed)
{
    // Over root and components as they are compared, without building the
    // path's text: the lock registry hashes every folder of every request.
    const CPath& path = key.getPath();
    uint hash = qHash(path.rootToString(false), seed);
    const QStringList components = path.components(true);
    // Multiplying by 31 makes the order of components count. Whatever operator== treats as equal
    // has to hash equally here, or lookups in the registry would miss.
    for (const QString& component : components)
        hash = hash * 31u + qHash(component, seed);
    return hash ^ qHash(key.getSpaceID(), seed) ^ (key.isTrashed() ? 0x9e3779b9u : 0u);
}
