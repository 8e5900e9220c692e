#include "CPath.h"

#include <QDebug>
#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include "CGlobal.h"

namespace {

const QChar g_CPathSlash = QLatin1Char('/');
const QChar g_CPathByteOrderMark = QChar(0xFEFF);

[[maybe_unused]] const int g_CPathMetaTypeId = qRegisterMetaType<CPath>("CPath");

bool cpathIsAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// '\' is a separator in every path text, also where the platform's own is '/'.
QString cpathFromNativeSeparators(const QString& text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString result = text;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

bool cpathIsSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Components that cleaning changes: empty ones, "." and "..". Without any of
// them the join-and-clean round trip is the identity and is skipped.
bool cpathNeedsCleaning(const QStringList& components)
{
    for (const QString& c : components) {
        if (c.isEmpty() || CPath::isDotOrDotDot(c))
            return true;
    }
    return false;
}

// The drive of a '/'-text: "C:" for "C:" or "C:/...", else empty.
QString cpathDriveOf(const QString& text)
{
    if (CPath::isDiskDesignator(text) || CPath::hasDriveLetterPrefix(text))
        return text.left(2);
    return QString();
}

} // namespace

CPath::CPath() = default;

CPath::CPath(const QString& path)
{
    setPath(path);
}

CPath::CPath(const char* path)
{
    setPath(QString::fromUtf8(path));
}

CPath::CPath(QLatin1String path)
{
    setPath(QString(path));
}

CPath::CPath(const QUrl& url)
{
    KX_ASSERT(url.isLocalFile());
    if (url.isLocalFile())
        setPath(url.toLocalFile());
}

CPath::CPath(const CPath& other) = default;
CPath::CPath(CPath&& other) noexcept = default;
CPath& CPath::operator=(const CPath& other) = default;
CPath& CPath::operator=(CPath&& other) noexcept = default;
CPath::~CPath() = default;

CPath CPath::fromNativePath(const QString& path)
{
    static const QString devicePrefix = QStringLiteral("\\\\.\\");
    static const QString uncPrefix = QStringLiteral("\\\\?\\UNC\\");
    static const QString longPrefix = QStringLiteral("\\\\?\\");
    QString text = path;
    if (text.startsWith(devicePrefix))
        text.remove(0, devicePrefix.size());
    else if (text.startsWith(uncPrefix))
        text.replace(0, uncPrefix.size(), QStringLiteral("\\\\"));
    else if (text.startsWith(longPrefix))
        text.remove(0, longPrefix.size());
    return CPath(text);
}

CPath CPath::fromLocalFileUrl(const QUrl& url)
{
    KX_ASSERT(url.isLocalFile());
    if (!url.isLocalFile())
        return CPath();
    return fromNativePath(url.toLocalFile());
}

QList<CPath> CPath::fromStringList(const QStringList& paths)
{
    QList<CPath> result;
    result.reserve(paths.size());
    for (const QString& p : paths)
        result.append(CPath(p));
    return result;
}

void CPath::setPath(const QString& path)
{
    if (!isEmpty() || path.isEmpty())
        return;
    const QString text = cpathFromNativeSeparators(path);
    QStringList components = text.split(g_CPathSlash, Qt::SkipEmptyParts);
    // Every leading mark goes, so that the text of the result parses back to it.
    for (QString& piece : components) {
        int marks = 0;
        while (marks < piece.size() && piece.at(marks) == g_CPathByteOrderMark)
            ++marks;
        piece.remove(0, marks);
    }

    // A server name that is empty or begins with '.' ("\\/\..\x") could not
    // be written back as a network root: such a text is rooted at "/".
    const bool uncServer
        = components.isEmpty() || (!components.first().isEmpty() && !components.first().startsWith(QLatin1Char('.')));
    if (isUNC(text) && uncServer) {
        KX_ASSERT(!components.isEmpty());
        if (components.isEmpty())
            return;
        m_Root = QStringLiteral("//%1").arg(components.takeFirst().toUpper());
    } else if (isUnixRoot(text) || isUNC(text)) {
        m_Root = QString(g_CPathSlash);
    } else if (hasDriveLetterPrefix(text) || isDiskDesignator(text)) {
        KX_ASSERT(!components.isEmpty());
        if (components.isEmpty())
            return;
        KX_ASSERT(isDiskDesignator(components.first()));
        if (!isDiskDesignator(components.first()))
            return;
        m_Root = components.takeFirst().toUpper();
    }
    m_Components = components;
    normalize();
}

void CPath::normalize()
{
    if (m_Components.isEmpty())
        return;
    if (cpathNeedsCleaning(m_Components)) {
        QString text = m_Components.join(g_CPathSlash);
        for (;;) {
            const QString cleaned = QDir::cleanPath(text);
            if (cleaned == text)
                break;
            text = cleaned;
        }
        m_Components = text.split(g_CPathSlash, Qt::SkipEmptyParts);
    }
    // Nothing lies above a root: "C:/a/../../b" is "C:/b", as its text parses,
    // and a rooted path that cleans away completely ("C:/a/..") is its root.
    if (!m_Root.isEmpty()) {
        while (!m_Components.isEmpty() && isDotOrDotDot(m_Components.first()))
            m_Components.removeFirst();
    }
    keepRelativeText();
}

// A relative path whose first component is a drive ("x/../C:/y") would read
// back as rooted; a leading "." keeps its text relative.
void CPath::keepRelativeText()
{
    if (m_Root.isEmpty() && !m_Components.isEmpty() && isDiskDesignator(m_Components.first()))
        m_Components.prepend(QStringLiteral("."));
}

bool CPath::isDotDot(const QString& str)
{
    return str == QLatin1String("..");
}

bool CPath::isDotOrDotDot(const QString& str)
{
    return str == QLatin1String(".") || str == QLatin1String("..");
}

bool CPath::isDiskDesignator(const QString& str)
{
    return str.size() == 2 && cpathIsAsciiLetter(str.at(0)) && str.at(1) == QLatin1Char(':');
}

bool CPath::hasDriveLetterPrefix(const QString& str)
{
    return str.size() >= 3 && cpathIsAsciiLetter(str.at(0)) && str.at(1) == QLatin1Char(':')
        && cpathIsSeparator(str.at(2));
}

bool CPath::isUNC(const QString& str)
{
    return str.size() > 2 && cpathIsSeparator(str.at(0)) && cpathIsSeparator(str.at(1))
        && str.at(2) != QLatin1Char('.');
}

bool CPath::isUnixRoot(const QString& str)
{
    return !str.isEmpty() && cpathIsSeparator(str.at(0)) && !isUNC(str);
}

bool CPath::isAbsolutePath(const QString& str)
{
    return isUNC(str) || hasDriveLetterPrefix(str) || (!str.isEmpty() && cpathIsSeparator(str.at(0)));
}

bool CPath::isInvalidFileName(const QString& fileName, bool checkNormalForm)
{
    KX_ASSERT(!fileName.isEmpty());
    if (fileName.isEmpty())
        return true;
    if (checkNormalForm && fileName != fileName.normalized(QString::NormalizationForm_C))
        return true;

    // Short 8.3 aliases (PROGRA~1, REPORT~2.DOC).
    static const QRegularExpression shortName(QStringLiteral("^(\\S{1,6})((~[0-9]){1})(((\\.{1})(\\S{0,3})){0,1})$"));
    if (shortName.match(fileName).hasMatch())
        return true;

    // Reserved device names, a trailing blank or dot, characters Windows refuses.
    static const QRegularExpression windowsRules(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]|CLOCK\\$)$"
                                                                "|((\\s|\\.)$|[<>:\"\\\\/|*?\\x{0000}-\\x{001F}])"
                                                                "|([/\\\\])"),
        QRegularExpression::CaseInsensitiveOption);
    if (windowsRules.match(fileName).hasMatch())
        return true;

    // Cheap bound first: a UTF-8 character takes at most 3 bytes per UTF-16 unit.
    if (fileName.size() * 3 > MaxNameBytes && fileName.toUtf8().size() > MaxNameBytes)
        return true;
    return false;
}

