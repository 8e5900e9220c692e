#pragma once

// A file-system path as a value: a root plus a list of components, always
// with '/' between them. The root is empty (relative path), "/", a drive
// ("C:") or a UNC server root ("//FILESERVER"); drive and UNC roots are kept
// because peers and stored paths carry them. No operation touches the disk.

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

class QDebug;

class CPath
{
public:
    // Linux limits: bytes of UTF-8 text, without the terminating zero.
    static constexpr int MaxNameBytes = 255;
    static constexpr int MaxPathBytes = 4095;

    CPath();
    CPath(const QString& path);
    CPath(const char* path);
    CPath(QLatin1String path);
    explicit CPath(const QUrl& url);
    CPath(const CPath& other);
    CPath(CPath&& other) noexcept;
    CPath& operator=(const CPath& other);
    CPath& operator=(CPath&& other) noexcept;
    virtual ~CPath();

    // Parses after stripping the Windows name-space prefixes ("\\.\", "\\?\UNC\", "\\?\").
    static CPath fromNativePath(const QString& path);
    static CPath fromLocalFileUrl(const QUrl& url);
    static QList<CPath> fromStringList(const QStringList& paths);

    // Parses the text into this path; only applied while the path is empty.
    void setPath(const QString& path);

    // Tests on a text; '\' counts as a separator.
    static bool isDotDot(const QString& str);
    static bool isDotOrDotDot(const QString& str);
    static bool isDiskDesignator(const QString& str);
    static bool hasDriveLetterPrefix(const QString& str);
    static bool isUNC(const QString& str);
    static bool isUnixRoot(const QString& str);
    static bool isAbsolutePath(const QString& str);
    static bool isInvalidFileName(const QString& fileName, bool checkNormalForm);

    bool isEmpty() const { return m_Root.isEmpty() && m_Components.isEmpty(); }
    bool isRoot() const { return !m_Root.isEmpty() && m_Components.isEmpty(); }
    bool isRelative() const { return m_Root.isEmpty() && !m_Components.isEmpty(); }
    bool hasDriveLetter() const;
    bool isUNC() const;
    int size() const { return m_Components.size() + (m_Root.isEmpty() ? 0 : 1); }
    bool hasParent() const { return size() > 1; }
    bool hasInvalidFileName() const;
    // True when the path climbs above where it starts: ".." stays as its first
    // component after cleaning. Only a relative path can ("../x"); a rooted one
    // stops at its root ("C:/a/../../b" is "C:/b").
    bool climbsAboveRoot() const;
    bool exceedsMaxPath(bool isDirectory) const;

    bool operator==(const CPath& other) const;
    bool operator!=(const CPath& other) const { return !(*this == other); }
    bool operator<(const CPath& other) const;
    bool startsWith(const CPath& other, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    bool endsWith(const CPath& other) const;

    QString toString(bool trailing, bool native) const;
    QString toString() const { return toString(false, false); }
    QString toNativeString() const { return toString(false, true); }
    QString rootToString(bool withSlash = true, bool native = false) const;
    QString componentsToString(bool trailing = false) const;
    QStringList components(bool withoutRoot = false) const;
    QString parentToString(bool trailing = false, bool native = false) const;
    QUrl toUrl() const;

    QString lastComponent() const;
    QString fileName() const;
    QString baseName() const;
    QString suffix() const;
    QString completeSuffix() const;

    // The added path is cleaned on its own first: its ".." never lead above
    // this path ("/space" + "../../etc" is "/space/etc").
    CPath& append(const CPath& other);
    CPath& append(const QString& other);
    CPath& prepend(const CPath& base);
    CPath& appendToName(const QString& text);
    CPath& setName(const QString& str);
    CPath& setFirst(const QString& str);
    CPath& removeAt(int index);
    CPath& removeFirst();
    CPath& removeLast();
    QString takeAt(int index);
    QString takeLast();

    CPath parent() const;
    CPath relativeTo(const CPath& base) const;
    // Base with this path's components appended as by append(); a network
    // path leaves its share name out.
    CPath rebased(const CPath& base) const;

    // Keys under which the database stores an entry: its folder and its name.
    QString toDirKey() const;
    QString parentDirKey() const;
    QString nameKey() const;
    QList<QPair<QString, QString>> ancestorDirNameKeys(bool keyForm, bool trailing) const;

private:
    void normalize();
    void keepRelativeText();
    void setFromParts(const QStringList& parts);
    void rebuildFromParts(const QStringList& parts);
    CPath& replacePart(int index, const QString& str);

    QString m_Root;
    QStringList m_Components;
};

uint qHash(const CPath& path, uint seed = 0);
QDebug operator<<(QDebug dbg, const CPath& path);

Q_DECLARE_METATYPE(CPath)
