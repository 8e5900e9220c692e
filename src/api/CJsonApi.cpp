/*
 * Turns an HTTP request into a call of a named command and writes the command's value back as
 * JSON. execute() reads the parameters from the query or the body, dispatch() finds the command in
 * the table, checkAccess() tests method and login, and replyJson() and replyData() send the
 * answer; the response is ended once the request has ended. The steps are chained continuations
 * that may run later, so they hold a guarded pointer to the responder and stop if it is gone.
 * Making an error map also sets the HTTP status of the reply, which is why values are built before
 * the head is written. The login, session and settings commands at the end of the chain work on
 * the shared account and settings objects.
 */
#include "CJsonApi.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaEnum>
#include <QTimer>
#include <QUrl>

#include "CGlobal.h"
#include "CJson.h"
#include "CSettings.h"
#include "CStringHelper.h"
#include "CVersionNumber.h"
#include "api/CApiLogin.h"
#include "api/CHttpApi.h"
#include "api/CLoginThrottle.h"
#include "api/CSocketBase.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"

namespace {
using Step = Cont<void, bool>;

// The text of a failure phrase, or a generic one when the phrase table has
// no text for it.
QString jsonPhraseText(const CPhrase& phrase, int result)
{
    // With an empty phrase and result -5 the text is "An unknown error has occurred (-5).", so the
    // number at least reaches the user.
    const QString text = phrase.text();
    if (!text.isEmpty())
        return text;
    return QStringLiteral("An unknown error has occurred (%1).").arg(result);
}

// Quotas arrive as decimal text; an empty or unreadable one is reported as 0.
quint64 jsonQuota(const QString& text)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 10);
    return ok ? value : 0;
}

// A value that the setting would take without complaint: an integer within
// its limits, or one of the choices of an enumeration or a flag.
bool jsonSettingValueFits(int id, const QString& value)
{
    // The id indexes the settings table unchecked here, so the caller must have tested its range,
    // as setSetting() does.
    const CSetting& setting = settings()->setting(id);
    switch (g_SettingData[id].type) {
    case CSetting::Int: {
        bool ok = false;
        const qint64 number = value.trimmed().toLongLong(&ok, 10);
        if (!ok)
            return false;
        const qint64 minimum = setting.minimum();
        const qint64 maximum = setting.maximum();
        // Limits where the maximum is not above the minimum mean no limits. With 0 and 10 the
        // value 11 is refused; with 0 and 0 any integer fits.
        return maximum <= minimum || (number >= minimum && number <= maximum);
    }
    case CSetting::Enum:
    case CSetting::Bool: {
        const QStringList choices = setting.choices();
        // Without a list of choices there is nothing to compare with, and the value is left to the
        // setting itself. The comparison is exact, without trimming.
        return choices.isEmpty() || choices.contains(value);
    }
    case CSetting::String:
    case CSetting::Path: return true;
    }
    return false;
}
} // namespace

// The sentence for people, in the user's language. Each text stands as a literal inside its own
// translate() call, because Qt's translation tools collect literals and not computed strings.
QString apiErrorPhrase(int error)
{
    switch (error) {
    case CJsonApi::Error_HTTP_Method_Not_Allowed:
        return QCoreApplication::translate("CJsonApi", "This command cannot be sent this way.");
    case CJsonApi::Error_Missing_Parameter:
        return QCoreApplication::translate("CJsonApi", "A value the command needs is missing.");
    case CJsonApi::Error_Invalid_Parameter:
        return QCoreApplication::translate("CJsonApi", "A value given to the command is not valid.");
    case CJsonApi::Error_Insufficient_Rights:
        return QCoreApplication::translate("CJsonApi", "You do not have the rights to do this.");
    case CJsonApi::Error_Unknown_Space: return QCoreApplication::translate("CJsonApi", "There is no such Space.");
    case CJsonApi::Error_Unknown_User: return QCoreApplication::translate("CJsonApi", "There is no such user.");
    case CJsonApi::Error_Unknown_AddressId:
        return QCoreApplication::translate("CJsonApi", "There is no such entry in the address book.");
    case CJsonApi::Error_Invalid_File_Key: return QCoreApplication::translate("CJsonApi", "There is no such file.");
    case CJsonApi::Error_Missing_Session: return QCoreApplication::translate("CJsonApi", "Please log in first.");
    case CJsonApi::Error_Wrong_Login:
        return QCoreApplication::translate("CJsonApi", "The user name or the password is wrong.");
    case CJsonApi::Error_Internal_Error:
        return QCoreApplication::translate("CJsonApi",
            "Something went wrong inside Quillmere. Try again; the log file tells more.");
    // Also taken by Error_Unknown_Error, which has no case of its own.
    default: return QCoreApplication::translate("CJsonApi", "An unknown error has occurred.");
    }
}

