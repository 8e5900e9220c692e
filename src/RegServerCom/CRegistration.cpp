/*
 * Carries out a client's requests to its registration server: registration, login and passwords,
 * user data, device keys and messages. A method typically builds an XML body, sends it through
 * m_Access and reads the reply with CXMLReader; many go through sendAuthorizedRequest, which turns
 * the reply's intresult into a return code. In general 0 means success and other values are server
 * codes or CRegServerAccess errors. A server has to be selected first, since setName supplies
 * m_Access with its URL and m_RegServerName forms part of the key names under which device keys
 * are stored.
 */
#include "CRegistration.h"

#include <QLocale>
#include <QSet>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CUtil.h"
#include "CXMLReader.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegXml.h"
#include "RegServerCom/CRegServerUrls.h"
#include "cryptography/CStaticPasswordCrypter.h"
#include "cryptography/XRGMCache.h"
#include "cryptography/XRGMStore.h"

namespace {

QString regStoreError(const XRGMStore& store)
{
    return QStringLiteral("%1:%2").arg(store.error().code()).arg(QString::fromUtf8(store.error().message()));
}

// A text element left out when its value is empty.
void regOptional(QByteArray& out, const char* tag, const QString& value)
{
    // Null and empty strings are treated alike: the server sees a missing element, not an empty
    // one.
    if (!value.isEmpty())
        xmlTextElement(out, QLatin1String(tag), value);
}

QByteArray regClientVersion()
{
    return xmlVersionElement(QStringLiteral("clientversion"));
}

// Replies can carry values such as md5password or shadowkey, so a reply goes into the log through
// this function and not straight from toString().
QString regMasked(const CXMLReader& reader)
{
    return xmlMaskSecrets(reader.toString());
}

} // namespace

CRegistration::CRegistration(const QString& regServerName)
{
    // An empty name leaves the object without a server, to be selected later. As no error object
    // is passed, an unusable URL shows up only in the log.
    if (!regServerName.isEmpty())
        setRegServerByName(regServerName);
}

CRegistration::~CRegistration() = default;

// ---- Server selection

void CRegistration::setLogin(CRegistrationData* login)
{
    m_Access.setLogin(login);
}

// Looks up the URL for the name in the current login's data. With an error object, an unusable URL
// leaves the previously selected server in place.
void CRegistration::setRegServerByName(const QString& name, CPhrase* error)
{
    setName(login()->getRegServerUrl(name), name, error);
}

void CRegistration::setRegServerOfLogin(CRegistrationData* data)
{
    // The login has to be switched first, because name and URL are read through login() below.
    // Null keeps the current login.
    if (data)
        setLogin(data);
    const QString name = login()->getRegServerName();
    // Without a name there is nothing to look up; setName then logs the empty URL and still takes
    // over the empty name.
    const CTransferUrl url = name.isEmpty() ? CTransferUrl() : login()->getRegServerUrl(name);
    setName(url, name);
}

void CRegistration::setRegServerFromEntry(const CRegServerUrls& entry)
{
    // Picking a URL advances the entry's rotation counter, so it is done on a copy. The caller's
    // entry does not rotate: two calls with the same unchanged entry pick the same URL.
    CRegServerUrls copy = entry;
    const CTransferUrl url = copy.name().isEmpty() ? CTransferUrl() : copy.pickRegServerUrl();
    setName(url, copy.name());
}

bool CRegistration::setName(const CTransferUrl& url, const QString& name, CPhrase* error)
{
    // An unusable URL has two outcomes. With an error object the phrase is set and nothing else
    // changes; without one the problem is logged and name and URL are taken over all the same, so
    // the return value is then true.
    if (url.getUrl().isEmpty() || !url.isValid()) {
        if (error) {
            *error = name.isEmpty() ? CPhrase::sentence(135) : CPhrase::sentence(136, name);
            return false;
        }
        if (name.isEmpty())
            LOG_CRITICAL << "Invalid URL, no Reg Server specified";
        else
            LOG_CRITICAL << "Invalid URL, or Reg Server name found" << name;
    }
    m_RegServerName = name;
    // The server's key name is derived from its name here and again in serverKeyName(); both must
    // use the same rule, or sendsf would encrypt with a key other than the one m_Access was given.
    m_Access.setRegServer(name, regServerKeyName(name), url, QLatin1String(CRegServerAccess::kDefaultPassPhrase));
    return true;
}

void CRegistration::setServerUrl(const CTransferUrl& url)
{
    // Changes the address alone: m_RegServerName stays, and with it the key names built from it.
    m_Access.setUrl(url);
}

QString CRegistration::serverKeyName() const
{
    return regServerKeyName(m_RegServerName);
}

// Installing, finding and removing a device key all go through this name. It includes the server,
// so device 4711 has separate keys for two servers.
QString CRegistration::deviceKeyName(quint64 deviceId) const
{
    return makeKeyName(deviceId, m_RegServerName);
}

QString CRegistration::currentLocaleName()
{
    // The language setting wins; without one the system locale is used, in a form such as "de_DE".
    const QString language = settings()->getString(ESetting::Language);
    return language.isEmpty() ? QLocale().name() : language;
}

// ---- Common request rules

