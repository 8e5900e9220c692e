#include "CRegServerAccess.h"

#include <QMutex>
#include <QNetworkReply>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CLockOrder.h"
#include "CThreadRoles.h"
#include "CXMLReader.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegXml.h"
#include "RegServerCom/IRegServerReachability.h"
#include "core/CNetworkState.h"
#include "cryptography/CSAsymKey.h"
#include "cryptography/XRGMCache.h"
#include "cryptography/XRGMStore.h"
#include "transfer/CHTTPImpl.h"

const char CRegServerAccess::kTemporaryKeyName[] = "$temporary-key$";
const char CRegServerAccess::kUnregisteredCode[] = "Qm7Rt2Xv9Lk4Pw1Zn8Hs5Bc3Gd6Jf0Ye2Ua7Ni4K";
const char CRegServerAccess::kDefaultPassPhrase[] = "T8m}Lr%2Qz=Fn6!Hd+Ke";

namespace {

constexpr int kLoopFinished = 42;
constexpr int kLoopFailed = 43;
constexpr int kLoopTooLarge = 44;
constexpr int kKeyTimeoutMs = 5000;

QDateTime (*s_RegAccessClock)() = nullptr;

// Replacing a server's key in the store (remove, then install) and
// encrypting with it take turns across all requests of the process: no
// request encrypts with a half-replaced key, and none installs over a key
// another has just put in place. Held only around store work, never across
// a network wait (requests of one thread may nest in its event loop).
QMutex& regAccessServerKeyMutex()
{
    static QMutex s_Mutex;
    return s_Mutex;
}

bool regAccessKeyMissing(int code)
{
    return code == XRGMStore::ErrorNotFound || code == -18123 || code == -18109;
}

QString regAccessStoreError(const XRGMStore& store)
{
    return QStringLiteral("%1:%2").arg(store.error().code()).arg(QString::fromUtf8(store.error().message()));
}

} // namespace

CRegServerAccess::CRegServerAccess()
    : m_Protocol(new CHTTPImpl(this))
{
    const bool connect_result
        = connect(m_Protocol, &CHTTPImpl::requestFinished, this, &CRegServerAccess::onRequestFinished);
    KX_ASSERT(connect_result);
    connect(m_Protocol, &CHTTPImpl::downloadProgress, this, &CRegServerAccess::onDownloadProgress);
}

CRegServerAccess::~CRegServerAccess() = default;

void CRegServerAccess::setRegServer(const QString& name, const QString& keyName, const CTransferUrl& url,
                                    const QString& passPhrase)
{
    m_RegServerName = name;
    m_KeyName = keyName;
    setUrl(url);
    m_PassPhrase = passPhrase;
    m_KeyVersion = name.isEmpty() ? 0 : 2;
}

void CRegServerAccess::setUrl(const CTransferUrl& url)
{
    if (!(url == m_Url) || url.getType() != m_Url.getType())
        m_Url = url;
}

CRegistrationData* CRegServerAccess::login(CRegistrationData* given) const
{
    if (given)
        return given;
    if (m_Login)
        return m_Login;
    return regServer();
}

void CRegServerAccess::setClockForTesting(QDateTime (*clock)())
{
    s_RegAccessClock = clock;
}

QString CRegServerAccess::requestTime()
{
    const QDateTime now = s_RegAccessClock ? s_RegAccessClock() : QDateTime::currentDateTime();
    return now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).left(22);
}

QByteArray CRegServerAccess::buildRequest(const char* command, const QByteArray& body) const
{
    QByteArray out("<?xml version='1.0' encoding='UTF-8' ?><quillmere>");
    out += "<version>" + QByteArray::number(m_Version) + "</version>";
    if (command)
        out += "<command>" + xmlEscapedText(QString::fromUtf8(command)) + "</command>";
    out += "<requesttime>" + requestTime().toUtf8() + "</requesttime>";
    out += body;
    out += "</quillmere>";
    return out;
}

// ---- Authorization

