/*
 * Parses, prints and orders program versions. Parsing starts from the running program's own
 * numbers and replaces them only once the numeric fields have been read. Ordering goes through
 * major, minor, numeric patch and build, but the operators that include equality first accept
 * equal builds, in line with operator==.
 */
#include "CVersionNumber.h"

#include <QRegularExpression>
#include <QStringList>

#include "CGlobal.h"

namespace {

// The running program's own version.
constexpr quint32 g_VersionNumberOwnMajor = 4;
constexpr quint32 g_VersionNumberOwnMinor = 1;
constexpr quint32 g_VersionNumberOwnBuild = 1316;
const char* const g_VersionNumberOwnPatch = "0";

} // namespace

CVersionNumber::CVersionNumber()
    : m_Major(g_VersionNumberOwnMajor)
    , m_Minor(g_VersionNumberOwnMinor)
    , m_Patch(QString::fromLatin1(g_VersionNumberOwnPatch))
    , m_Build(g_VersionNumberOwnBuild)
{ }

// Takes "4.1.1316" or "4.1.0.1316": the last part is the build in both forms. The delegated
// constructor fills in the defaults first, so each early return leaves a complete version.
CVersionNumber::CVersionNumber(const QString& text)
    : CVersionNumber()
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 3 && parts.size() != 4)
        return;
    bool okMajor = false;
    bool okMinor = false;
    bool okBuild = false;
    const quint32 majorValue = parts.at(0).toUInt(&okMajor, 10);
    const quint32 minorValue = parts.at(1).toUInt(&okMinor, 10);
    const quint32 buildValue = parts.last().toUInt(&okBuild, 10);
    // Checked before any member is assigned, so a bad field cannot leave a mix of parsed and
    // default numbers.
    if (!okMajor || !okMinor || !okBuild)
        return;
    m_Major = majorValue;
    m_Minor = minorValue;
    m_Build = buildValue;
    // The patch is kept as text and not validated; with three parts it stays the running program's
    // own.
    if (parts.size() == 4)
        m_Patch = parts.at(2);
}

QString CVersionNumber::toString(bool withBuild) const
{
    if (withBuild)
        return QStringLiteral("%1.%2.%3 (Build: %4)").arg(m_Major).arg(m_Minor).arg(m_Patch).arg(m_Build);
    return QStringLiteral("%1.%2.%3").arg(m_Major).arg(m_Minor).arg(m_Patch);
}

QString CVersionNumber::toBuildString() const
{
    // Build 7 is printed as "007"; longer builds are not cut.
    return QStringLiteral("%1.%2.%3").arg(m_Major).arg(m_Minor).arg(m_Build, 3, 10, QLatin1Char('0'));
}

QString CVersionNumber::toFullString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(m_Major).arg(m_Minor).arg(patchNumber(m_Patch)).arg(m_Build);
}

quint32 CVersionNumber::patchNumber(const QString& patch)
{
    static const QRegularExpression digits(QStringLiteral("^(\\d+)[^\\D]*$"));
    const QRegularExpressionMatch match = digits.match(patch);
    if (!match.hasMatch())
        return 0;
    const QStringList matches = match.capturedTexts();
    // The list holds the whole match and the one captured group.
    KX_ASSERT(matches.size() == 2);
    if (matches.size() != 2)
        return 0;
    bool ok = false;
    // Digits alone do not guarantee success: a value above 4294967295 fails to convert and ends as
    // 0.
    const quint32 value = matches.at(1).toUInt(&ok, 10);
    KX_ASSERT(ok);
    return ok ? value : 0;
}

bool CVersionNumber::operator<(const CVersionNumber& other) const
{
    if (m_Major != other.m_Major)
        return m_Major < other.m_Major;
    if (m_Minor != other.m_Minor)
        return m_Minor < other.m_Minor;
    // Patches compare by number, so "10" comes after "9", and a text such as "2b" counts as 0.
    const quint32 patch = patchNumber(m_Patch);
    const quint32 otherPatch = patchNumber(other.m_Patch);
    if (patch != otherPatch)
        return patch < otherPatch;
    return m_Build < other.m_Build;
}

bool CVersionNumber::operator<=(const CVersionNumber& other) const
{
    // Equal builds count as equal whatever the other fields say, so this must come before the
    // field-by-field comparison.
    if (m_Build == other.m_Build)
        return true;
    return *this < other;
}

bool CVersionNumber::operator>=(const CVersionNumber& other) const
{
    if (m_Build == other.m_Build)
        return true;
    // Builds differ here, so the negated <= amounts to "not less than".
    return !(*this <= other);
}