int CRegistration::sendAuthorizedRequest(const char* command, const QByteArray& body, qint64* intResult,
                                         CXMLReader* reader, int timeoutMs, CRegistrationData* data)
{
    // The reply has to be parsed for intresult even when the caller doesn't want it, hence the
    // local reader.
    CXMLReader local;
    CXMLReader& parsed = reader ? *reader : local;
    // A failure at this level is returned as it is, before the reply is looked at.
    const int result = m_Access.sendWithAuthorization(command, body, nullptr, &parsed, timeoutMs, data);
    if (result != 0)
        return result;
    const QString text = parsed.getString(QStringLiteral("intresult"));
    // Whether intresult is required depends on the caller: with a null intResult its absence
    // counts as success, which suits commands whose answer lies in other elements. Otherwise the
    // reply is refused as eComms.
    if (text.isEmpty()) {
        if (!intResult)
            return 0;
        LOG_CRITICAL << "ERROR in XML. Expected <intresult>-value is missing: " << regMasked(parsed);
        return CRegServerAccess::eComms;
    }
    bool ok = false;
    qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        value = 0;
    // Negative values are server error codes and become the return value, while *intResult stays
    // untouched. The low 32 bits are taken as a signed number: -13 is 0xFFFFFFF3 there and comes
    // out as -13 again.
    if (value < 0)
        return int(qint32(quint32(quint64(value) & 0xFFFFFFFFu)));
    // Zero and positive values are data, not errors: for 5 the caller gets 5 in *intResult and 0
    // as the return value.
    if (intResult)
        *intResult = value;
    return 0;
}

QString CRegistration::sendTextRequest(const char* command, const QByteArray& body, int* result, int timeoutMs)
{
    // For callers that want the reply as XML text and not parsed. A null string goes with every
    // failure, and the reason is in *result when the caller passed one.
    QString text;
    const int code = m_Access.sendWithAuthorization(command, body, &text, nullptr, timeoutMs);
    if (code != 0) {
        if (result)
            *result = code;
        return QString();
    }
    // The transfer succeeded but brought nothing, which is reported as a communication error so
    // that code 0 comes with a text.
    if (text.isEmpty()) {
        if (result)
            *result = CRegServerAccess::eComms;
        return QString();
    }
    CUtil::cutAfterRootTag(text);
    if (result)
        *result = 0;
    return text;
}

int CRegistration::sendRequest(const QByteArray& body, QString* url, QString* serverName)
{
    // Unlike sendAuthorizedRequest this goes through m_Access.sendRequest, and intresult is
    // required in every case.
    CXMLReader reader;
    const int result = m_Access.sendRequest("sendPasswd", body, nullptr, &reader, kShortTimeoutMs);
    if (result != 0)
        return result;
    const QString text = reader.getString(QStringLiteral("intresult"));
    if (text.isEmpty()) {
        LOG_CRITICAL << "ERROR in XML. Expected <intresult>-value is missing: " << regMasked(reader);
        return CRegServerAccess::eComms;
    }
    const qint64 value = text.trimmed().toLongLong();
    // The URL and server name are read only with a negative result; on success the caller's
    // strings stay as they were.
    if (value < 0) {
        if (url)
            *url = reader.getString(QStringLiteral("url"));
        if (serverName)
            *serverName = reader.getString(QStringLiteral("servername"));
        return int(qint32(quint32(quint64(value) & 0xFFFFFFFFu)));
    }
    return 0;
}

// ---- Account, device, login, password

QString CRegistration::doRegister(const QString& ticket, const QString& email, bool emailSearchable,
                                  const QString& md5Password, const QString& password, const QString& userName,
                                  const QString& deviceName, const QString& distributor, const QString& language,
                                  const QString& session, const QString& platform, const QString& canvass,
                                  int capability, int* result)
{
    // Empty values are left out of the body, while emailsearchable and the client version are part
    // of every request. Values reach the body through xmlEscapedText, directly or by way of
    // regOptional.
    QByteArray body("<enduser>");
    if (!ticket.isEmpty())
        body += "<ticket>" + xmlEscapedText(ticket) + "</ticket>";
    if (!email.isEmpty())
        body += "<email>" + xmlEscapedText(email) + "</email>";
    body += QByteArray("<emailsearchable>") + (emailSearchable ? "true" : "false") + "</emailsearchable>";
    regOptional(body, "md5password", md5Password);
    regOptional(body, "password", password);
    regOptional(body, "username", userName);
    regOptional(body, "devicename", deviceName);
    regOptional(body, "distributor", distributor);
    body += regClientVersion();
    regOptional(body, "language", language);
    regOptional(body, "session", session);
    regOptional(body, "platform", platform);
    regOptional(body, "canvass", canvass);
    // Zero or less means that no capability is stated, so the element is left out and not sent as
    // 0.
    if (capability > 0)
        xmlTextElement(body, QStringLiteral("capability"), QString::number(capability));
    body += "</enduser>";
    QString reply;
    // Sent with a temporary key, as in connectDevice, and not by sendWithAuthorization like the
    // requests of a registered device.
    const int code = m_Access.sendWithTemporaryKey("register", body, &reply);
    if (result)
        *result = code;
    // The reply is handed on only with code 0; otherwise the caller gets a null string and finds
    // the code in *result.
    return code == 0 ? reply : QString();
}

// Runs doRegister with an empty session, so that element is missing from the request, and cuts
// what follows the root element off the reply.
QString CRegistration::registerDevice(const QString& ticket, const QString& email, bool emailSearchable,
                                      const QString& md5Password, const QString& password, const QString& userName,
                                      const QString& deviceName, const QString& distributor,
                                      const QString& language, const QString& platform, const QString& canvass,
                                      int capability, int* result)
{
    QString reply = doRegister(ticket, email, emailSearchable, md5Password, password, userName, deviceName,
                               distributor, language, QString(), platform, canvass, capability, result);
    CUtil::cutAfterRootTag(reply);
    return reply;
}