int CRegServerAccess::sendWithAuthorization(const char* command, const QByteArray& body, QString* replyText,
                                            CXMLReader* reader, int timeoutMs, CRegistrationData* given)
{
    CRegistrationData* data = login(given);
    const QString homeServer = data->getRegServerName();
    // Only the low 32 bits travel in the block.
    const qint32 deviceId = qint32(quint32(data->getDeviceID() & 0xFFFFFFFFu));
    bool keySent = false;
    QByteArray block("<authorization>");
    if (deviceId != 0) {
        block += "<deviceid>" + QByteArray::number(deviceId) + "</deviceid>";
        if (m_RegServerName.isEmpty() || m_RegServerName == homeServer) {
            const QString md5 = data->getMD5Password();
            if (md5.isEmpty()) {
                LOG_CRITICAL << "No password hash for" << command;
                return eNoPasswordHash;
            }
            block += "<md5password>" + xmlEscapedText(md5) + "</md5password>";
            QString shadowKey = data->getShadowKey();
            if (data->isPasswordWrong())
                shadowKey = qstrcmp(command, "isActivated") == 0 ? QString() : QStringLiteral("?");
            if (!shadowKey.isEmpty())
                block += "<shadowkey>" + xmlEscapedText(shadowKey) + "</shadowkey>";
        } else {
            const QString code = data->getAuthenticationCode();
            if (code.isEmpty()) {
                LOG_CRITICAL << "No authentication code for" << m_RegServerName;
                return eNoAuthCode;
            }
            block += "<regserver>" + xmlEscapedText(homeServer) + "</regserver>";
            block += "<code>" + xmlEscapedText(code) + "</code>";
            if (!data->isKeySent(m_RegServerName)) {
                keySent = true;
                const int result = getDeviceKeyAsTag(quint32(deviceId), block, false, QString(), data);
                if (result != 0)
                    return result;
            }
        }
    } else {
        block += "<regserver>" + xmlEscapedText(homeServer) + "</regserver>";
        block += "<code>" + QByteArray(kUnregisteredCode) + "</code>";
        const int result = getPublicAsTag(block, true, QLatin1String(kTemporaryKeyName), false);
        if (result != 0)
            return result;
    }
    block += "</authorization>";
    block += body;
    m_RequestLogin = data;
    const int result = sendRequest(command, block, replyText, reader, timeoutMs);
    m_RequestLogin = nullptr;
    if (keySent && result == 0)
        data->setKeySent(m_RegServerName);
    return result;
}

int CRegServerAccess::sendWithTemporaryKey(const char* command, const QByteArray& body, QString* replyText)
{
    QByteArray block("<authorization>");
    const int result = getPublicAsTag(block, true, QLatin1String(kTemporaryKeyName), true);
    if (result != 0)
        return result;
    block += "</authorization>";
    block += body;
    return sendRequest(command, block, replyText, nullptr, kKeyTimeoutMs);
}

int CRegServerAccess::getPublicAsTag(QByteArray& out, bool allowCreate, const QString& keyName, bool onlySecond)
{
    const QByteArray name = keyName.toUtf8();
    const bool temporary = keyName == QLatin1String(kTemporaryKeyName);
    XRGMStore store;
    for (;;) {
        CSVarchar first;
        CSVarchar second;
        if (!store.exportPublicKeyBlocks(name.constData(), &first, second)) {
            if (!regAccessKeyMissing(store.error().code())) {
                LOG_CRITICAL << "ERROR - exportPublicKey()" << regAccessStoreError(store);
                return eKeyLibrary;
            }
            if (!allowCreate)
                return eNoLocalKey;
            if (!store.generateKey(CSAsymKey::KindDH, 256, name.constData())
                || !store.generateKey(CSAsymKey::KindRSA, temporary ? 1024 : 2048, name.constData())) {
                LOG_CRITICAL << "ERROR - generateKey()" << regAccessStoreError(store);
                return eKeyLibrary;
            }
            allowCreate = false;
            continue;
        }
        if (second.length() == 0 && allowCreate) {
            if (!store.generateKey(CSAsymKey::KindRSA, temporary ? 1024 : 2048, name.constData())) {
                LOG_CRITICAL << "ERROR - generateNewKey()" << regAccessStoreError(store);
                return eKeyLibrary;
            }
            allowCreate = false;
            continue;
        }
        if (!onlySecond || second.length() == 0)
            out += "<publickey>" + QByteArray(first.chars(), int(first.length())) + "</publickey>";
        if (second.length() != 0)
            out += "<publickey2>" + QByteArray(second.chars(), int(second.length())) + "</publickey2>";
        return eOk;
    }
}

