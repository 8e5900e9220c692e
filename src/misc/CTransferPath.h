#pragma once

#include <QString>
#include <QStringList>

// The path of a server URL taken apart into segments: a Space folder on a
// WebDAV server, a log-page collection, a blob name, a redirect target. A
// backslash separates like "/"; empty segments are dropped. The two flags keep
// whether the text form starts (absolute) and ends (folder) with "/".
//
// A segment handed out for writing (segment, lastSegment) is parsed again at
// the next use, so a segment emptied by the caller disappears and one into
// which the caller wrote "/" becomes several.
class CTransferPath
{
public:
    CTransferPath() = default;
    explicit CTransferPath(const QString& path);
    CTransferPath(const CTransferPath& other);
    CTransferPath& operator=(const CTransferPath& other);

    void setPath(const QString& path);
    QString toString() const;
    bool isEmpty() const;
    int size() const;
    bool endsWithSlash() const;
    bool startsWithSlash() const;

    QString first() const;
    QString last() const;
    // Writable segments; the path is parsed again before its next use.
    QString& lastSegment();
    QString& segment(int index);

    // Joins another path (see the glue rule in append's definition).
    void append(const CTransferPath& other);
    CTransferPath operator+(const CTransferPath& other) const;

    CTransferPath getParent() const;
    CTransferPath withoutFirst() const;
    CTransferPath removePrefix(const CTransferPath& prefix) const;

    // Whether a segment is "." or "..": such a path never names a place
    // inside the folder it was read against.
    bool hasDotSegment() const;

    const QStringList& segments() const;

private:
    void normalize() const;
    QString buildText() const;

    mutable QStringList m_Path;
    mutable bool m_EndsWithSlash = false;
    mutable bool m_StartsWithSlash = false;
    mutable bool m_Rebuild = false;
};