// Asks for a device to be added to an account that is identified by whichever of ticket, user name
// and passwords are given. Unlike doRegister it sends removedevice as true in each request and
// takes the language from currentLocaleName(), not from the caller.
QString CRegistration::connectDevice(const QString& ticket, const QString& userName, const QString& md5Password,
                                     const QString& password, const QString& tmpPassword,
                                     const QString& deviceName, const QString& distributor,
                                     const QString& clientDistributor, const QString& platform, int* result)
{
    QByteArray body("<enduser>");
    regOptional(body, "ticket", ticket);
    regOptional(body, "username", userName);
    regOptional(body, "md5password", md5Password);
    regOptional(body, "password", password);
    regOptional(body, "tmppassword", tmpPassword);
    regOptional(body, "devicename", deviceName);
    regOptional(body, "distributor", distributor);
    regOptional(body, "clientdist", clientDistributor);
    xmlBoolElement(body, QStringLiteral("removedevice"), true);
    body += regClientVersion();
    regOptional(body, "platform", platform);
    xmlTextElement(body, QStringLiteral("language"), currentLocaleName());
    body += "</enduser>";
    QString reply;
    const int code = m_Access.sendWithTemporaryKey("connect", body, &reply);
    if (result)
        *result = code;
    return code == 0 ? reply : QString();
}

// Returns the server's status itself, so transfer errors and status values share one return value.
// The four output strings are read for any numeric status: a status of "-13" returns -13 with the
// strings filled from the same reply.
int CRegistration::authenticate(const QString& authToken, const QString& distributor, int capability,
                                QString* userName, QString* md5Password, QString* shadowKey, QString* url)
{
    QByteArray body("<enduser>");
    xmlTextElement(body, QStringLiteral("authtoken"), authToken);
    xmlTextElement(body, QStringLiteral("distributor"), distributor);
    xmlTextElement(body, QStringLiteral("clientdist"), settings()->getDistributorCode());
    xmlTextElement(body, QStringLiteral("language"), currentLocaleName());
    if (capability > 0)
        xmlTextElement(body, QStringLiteral("capability"), QString::number(capability));
    body += "</enduser>";
    CXMLReader reader;
    const int result = m_Access.sendWithAuthorization("authenticate", body, nullptr, &reader, kShortTimeoutMs);
    if (result != 0)
        return result;
    const QString status = reader.getString(QStringLiteral("status"));
    // A missing status is a communication error, whereas one that is present but not a number is a
    // bad reply; callers can tell the two apart.
    if (status.isEmpty()) {
        LOG_CRITICAL << "ERROR authenticate XML" << regMasked(reader);
        return CRegServerAccess::eComms;
    }
    bool ok = false;
    const int value = status.trimmed().toInt(&ok, 10);
    if (!ok) {
        LOG_CRITICAL << "Error in Reg Server response" << regMasked(reader);
        return CRegServerAccess::eBadReply;
    }
    if (userName)
        *userName = reader.getString(QStringLiteral("username"));
    if (md5Password)
        *md5Password = reader.getString(QStringLiteral("md5password"));
    if (url)
        *url = reader.getString(QStringLiteral("url"));
    if (shadowKey)
        *shadowKey = reader.getString(QStringLiteral("shadowkey"));
    return value;
}

// Returns the server's intresult unchanged. Which outputs are read depends on it: client settings
// with 0, the server name with -13, and the distributor, server list and URL with any value.
int CRegistration::getPreLoginSettings(const QString& userDistributor, QString* clientSettings,
                                       QString* serverName, QString* distributor, QByteArray* regServerList,
                                       QString* url)
{
    QByteArray body("<enduser>");
    xmlTextElement(body, QStringLiteral("userdist"), userDistributor);
    xmlTextElement(body, QStringLiteral("clientdist"), settings()->getDistributorCode());
    xmlTextElement(body, QStringLiteral("language"), currentLocaleName());
    body += "</enduser>";
    CXMLReader reader;
    const int result = m_Access.sendWithAuthorization("prelogin", body, nullptr, &reader, kShortTimeoutMs);
    if (result != 0)
        return result;
    const QString text = reader.getString(QStringLiteral("intresult"));
    if (text.isEmpty()) {
        LOG_CRITICAL << "ERROR authenticate XML" << regMasked(reader);
        return CRegServerAccess::eComms;
    }
    const int value = text.trimmed().toInt();
    if (value == 0) {
        const QString settingsText = reader.getString(QStringLiteral("clientsettings"));
        // Empty settings do not overwrite what the caller already holds; the server list below
        // follows the same rule.
        if (clientSettings && !settingsText.isEmpty())
            *clientSettings = settingsText;
    } else if (value == -13 && serverName) {
        *serverName = reader.getString(QStringLiteral("servername"));
    }
    if (distributor)
        *distributor = reader.getString(QStringLiteral("distributor"));
    const QString list = reader.getString(QStringLiteral("regserverlist"));
    if (regServerList && !list.isEmpty())
        *regServerList = list.toUtf8();
    if (url)
        *url = reader.getString(QStringLiteral("url"));
    return value;
}