// Stands outside the unnamed namespace because Q_INIT_RESOURCE does not work from inside one.
static void jsonApiInitResources()
{
    // The API is a static library: its resources register only when asked.
    Q_INIT_RESOURCE(api);
}

// The name for developers, not translated: for example "CJsonApi::ApiError
// (Error_Missing_Session)". A number that is not in the enumeration appears as that number.
QString apiErrorText(int error)
{
    const QMetaEnum meta = QMetaEnum::fromType<CJsonApi::ApiError>();
    const char* key = meta.valueToKey(error);
    return QStringLiteral("%1::%2 (%3)")
        .arg(QLatin1String(CJsonApi::staticMetaObject.className()), QLatin1String(meta.name()),
             key ? QString::fromLatin1(key) : QString::number(error));
}

CJsonApi::CJsonApi(QHttpRequest* request, QHttpResponse* response, CHttpApi* api, const QString& apiRoot)
    : CHttpResponse(request, response, api)
    , m_ApiRoot(apiRoot)
{
    // dispatch() cuts the command name off by the length of the root, so without the final slash
    // each name would start with one.
    KX_ASSERT(m_ApiRoot.endsWith(QLatin1Char('/')));
}

CJsonApi::~CJsonApi() = default;

// Entry point, called once per request. Depending on the method it answers a preflight, waits for
// a POST body, or runs the command at once from the URL's query.
void CJsonApi::execute(const CommandTable& table)
{
    QHttpRequest* req = request();
    if (!req || !response())
        return;
    // The steps below may run from later signals, when the responder may already be deleted; they
    // test this pointer before they touch it.
    const QPointer<CJsonApi> self(this);
    Step chain;
    const QHttpRequest::HttpMethod method = req->method();
    // A preflight is answered before any access check and runs no command. OPTIONS without an
    // Origin header is no preflight and takes the last branch.
    if (method == QHttpRequest::HTTP_OPTIONS && !req->header(QStringLiteral("origin")).isEmpty()) {
        replyCorsPreflight();
        chain = waitForEnd().then([self] { return self ? self->endEmpty() : Step::terminal(); });
    } else if (method == QHttpRequest::HTTP_POST) {
        // Storing has to be switched on before the end is awaited, or the body would not be there
        // to read. The table is captured by value because the step may outlive the caller's one.
        req->storeBody(kMaxBodyBytes);
        chain = waitForEnd().then([self, table] {
            if (!self || !self->request())
                return Step::terminal();
            const QByteArray body = self->request()->body();
            // The first byte chooses the format, not the Content-Type header. Text that starts
            // with neither bracket is read as a form, such as "spaceId=5&trashed=1".
            if (body.startsWith('{') || body.startsWith('[')) {
                bool success = false;
                const QVariant value = jsonParse(QString::fromUtf8(body), success);
                // If the JSON cannot be read, the command still runs, but with no parameters, and
                // reports what it misses itself.
                if (success && !value.isNull()) {
                    self->m_JsonBody = value;
                } else {
                    // The body may hold a password: only its size is logged.
                    LOG_INFO << "got invalid json of" << body.size() << "bytes for" << self->request()->path();
                }
            } else {
                self->m_Query.setQuery(QString::fromUtf8(body));
            }
            return self->dispatch(table);
        });
    } else {
        // Kept percent-encoded so that the parameter readers can decode '+' and %XX themselves, as
        // they do for a form body.
        m_Query.setQuery(req->url().query(QUrl::FullyEncoded));
        chain = dispatch(table);
    }
    // Nothing happens before run(); the final value is of no interest, since the reply was sent on
    // the way.
    chain.run([](const bool&) {});
}

// Replaces the base's version, which would end the response at once. Here a reply may still be on
// its way, so the waiting steps end it.
void CJsonApi::onEnd()
{
    // Set before the consumers run, so that a waitForEnd() reached from one of them continues at
    // once instead of waiting for an end that has passed.
    m_Ended = true;
    const QPointer<CJsonApi> self(this);
    // Moved into a local list because a consumer can add to the member or delete this object while
    // the loop runs.
    const auto consumers = std::move(m_EndConsumers);
    m_EndConsumers.clear();
    for (const auto& consumer : consumers) {
        if (!self)
            return;
        consumer(true);
    }
}

// Continues at once if the request has already ended, otherwise from onEnd(). Steps may therefore
// run inside the call or later, and must be right for both.
Cont<void, bool> CJsonApi::waitForEnd()
{
    const QPointer<CJsonApi> self(this);
    return Step([self](const Step::Consumer& consumer) {
        if (!self)
            return;
        if (self->m_Ended)
            consumer(true);
        else
            self->m_EndConsumers.append(consumer);
    });
}