bool CPath::hasDriveLetter() const
{
    return isDiskDesignator(m_Root);
}

bool CPath::isUNC() const
{
    return m_Root.size() > 2 && m_Root.startsWith(QLatin1String("//"));
}

bool CPath::hasInvalidFileName() const
{
    for (const QString& c : m_Components) {
        if (isInvalidFileName(c, false))
            return true;
    }
    return false;
}

bool CPath::climbsAboveRoot() const
{
    return !m_Components.isEmpty() && isDotDot(m_Components.first());
}

bool CPath::exceedsMaxPath(bool isDirectory) const
{
    if (isEmpty())
        return false;
    // A relative path has no length of its own on the disk.
    KX_ASSERT(!isRelative());
    if (isRelative())
        return false;
    for (const QString& c : m_Components) {
        if (c.size() * 3 > MaxNameBytes && c.toUtf8().size() > MaxNameBytes)
            return true;
    }
    // A folder needs room for its trailing separator (and so for a child).
    const QString text = isDirectory ? toString(true, false) : toString();
    return text.size() * 3 > MaxPathBytes && text.toUtf8().size() > MaxPathBytes;
}

bool CPath::operator==(const CPath& other) const
{
    return m_Root == other.m_Root && m_Components == other.m_Components;
}

bool CPath::operator<(const CPath& other) const
{
    return toString() < other.toString();
}