// Asks for the first device of a user that is to get messages of this type. An id of 0 is passed
// on as a valid answer with return value 0; send() takes it as "no device".
int CRegistration::getDeviceID(const QString& userName, const QString& messageType, qint64* deviceId)
{
    QByteArray body("<enduser><username>" + xmlEscapedText(userName) + "</username>");
    body += regClientVersion();
    // The message type stands beside the enduser element, not inside it.
    body += "</enduser><mtype>" + xmlEscapedText(messageType) + "</mtype>";
    CXMLReader reader;
    const int result = m_Access.sendWithAuthorization("getdeviceid", body, nullptr, &reader, 0);
    if (result != 0)
        return result;
    const QString text = reader.getString(QStringLiteral("id"));
    if (text.isEmpty()) {
        LOG_CRITICAL << "ERROR in XML. Expected <id>-value is missing: " << regMasked(reader);
        return CRegServerAccess::eComms;
    }
    const qint64 value = text.trimmed().toLongLong();
    // The id element doubles as an error field: a negative value is a server code and leaves
    // *deviceId untouched.
    if (value < 0)
        return int(qint32(quint32(quint64(value) & 0xFFFFFFFFu)));
    if (deviceId)
        *deviceId = value;
    return 0;
}

int CRegistration::isActivated(QString* shadowKey)
{
    QByteArray body = regClientVersion();
    // The device id is reduced to its low 32 bits, as getDeviceKeyAsTag is given a 32-bit number.
    const quint32 device = quint32(login()->getDeviceID() & 0xFFFFFFFFu);
    // Has to run before the request because it works on the body that is sent. If it reports an
    // error, no request goes out.
    const int keys = m_Access.getDeviceKeyAsTag(device, body, true, login()->getRegServerName());
    if (keys != 0)
        return keys;
    CXMLReader reader;
    qint64 intResult = 0;
    const int result = sendAuthorizedRequest("isActivated", body, &intResult, &reader, kShortTimeoutMs);
    if (result != 0)
        return result;
    if (shadowKey)
        *shadowKey = reader.getString(QStringLiteral("shadowkey"));
    // Negative server codes have already been returned above. Of the remaining values 1 is mapped
    // to -1000 and the others to 0; the shadow key has been read by then, so it is filled in both
    // cases.
    return intResult == 1 ? -1000 : 0;
}

// No intResult is passed, so a reply without intresult counts as success and a positive value is
// dropped.
int CRegistration::getActivation()
{
    return sendAuthorizedRequest("getactivation", regClientVersion(), nullptr, nullptr, kShortTimeoutMs);
}

int CRegistration::changeEmail(const QString& email)
{
    // The address is sent as given, even when empty; judging it is left to the server.
    QByteArray body = regClientVersion();
    xmlTextElement(body, QStringLiteral("email"), email);
    return sendAuthorizedRequest("changeEmail", body, nullptr, nullptr, kShortTimeoutMs);
}

// Either form of the new password may be left empty and is then not sent. *shadowKey changes only
// on success, so a failed call leaves the caller's key as it was.
int CRegistration::setPassword(const QString& newMd5Password, const QString& newPassword, QString* shadowKey)
{
    QByteArray body("<enduser>");
    regOptional(body, "newmd5password", newMd5Password);
    regOptional(body, "newpassword", newPassword);
    body += regClientVersion();
    body += "</enduser>";
    CXMLReader reader;
    const int result = sendAuthorizedRequest("setpassword", body, nullptr, &reader, kShortTimeoutMs);
    if (result == 0 && shadowKey)
        *shadowKey = reader.getString(QStringLiteral("shadowkey"));
    return result;
}

// Differs from setPassword in naming the user and adding the temporary password; the treatment of
// empty values and of the shadow key is the same.
int CRegistration::setPasswordByTmp(const QString& userName, const QString& newMd5Password,
                                    const QString& newPassword, const QString& tmpPassword, QString* shadowKey)
{
    QByteArray body("<enduser>");
    regOptional(body, "username", userName);
    regOptional(body, "newmd5password", newMd5Password);
    regOptional(body, "newpassword", newPassword);
    regOptional(body, "tmppassword", tmpPassword);
    body += regClientVersion();
    body += "</enduser>";
    CXMLReader reader;
    const int result = sendAuthorizedRequest("setpasswordbytmp", body, nullptr, &reader, kShortTimeoutMs);
    if (result == 0 && shadowKey)
        *shadowKey = reader.getString(QStringLiteral("shadowkey"));
    return result;
}

int CRegistration::remove(CRegistrationData* data)
{
    // The one request here that hands registration data of its own down to m_Access, so the caller
    // can choose which registration it concerns.
    return sendAuthorizedRequest("remove", regClientVersion(), nullptr, nullptr, 0, data);
}

// url and serverName are filled by sendRequest only when the server answers with a negative code.
int CRegistration::sendPassword(const QString& userName, const QString& distributor, QString* url,
                                QString* serverName)
{
    QByteArray body("<enduser>");
    body += regClientVersion();
    regOptional(body, "username", userName);
    regOptional(body, "distributor", distributor);
    body += "</enduser>";
    return sendRequest(body, url, serverName);
}

// ---- Directory, repository and user data

int CRegistration::search(bool byEmail, const QString& phrase, bool askOtherServers, CXMLReader* reader)
{
    // Both kinds of search send the same body; the command alone tells the server whether the
    // phrase is an email address. The hits are found in reader, so with a null reader the caller
    // learns just the return code.
    QByteArray body = regClientVersion();
    xmlBoolElement(body, QStringLiteral("askkxns"), askOtherServers);
    xmlTextElement(body, QStringLiteral("searchphrase"), phrase);
    return sendAuthorizedRequest(byEmail ? "lookupemail" : "search", body, nullptr, reader, kShortTimeoutMs);
}

