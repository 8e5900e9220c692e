/*
 * Holds the outcome of one transfer to a hosting server and judges it. The constructors and the
 * two reply parsers, one for XML bodies and one for JSON maps, gather HTTP status, host flags,
 * error code and restore position in one value; the constructors that take a job pass through
 * setRequestStatus, which marks redirects. isError then decides by job what counts as a failure,
 * so a parsed result, which starts as eNoJob, needs its job set before the rules of that job
 * apply. Constant tables turn flags and codes into phrase numbers for the messages.
 */
#include "ATransfer.h"

#include <cmath>
#include <limits>

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>
#include <QMetaEnum>

#include "CGlobal.h"
#include "CStringHelper.h"
#include "CXMLReader.h"

namespace {

// Maps one host status flag to a phrase number. The rows that are not warnings stand first, so a
// warning is reported only when none of the graver flags in the table is set.
struct StatusPhrase
{
    quint32 bit;
    int phrase;
    bool warning;
};

// Tested in this order; the first bit set decides.
const StatusPhrase kStatusPhrases[] = {
    {0x4, 194, false}, {0x200, 193, false}, {0x8, 189, false}, {0x10, 190, false},
    {0x20, 191, false}, {0x400, 188, false}, {0x1000, 192, false}, {0x2, 184, true},
    {0x100, 185, true}, {0x1, 186, true}, {0x40, 187, true},
};
// The fallback for flags and codes that have no row.
constexpr int kUnknownErrorPhrase = 180;

// Maps one error code to a phrase number. Several codes may share a phrase: -2000 and -25020 both
// give 164.
struct CodePhrase
{
    int code;
    int phrase;
};

// Phrase 0 for the codes 0 and -6 means "nothing to say". That differs from a code without a row,
// which gets the unknown-error phrase.
const CodePhrase kCodePhrases[] = {
    {0, 0}, {-6, 0}, {2, 160}, {-2, 150}, {-3, 151}, {-4, 173}, {-5, 175}, {-2000, 164}, {-25020, 164},
    {-14006, 181}, {-14014, 149}, {-14020, 170}, {-22000, 154}, {-24950, 171}, {-24952, 169}, {-24953, 165},
    {-24954, 157}, {-24955, 153}, {-24956, 182}, {-24957, 161}, {-24958, 162}, {-25010, 178}, {-25011, 166},
    {-25012, 148}, {-25013, 177}, {-25014, 172}, {-25015, 159}, {-25016, 176}, {-25018, 152}, {-25019, 183},
    {-25101, 156}, {-25102, 158}, {-25103, 179}, {-25104, 146}, {-25105, 147}, {-25106, 167}, {-25201, 168},
    {-25202, 163},
};

// Formats an enum value for the log, as in "ATransfer::Job (eGetLog)". valueToKey returns null for
// a number the enum does not list; the number itself is then shown instead of a name.
template <typename Enum> QString enumName(const char* enumeration, int value)
{
    const char* name = QMetaEnum::fromType<Enum>().valueToKey(value);
    return QStringLiteral("%1::%2 (%3)")
        .arg(QLatin1String("ATransfer"), QLatin1String(enumeration),
            name ? QString::fromLatin1(name) : QString::number(value));
}

// A JSON number as a whole number within [low, high]; NaN counts as 0.
template <typename T> T clampedNumber(const QVariant& value, T low, T high)
{
    // A missing key arrives as an invalid QVariant and counts as 0. The result is not compared
    // with low, so the range passed in has to contain 0.
    if (!value.isValid())
        return 0;
    const double d = value.toDouble();
    if (std::isnan(d))
        return 0;
    // Also catches minus infinity. For quint32 with low 0, a value of -5 becomes 0 instead of
    // wrapping round.
    if (d <= double(low))
        return low;
    // double(high) may round up to one past high: anything from there is high.
    if (d >= double(high))
        return high;
    // d now lies strictly between the bounds, so the cast is defined; it cuts the fraction off,
    // 3.9 becoming 3.
    return T(d);
}

bool isRedirect(int status)
{
    return status >= 300 && status <= 399;
}

} // namespace

ATransfer::ATransfer() = default;

ATransfer::ATransfer(Job job)
    : job(job)
{
    setRequestStatus(CHttpStatus(0, 200, QString(), QString()));
}

ATransfer::ATransfer(Job job, const CHttpStatus& status)
    : job(job)
{
    setRequestStatus(status);
}