int CRegServerAccess::getDeviceKeyAsTag(quint64 deviceId, QByteArray& out, bool allowCreate,
                                        const QString& regServerName, CRegistrationData* given)
{
    const QString server = regServerName.isEmpty() ? login(given)->getRegServerName() : regServerName;
    return getPublicAsTag(out, allowCreate, makeKeyName(deviceId, server), false);
}

// ---- Encryption and the server's key

bool CRegServerAccess::encryptForServer(const QByteArray& plain, QByteArray& encrypted, int& error)
{
    const QByteArray name = m_KeyName.toUtf8();
    XRGMCache& cache = XRGMCache::instance();
    const auto hasKey = [&cache, &name](int version) {
        if (!cache.findKey(name.constData(), version))
            return false;
        cache.release();
        return true;
    };
    QMutexLocker locker(&regAccessServerKeyMutex());
    if (!hasKey(m_KeyVersion)) {
        // Fetched without the lock; a request that installed the key
        // meanwhile saves this one the store work.
        locker.unlock();
        QByteArray key1;
        QByteArray key2;
        error = fetchServerKey(key1, key2);
        locker.relock();
        if (error == 0 && !hasKey(m_KeyVersion))
            error = storeServerKey(key1, key2);
        if (error != 0) {
            if (m_RegServerName.isEmpty())
                LOG_CRITICAL << "FAILED: Import key" << m_KeyVersion << "for" << m_KeyName;
            else
                LOG_CRITICAL << "FAILED: Import key" << m_KeyVersion << m_RegServerName << "=" << m_KeyName;
            if (!hasKey(0))
                return false;
        }
    }
    XRGMStore store;
    CSVarchar armoured;
    if (!store.encryptMessageFor(plain.constData(), size_t(plain.size()), name.constData(), kDefaultPassPhrase,
                                 armoured)) {
        LOG_CRITICAL << "ERROR" << regAccessStoreError(store);
        error = eEncrypt;
        return false;
    }
    encrypted = QByteArray(armoured.chars(), int(armoured.length()));
    return true;
}

int CRegServerAccess::installServerKey()
{
    QByteArray key1;
    QByteArray key2;
    const int result = fetchServerKey(key1, key2);
    if (result != 0)
        return result;
    return installServerKey(key1, key2);
}

int CRegServerAccess::installServerKey(const QByteArray& key1, const QByteArray& key2)
{
    QMutexLocker locker(&regAccessServerKeyMutex());
    return storeServerKey(key1, key2);
}

int CRegServerAccess::fetchServerKey(QByteArray& key1, QByteArray& key2)
{
    CXMLReader reader;
    const int result = sendClearCommand(QStringLiteral("serverkey.htm"), nullptr, QByteArray(), nullptr, &reader,
                                        kKeyTimeoutMs);
    if (result != 0)
        return result;
    key1 = reader.getString(QStringLiteral("publickey")).toUtf8();
    key2 = reader.getString(QStringLiteral("publickey2")).toUtf8();
    return eOk;
}