// Returns the list as XML text, cut after its root element; the caller sets the timeout.
QString CRegistration::getRegServerList(int* result, int timeoutMs)
{
    return sendTextRequest("getRegServerList", regClientVersion(), result, timeoutMs);
}

QString CRegistration::getBalanceServer(int* result)
{
    return sendTextRequest("getBalanceServer", regClientVersion(), result, 0);
}

QByteArray CRegistration::getRepository(int* result)
{
    CXMLReader reader;
    const int code = m_Access.sendWithAuthorization("getrepository", regClientVersion(), nullptr, &reader, 0);
    // An empty array can mean a failed request or a reply without a depot value, so callers need
    // *result to tell them apart.
    if (result)
        *result = code;
    if (code != 0)
        return QByteArray();
    // Base64 text is plain ASCII, so the conversion to Latin-1 loses nothing.
    return QByteArray::fromBase64(reader.getString(QStringLiteral("depot")).toLatin1());
}

QString CRegistration::getInfo(int* result)
{
    // The device id comes from the current login, not from the caller.
    QByteArray body("<deviceid>" + QByteArray::number(login()->getDeviceID()) + "</deviceid>");
    body += regClientVersion();
    QString text;
    int code = m_Access.sendWithAuthorization("getinfo", body, &text, nullptr, 0);
    // An empty reply is turned into eComms, so code 0 comes with a text. Unlike sendTextRequest,
    // the text is returned without being cut after the root element.
    if (code == 0 && text.isEmpty())
        code = CRegServerAccess::eComms;
    if (result)
        *result = code;
    return code == 0 ? text : QString();
}

// Has to use the same password as decryptPublicUserData, or getPublicUserData could not read what
// setInfo has stored.
QByteArray CRegistration::encryptPublicUserData(const QByteArray& plain)
{
    QByteArray out;
    CStaticPasswordCrypter(CStaticPasswordCrypter::publicUserDataPassword()).encrypt(plain, out);
    return out;
}

QByteArray CRegistration::decryptPublicUserData(const QByteArray& encrypted)
{
    QByteArray out;
    CStaticPasswordCrypter(CStaticPasswordCrypter::publicUserDataPassword()).decrypt(encrypted, out);
    return out;
}

// User blobs have a password of their own, so their data can't be read with the public user data
// functions, nor the other way round.
QByteArray CRegistration::encryptUserBlob(const QByteArray& plain)
{
    QByteArray out;
    CStaticPasswordCrypter(CStaticPasswordCrypter::userBlobPassword()).encrypt(plain, out);
    return out;
}

QByteArray CRegistration::decryptUserBlob(const QByteArray& encrypted)
{
    QByteArray out;
    CStaticPasswordCrypter(CStaticPasswordCrypter::userBlobPassword()).decrypt(encrypted, out);
    return out;
}

// Each of the three kinds of information is optional, and what is not given is not mentioned in
// the request.
int CRegistration::setInfo(const QString& language, const QString& publicUserData, const QString& blobType,
                           const QString& blobGlobalId, const QByteArray& blobContent)
{
    QByteArray body = regClientVersion();
    regOptional(body, "language", language);
    // Null and empty differ here: null leaves the element out, while an empty string is encrypted
    // and sent like any other value.
    if (!publicUserData.isNull())
        xmlBase64Element(body, QStringLiteral("pubuserdata"), encryptPublicUserData(publicUserData.toUtf8()));
    // A blob needs type, id and content together. If one of them is empty the list is left out
    // without an error, so an empty blob can't be stored this way.
    if (!blobType.isEmpty() && !blobGlobalId.isEmpty() && !blobContent.isEmpty()) {
        xmlOpenTag(body, QStringLiteral("userbloblist"));
        xmlOpenTag(body, QStringLiteral("userblob"));
        xmlTextElement(body, QStringLiteral("type"), blobType);
        xmlTextElement(body, QStringLiteral("globalid"), blobGlobalId);
        xmlBase64Element(body, QStringLiteral("content"), encryptUserBlob(blobContent));
        xmlCloseTag(body, QStringLiteral("userblob"));
        xmlCloseTag(body, QStringLiteral("userbloblist"));
    }
    // The value itself is not used. Passing the variable makes intresult mandatory, so a reply
    // without it becomes eComms and not success; revoke, sendsf, sendEmail and deleteMessage do
    // the same.
    qint64 intResult = 0;
    return sendAuthorizedRequest("setinfo", body, &intResult);
}

int CRegistration::getUserBlob(const QString& pubDataSecret, const QString& globalId, QByteArray* content)
{
    QByteArray body = regClientVersion();
    xmlTextElement(body, QStringLiteral("pubdatasecret"), pubDataSecret);
    xmlTextElement(body, QStringLiteral("globalid"), globalId);
    CXMLReader reader;
    const int result = sendAuthorizedRequest("getUserBlob", body, nullptr, &reader);
    if (result != 0)
        return result;
    bool found = false;
    // The found flag separates two cases with an empty type: an element that is present but empty
    // gives -2005, a missing one eBadReply.
    const QString type = reader.getString(QStringLiteral("type"), &found);
    if (type.isEmpty())
        return found ? -2005 : CRegServerAccess::eBadReply;
    const QString text = reader.getString(QStringLiteral("content"));
    // Undoes setInfo in reverse order, first Base64 and then the encryption. Without content
    // *content stays untouched and the result is still 0.
    if (!text.isEmpty() && content)
        *content = decryptUserBlob(QByteArray::fromBase64(text.toLatin1()));
    return 0;
}