Cont<void, bool> CJsonApi::dispatch(const CommandTable& table)
{
    if (!request())
        return Step::terminal();
    const QString path = QUrl::fromPercentEncoding(request()->path().toUtf8());
    // With the root "/api/" and the path "/api/getSpace" five characters are cut and "getSpace"
    // remains. The path is assumed to start with the root.
    const QString name = path.mid(m_ApiRoot.size());
    const QPointer<CJsonApi> self(this);
    const auto it = table.constFind(name);
    if (it != table.constEnd()) {
        // Copied because the continuation can run after the table has gone.
        const Command command = *it;
        // On a refusal checkAccess() has sent the error reply itself and its chain ends there, so
        // the command does not run.
        return checkAccess(command.flags).then([self, command] {
            if (!self)
                return Step::terminal();
            if (command.raw) {
                // A raw command delivers finished bytes and sets its own headers; it gets none of
                // the JSON, cache and CORS headers of replyJson().
                return command.raw->bind(
                    [self](const QByteArray& body) { return self ? self->replyData(body) : Step::terminal(); });
            }
            // An entry without a handler gives a null value, which replyJson() turns into an
            // internal error.
            if (!command.json)
                return self->replyJson(QVariant());
            return command.json->bind(
                [self](const QVariant& value) { return self ? self->replyJson(value) : Step::terminal(); });
        });
    }
    if (!name.isEmpty())
        return replyJson(unknownCommand(name));
    // The bare root shows the index page, with no login needed.
    bool html = false;
    const QByteArray page = indexPage(&html);
    // Taken from the uncompressed page, since replyData() may still deflate it. The tag and the
    // content type must be set before that call writes the head.
    setETag(page);
    if (response()) {
        response()->setHeader(QStringLiteral("Content-Type"),
            html ? QStringLiteral("text/html; charset=utf-8") : QStringLiteral("text/plain; charset=utf-8"));
    }
    return replyData(page);
}

bool CJsonApi::isLoggedIn()
{
    // The order matters: without an account neither check runs, and a valid session spares the
    // Basic check, which may count a failed login. validateSession() also renews the session's
    // last access.
    return CApiLogin::instance()->hasLoggedInAccount() && (validateSession() || checkBasicAuthorization());
}

// Gives true if the command may run; otherwise it replies with the error itself.
Cont<void, bool> CJsonApi::checkAccess(int flags)
{
    // The method is tested first, so a GET of a POST command gets 405 whether or not the client is
    // logged in, and its session is not renewed.
    if ((flags & ePostOnly) && (!request() || request()->method() != QHttpRequest::HTTP_POST))
        return replyJson(makeError(Error_HTTP_Method_Not_Allowed, QString()));
    if ((flags & eLoggedIn) && !isLoggedIn())
        return replyJson(makeError(Error_Missing_Session, QString()));
    return Step::pure(true);
}

// A command that returns a null value has failed without saying why, and the client gets status
// 500 instead of an empty answer. An empty map is not null and passes.
QVariant CJsonApi::replyValueOrInternalError(const QVariant& value)
{
    return value.isNull() ? QVariant(makeError(Error_Internal_Error, QString())) : value;
}

Cont<void, bool> CJsonApi::replyJson(const QVariant& value)
{
    if (!response())
        return Step::terminal();
    // Must come before replyData(): building an error map sets the status that the head is written
    // with.
    QByteArray bytes = jsonSerialize(replyValueOrInternalError(value));
    if (bytes.isNull()) {
        LOG_CRITICAL << "reply value cannot be written as JSON";
        // The error map holds only numbers, booleans and strings, so it can be written where the
        // command's own value could not.
        bytes = jsonSerialize(makeError(Error_Internal_Error, QString()));
    }
    setNoCacheHeaders();
    setCorsHeaders();
    response()->setHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"));
    return replyData(bytes);
}

// Sends head and body at once but ends the response only after the request has ended.
Cont<void, bool> CJsonApi::replyData(const QByteArray& body)
{
    if (!response())
        return Step::terminal();
    // Compressed first, because the length header must give the bytes really sent and
    // Content-Encoding must be set before the head.
    const QByteArray out = compressIfAccepted(body);
    response()->setHeader(QStringLiteral("content-length"), QString::number(out.size()));
    // The status comes from the last makeError() call on this responder, and is 200 without one.
    response()->writeHead(m_Error ? m_StatusCode : 200);
    response()->write(out);
    const QPointer<CJsonApi> self(this);
    return waitForEnd().then([self] { return self ? self->finishResponse() : Step::terminal(); });
}

Cont<void, bool> CJsonApi::finishResponse()
{
    if (response())
        response()->end(QByteArray());
    // Nothing may follow the end of the response, so the chain stops here. Deletion comes later
    // through deleteLater(), so this object is still alive on return.
    return Step::terminal();
}

Cont<void, bool> CJsonApi::endEmpty()
{
    if (!response())
        return Step::terminal();
    response()->end(QByteArray());
    return Step::pure(true);
}