int CRegServerAccess::storeServerKey(const QByteArray& key1, const QByteArray& key2)
{
    const QByteArray name = m_KeyName.toUtf8();
    XRGMStore store;
    if (!store.removeKey(name.constData())) {
        LOG_CRITICAL << "ERROR" << regAccessStoreError(store);
        return eKeyInstall;
    }
    if (!store.installKey(name.constData(), key1.constData())) {
        LOG_CRITICAL << "ERROR" << regAccessStoreError(store);
        return eKeyInstall;
    }
    if (!key2.isEmpty() && !store.installKey(name.constData(), key2.constData()))
        LOG_CRITICAL << "ERROR (key2)" << regAccessStoreError(store);
    return eOk;
}

// ---- Sending

bool CRegServerAccess::isUndelivered(int result)
{
    switch (result) {
    case eKeyLibrary:
    case eKeyInstall:
    case eEncrypt:
    case eServerRetry:
    case eBadUrl:
    case eComms:
    case eNoLocalKey:
        return true;
    default:
        return false;
    }
}

int CRegServerAccess::sendRequest(const char* command, const QByteArray& data, QString* replyText,
                                  CXMLReader* reader, int timeoutMs)
{
    const QByteArray plain = buildRequest(command, data);
    LOG_DEBUG << "Reg Server request:" << xmlMaskSecrets(QString::fromUtf8(plain));
    int result = eOk;
    for (int sends = 0; sends < kMaxSends; ++sends) {
        QByteArray encrypted;
        int error = eOk;
        if (!encryptForServer(plain, encrypted, error)) {
            LOG_CRITICAL << "Failed to encryptForServer!";
            return error;
        }
        result = sendClearRequest(QStringLiteral("service.htm"), encrypted, replyText, reader, timeoutMs);
        if (result != eServerRetry)
            break;
    }
    reportUnusableUrl(command, result);
    return result;
}

int CRegServerAccess::sendClearCommand(const QString& page, const char* command, const QByteArray& body,
                                       QString* replyText, CXMLReader* reader, int timeoutMs)
{
    const QByteArray plain = buildRequest(command, body);
    LOG_DEBUG << "Reg Server request:" << xmlMaskSecrets(QString::fromUtf8(plain));
    const int result = sendClearRequest(page, plain, replyText, reader, timeoutMs);
    reportUnusableUrl(command, result);
    return result;
}

void CRegServerAccess::reportUnusableUrl(const char* command, int result) const
{
    if (result != eBadUrl || !command || qstrcmp(command, "getRegServerList") == 0)
        return;
    IRegServerReachability::hook()->onRegServerUnreachable(m_RegServerName);
}

int CRegServerAccess::sendClearRequest(const QString& page, const QByteArray& data, QString* replyText,
                                       CXMLReader* reader, int timeoutMs)
{
    if (!(page.isEmpty() || page.endsWith(QLatin1String(".htm"))))
        kxPrintAssert("page.isEmpty() || page.endsWith(\".htm\")", __FILE__, __LINE__);
    QByteArray reply;
    int error = eOk;
    if (!sendAndReceive(page, timeoutMs, data, reply, error))
        return error;
    if (reply.isEmpty())
        return eComms;
    if (reply.size() > kMaxReplySize) {
        LOG_CRITICAL << "Reg Server reply refused, too large:" << reply.size() << "bytes";
        return eBadReply;
    }
    if (reply.startsWith("-----BEGIN ")) {
        XRGMStore store;
        CSVarbin plain;
        const QByteArray pass = m_PassPhrase.toUtf8();
        if (!store.decryptMessage(reply.constData(), pass.constData(), plain)) {
            LOG_CRITICAL << "ERROR" << regAccessStoreError(store);
            return eDecrypt;
        }
        reply = QByteArray(plain.chars(), int(plain.length()));
    }
    CXMLReader local;
    CXMLReader& parsed = reader ? *reader : local;
    if (!parsed.loadInXMLByByteArray(reply)) {
        LOG_CRITICAL << "Could not load XML from reg server";
        return eBadReply;
    }
    int code = eOk;
    if (hasException(parsed, code))
        return code;
    const QString text = QString::fromUtf8(reply);
    if (!text.contains(QLatin1String("<quillmere>"))) {
        LOG_CRITICAL << "<quillmere>-Block missing. Answer is:" << xmlMaskSecrets(text);
        return eBadReply;
    }
    LOG_DEBUG << "Reg Server reply:" << xmlMaskSecrets(text);
    if (replyText)
        *replyText = text;
    return eOk;
}