bool CPath::startsWith(const CPath& other, Qt::CaseSensitivity cs) const
{
    if (m_Root.isEmpty() != other.m_Root.isEmpty())
        return false;
    if (!m_Root.isEmpty() && m_Root.compare(other.m_Root, cs) != 0)
        return false;
    if (m_Components.size() < other.m_Components.size())
        return false;
    for (int i = 0; i < other.m_Components.size(); ++i) {
        if (m_Components.at(i).compare(other.m_Components.at(i), cs) != 0)
            return false;
    }
    return true;
}

bool CPath::endsWith(const CPath& other) const
{
    return toString().endsWith(other.toString(), Qt::CaseInsensitive);
}

QString CPath::toString(bool trailing, bool native) const
{
    if (isEmpty())
        return QString();
    const QChar sep = native ? QDir::separator() : g_CPathSlash;
    QString text = rootToString(true, native);
    if (!m_Components.isEmpty())
        text += m_Components.join(sep);
    if (trailing && !text.endsWith(sep))
        text += sep;
    return text;
}

QString CPath::rootToString(bool withSlash, bool native) const
{
    if (m_Root.isEmpty())
        return QString();
    QString text = m_Root;
    if (withSlash && !text.endsWith(g_CPathSlash))
        text += g_CPathSlash;
    return native ? QDir::toNativeSeparators(text) : text;
}

QString CPath::componentsToString(bool trailing) const
{
    if (m_Components.isEmpty())
        return QString();
    QString text = m_Components.join(g_CPathSlash);
    if (trailing)
        text += g_CPathSlash;
    return text;
}

QStringList CPath::components(bool withoutRoot) const
{
    if (withoutRoot || m_Root.isEmpty())
        return m_Components;
    QStringList parts;
    parts.reserve(m_Components.size() + 1);
    parts.append(m_Root);
    parts.append(m_Components);
    return parts;
}

QString CPath::parentToString(bool trailing, bool native) const
{
    if (isRoot())
        return rootToString(true, native);
    if (hasParent())
        return parent().toString(trailing, native);
    return QString();
}

QUrl CPath::toUrl() const
{
    return QUrl::fromLocalFile(toString());
}

QString CPath::lastComponent() const
{
    return m_Components.isEmpty() ? QString() : m_Components.last();
}