// For handlers that reply themselves: the reply is started here, and the returned terminal step
// keeps dispatch() from sending a second one.
Cont<void, QVariant> CJsonApi::replyNow(const QVariant& value)
{
    replyJson(value).run([](const bool&) {});
    return JsonHandler::terminal();
}

Cont<void, QVariant> CJsonApi::fail(ApiError error, const QString& message)
{
    return replyNow(makeError(error, message));
}

// Not a mere builder: it also marks this responder as failed. Calling it and then returning
// another value would still send the error's status.
QVariantMap CJsonApi::makeError(int error, const QString& message)
{
    const int status = statusForError(error);
    m_Error = true;
    m_StatusCode = status;
    QVariantMap map;
    map.insert(QStringLiteral("error"), error);
    // "error_message" is the failure's own text, or the error's phrase;
    // "error_phrase" is the sentence a front end shows.
    map.insert(QStringLiteral("error_message"), message.isEmpty() ? apiErrorPhrase(error) : message);
    map.insert(QStringLiteral("error_phrase"), apiErrorPhrase(error));
    map.insert(QStringLiteral("result"), false);
    map.insert(QStringLiteral("status_code"), status);
    return map;
}

QVariantMap CJsonApi::unknownCommand(const QString& name)
{
    // The name comes from the request: shown cut short, as plain JSON text.
    constexpr int kShownNameLength = 80;
    QString shown = name.left(kShownNameLength);
    if (name.size() > kShownNameLength)
        shown += QStringLiteral("...");
    // Error_Unknown_Error maps to status 400, so a mistyped command counts as the client's error
    // and not as a server failure.
    QVariantMap map = makeError(Error_Unknown_Error, QStringLiteral("unknown function"));
    map.insert(QStringLiteral("error_phrase"),
        QCoreApplication::translate("CJsonApi", "There is no command \"%1\" in this API.").arg(shown));
    return map;
}

// For failures whose own text is fit for users: it then fills both "error_message" and
// "error_phrase". An empty phrase leaves the error's general sentence in both.
QVariantMap CJsonApi::makeUserError(int error, const QString& phrase)
{
    QVariantMap map = makeError(error, phrase);
    if (!phrase.isEmpty())
        map.insert(QStringLiteral("error_phrase"), phrase);
    return map;
}

// A plain {"result": ...} map. Unlike makeError() it leaves the status alone, so a false result
// still goes out with 200.
QVariantMap CJsonApi::makeResult(bool result)
{
    QVariantMap map;
    map.insert(QStringLiteral("result"), result);
    return map;
}

int CJsonApi::statusForError(int error)
{
    switch (error) {
    case Error_HTTP_Method_Not_Allowed: return 405;
    case Error_Missing_Session: return 401;
    case Error_Unknown_Error:
    case Error_Missing_Parameter:
    case Error_Invalid_Parameter:
    case Error_Insufficient_Rights:
    case Error_Invalid_File_Key:
    case Error_Wrong_Login: return 400;
    case Error_Unknown_Space:
    case Error_Unknown_User:
    case Error_Unknown_AddressId: return 404;
    // Includes Error_Internal_Error. A new error code also lands here until it gets a case, and
    // would look like a server failure.
    default: return 500;
    }
}

QVariant CJsonApi::insufficientRights()
{
    return makeError(Error_Insufficient_Rights, QStringLiteral("Insufficient Rights"));
}

// The JSON object of the body, or null for a form, a JSON array or an empty object; the readers
// then turn to the query. The pointer leads into m_JsonBody and is valid only while that is
// unchanged.
const QVariantMap* CJsonApi::jsonParams() const
{
    if (m_JsonBody.type() != QVariant::Map)
        return nullptr;
    const QVariantMap* map = static_cast<const QVariantMap*>(m_JsonBody.constData());
    return map->isEmpty() ? nullptr : map;
}

// Tells a missing value from a bad one: no value if the name is absent, 0 if the text is no
// number. In a query "abc" and "4294967296", which is too large, both give 0.
std::optional<uint> CJsonApi::uintParam(const QString& name) const
{
    if (const QVariantMap* params = jsonParams()) {
        const auto it = params->constFind(name);
        if (it == params->constEnd())
            return std::nullopt;
        bool ok = false;
        const uint value = it->toUInt(&ok);
        return ok ? value : 0u;
    }
    if (!m_Query.hasQueryItem(name))
        return std::nullopt;
    bool ok = false;
    const uint value = formUrlDecode(m_Query.queryItemValue(name, QUrl::FullyEncoded)).toUInt(&ok, 10);
    return ok ? value : 0u;
}