bool CRegServerAccess::sendAndReceive(const QString& page, int timeoutMs, const QByteArray& data, QByteArray& reply,
                                      int& error)
{
    // A second request while one waits is refused before anything is sent.
    KX_ASSERT_TEXT(!m_Loop.isRunning(), "!rsa_Loop.isRunning()");
    if (m_Loop.isRunning()) {
        error = eComms;
        return false;
    }
    CTransferUrl url = m_Url;
    if (!page.isEmpty() && url.getUrl().path().endsWith(QLatin1Char('/'))) {
        QUrl raw = url.getUrl();
        raw.setPath(raw.path(QUrl::FullyDecoded) + page, QUrl::DecodedMode);
        const int type = url.getType();
        url = CTransferUrl(raw);
        url.setType(type);
    }
    if (url.getUrl().isEmpty() || !url.isValid()) {
        LOG_CRITICAL << "Failed to makeURL!";
        error = eBadUrl;
        return false;
    }
    // Compared with the ping address later, so kept without the request ID.
    m_RequestUrl = url;
    url.setRequestId(QString());
    m_Reply.clear();
    m_TooLarge = false;
    m_FailedStatus = CHttpStatus();
    m_Protocol->setRequestUrl(url);
    if (timeoutMs > 0) {
        m_Protocol->setTimeoutInterval(timeoutMs);
        m_Protocol->setProgressTimeout(timeoutMs);
    } else {
        m_Protocol->setTimeoutInterval(CHTTPImpl::getTimeout(0));
        m_Protocol->setProgressTimeout(0);
    }
    m_Protocol->post(data);
    if (kxCheckModelDataFetcherThread())
        kxPrintAssert("!kxCheckModelDataFetcherThread()", __FILE__, __LINE__);
    if (kxCheckGuiThread())
        kxPrintAssert("!kxCheckGuiThread()", __FILE__, __LINE__);
    QM_CHECK_NO_LOCKS_HELD("a nested network event loop");
    const int code = m_Loop.exec();
    if (code == kLoopTooLarge) {
        LOG_CRITICAL << "Reg Server reply refused, larger than" << kMaxReplySize << "bytes, url:"
                     << url.asString(CTransferUrl::eErrorText);
        error = eBadReply;
        return false;
    }
    if (code != kLoopFinished) {
        logFailedRequest(url);
        error = eComms;
        return false;
    }
    if (m_Reply.isEmpty()) {
        LOG_CRITICAL << "Empty reply, url" << url.asString(CTransferUrl::eErrorText);
        error = eComms;
        return false;
    }
    reply = m_Reply;
    m_Reply.clear();
    return true;
}

void CRegServerAccess::logFailedRequest(const CTransferUrl& url) const
{
    // One line per failed request. A server that answered, but refuses a
    // service it need not offer, is how things are, not a fault.
    const int http = m_FailedStatus.m_HttpStatus;
    const bool refusedOptional = m_OptionalService && ((http >= 400 && http < 500) || http == 501);
    if (refusedOptional)
        LOG_INFO << "Service not offered by the server, url:" << url.asString(CTransferUrl::eErrorText)
                 << m_FailedStatus;
    else
        LOG_WARNING << "Comms failure, url:" << url.asString(CTransferUrl::eErrorText) << m_FailedStatus;
}

void CRegServerAccess::onDownloadProgress(qlonglong bytes, qlonglong total)
{
    if (!m_TooLarge && (bytes > kMaxReplySize || total > kMaxReplySize)) {
        m_TooLarge = true;
        m_Protocol->abort();
    }
}

