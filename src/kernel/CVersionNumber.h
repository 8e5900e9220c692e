#pragma once

// A program version: major.minor.patch.build. The default value is the
// running program's own version, and a text that cannot be parsed yields it
// too, so a comparison against a malformed version behaves as a comparison
// against the running program. Equality looks at the build number alone.

#include <QString>
#include <QtGlobal>

class CVersionNumber
{
public:
    CVersionNumber();
    explicit CVersionNumber(const QString& text);

    quint32 getMajor() const { return m_Major; }
    quint32 getMinor() const { return m_Minor; }
    QString getPatch() const { return m_Patch; }
    quint32 getBuild() const { return m_Build; }

    // "4.1.0", or "4.1.0 (Build: 1316)" with the build.
    QString toString(bool withBuild = false) const;
    // "4.1.1316": major, minor and the build with at least 3 digits.
    QString toBuildString() const;
    // "4.1.0.1316" with the numeric patch.
    QString toFullString() const;

    // The value of an all-digit patch text; 0 for anything else.
    static quint32 patchNumber(const QString& patch);

    bool operator<(const CVersionNumber& other) const;
    bool operator<=(const CVersionNumber& other) const;
    bool operator>=(const CVersionNumber& other) const;
    bool operator==(const CVersionNumber& other) const { return m_Build == other.m_Build; }
    bool operator!=(const CVersionNumber& other) const { return m_Build != other.m_Build; }

private:
    quint32 m_Major;
    quint32 m_Minor;
    QString m_Patch;
    quint32 m_Build;
};