// setRequestStatus runs after the initialisers, so a 3xx status replaces the protocolError passed
// in.
ATransfer::ATransfer(Job job, ProtocolError protocolError, const CHttpStatus& status)
    : job(job)
    , protocolError(protocolError)
{
    setRequestStatus(status);
}

ATransfer::ATransfer(Job job, HostServerErrorCode errorCode, const QString& message, const CHttpStatus& status)
    : job(job)
    , errorCode(errorCode)
    , m_Message(message)
{
    setRequestStatus(status);
}

// A negative restoreId is raised to 0 before the cast; -1 would otherwise become the largest
// quint64.
ATransfer::ATransfer(Job job, quint32 hostStatus, int errorCode, const QString& message, int protocolError,
    const CHttpStatus& status, qint64 restoreId, const QString& restoreLogPosition)
    : job(job)
    , hostStatus(hostStatus)
    , errorCode(errorCode)
    , protocolError(protocolError)
    , restoreID(quint64(qMax<qint64>(0, restoreId)))
    , logPosition(restoreLogPosition.toUtf8())
    , m_Message(message)
{
    setRequestStatus(status);
}

// Keeps m_HttpStatus and the separate httpStatus field in step. It only ever sets the redirect
// mark: a later status outside 300 to 399 leaves protocolError as it was.
void ATransfer::setRequestStatus(const CHttpStatus& status)
{
    m_HttpStatus = status;
    httpStatus = status.m_HttpStatus;
    // A redirect is never a result of its own: the caller must follow it.
    if (isRedirect(status.m_HttpStatus))
        protocolError = eProtocolRedirected;
}

void ATransfer::registerMetaTypes()
{
    // The initialiser of a local static runs once, even with several threads calling, so repeated
    // calls cost nothing.
    static const bool done = [] {
        CHttpStatus::registerMetaType();
        qRegisterMetaType<ATransfer>("ATransfer");
        qRegisterMetaType<ATransfer::HostServerStatus>("ATransfer::HostServerStatus");
        return true;
    }();
    Q_UNUSED(done);
}

// httpStatus wins over the code stored inside m_HttpStatus, so a change made to that field alone
// still shows in the copy.
CHttpStatus ATransfer::getStatus() const
{
    CHttpStatus status = m_HttpStatus;
    status.m_HttpStatus = httpStatus;
    return status;
}

// Returns the id limited to the largest qint64, since a bigger quint64 would turn negative in the
// cast, together with the log position decoded from UTF-8.
QPair<qint64, QString> ATransfer::getRestore() const
{
    const qint64 id = restoreID > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                             : qint64(restoreID);
    return {id, QString::fromUtf8(logPosition)};
}

// ---- Replies

