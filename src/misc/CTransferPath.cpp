/*
 * Keeps a path as a list of segments plus two flags for a leading and a trailing slash, and joins
 * them back to text on demand. segment() and lastSegment() hand out writable references and mark
 * the path for a rebuild. The next call to normalize() then joins and splits it again, so members
 * that read the list or the flags directly must normalize first.
 */
#include "CTransferPath.h"

#include "CGlobal.h"

CTransferPath::CTransferPath(const QString& path)
{
    setPath(path);
}

CTransferPath::CTransferPath(const CTransferPath& other)
    : m_Path(other.m_Path)
    , m_EndsWithSlash(other.m_EndsWithSlash)
    , m_StartsWithSlash(other.m_StartsWithSlash)
    , m_Rebuild(other.m_Rebuild)
{
    // The pending mark is copied too, so edits still waiting in the source are split in the copy
    // while the source stays as it was.
    normalize();
}

CTransferPath& CTransferPath::operator=(const CTransferPath& other)
{
    if (this != &other) {
        other.normalize();
        m_Path = other.m_Path;
        m_EndsWithSlash = other.m_EndsWithSlash;
        m_StartsWithSlash = other.m_StartsWithSlash;
        m_Rebuild = false;
    }
    return *this;
}

void CTransferPath::setPath(const QString& path)
{
    if (path.isEmpty()) {
        m_Path.clear();
        m_EndsWithSlash = false;
        m_StartsWithSlash = false;
        return;
    }
    QString text = path;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Runs of slashes collapse: "a//b\c/" gives a, b, c with only the trailing flag set.
    m_Path = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    m_EndsWithSlash = text.endsWith(QLatin1Char('/'));
    m_StartsWithSlash = text.startsWith(QLatin1Char('/'));
}

// Turns edited segments back into structure: in "a/b", setting the last segment to "x/y" yields
// three segments, and setting it to "" yields "a/". A const reader may therefore change the stored
// list.
void CTransferPath::normalize() const
{
    if (!m_Rebuild)
        return;
    m_Rebuild = false;
    const QString text = buildText();
    const_cast<CTransferPath*>(this)->setPath(text);
}

QString CTransferPath::buildText() const
{
    QString result;
    if (m_StartsWithSlash)
        result += QLatin1Char('/');
    result += m_Path.join(QLatin1Char('/'));
    // A bare "/" sets both flags with no segments; this test keeps it from becoming "//".
    if (!result.endsWith(QLatin1Char('/')) && m_EndsWithSlash)
        result += QLatin1Char('/');
    return result;
}

QString CTransferPath::toString() const
{
    normalize();
    return buildText();
}

bool CTransferPath::isEmpty() const
{
    return toString().isEmpty();
}

// Counts segments only, so "/" has size 0 although isEmpty() is false for it.
int CTransferPath::size() const
{
    normalize();
    return m_Path.size();
}

bool CTransferPath::endsWithSlash() const
{
    normalize();
    return m_EndsWithSlash;
}

bool CTransferPath::startsWithSlash() const
{
    normalize();
    return m_StartsWithSlash;
}

QString CTransferPath::first() const
{
    normalize();
    return m_Path.isEmpty() ? QString() : m_Path.first();
}

QString CTransferPath::last() const
{
    normalize();
    return m_Path.isEmpty() ? QString() : m_Path.last();
}

// Write through the reference before calling another member: the next normalize() clears the mark
// and replaces the list.
QString& CTransferPath::lastSegment()
{
    normalize();
    if (m_Path.isEmpty())
        m_Path.append(QString());
    m_Rebuild = true;
    return m_Path.last();
}

// The index counts segments after normalizing and must lie within the list; it is not checked
// here.
QString& CTransferPath::segment(int index)
{
    normalize();
    m_Rebuild = true;
    return m_Path[index];
}

const QStringList& CTransferPath::segments() const
{
    normalize();
    return m_Path;
}

void CTransferPath::append(const CTransferPath& other)
{
    normalize();
    other.normalize();
    if (!m_Path.isEmpty() && !m_EndsWithSlash && !other.m_StartsWithSlash && !other.m_Path.isEmpty()) {
        // A file path glued to a relative one: "dav/spaces" + "x/y" is "dav/spacesx/y".
        m_Path.last() += other.m_Path.first();
        m_Path += other.m_Path.mid(1);
        m_EndsWithSlash = other.m_EndsWithSlash;
        return;
    }
    // Only a wholly empty path takes over the other's leading slash; "/" keeps its own, so "/" +
    // "x" is "/x".
    if (m_Path.isEmpty() && !m_EndsWithSlash)
        m_StartsWithSlash = other.m_StartsWithSlash;
    m_Path += other.m_Path;
    m_EndsWithSlash = other.m_EndsWithSlash;
}

CTransferPath CTransferPath::operator+(const CTransferPath& other) const
{
    CTransferPath result(*this);
    result.append(other);
    return result;
}

// Both slash flags survive, so "/a/b/" gives "/a/".
CTransferPath CTransferPath::getParent() const
{
    CTransferPath result(*this);
    KX_ASSERT(!result.m_Path.isEmpty());
    if (!result.m_Path.isEmpty())
        result.m_Path.removeLast();
    else
        result = CTransferPath();
    return result;
}

CTransferPath CTransferPath::withoutFirst() const
{
    normalize();
    if (m_Path.size() <= 1)
        return CTransferPath();
    return CTransferPath(m_Path.mid(1).join(QLatin1Char('/')));
}

CTransferPath CTransferPath::removePrefix(const CTransferPath& prefix) const
{
    CTransferPath result(*this);
    for (const QString& part : prefix.segments()) {
        if (!result.m_Path.isEmpty() && result.m_Path.first() == part)
            result.m_Path.removeFirst();
    }
    result.m_StartsWithSlash = false;
    if (result.hasDotSegment()) {
        // A listing entry of "." or ".." would leave the listed folder.
        LOG_WARNING << "path with a dot segment refused:" << toString();
        return CTransferPath();
    }
    return result;
}

bool CTransferPath::hasDotSegment() const
{
    normalize();
    // Whole segments are compared, so "..a" passes, while "..\x" is caught because backslashes
    // also split.
    for (const QString& part : qAsConst(m_Path)) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return true;
    }
    return false;
}