std::optional<bool> CJsonApi::boolParam(const QString& name) const
{
    if (const QVariantMap* params = jsonParams()) {
        const auto it = params->constFind(name);
        // A map or a list is not taken as a flag. The search then goes on in the query, which is
        // empty after a JSON body, so the flag counts as missing.
        if (it != params->constEnd() && it->canConvert<bool>() && it->type() != QVariant::Map
            && it->type() != QVariant::List)
            return it->toBool();
    }
    if (!m_Query.hasQueryItem(name))
        return std::nullopt;
    const QString value = formUrlDecode(m_Query.queryItemValue(name, QUrl::FullyEncoded));
    // In a query anything but "false", "0" and "no" is true, so "trashed=" with an empty value
    // also switches the flag on.
    return !(value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || value == QLatin1String("0")
             || value.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0);
}

// JSON numbers come back as their text, so 5 and "5" read the same. A JSON map or list gives an
// empty string.
std::optional<QString> CJsonApi::stringParam(const QString& name) const
{
    if (const QVariantMap* params = jsonParams()) {
        const auto it = params->constFind(name);
        if (it == params->constEnd())
            return std::nullopt;
        return it->toString();
    }
    if (!m_Query.hasQueryItem(name))
        return std::nullopt;
    return formUrlDecode(m_Query.queryItemValue(name, QUrl::FullyEncoded));
}