ATransfer ATransfer::parseHostServerReply(
    const QByteArray& body, const CHttpStatus& status, const QString& contentType, bool htmlAllowed)
{
    // The answer for every body that carries no verdict of the host server: it holds the HTTP
    // status alone. For a redirect the constructor has already set eProtocolRedirected.
    const ATransfer plain(eNoJob, status);
    if (isRedirect(status.m_HttpStatus))
        return plain;
    // A zero byte marks the body as binary whatever its content type says. The type is compared as
    // a whole, so one with parameters after it does not match here.
    if (contentType == QLatin1String("application/octet-stream") || body.contains('\0'))
        return plain;
    // Just the first 1024 bytes are searched for HTML. "<!DOCTYPE" matches XML with a document
    // type too, so such a reply is handled as a page and never reaches the reader.
    const QByteArray head = body.left(1024);
    for (const char* marker : {"<html", "<HTML", "<body", "<BODY", "<!DOCTYPE"}) {
        if (!head.contains(marker))
            continue;
        if (htmlAllowed)
            return plain;
        LOG_DEBUG << "unexpected HTML page" << CStringHelper::logExcerpt(body);
        return ATransfer(eNoJob, eProtocolUnexpectedHTMLPage, status);
    }
    // The declaration must start at the first byte; after a blank or a byte order mark the body
    // counts as plain data.
    if (body.left(5).toLower() != "<?xml")
        return plain;
    // Some bodies end with an opening <velloran> where the closing tag belongs, which no XML
    // parser accepts. The copy gets the proper end tag, but only where it directly follows
    // </errorcode>.
    QByteArray text = body;
    if (text.endsWith("<velloran>"))
        text.replace("</errorcode><velloran>", "</errorcode></velloran>");
    CXMLReader reader;
    if (!reader.loadInXMLByByteArray(text)) {
        LOG_CRITICAL << "unparsable XML";
        KX_ASSERT(false);
        return plain;
    }
    const QString statusText = reader.getString(QStringLiteral("status"));
    const QString codeText = reader.getString(QStringLiteral("errorcode"));
    const QString message = reader.getString(QStringLiteral("message"));
    if (statusText.isEmpty() && codeText.isEmpty())
        return plain;
    quint32 flags = 0;
    int code = 0;
    // The status is read as flags only beside an errorcode. Text that is not a decimal number
    // gives 0 in both conversions.
    if (!codeText.isEmpty()) {
        flags = statusText.trimmed().toUInt();
        code = codeText.trimmed().toInt();
    }
    qint64 restoreId = 0;
    QString restorePosition;
    const QString restoreText = reader.getString(QStringLiteral("restoreid"));
    const QString offsetText = reader.getString(QStringLiteral("logoffset"));
    const QString lastLogText = reader.getString(QStringLiteral("lastlog"));
    // A restore point needs all three elements; if one is missing or empty, id and position stay
    // unset. With lastlog 12 and logoffset 3400 the position becomes "12_3400".
    if (!restoreText.isEmpty() && !offsetText.isEmpty() && !lastLogText.isEmpty()) {
        const quint64 id = restoreText.trimmed().toULongLong();
        const quint64 offset = offsetText.trimmed().toULongLong();
        const quint64 lastLog = lastLogText.trimmed().toULongLong();
        LOG_DEBUG << "Restore required" << id << lastLog << "_" << offset;
        // Limited before the cast, as the constructor would turn a negative id into 0.
        restoreId = qint64(qMin<quint64>(id, quint64(std::numeric_limits<qint64>::max())));
        restorePosition = QStringLiteral("%1_%2").arg(lastLog).arg(offset);
    }
    ATransfer result(eNoJob, flags, code, message, eProtocolNoError, status, restoreId, restorePosition);
    // Only this code brings the verify progress along. An absent element reads as empty text and
    // so gives 0.
    if (code == eHostServerErrorPutVerifyTimeout) {
        const auto number = [](const QString& text) {
            return qint64(qMin<quint64>(text.trimmed().toULongLong(), quint64(std::numeric_limits<qint64>::max())));
        };
        result.m_FileLength = number(reader.getString(QStringLiteral("filelength")));
        result.m_Md5Offset = number(reader.getString(QStringLiteral("md5offset")));
    }
    return result;
}