void CRegServerAccess::onRequestFinished(bool error)
{
    if (m_TooLarge) {
        m_Loop.exit(kLoopTooLarge);
        return;
    }
    // An answer other than 2xx is no reply of the service, whatever its body.
    const int httpStatus = m_Protocol->getHttpStatusCode();
    if (!error && (httpStatus < 200 || httpStatus > 299))
        error = true;
    if (!error) {
        m_Reply = m_Protocol->readAll();
        m_Loop.exit(m_Reply.size() > kMaxReplySize ? kLoopTooLarge : kLoopFinished);
        return;
    }
    const CHttpStatus status = m_Protocol->getStatus();
    m_FailedStatus = status;
    CRegistrationData* data = m_RequestLogin ? m_RequestLogin : login();
    const QString homeServer = data->getRegServerName();
    const bool hostDown =
        status.m_NetworkError == QNetworkReply::HostNotFoundError || status.m_NetworkError == QNetworkReply::TimeoutError;
    if (hostDown && m_RegServerName == homeServer
        && m_RequestUrl.asString(CTransferUrl::eAllParts) != data->getPingUrl().asString(CTransferUrl::eAllParts)) {
        IRegServerReachability::hook()->checkRegServer(data->getUserName());
    }
    m_Loop.exit(kLoopFailed);
}

// ---- Server exceptions

int CRegServerAccess::mapException(qint64 code, bool isNumber)
{
    if (!isNumber || code == 0)
        return 0;
    struct Range
    {
        qint64 low;
        qint64 high;
        int result; // 1: the code itself
    };
    static const Range kRanges[] = {
        {-30100, -30100, -2}, {-30101, -30101, -3}, {-24902, -24902, -3}, {-30104, -30104, -1},
        {-30106, -30106, -4}, {-24915, -24915, -10}, {-30119, -30119, -14}, {-24912, -24912, -14},
        {-24913, -24913, -17}, {-30117, -30115, -19}, {-30110, -30108, -19}, {-30003, -30003, -19},
        {-24911, -24911, -19}, {-24908, -24908, -19}, {-24905, -24904, -19}, {-30114, -30114, -21},
        {-30004, -30004, -21}, {-24917, -24917, -21}, {-30126, -30126, -25}, {-24922, -24922, -25},
        {-30103, -30102, -1000}, {-24901, -24901, -1000}, {-24906, -24906, -1005}, {-12555, -12555, -1007},
        {-24903, -24903, -1008}, {-30000, -30000, -1013}, {-24921, -24921, -1013}, {-24916, -24916, -1013},
        {-24910, -24909, -1013}, {-24907, -24907, -1013}, {-30002, -30001, -1014}, {-10004, -10004, -1014},
        {-30105, -30105, -1015}, {-24914, -24914, -1016}, {-24918, -24918, -1019}, {-24920, -24920, -1020},
        {-24919, -24919, -1021}, {-25202, -25201, 1}, {-25106, -25101, 1}, {-25018, -25010, 1},
        {-24958, -24950, 1}, {-22000, -22000, 1}, {-14020, -14020, 1}, {-14014, -14014, 1},
        {-14006, -14006, 1},
    };
    for (const Range& range : kRanges) {
        if (code >= range.low && code <= range.high)
            return range.result == 1 ? int(code) : range.result;
    }
    return eKeyLibrary;
}

bool CRegServerAccess::hasException(CXMLReader& reader, int& code)
{
    const QString primary = reader.getString(QStringLiteral("primarycode"));
    if (primary.isEmpty())
        return false;
    const QString secondary = reader.getString(QStringLiteral("secondarycode"));
    const QString message = reader.getString(QStringLiteral("message"));
    LOG_CRITICAL << "REG SERVER EXCEPTION" << primary << "(" << secondary << ")" << message;
    bool isNumber = false;
    const qint64 value = primary.trimmed().toLongLong(&isNumber, 10);
    code = mapException(value, isNumber);
    return code != 0;
}