QString CPath::fileName() const
{
    if (!m_Components.isEmpty())
        return m_Components.last();
    return m_Root;
}

QString CPath::baseName() const
{
    if (m_Components.isEmpty())
        return QString();
    const QString& name = m_Components.last();
    if (isDotOrDotDot(name))
        return name;
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString CPath::suffix() const
{
    if (m_Components.isEmpty() || isDotOrDotDot(m_Components.last()))
        return QString();
    const QString& name = m_Components.last();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString CPath::completeSuffix() const
{
    if (m_Components.isEmpty() || isDotOrDotDot(m_Components.last()))
        return QString();
    const QString& name = m_Components.last();
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

CPath& CPath::append(const CPath& other)
{
    if (isEmpty()) {
        m_Root = other.m_Root;
        m_Components = other.m_Components;
        return *this;
    }
    if (other.hasDriveLetter() || other.isUNC())
        return *this;
    if (cpathNeedsCleaning(other.m_Components)) {
        // The appended part is resolved on its own, below this path: its ".."
        // never reach above the point where it is attached.
        CPath below;
        below.m_Root = QString(g_CPathSlash);
        below.m_Components = other.m_Components;
        below.normalize();
        m_Components.append(below.m_Components);
    } else {
        m_Components.append(other.m_Components);
    }
    normalize();
    return *this;
}

CPath& CPath::append(const QString& other)
{
    return append(CPath(other));
}

CPath& CPath::prepend(const CPath& base)
{
    if (isEmpty()) {
        *this = base;
        return *this;
    }
    if (hasDriveLetter() || isUNC())
        return *this;
    CPath tail(*this);
    tail.m_Root.clear();
    CPath result(base);
    result.append(tail);
    *this = result;
    return *this;
}

CPath& CPath::appendToName(const QString& text)
{
    if (text.isEmpty())
        return *this;
    if (isEmpty()) {
        setPath(text);
        return *this;
    }
    if (isRoot()) {
        const QString rootText = hasDriveLetter() ? m_Root + g_CPathSlash : m_Root;
        *this = CPath(rootText + text);
        return *this;
    }
    return setName(fileName() + text);
}

CPath& CPath::setName(const QString& str)
{
    return replacePart(size() - 1, str);
}

CPath& CPath::setFirst(const QString& str)
{
    return replacePart(0, str);
}

// An empty path takes str as a whole; otherwise the component at index, the
// root counting as the first, becomes str.
CPath& CPath::replacePart(int index, const QString& str)
{
    KX_ASSERT(!str.isEmpty());
    if (str.isEmpty())
        return *this;
    if (isEmpty()) {
        setPath(str);
        return *this;
    }
    QStringList parts = components(false);
    parts[index] = str;
    rebuildFromParts(parts);
    return *this;
}

CPath& CPath::removeAt(int index)
{
    KX_ASSERT(((index >= 0) && (index < size())));
    if (!((index >= 0) && (index < size())))
        return *this;
    if (!m_Root.isEmpty()) {
        if (index == 0) {
            m_Root.clear();
            keepRelativeText();
            return *this;
        }
        --index;
    }
    m_Components.removeAt(index);
    keepRelativeText();
    return *this;
}

CPath& CPath::removeFirst()
{
    return removeAt(0);
}

CPath& CPath::removeLast()
{
    if (!isEmpty())
        removeAt(size() - 1);
    return *this;
}

QString CPath::takeAt(int index)
{
    KX_ASSERT(((index >= 0) && (index < size())));
    if (!((index >= 0) && (index < size())))
        return QString();
    QStringList parts = components(false);
    const QString taken = parts.takeAt(index);
    rebuildFromParts(parts);
    return taken;
}

QString CPath::takeLast()
{
    if (isEmpty())
        return QString();
    return takeAt(size() - 1);
}

// No parts leave the path empty.
void CPath::rebuildFromParts(const QStringList& parts)
{
    CPath rebuilt;
    rebuilt.setFromParts(parts);
    *this = rebuilt;
}

void CPath::setFromParts(const QStringList& parts)
{
    if (parts.isEmpty())
        return;
    const QString base = cpathFromNativeSeparators(parts.first());
    setPath(parts.mid(1).join(g_CPathSlash));
    if (isEmpty()) {
        setPath(base);
        return;
    }
    if (hasDriveLetter() || isUNC())
        return;
    // The parts come from a path and go together as they were: unlike an
    // appended path, a leading ".." here is part of what is rebuilt.
    CPath result(base);
    result.m_Components.append(m_Components);
    result.normalize();
    *this = result;
}

CPath CPath::parent() const
{
    CPath result(*this);
    if (hasParent())
        result.removeLast();
    return result;
}

CPath CPath::relativeTo(const CPath& base) const
{
    if (isEmpty())
        return base;
    if (base.isEmpty())
        return *this;
    if (isRelative() != base.isRelative() || isUNC() != base.isUNC())
        return base;

    QString own = toString();
    QString other = base.toString();
    if (hasDriveLetter() || base.hasDriveLetter()) {
        const QString ownDrive = cpathDriveOf(own);
        QString otherDrive = cpathDriveOf(other);
        const bool otherHasDrive = !otherDrive.isEmpty();
        if (!otherHasDrive)
            otherDrive = ownDrive;
        if (ownDrive != otherDrive)
            return base;
        own.remove(0, ownDrive.size());
        if (otherHasDrive)
            other.remove(0, otherDrive.size());
    }

    const QStringList ownPieces = own.split(g_CPathSlash, Qt::SkipEmptyParts);
    const QStringList otherPieces = other.split(g_CPathSlash, Qt::SkipEmptyParts);
    int common = 0;
    while (common < ownPieces.size() && common < otherPieces.size() && ownPieces.at(common) == otherPieces.at(common))
        ++common;

    QString text;
    for (int i = common; i < otherPieces.size(); ++i)
        text += QLatin1String("../");
    text += ownPieces.mid(common).join(g_CPathSlash);
    return CPath(text.isEmpty() ? QStringLiteral(".") : text);
}

CPath CPath::rebased(const CPath& base) const
{
    if ((hasDriveLetter() || isUNC()) && !base.isRoot())
        return *this;
    if (base.m_Root.isEmpty())
        return *this;
    QStringList pieces = m_Components;
    if (isUNC() && !pieces.isEmpty())
        pieces.removeFirst();
    CPath result(base);
    result.append(CPath(pieces.join(g_CPathSlash)));
    return result;
}

QString CPath::toDirKey() const
{
    if (isRelative())
        return g_CPathSlash + componentsToString(true);
    return toString(true, false);
}

QString CPath::parentDirKey() const
{
    if (isRelative())
        return g_CPathSlash + parentToString(true, false);
    if (isEmpty() || (m_Root == QLatin1String("/") && m_Components.isEmpty()))
        return QString();
    return parentToString(true, false);
}

QString CPath::nameKey() const
{
    if (m_Root == QLatin1String("/") && m_Components.isEmpty())
        return QString(g_CPathSlash);
    return lastComponent();
}

QList<QPair<QString, QString>> CPath::ancestorDirNameKeys(bool keyForm, bool trailing) const
{
    QList<QPair<QString, QString>> result;
    if (isEmpty() || isRoot())
        return result;
    CPath p(*this);
    for (;;) {
        if (keyForm)
            result.append(qMakePair(p.parentDirKey(), p.nameKey()));
        else
            result.append(qMakePair(p.parentToString(trailing, false), p.lastComponent()));
        if (!p.hasParent())
            break;
        p = p.parent();
        if (p.isRoot())
            break;
    }
    return result;
}

uint qHash(const CPath& path, uint seed)
{
    return qHash(path.toString(), seed);
}

QDebug operator<<(QDebug dbg, const CPath& path)
{
    dbg.nospace() << path.toString();
    return dbg;
}