// Accepts only text that stays a relative place inside a Space; an empty text passes. One leading
// slash is allowed, two in any mix of '/' and '\' are not, as they would start a network path.
bool CJsonApi::isAcceptablePathText(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    if (CPath::hasDriveLetterPrefix(text) || text.startsWith(QLatin1String("//"))
        || text.startsWith(QLatin1String("\\\\")) || text.startsWith(QLatin1String("/\\"))
        || text.startsWith(QLatin1String("\\/")))
        return false;
    // Both slashes separate here, so "a\..\b" is split into "a", ".." and "b" and refused. Only
    // whole segments count: "a..b" is an ordinary name.
    const QStringList segments = QString(text).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

// Reads "filePath", "spaceId" and "trashed" into one key; no value means the request named no
// usable place. A missing or unreadable spaceId has become 0 and is refused with it.
std::optional<CSpacePathKey> CJsonApi::spacePathKeyParam(bool nativePath) const
{
    const QString text = stringParamOr(QStringLiteral("filePath"));
    const uint spaceID = uintParam(QStringLiteral("spaceId")).value_or(0);
    const bool trashed = boolParam(QStringLiteral("trashed")).value_or(false);
    // Ids from 0x80000000 up are refused, so an accepted id also fits a signed 32-bit integer. The
    // text is tested before it is made into a path.
    if (spaceID == 0 || spaceID >= 0x80000000u || !isAcceptablePathText(text))
        return std::nullopt;
    CPath path;
    if (nativePath)
        path = CPath::fromNativePath(text);
    else
        path.setPath(text);
    // Tested again on the finished path, because the conversion could read a drive or a network
    // share out of text that passed the first test.
    if (path.hasDriveLetter() || path.isUNC())
        return std::nullopt;
    return CSpacePathKey(spaceID, path, trashed);
}

// The fallback stands in for a missing value only; a value that is present but empty stays empty.
QString CJsonApi::stringParamOr(const QString& name, const QString& fallback) const
{
    return stringParam(name).value_or(fallback);
}

QByteArray CJsonApi::indexPage(bool* html)
{
    // The static initialiser registers the resources once, on the first call, also when several
    // threads arrive together. It must come before the ":/" path below is opened.
    static const bool s_ResourcesReady = (jsonApiInitResources(), true);
    Q_UNUSED(s_ResourcesReady)
    *html = true;
    // A file in the working directory goes before the built-in page. It is read anew for each
    // request, so a change to it shows without a restart.
    QFile local(QStringLiteral("index.html"));
    if (local.open(QIODevice::ReadOnly))
        return local.readAll();
    QFile builtIn(QStringLiteral(":/blobs/blobs/httpapi.html"));
    if (builtIn.open(QIODevice::ReadOnly))
        return builtIn.readAll();
    *html = false;
    return QStringLiteral("Not found: %1").arg(builtIn.errorString()).toUtf8();
}

// ---- JSON writers

QVariantMap CJsonApi::loginInformationToJson(int loginStatus, bool loginRequired)
{
    QVariantMap map;
    map.insert(QStringLiteral("isLoginRequired"), loginRequired);
    if (!loginRequired) {
        const QString name = CApiLogin::instance()->displayName();
        if (!name.isEmpty())
            map.insert(QStringLiteral("username"), name);
        map.insert(QStringLiteral("apiUrl"), QStringLiteral("/"));
    }
    if (loginStatus == 1)
        map.insert(QStringLiteral("reason"), QStringLiteral("notActivated"));
    else if (loginStatus == 2)
        map.insert(QStringLiteral("reason"), QStringLiteral("wrongPassword"));
    return map;
}

// ---- Login and application commands

QVariant CJsonApi::getLoginInformation()
{
    CApiLogin* login = CApiLogin::instance();
    // Status 1 is reported as "notActivated". The registration may have been activated since, so
    // it is checked again and the status read anew below; the phrase is not needed.
    if (login->loginStatus() == 1) {
        CPhrase ignored;
        login->checkIfRegistrationActivated(&ignored);
    }
    const int status = login->loginStatus();
    return loginInformationToJson(status, !isLoggedIn());
}

QVariant CJsonApi::refusedLogin(const QString& userName, const QVariantMap& error)
{
    // Once per refused attempt, with what the user reads: the log then says
    // why a login did not happen.
    LOG_WARNING << "Login of" << userName.left(256) << "refused:"
                << error.value(QStringLiteral("error_phrase")).toString();
    return error;
}

// With an account on this device the password is checked locally; otherwise the registration
// server is asked. Both ways end in a new session. Refusals are logged by refusedLogin().
QVariant CJsonApi::login()
{
    const QString userName = stringParamOr(QStringLiteral("username"));
    const QString password = stringParamOr(QStringLiteral("password"));
    if (userName.isEmpty() || password.isEmpty())
        return makeError(Error_Invalid_Parameter, QString());
    CApiLogin* login = CApiLogin::instance();
    CLoginThrottle* throttle = CLoginThrottle::instance();
    if (login->hasLoggedInAccount()) {
        // A logged-in device checks the password itself.
        if (!login->checkCredentials(userName, password)) {
            throttle->recordFailure(clientAddress());
            return refusedLogin(userName, makeError(Error_Wrong_Login, QString()));
        }
    } else {
        CPhrase phrase;
        // The address given with the login, else the one of the command line.
        const QString address = stringParamOr(QStringLiteral("regServerUrl"), login->regServerAddress()).trimmed();
        // An address that is given but empty skips the choice of a server, so the current one
        // stays.
        if (!address.isEmpty()) {
            const int chosen = login->chooseRegServer(address, &phrase);
            if (chosen != 0)
                return refusedLogin(userName, makeUserError(Error_Invalid_Parameter, jsonPhraseText(phrase, chosen)));
        }
        const int result = login->loginUser(userName, password, &phrase);
        // Result -7 is not a refusal here: it goes on to the activation check like 0, and that
        // check decides.
        if (result != 0 && result != -7) {
            throttle->recordFailure(clientAddress());
            return refusedLogin(userName, makeUserError(Error_Invalid_Parameter, jsonPhraseText(phrase, result)));
        }
        CPhrase activation;
        const int activated = login->checkIfRegistrationActivated(&activation);
        // A registration that is not activated refuses the login but adds nothing to the client's
        // delay, unlike the failures above.
        if (activated != 0)
            return refusedLogin(userName, makeUserError(Error_Wrong_Login, jsonPhraseText(activation, activated)));
    }
    // Reached only when all checks have passed; it tells the throttle of the success before the
    // session is opened.
    throttle->recordSuccess(clientAddress());
    createSession();
    QVariantMap map = makeResult(true);
    map.insert(QStringLiteral("apiUrl"), m_ApiRoot);
    map.insert(QStringLiteral("initials"), CStringHelper::getInitials(login->displayName()));
    map.insert(QStringLiteral("DepotUsed"), jsonQuota(login->depotUsed()));
    map.insert(QStringLiteral("DepotLimit"), jsonQuota(login->depotLimit()));
    return map;
}

// The key under which the throttle knows this client. Checking, failure and success must use the
// same one, or the delay would not apply.
QString CJsonApi::clientAddress() const
{
    return request() ? CSocketBase::clientOfPeer(request()->remoteAddress()) : QString();
}

Cont<void, QVariant> CJsonApi::throttledLogin()
{
    const qint64 delay = CLoginThrottle::instance()->delayFor(clientAddress());
    // Without a delay the login runs at once, in the same call.
    if (delay <= 0)
        return JsonHandler::pure(login());
    // The answer to a guess comes late, and so does the check of the next
    // one: a client that keeps guessing gets few answers a second.
    const QPointer<CJsonApi> self(this);
    return JsonHandler([self, delay](const JsonHandler::Consumer& consumer) {
        if (!self)
            return;
        // The timer does not block the thread, so other requests go on meanwhile. With this object
        // as context it does not fire once the responder is deleted, for instance after the client
        // hung up.
        QTimer::singleShot(int(delay), self.data(), [self, consumer] {
            if (self)
                consumer(self->login());
        });
    });
}

QVariant CJsonApi::performExternalAuthentication()
{
    const QString regServerName = stringParamOr(QStringLiteral("regServer"));
    const QString distributorCode = stringParamOr(QStringLiteral("distCode"));
    const QString authToken = stringParamOr(QStringLiteral("authToken"));
    const QString authCookie = stringParamOr(QStringLiteral("authCookie"));
    const QString userSecret = stringParamOr(QStringLiteral("userSecret"));
    CUserProfile profile;
    profile.name = stringParamOr(QStringLiteral("fullName"));
    profile.email = stringParamOr(QStringLiteral("eMail"));
    profile.phone = stringParamOr(QStringLiteral("phone"));
    profile.mobile = stringParamOr(QStringLiteral("mobile"));
    profile.notes = stringParamOr(QStringLiteral("miscellaneous"));

    CApiLogin* login = CApiLogin::instance();
    QString redirectUrl;
    CPhrase phrase;
    int result = login->loginWithAuthToken(regServerName, distributorCode, authToken, authCookie, userSecret,
                                           &redirectUrl, &phrase);
    QString message;
    // The profile is saved only after the token was accepted. If saving fails, the result becomes
    // non-zero, so no session is opened and the client gets this text instead of the phrase.
    if (result == 0 && !login->updateProfile(profile)) {
        result = -2002;
        message = QStringLiteral("The profile could not be saved.");
    }
    if (result == 0) {
        createSession();
        QVariantMap map = makeResult(true);
        map.insert(QStringLiteral("apiUrl"), m_ApiRoot);
        return map;
    }
    // A failure is answered with "result": false and status 200, not with an error map. A redirect
    // address is added when the login supplied one.
    QVariantMap map = makeResult(false);
    map.insert(QStringLiteral("result_message"), message.isEmpty() ? jsonPhraseText(phrase, result) : message);
    if (!redirectUrl.isEmpty())
        map.insert(QStringLiteral("redirectUrl"), redirectUrl);
    return map;
}

QVariant CJsonApi::logout()
{
    const CWebSession session = findSession();
    // A caller let in through the pipe or by Basic authorization may have no session; there is
    // then nothing to end and the answer is false.
    if (session.isNull())
        return makeResult(false);
    invalidateSession(session.m_Id);
    return makeResult(true);
}

QVariant CJsonApi::quitApplication()
{
    // Local programs on the pipe may always quit the client; anyone else must
    // be logged in.
    if (!(api() && api()->isPipe()) && !isLoggedIn())
        return makeError(Error_Missing_Session, QString());
    // The stored login is forgotten here, before the timer starts, so it is done by the time the
    // program quits.
    if (boolParam(QStringLiteral("logout")).value_or(false))
        CApiLogin::instance()->forgetCurrentLogin();
    // The delay of 100 ms gives the reply time to leave before the program ends. The timer has no
    // context object and the lambda captures nothing, so it fires even if this responder is
    // deleted by then.
    QTimer::singleShot(100, [] { CApiLogin::instance()->quitApplication(); });
    return makeResult(true);
}

QVariant CJsonApi::about()
{
    QVariantMap map;
    map.insert(QStringLiteral("version"), CVersionNumber().toString(true));
    map.insert(QStringLiteral("distributor"), CApiLogin::instance()->distributor());
    return map;
}

// ---- Settings commands

QVariant CJsonApi::getSettings()
{
    CSettings* all = settings();
    QVariantMap values;
    for (const QString& name : all->getSettingNames()) {
        const int id = all->findSetting(name);
        // Settings without a help text are left out of the answer, so giving a setting such a text
        // also shows it to API clients.
        if (id < 0 || id >= ESetting::Count || CSettings::getHelpText(id).isEmpty())
            continue;
        switch (g_SettingData[id].type) {
        case CSetting::Int:
        // An enumeration is reported as its number, although setSetting() compares a new value
        // with the texts of its choices.
        case CSetting::Enum: values.insert(name, qlonglong(all->getInt(id))); break;
        case CSetting::Bool: values.insert(name, all->getInt(id) != 0); break;
        case CSetting::String:
        case CSetting::Path: values.insert(name, all->getString(id)); break;
        }
    }
    QVariantMap map;
    map.insert(QStringLiteral("settings"), values);
    return map;
}

// Refuses in three steps: unknown name, unsuitable value, and a change the settings object itself
// declines. The id must be tested first because the value check uses it as an index.
QVariant CJsonApi::setSetting()
{
    const QString key = stringParamOr(QStringLiteral("key"));
    const QString value = stringParamOr(QStringLiteral("value"));
    CSettings* all = settings();
    // An unknown name must not fall on the first setting of the table.
    const int id = key.isEmpty() ? ESetting::Count : all->findSetting(key);
    // The answer stays {"result": false}; its phrase says why. The texts
    // come from the request: shown cut short.
    const auto refused = [](const QString& phrase) {
        // Uses makeResult() and not makeError(), so a refused change keeps status 200.
        QVariantMap map = makeResult(false);
        map.insert(QStringLiteral("error_phrase"), phrase);
        return map;
    };
    constexpr int kShownLength = 80;
    if (id < 0 || id >= ESetting::Count) {
        LOG_WARNING << "setSetting: unknown setting" << key;
        // Of a key of 100 characters the first 80 are shown.
        return refused(tr("There is no setting \"%1\".").arg(key.left(kShownLength)));
    }
    if (!jsonSettingValueFits(id, value)) {
        LOG_WARNING << "setSetting: value out of range for" << key << value;
        return refused(tr("The setting \"%1\" does not take the value \"%2\".").arg(key, value.left(kShownLength)));
    }
    if (!all->setSetting(id, value))
        return refused(tr("The setting \"%1\" cannot be changed now.").arg(key));
    return makeResult(true);
}

// Enters the commands that tables built on this class have in common, bound to the given
// responder. Commands that change something carry ePostOnly, so a mere link cannot trigger them; a
// new one should follow this. getSettings and quitApplication are not among them.
void CJsonApi::addSharedCommands(CommandTable& table, CJsonApi* self)
{
    using T = CJsonApi;
    addCommand<T>(table, self, QStringLiteral("getSpace"), eLoggedIn, &T::getSpace);
    addCommand<T>(table, self, QStringLiteral("getSpaceIds"), eLoggedIn, &T::getSpaceIds);
    addCommand<T>(table, self, QStringLiteral("getSpaces"), eLoggedIn, &T::getSpaces);
    addCommand<T>(table, self, QStringLiteral("getFile"), eLoggedIn, &T::getFile);
    addCommand<T>(table, self, QStringLiteral("getFiles"), eLoggedIn, &T::getFiles);
    addCommand<T>(table, self, QStringLiteral("getFullFolderContent"), eLoggedIn, &T::getFullFolderContent);
    addCommand<T>(table, self, QStringLiteral("getFolderContent"), eLoggedIn, &T::getFolderContent);
    addCommand<T>(table, self, QStringLiteral("createFolder"), ePostOnly | eLoggedIn, &T::createFolder);
    addCommand<T>(table, self, QStringLiteral("publishFile"), ePostOnly | eLoggedIn, &T::publishFile);
    addCommand<T>(table, self, QStringLiteral("unpublishFile"), ePostOnly | eLoggedIn, &T::unpublishFile);
    addCommand<T>(table, self, QStringLiteral("setTrashed"), ePostOnly | eLoggedIn, &T::setTrashed);
    addCommand<T>(table, self, QStringLiteral("deleteFileFromTrash"), ePostOnly | eLoggedIn, &T::deleteFileFromTrash);
    addCommand<T>(table, self, QStringLiteral("moveFile"), ePostOnly | eLoggedIn, &T::moveFile);
    addCommand<T>(table, self, QStringLiteral("getVersion"), eLoggedIn, &T::getVersion);
    addCommand<T>(table, self, QStringLiteral("getServerIds"), eLoggedIn, &T::getServerIds);
    addCommand<T>(table, self, QStringLiteral("getServer"), eLoggedIn, &T::getServer);
    addCommand<T>(table, self, QStringLiteral("setSetting"), ePostOnly | eLoggedIn, &T::setSetting);
    addCommand<T>(table, self, QStringLiteral("about"), eLoggedIn, &T::about);
    // No flags: a client that is not logged in yet must be able to ask whether it has to.
    addCommand<T>(table, self, QStringLiteral("getLoginInformation"), 0, &T::getLoginInformation);
    // The password never goes into a URL (and so into histories and logs).
    addCommand<T>(table, self, QStringLiteral("login"), ePostOnly, &T::throttledLogin);
    addCommand<T>(table, self, QStringLiteral("logout"), ePostOnly | eLoggedIn, &T::logout);
    // Without eLoggedIn, like login, because this is itself a way to log in.
    addCommand<T>(table, self, QStringLiteral("performExternalAuthentication"), ePostOnly,
                  &T::performExternalAuthentication);
    addCommand<T>(table, self, QStringLiteral("findUser"), eLoggedIn, &T::findUser);
    addCommand<T>(table, self, QStringLiteral("getAddressbookIds"), eLoggedIn, &T::getAddressbookIds);
    addCommand<T>(table, self, QStringLiteral("getAddressbook"), eLoggedIn, &T::getAddressbook);
    addCommand<T>(table, self, QStringLiteral("getFullAddressbook"), eLoggedIn, &T::getFullAddressbook);
    addCommand<T>(table, self, QStringLiteral("inviteMember"), ePostOnly | eLoggedIn, &T::inviteMember);
    addCommand<T>(table, self, QStringLiteral("kickMember"), ePostOnly | eLoggedIn, &T::kickMember);
    addCommand<T>(table, self, QStringLiteral("getSpaceMemberIds"), eLoggedIn, &T::getSpaceMemberIds);
    addCommand<T>(table, self, QStringLiteral("getMember"), eLoggedIn, &T::getMember);
}

// Gives the access flags alone, by command name, so the rules of a table can be looked at without
// running its handlers.
QMap<QString, int> CJsonApi::commandFlags(const CommandTable& table)
{
    QMap<QString, int> flags;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        flags.insert(it.key(), it.value().flags);
    return flags;
}