// The JSON counterpart of parseHostServerReply, reading the keys stat, err, msg and, for a
// recovery, rid. Absent numbers become 0, so a map without err and stat reports no host error.
ATransfer ATransfer::parseJsonReply(const QVariantMap& reply, const CHttpStatus& status)
{
    if (isRedirect(status.m_HttpStatus))
        return ATransfer(eNoJob, status);
    // Numbers from the server are clamped: NaN, infinities and values out of
    // range never reach a conversion whose result is undefined.
    const quint32 flags = clampedNumber<quint32>(reply.value(QStringLiteral("stat")), 0u, 0xFFFFFFFFu);
    const int code = clampedNumber<int>(
        reply.value(QStringLiteral("err")), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    ATransfer result(eNoJob, flags, code, reply.value(QStringLiteral("msg")).toString(), eProtocolNoError, status, 0,
        QString());
    if (code == eHostServerErrorClientRecoveryRequired) {
        const quint64 id = clampedNumber<quint64>(
            reply.value(QStringLiteral("rid")), 0ull, quint64(std::numeric_limits<qint64>::max()));
        LOG_DEBUG << "Restore required" << id << reply;
        result.restoreID = id;
        // This reply names no log position, so it starts at zero in the same lastlog_offset form
        // that the XML parser builds.
        result.logPosition = "0_0";
    }
    return result;
}

// ---- Judgement and messages

bool ATransfer::isError() const
{
    // The strict rule at the end wants no error of any kind. Some jobs leave the switch earlier
    // with a milder rule, because their goal can be reached although the server reports an error.
    const int network = m_HttpStatus.m_NetworkError;
    // Tested before the job, so no milder rule can excuse it.
    if (networkErrorKind != 0)
        return true;
    // eProtocolNoData is accepted for reading logs and by the strict rule; the two delete jobs
    // insist on eProtocolNoError.
    const bool cleanProtocol = protocolError == eProtocolNoError || protocolError == eProtocolNoData;
    switch (job) {
    case eGetLog:
        // A GET of a log may find nothing: 203 is the network error that isNotFound looks for.
        // Other methods of this job go on to the strict rule.
        if (m_HttpStatus.m_Method == QLatin1String("GET"))
            return !(errorCode == 0 && hostStatus == 0 && cleanProtocol && (network == 0 || network == 203));
        break;
    case eDeleteSpace:
        // A space that is already deleted, or whose host is missing, needs no more deleting. This
        // is decided before the error code and the network error are looked at.
        if (hostStatus & (eHostServerStatusSpaceDeleted | eHostServerStatusHostMissing))
            return false;
        if (errorCode == eHostServerErrorSpaceDoesNotExist)
            return false;
        // The remaining host flags are not consulted here; code, protocol and network error alone
        // decide.
        return !(errorCode == 0 && protocolError == eProtocolNoError &&
            (network == 0 || network == 203 || network == 299 || network == 301));
    case eDeleteBlob:
        // Gone already is done; any other code (an overloaded server too) is a failure.
        if (hostStatus != 0 || protocolError != eProtocolNoError)
            return true;
        if (network == 0 || network == 203)
            return errorCode != 0 && errorCode != eHostServerErrorFileOrDirNotFound &&
                errorCode != eHostServerErrorS3AccessFailed && errorCode != eHostServerErrorFileNotFound;
        // With any other network error just this one code still counts as done; errorCode 0 is a
        // failure here.
        return errorCode != eHostServerErrorS3AccessFailed;
    default: break;
    }
    return !(errorCode == 0 && hostStatus == 0 && cleanProtocol && network == 0);
}

bool ATransfer::isNotFound() const
{
    return m_HttpStatus.m_NetworkError == 203 || errorCode == eHostServerErrorS3AccessFailed;
}

// The first source that has something wins: host flags, then error code, then the HTTP error.
// Protocol errors have no message of their own, so isError can be true while this returns an empty
// phrase.
CPhraseText ATransfer::getMessage() const
{
    if (hostStatus != 0)
        return statusToMessage(hostStatus);
    if (errorCode != 0)
        return errorCodeToMessage(errorCode);
    if (!m_HttpStatus.m_ErrorText.isEmpty())
        return m_HttpStatus.m_Message;
    return CPhraseText();
}

QString ATransfer::getMessageText() const
{
    return getMessage().toString();
}

// For example, -25010 gives 178, while a code without a row, such as -1, gives 180.
CPhraseText ATransfer::errorCodeToMessage(int code)
{
    for (const CodePhrase& entry : kCodePhrases) {
        if (entry.code == code)
            return CPhraseText(entry.phrase);
    }
    return CPhraseText(kUnknownErrorPhrase);
}

QString ATransfer::errorCodeToText(int code)
{
    return errorCodeToMessage(code).toString();
}

// Reports one flag only, chosen by table order and not by bit value: 0x6 holds 0x4 and 0x2, and
// 0x4 is tested first, so the result is 194 and no warning. A status of 0 or one without a listed
// bit gives the unknown-error phrase. isWarning may be null.
CPhraseText ATransfer::statusToMessage(quint32 status, bool* isWarning)
{
    if (isWarning)
        *isWarning = false;
    for (const StatusPhrase& entry : kStatusPhrases) {
        if (!(status & entry.bit))
            continue;
        if (isWarning)
            *isWarning = entry.warning;
        return CPhraseText(entry.phrase);
    }
    return CPhraseText(kUnknownErrorPhrase);
}

QString ATransfer::statusToText(quint32 status, bool* isWarning)
{
    return statusToMessage(status, isWarning).toString();
}

// Unlike statusToMessage, this lists every matching flag, in table order and separated by commas.
// Traffic limit and disk limit together read "Traffic limit reached, Disk space limit reached" and
// count as warnings only.
QString ATransfer::spaceStatusText(quint32 status, bool* warningOnly)
{
    struct SpaceStatusText
    {
        quint32 bit;
        const char* text;
        bool warning;
    };
    static const SpaceStatusText kTexts[] = {
        {HS_Error, QT_TRANSLATE_NOOP("ATransfer", "Server error"), false},
        {HS_AccessDenied, QT_TRANSLATE_NOOP("ATransfer", "Access denied"), false},
        {HS_SpaceDeleted, QT_TRANSLATE_NOOP("ATransfer", "Space deleted on server"), false},
        {HS_TrafficLimit, QT_TRANSLATE_NOOP("ATransfer", "Traffic limit reached"), true},
        {HS_DiskLimit, QT_TRANSLATE_NOOP("ATransfer", "Disk space limit reached"), true},
        {HS_NotFound, QT_TRANSLATE_NOOP("ATransfer", "Not found on server"), false},
        {HS_Locked, QT_TRANSLATE_NOOP("ATransfer", "Space locked on server"), false},
        {HS_ReadOnly, QT_TRANSLATE_NOOP("ATransfer", "Space is read only on server"), false},
        {HS_Unavailable, QT_TRANSLATE_NOOP("ATransfer", "Server unavailable"), false},
        {HS_Restored, QT_TRANSLATE_NOOP("ATransfer", "Space restored on server"), true},
        {HS_Upgrade, QT_TRANSLATE_NOOP("ATransfer", "Upgrade required"), false},
        {HS_Maintenance, QT_TRANSLATE_NOOP("ATransfer", "Server maintenance"), true},
        {HS_Other, QT_TRANSLATE_NOOP("ATransfer", "Server reported an error"), false},
    };
    QStringList texts;
    // One matching row that is not a warning clears this for good. Status 0 starts at false, as
    // there is nothing to warn about.
    bool warning = status != 0;
    for (const SpaceStatusText& entry : kTexts) {
        if (!(status & entry.bit))
            continue;
        texts << QCoreApplication::translate("ATransfer", entry.text);
        warning = warning && entry.warning;
    }
    if (warningOnly)
        *warningOnly = warning;
    return texts.join(QStringLiteral(", "));
}

QString ATransfer::jobName(int value)
{
    return enumName<Job>("Job", value);
}

QString ATransfer::protocolErrorName(int value)
{
    return enumName<ProtocolError>("ProtocolError", value);
}

QString ATransfer::errorCodeName(int value)
{
    return enumName<HostServerErrorCode>("HostServerErrorCode", value);
}

// Prints the flags as a decimal number, since a combination has no single enum name: 6 gives
// "ATransfer::HostServerStatus (6)".
QString ATransfer::statusName(quint32 status)
{
    return QStringLiteral("%1::%2 (%3)").arg(QLatin1String("ATransfer"), QLatin1String("HostServerStatus")).arg(status);
}

// Restore id, log position and the verify sizes are left out, so two results that differ only
// there compare equal.
bool ATransfer::operator==(const ATransfer& other) const
{
    return hostStatus == other.hostStatus && errorCode == other.errorCode && m_Message == other.m_Message &&
        protocolError == other.protocolError && m_HttpStatus.m_NetworkError == other.m_HttpStatus.m_NetworkError &&
        httpStatus == other.httpStatus && m_HttpStatus.m_Method == other.m_HttpStatus.m_Method && job == other.job &&
        networkErrorKind == other.networkErrorKind;
}

QDebug operator<<(QDebug debug, const ATransfer& result)
{
    // Puts the caller's spacing and quoting back when the function returns.
    QDebugStateSaver saver(debug);
    debug.nospace().noquote();
    const CHttpStatus status = result.getStatus();
    debug << "(" << status.m_Method << "," << status.m_HttpStatus;
    // 203 is left out of the log line, as a missing file is an accepted outcome for several jobs.
    if (status.m_NetworkError != 0 && status.m_NetworkError != 203)
        debug << "," << CHttpStatus::networkErrorName(status.m_NetworkError);
    // The restore point is printed in place of the flags, so other flags set beside this one do
    // not show.
    if (result.hostStatus & ATransfer::eHostServerStatusRecoverRequired)
        debug << ",Restore:" << result.getRestore().first << "/" << result.getRestore().second;
    else if (result.hostStatus != 0)
        debug << "," << ATransfer::statusName(result.hostStatus);
    if (result.errorCode != 0)
        debug << "," << ATransfer::errorCodeName(result.errorCode);
    if (result.protocolError != 0)
        debug << "," << ATransfer::protocolErrorName(result.protocolError);
    if (result.errorCode == ATransfer::eHostServerErrorPutVerifyTimeout) {
        const CStringHelper sizes;
        debug << ",CVerifyStatus(" << sizes.bytesToTextRepresentation(result.getFileLength(), 0, 'f', 1) << ","
              << sizes.bytesToTextRepresentation(result.getMd5Offset(), 0, 'f', 1) << ")";
    }
    debug << ")";
    return debug;
}