int CRegistration::getPublicUserData(quint64 userId, const QString& pubDataSecret, quint64* pubMod, QString* email,
                                     QString* publicUserData)
{
    QByteArray body = regClientVersion();
    xmlUIntElement(body, QStringLiteral("userid"), userId);
    xmlTextElement(body, QStringLiteral("pubdatasecret"), pubDataSecret);
    CXMLReader reader;
    const int result = sendAuthorizedRequest("getPublicUserData", body, nullptr, &reader);
    if (result != 0)
        return result;
    // A reply about another user, or one without pubmod, is not an error: 0 is returned and no
    // output is set. Callers have to preset *pubMod to notice this.
    if (reader.getString(QStringLiteral("userid")).trimmed().toULongLong() != userId)
        return 0;
    const QString mod = reader.getString(QStringLiteral("pubmod"));
    if (mod.isEmpty())
        return 0;
    if (pubMod)
        *pubMod = mod.trimmed().toULongLong();
    const QString mail = reader.getString(QStringLiteral("email"));
    // Email and user data are overwritten only by values that are not empty, so with pubmod alone
    // in the reply the caller keeps the old ones.
    if (email && !mail.isEmpty())
        *email = mail;
    const QString data = reader.getString(QStringLiteral("pubuserdata"));
    if (publicUserData && !data.isEmpty())
        *publicUserData = QString::fromUtf8(decryptPublicUserData(QByteArray::fromBase64(data.toLatin1())));
    return 0;
}

int CRegistration::getUserDataChangeList(const QString& changeList, QString* changeListOut)
{
    QByteArray body = regClientVersion();
    xmlTextElement(body, QStringLiteral("changelist"), changeList);
    CXMLReader reader;
    // Sent without sendAuthorizedRequest, so an intresult in the reply is not looked at; only a
    // transfer result of 0 lets *changeListOut be set.
    const int result = m_Access.sendWithAuthorization("getUserDataChangeList", body, nullptr, &reader, 0);
    if (result == 0 && changeListOut)
        *changeListOut = reader.getString(QStringLiteral("changelist"));
    return result;
}

int CRegistration::revoke(const QString& userName, const QString& email, const QString& spaceHash, bool ownSpace)
{
    QByteArray body("<enduser>");
    body += regClientVersion();
    // The user name takes precedence over the email address. The chosen value is sent twice, once
    // as emailoruser and once under its specific tag, so an address passed along with a user name
    // is not sent.
    xmlTextElement(body, QStringLiteral("emailoruser"), userName.isEmpty() ? email : userName);
    if (!userName.isEmpty())
        xmlTextElement(body, QStringLiteral("username"), userName);
    else
        xmlTextElement(body, QStringLiteral("email"), email);
    xmlTextElement(body, QStringLiteral("regservername"), m_RegServerName);
    xmlTextElement(body, QStringLiteral("spacehash"), spaceHash);
    xmlBoolElement(body, QStringLiteral("ownspace"), ownSpace);
    body += "</enduser>";
    qint64 intResult = 0;
    return sendAuthorizedRequest("revoke", body, &intResult);
}

// Fetches a device's public key from the server and puts it into the key store under
// deviceKeyName, where sendToDevice looks for it.
int CRegistration::installUserKey(quint64 deviceId)
{
    const QByteArray body("<device><id>" + QByteArray::number(deviceId) + "</id></device>");
    CXMLReader reader;
    const int result = m_Access.sendWithAuthorization("getkey", body, nullptr, &reader, kShortTimeoutMs);
    if (result != 0)
        return result;
    const QByteArray key1 = reader.getString(QStringLiteral("publickey")).toUtf8();
    const QByteArray key2 = reader.getString(QStringLiteral("publickey2")).toUtf8();
    // Both keys are installed under this one name.
    const QByteArray name = deviceKeyName(deviceId).toUtf8();
    XRGMStore store;
    // The first key is essential: without it no message can be encrypted for the device, so a
    // failure ends the call with eKeyInstall.
    if (!store.installKey(name.constData(), key1.constData())) {
        LOG_CRITICAL << "ERROR" << regStoreError(store);
        return CRegServerAccess::eKeyInstall;
    }
    // The second key is optional, and a failure to install it is only logged, since the first one
    // is already in place.
    if (!key2.isEmpty() && !store.installKey(name.constData(), key2.constData()))
        LOG_WARNING << "ERROR (key2)" << regStoreError(store);
    XRGMCache& cache = XRGMCache::instance();
    // Checks that the new key can be found by name. A successful findKey is paired with release(),
    // here as in sendToDevice; a failed one is not.
    const bool found = cache.findKey(name.constData(), 0);
    if (found)
        cache.release();
    KX_ASSERT_TEXT(found, "xrgm.keyExist(device, 0)");
    return 0;
}

void CRegistration::removeMyKey(quint64 deviceId)
{
    const QByteArray name = deviceKeyName(deviceId).toUtf8();
    XRGMStore store;
    // A key that could not be removed is only logged; the caller isn't told.
    if (!store.removeKey(name.constData()))
        LOG_WARNING << "ERROR - deleteKey()" << regStoreError(store);
}

// The fragment is appended as it is behind the client version, so the caller has to supply
// well-formed XML with its values already escaped. setParcels has the same precondition.
int CRegistration::getParcels(const QByteArray& fragment, CXMLReader* reader)
{
    return sendAuthorizedRequest("getparcels", regClientVersion() + fragment, nullptr, reader, kShortTimeoutMs);
}

int CRegistration::setParcels(const QByteArray& fragment, CXMLReader* reader)
{
    return sendAuthorizedRequest("setparcels", regClientVersion() + fragment, nullptr, reader, kShortTimeoutMs);
}

// ---- Messages, notifications, ping, capability

int CRegistration::send(const QString& userName, const QString& message, const char* command,
                        const QString& spaceHash, const QString& messageType)
{
    // Walks through the user's devices: getDeviceID names the first, the reply to each sent
    // message names the next, and 0 ends the walk. With the ids 11, 12 and 0 the message goes out
    // twice.
    qint64 deviceId = 0;
    int result = getDeviceID(userName, messageType, &deviceId);
    if (result != 0) {
        LOG_INFO << "CRegistration::send ERROR" << result;
        return result;
    }
    // The server names each next device: one that names a device twice, or
    // more devices than a user has, would keep the walk going for ever.
    QSet<qint64> sent;
    while (deviceId != 0) {
        // Checked before sending, so within one call no device gets the message twice.
        if (sent.contains(deviceId) || sent.size() >= kMaxDevicesPerMessage) {
            LOG_WARNING << "device walk ended: device" << deviceId << "after" << sent.size() << "devices";
            return CRegServerAccess::eBadReply;
        }
        sent.insert(deviceId);
        LOG_INFO << "Sending message to " << userName << " Device: " << deviceId;
        qint64 next = 0;
        result = sendToDevice(deviceId, message, command, spaceHash, messageType, &next);
        // Ends the walk at the first failure. Devices served before it already have the message,
        // so a repeated call would send it to them again.
        if (result != 0) {
            LOG_INFO << "CRegistration::send ERROR" << result;
            return result;
        }
        deviceId = next;
    }
    return 0;
}

int CRegistration::sendMessage(const QString& userName, const QString& message, const QString& spaceHash,
                               const QString& messageType)
{
    return send(userName, message, "send", spaceHash, messageType);
}

// Encrypts the message for one device and sends it. *nextDeviceId is set only on success and names
// the device that send() serves next.
int CRegistration::sendToDevice(qint64 deviceId, const QString& message, const char* command,
                                const QString& spaceHash, const QString& messageType, qint64* nextDeviceId)
{
    const QByteArray name = deviceKeyName(quint64(deviceId)).toUtf8();
    XRGMCache& cache = XRGMCache::instance();
    // This only asks whether the key is there. It is released at once because encryptMessage below
    // is given the key's name, not the key found here.
    if (cache.findKey(name.constData(), 0)) {
        cache.release();
    } else {
        // A device without a local key gets it from the server on first use; if that fails,
        // nothing is sent.
        const int installed = installUserKey(quint64(deviceId));
        if (installed != 0)
            return installed;
    }
    XRGMStore store;
    CSVarchar armoured;
    const QByteArray plain = message.toUtf8();
    // Each device has its own key, so the text is encrypted anew for each one of the walk.
    if (!store.encryptMessage(plain.constData(), name.constData(), armoured)) {
        LOG_CRITICAL << "ERROR" << regStoreError(store);
        return CRegServerAccess::eEncrypt;
    }
    QByteArray body("<device><id>" + QByteArray::number(deviceId) + "</id>");
    body += regClientVersion();
    body += "</device><spacehash>" + xmlEscapedText(spaceHash) + "</spacehash><mtype>" + xmlEscapedText(messageType)
        + "</mtype><message>" + QByteArray(armoured.chars(), int(armoured.length())) + "</message>";
    // For this command intresult carries the id of the next device, 0 meaning none. It is
    // mandatory: a reply without it gives eComms and so ends the walk.
    qint64 next = 0;
    const int result = sendAuthorizedRequest(command, body, &next);
    if (result == 0 && nextDeviceId)
        *nextDeviceId = next;
    return result;
}

int CRegistration::sendsf(const QString& email, const QString& userName, const QString& message,
                          const QString& spaceHash)
{
    XRGMStore store;
    CSVarchar armoured;
    const QByteArray plain = message.toUtf8();
    // Encrypted with the server's key and not with a device key. The key isn't fetched here when
    // it is missing, unlike in sendToDevice; encryption then fails with eEncrypt.
    const QByteArray key = serverKeyName().toUtf8();
    if (!store.encryptMessage(plain.constData(), key.constData(), armoured)) {
        LOG_CRITICAL << "ERROR" << regStoreError(store);
        return CRegServerAccess::eEncrypt;
    }
    QByteArray body("<enduser>");
    body += regClientVersion();
    // The sending device is named in the body, taken from the current login.
    body += "<origin>" + QByteArray::number(login()->getDeviceID()) + "</origin>";
    regOptional(body, "email", email);
    regOptional(body, "username", userName);
    body += "</enduser><spacehash>" + xmlEscapedText(spaceHash) + "</spacehash><message>"
        + QByteArray(armoured.chars(), int(armoured.length())) + "</message>";
    qint64 intResult = 0;
    return sendAuthorizedRequest("sendsf", body, &intResult);
}

// Addresses the receiver as revoke does, with the user name before the email address. Sender name
// and address are taken from the current login, so the caller can't choose them.
int CRegistration::sendEmail(const QString& userName, const QString& email, const QString& text,
                             const QString& spaceName, const QString& distributor, int invitationType)
{
    QByteArray body = regClientVersion();
    xmlTextElement(body, QStringLiteral("emailoruser"), userName.isEmpty() ? email : userName);
    if (!userName.isEmpty())
        xmlTextElement(body, QStringLiteral("username"), userName);
    else
        xmlTextElement(body, QStringLiteral("email"), email);
    xmlTextElement(body, QStringLiteral("text"), text);
    xmlTextElement(body, QStringLiteral("space"), spaceName);
    xmlTextElement(body, QStringLiteral("distributor"), distributor);
    xmlTextElement(body, QStringLiteral("sender"), login()->getUserName());
    xmlTextElement(body, QStringLiteral("senderemail"), login()->getEffectiveEmail());
    xmlIntElement(body, QStringLiteral("invitationtype"), invitationType);
    qint64 intResult = 0;
    return sendAuthorizedRequest("sendEmail", body, &intResult);
}

int CRegistration::sendNotification(const QString& distributor, uint type, const QStringList& receivers,
                                    const QString& subject, const QString& text, qint64* intResult,
                                    QString* failureList)
{
    QByteArray body("<enduser>");
    body += regClientVersion();
    xmlTextElement(body, QStringLiteral("distributor"), distributor);
    body += "</enduser><message>";
    xmlUIntElement(body, QStringLiteral("type"), type);
    body += "<recievers>";
    // One username element for each receiver; an empty list gives an empty enclosing element and
    // the request is still sent.
    for (const QString& receiver : receivers)
        xmlTextElement(body, QStringLiteral("username"), receiver);
    body += "</recievers>";
    xmlTextElement(body, QStringLiteral("subject"), subject);
    xmlTextElement(body, QStringLiteral("text"), text);
    body += "</message>";
    CXMLReader reader;
    qint64 value = 0;
    const int result = sendAuthorizedRequest("sendNotification", body, &value, &reader);
    // Read before the result is judged: even when the server answers with a negative code, its
    // reply can list the receivers that failed. isLoaded() guards the case in which no reply was
    // parsed.
    if (reader.isLoaded() && failureList)
        *failureList = reader.getString(QStringLiteral("failurelist"));
    // The value is handed out only on success, so after an error the caller's variable is
    // unchanged.
    if (result == 0 && intResult)
        *intResult = value;
    return result;
}

QString CRegistration::getMessage(const QString& distributor, const QString& media, const QString& platform,
                                  qint64 lastMessageId, int* result)
{
    QByteArray body = regClientVersion();
    xmlTextElement(body, QStringLiteral("distributor"), distributor);
    regOptional(body, "media", media);
    xmlTextElement(body, QStringLiteral("platform"), platform);
    // The offset is fixed at 0, so the position is given by the last message id alone.
    body += "<lastmessageid>" + QByteArray::number(lastMessageId) + "</lastmessageid><offset>0</offset>";
    QString text;
    int code = m_Access.sendWithAuthorization("getMessage", body, &text, nullptr, 0);
    // As in getInfo, an empty reply becomes eComms and the text is returned without being cut.
    if (code == 0 && text.isEmpty())
        code = CRegServerAccess::eComms;
    if (result)
        *result = code;
    return code == 0 ? text : QString();
}

int CRegistration::deleteMessage(quint64 messageId)
{
    QByteArray body = regClientVersion();
    body += "<messageid>" + QByteArray::number(messageId) + "</messageid>";
    qint64 intResult = 0;
    return sendAuthorizedRequest("deleteMessage", body, &intResult);
}

int CRegistration::pingRegServer()
{
    CXMLReader reader;
    // Sent as a clear command with an empty command name and no body, so neither a login nor a key
    // is taken from this class.
    const int result = m_Access.sendClearCommand(QString(), nullptr, QByteArray(), nullptr, &reader, kShortTimeoutMs);
    // Transfer errors of any kind are folded into eComms; other negative values returned below
    // come from the server's own answer.
    if (result != 0)
        return CRegServerAccess::eComms;
    const QString text = reader.getString(QStringLiteral("intresult"));
    if (text.isEmpty()) {
        LOG_CRITICAL << "ERROR in XML. Expected <intresult>-value is missing: " << regMasked(reader);
        return CRegServerAccess::eComms;
    }
    const qint64 value = text.trimmed().toLongLong();
    return value < 0 ? int(qint32(quint32(quint64(value) & 0xFFFFFFFFu))) : 0;
}

// Returns 0 only when the reply holds a capability value; the outputs are set just in that case.
int CRegistration::queryCapability(const QString& action, uint capability, quint64* capabilityOut,
                                   quint64* serverCapability)
{
    QByteArray body = regClientVersion();
    xmlTextElement(body, QStringLiteral("action"), action);
    xmlUIntElement(body, QStringLiteral("capability"), capability);
    CXMLReader reader;
    const int result = sendAuthorizedRequest("querycapability", body, nullptr, &reader, kShortTimeoutMs);
    if (result != 0)
        return result;
    const QString value = reader.getString(QStringLiteral("capability"));
    if (value.isEmpty()) {
        LOG_CRITICAL << "ERROR in XML. Expected <capability>-value is missing: " << regMasked(reader);
        return CRegServerAccess::eComms;
    }
    if (capabilityOut)
        *capabilityOut = value.trimmed().toULongLong();
    // The server's capability is optional in the reply. When it is missing the output is set to 0,
    // not left as it was.
    if (serverCapability) {
        const QString server = reader.getString(QStringLiteral("servercap"));
        *serverCapability = server.isEmpty() ? 0 : server.trimmed().toULongLong();
    }
    return 0;
}
