/*
 * Sends one HTTP or WebDAV request at a time for its owner and reports its end through
 * requestFinished. A request method calls prepare, which clears the last request's state and
 * starts the timer, then picks a body buffer and hands the library's reply to send; progress, body
 * data and errors come back through the handlers below. A WebDAV PUT of a plain file may go
 * through CDirectHttpClient instead, and m_DirectUsed tells the result getters which of the two to
 * read. The ways a request ends meet in finish, which m_Active lets through once per request. URL
 * and credentials must be set before a request method is called, and the results hold until the
 * next prepare.
 */
#include "CHTTPImpl.h"

#include <QCryptographicHash>
#include <QFileDevice>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslCertificate>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "core/CSpaceManager.h"
#include "transfer/CAutoConfigProxyFactory.h"
#include "transfer/CCertificatePins.h"
#include "transfer/CDirectHttpClient.h"
#include "transfer/CLoginSchemes.h"
#include "transfer/CKX2Session.h"
#include "transfer/CNetworkAccessManagers.h"
#include "transfer/CNetworkSettings.h"
#include "transfer/COneShotUploadDevice.h"
#include "transfer/CProxyCredentials.h"

namespace {

// Milliseconds. The default stands in for a setting of 0, and the minimum is the floor for a
// configured value.
constexpr int kDefaultTimeoutMs = 120000;
constexpr int kMinimumTimeoutMs = 10000;
// Phrase numbers that getErrorInfo gives to CPhraseText where no text from the library or the
// engine applies.
constexpr int kTimeoutPhrase = 201;
constexpr int kNoReplyPhrase = 200;

// The property sets propfind chooses from. Each names just what its caller needs, which keeps the
// server's answer small; resourcetype is what tells a folder from a file.
const char kPropfindDisplayName[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind xmlns:D=\"DAV:\"><D:prop>"
                                    "<D:displayname/></D:prop></D:propfind>";
const char kPropfindAll[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind xmlns:D=\"DAV:\"><D:prop>"
                            "<D:displayname/><D:getcontentlength/><D:getcontenttype/><D:resourcetype/></D:prop>"
                            "</D:propfind>";
const char kPropfindEntityTags[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind xmlns:D=\"DAV:\"><D:prop>"
                                   "<D:getetag/><D:getcontentlength/><D:getlastmodified/><D:resourcetype/></D:prop>"
                                   "</D:propfind>";

// Used wherever a URL without a port must compare equal to one that spells the default out. Any
// scheme but https counts as port 80.
int defaultPort(const QUrl& url)
{
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

// A length from a reply header: a whole decimal number of at least 0, else unknown.
bool parseLength(const QByteArray& text, qint64& value)
{
    // The digits are checked by hand because toLongLong would also take a sign. " 1500 " gives
    // 1500; "", "*", "+5" and "-1" are refused before the conversion.
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (char c : trimmed) {
        if (c < '0' || c > '9')
            return false;
    }
    bool ok = false;
    // A number too large for qint64 passes the digit check and is refused here through ok.
    value = trimmed.toLongLong(&ok, 10);
    return ok && value >= 0;
}

} // namespace

CHTTPImpl::CHTTPImpl(QObject* parent)
    : QObject(parent)
{
    // The types must be known to the meta-object system before a queued signal or a QVariant can
    // carry them.
    CHttpStatus::registerMetaType();
    qRegisterMetaType<CHTTPImpl::CDownloadRange>("CHTTPImpl::CDownloadRange");
    m_Timeout.setInterval(getTimeout(0));
    m_Timeout.setSingleShot(true);
    connect(&m_Timeout, &QTimer::timeout, this, &CHTTPImpl::onTimeout);
    // No credentials yet: the manager for requests without them.
    QNetworkAccessManager* used = m_Lease.take(QByteArray());
    KX_ASSERT(used);
    connectManager(used);
}

// Everything is disconnected before it goes, so a signal sent during the teardown cannot reach a
// half-destroyed engine. A request still running ends without a requestFinished.
CHTTPImpl::~CHTTPImpl()
{
    if (m_Direct)
        m_Direct->disconnect(this);
    m_Timeout.disconnect(this);
    m_Timeout.stop();
    if (m_ConnectedManager)
        m_ConnectedManager->disconnect(this);
    if (m_Reply) {
        // Deleting a reply ends its request.
        m_Reply->disconnect(this);
        m_Reply->deleteLater();
        m_Reply = nullptr;
    }
    // The map holds plain pointers that the engine owns; addSessionHeaders and onRequestFinished
    // get them through CKX2Session::getSession.
    qDeleteAll(m_Sessions);
    m_Sessions.clear();
}

// Reads the configured time-out when there is a space manager, else passes 0, for which timeoutFor
// uses the default. Kind 0 is the wait set at construction, kind 1 the wait after each sign of
// progress.
int CHTTPImpl::getTimeout(int kind)
{
    const bool configured = spaceManagerExists();
    return timeoutFor(configured ? settings()->getInt(ESetting::HttpTimeout) : 0, kind);
}

// With 0 configured, kind 0 gives 120000 / 4 = 30000 ms and kind 1 gives 120000 ms. The bounds
// apply before the division: 4000 configured is raised to 10000, so kind 0 gives 2500 ms.
int CHTTPImpl::timeoutFor(qint64 configured, int kind)
{
    // At most a day: the timer takes an int.
    const int value =
        configured == 0 ? kDefaultTimeoutMs : int(qBound<qint64>(kMinimumTimeoutMs, configured, 86400000));
    if (kind == 0)
        return value / 4;
    if (kind == 1)
        return value;
    KX_ASSERT(kind == 0 || kind == 1);
    return kDefaultTimeoutMs;
}

// The type is compared beside the URL, so a change of type alone is taken over too; putDirect and
// followRedirectTo depend on it.
void CHTTPImpl::setRequestUrl(const CTransferUrl& url)
{
    KX_ASSERT(!url.getUrl().isEmpty());
    if (!(url == m_RequestURL) || url.getType() != m_RequestURL.getType())
        m_RequestURL = url;
}

// Two empty strings leave the present credentials in place, so this cannot clear them. New ones
// start from a fresh QAuthenticator, which drops the realm and options of the old one.
void CHTTPImpl::setCredentials(const QString& user, const QString& password)
{
    if (user.isEmpty() && password.isEmpty())
        return;
    m_Credentials = QAuthenticator();
    m_Credentials.setUser(user);
    m_Credentials.setPassword(password);
    m_CredentialsOffered = false;
}

// Holds until the first progress of a request: onDownloadProgress and onUploadProgress then set
// m_ProgressTimeout, or the general time-out if that is not positive.
void CHTTPImpl::setTimeoutInterval(int ms)
{
    m_Timeout.setInterval(ms);
}

// Gives the engine a manager of its own, which manager() prefers to the leased one from then on.
// The old own manager is deleted with its replies, so a request running on it ends through
// onReplyDestroyed.
void CHTTPImpl::setProxyConfiguration(int proxyMode, const QNetworkProxy& proxy, const QString& pacFilePath)
{
    if (m_OwnManager && m_Reply && !m_Active && m_Reply->manager() == m_OwnManager) {
        // A finished reply goes with its manager: its headers are no longer readable.
        m_Reply->disconnect(this);
        m_Reply = nullptr;
    }
    delete m_OwnManager;
    m_OwnManager = new QNetworkAccessManager(this);
    // Redirects come back to the caller as results: followRedirectTo applies its own rules on
    // scheme, path and credentials, which a redirect followed by the library would pass by.
    m_OwnManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // A child of the manager, so it goes with it; finish looks it up among the direct children
    // when a proxy refuses the login.
    new CProxyCredentials(m_OwnManager);
    switch (proxyMode) {
    case 0: // find
    case 3: // manual
        m_OwnManager->setProxy(proxy);
        break;
    case 2: // none
        m_OwnManager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        break;
    case 6: // script: a factory over the cached script; the application's proxy when it cannot be read
        // The manager takes ownership of the factory. Without one, the new manager keeps the
        // library's proxy settings.
        if (CAutoConfigProxyFactory* factory = CNetworkSettings::instance()->getProxyFactoryForPacfile(pacFilePath))
            m_OwnManager->setProxyFactory(factory);
        else
            LOG_WARNING << "proxy script not readable; application proxy used for" << pacFilePath;
        break;
    default: break;
    }
}

QNetworkAccessManager* CHTTPImpl::manager() const
{
    return m_OwnManager ? m_OwnManager : m_Lease.manager();
}

void CHTTPImpl::useManagerForCredentials()
{
    // Taken again for every request: a manager retired since the last one
    // (refused proxy credentials) gives way to a fresh one.
    connectManager(m_Lease.take(credentialsOwner()));
}

// Moves the engine's connections to the manager it now uses. The early return keeps a manager
// taken again from being connected twice, which would put each login question to the engine two
// times. The old manager is let go first, so that its destruction cannot end a request that runs
// on the new one.
void CHTTPImpl::connectManager(QNetworkAccessManager* used)
{
    if (m_ConnectedManager == used)
        return;
    if (m_ConnectedManager)
        m_ConnectedManager->disconnect(this);
    m_ConnectedManager = used;
    if (!used)
        return;
    connect(used, &QNetworkAccessManager::authenticationRequired, this, &CHTTPImpl::onAuthenticationRequired);
    connect(used, &QObject::destroyed, this, &CHTTPImpl::onReplyDestroyed, Qt::DirectConnection);
}

// A key for one set of credentials: the same four parts give the same hash, and no credentials at
// all give an empty array. The plain password thus stays out of the key.
QByteArray CHTTPImpl::credentialsOwner() const
{
    // The network library answers a server from the URL's user information
    // too, and caches that answer like the engine's.
    const QUrl& url = m_RequestURL.getUrl();
    const QString parts[] = {m_Credentials.user(), m_Credentials.password(), url.userName(QUrl::FullyDecoded),
        url.password(QUrl::FullyDecoded)};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool any = false;
    for (const QString& part : parts) {
        const QByteArray bytes = part.toUtf8();
        any = any || !bytes.isEmpty();
        // Each part with its length, so that no two sets of parts hash alike.
        const QByteArray length = QByteArray::number(bytes.size()) + ':';
        // User "ab" with password "c" is hashed as "2:ab1:c0:0:", user "a" with password "bc" as
        // "1:a2:bc0:0:". Without the lengths both would be "abc".
        hash.addData(length);
        hash.addData(bytes);
    }
    return any ? hash.result() : QByteArray();
}

// Takes user information out of error texts before they are shown. The text is split at blanks,
// and each word that parses as a URL with scheme and host is written anew in its error-text form;
// the other words stay as they are.
QString CHTTPImpl::sanitizeErrorText(const QString& text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words) {
        const CTransferUrl url(word);
        if (!url.getUrl().isEmpty() && url.getUrl().isValid() && !url.getScheme().isEmpty() &&
            !url.getHost().isEmpty())
            word = url.asString(CTransferUrl::eErrorText, false, CTransferUrl::Encoded);
        else if (word.contains(QLatin1Char('@')) && word.contains(QLatin1String("://")))
            // Not a URL the pattern takes, but it may still carry user information.
            word = word.left(word.indexOf(QLatin1String("://")) + 3) + word.mid(word.lastIndexOf(QLatin1Char('@')) + 1);
    }
    return words.join(QLatin1Char(' '));
}

// ---- Requests

QNetworkRequest CHTTPImpl::prepare(const QString& verb)
{
    // Common start of a request, and the one place where the last request's state is cleared. It
    // must run before a method opens m_Buffer or sets m_DownloadBuffer, since both are reset here,
    // and m_Method must be set for getStatus, the session and checkAnswerComplete. The caller gets
    // a request with URL, Host and User-Agent, and the timer is already running.
    m_Method = verb;
    // Exactly one listener is expected, so that the end of a request is neither missed nor handled
    // twice.
    KX_ASSERT(receivers(SIGNAL(requestFinished(bool))) == 1);
    KX_ASSERT(!m_RequestURL.getUrl().isEmpty());
    KX_ASSERT(m_RequestURL.isValid());
    KX_ASSERT(!m_Timeout.isActive());
    m_DownloadBuffer = nullptr;
    // QBuffer refuses setBuffer while it is open, hence the close first. Clearing m_BufferBytes
    // empties the body that readAll gave for the last request.
    m_Buffer.close();
    m_BufferBytes.clear();
    m_Buffer.setBuffer(&m_BufferBytes);
    m_UploadBuffer.close();
    m_TimedOut = false;
    m_LostReply = false;
    m_Canceled = false;
    m_CanceledError = QNetworkReply::NoError;
    m_CanceledText.clear();
    m_CanceledStatus = 0;
    m_BytesWritten = 0;
    m_CutShort = false;
    m_OwnError.clear();
    // One login answer is allowed per request, so the count starts anew here.
    m_CredentialsOffered = false;
    m_CredentialsRefused = false;
    m_DirectUsed = false;
    m_DirectFile = nullptr;
    // The old reply is disconnected before its deferred deletion; its destroyed signal would
    // otherwise reach onReplyDestroyed while the new request is active and end that one.
    if (m_Reply) {
        m_Timeout.stop();
        m_Reply->disconnect(this);
        m_Reply->deleteLater();
        m_Reply = nullptr;
    }
    const QUrl& url = m_RequestURL.getUrl();
    QNetworkRequest request(url);
    QString host = url.host(QUrl::FullyEncoded);
    // url.host() gives an IPv6 address without brackets, but the Host header needs them: ::1 on
    // port 8080 becomes [::1]:8080.
    if (host.contains(QLatin1Char(':')))
        host = QStringLiteral("[%1]").arg(host);
    QByteArray hostHeader = host.toUtf8();
    // A port equal to the scheme's default is left out: https on 443 gives the bare host, https on
    // 8443 gives host:8443.
    if (url.port() != -1 && url.port() != defaultPort(url))
        hostHeader += ':' + QByteArray::number(url.port());
    request.setRawHeader("Host", hostHeader);
    // A manager sends credentials it once used for a host with every later
    // request there; an engine with other credentials (another Space's, or
    // none) must not borrow them. The thread's managers are one per set of
    // credentials, and never flushed: that would end every other engine's
    // request in flight on the manager.
    if (!m_OwnManager) {
        useManagerForCredentials();
    } else {
        // The engine's own manager serves it alone, and nothing of it is in
        // flight between two of its requests.
        const QByteArray owner = credentialsOwner();
        // The key of the last request is kept as a property of the manager itself, so it
        // disappears with the manager when setProxyConfiguration replaces it. The first request
        // finds no valid value and has nothing to flush.
        const QVariant last = m_OwnManager->property("qmCredentialsOwner");
        if (last.isValid() && last.toByteArray() != owner)
            m_OwnManager->clearAccessCache();
        m_OwnManager->setProperty("qmCredentialsOwner", owner);
    }
    const QString agent = settings()->getString(ESetting::HttpUserAgent);
    if (!agent.isEmpty())
        request.setRawHeader("User-Agent", agent.toUtf8());
    // The timer starts with the interval set last, be it by the constructor, setTimeoutInterval or
    // the progress of an earlier request.
    m_Timeout.stop();
    m_Timeout.start();
    return request;
}

// Makes the reply the current request and connects its handlers. m_DownloadBuffer must be chosen
// before, because it decides whether the read buffer is limited. A null reply leaves the engine
// inactive.
void CHTTPImpl::send(QNetworkReply* reply)
{
    if (!reply)
        return;
    m_Reply = reply;
    // Set before any handler can run: finish and onReplyDestroyed do nothing while it is false.
    m_Active = true;
    if (m_DownloadBuffer == &m_Buffer || m_DownloadBuffer)
        // Read as it comes: the network library then holds no more than this.
        reply->setReadBufferSize(1024 * 1024);
    connect(reply, &QNetworkReply::downloadProgress, this, &CHTTPImpl::onDownloadProgress);
    connect(reply, &QNetworkReply::uploadProgress, this, &CHTTPImpl::onUploadProgress);
    connect(reply, &QNetworkReply::finished, this, &CHTTPImpl::onRequestFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &CHTTPImpl::onError);
    connect(reply, &QNetworkReply::sslErrors, this, &CHTTPImpl::onSSLErrors);
    connect(reply, &QIODevice::readyRead, this, &CHTTPImpl::onReadyRead);
    connect(reply, &QObject::destroyed, this, &CHTTPImpl::onReplyDestroyed, Qt::DirectConnection);
    connect(reply, &QNetworkReply::metaDataChanged, this, &CHTTPImpl::metaDataChanged);
}

// Without a download buffer onReadyRead leaves the reply alone; the results are the status and the
// headers.
void CHTTPImpl::head()
{
    QNetworkRequest request = prepare(QStringLiteral("HEAD"));
    m_DownloadBuffer = nullptr;
    if (QNetworkAccessManager* used = manager())
        send(used->head(request));
}

// A block size of 0 means up to the end, and 0 for both fields sends no Range header. The range is
// inclusive: position 100 with size 50 asks for bytes=100-149. A dest belongs to the caller and
// must stay open until requestFinished; without one the body goes to the engine's own bounded
// buffer.
void CHTTPImpl::get(CDownloadRange range, QIODevice* dest)
{
    QNetworkRequest request = prepare(QStringLiteral("GET"));
    if (range.m_BlockSize != 0)
        request.setRawHeader("Range", QStringLiteral("bytes=%1-%2")
                                          .arg(range.m_SeekPos)
                                          .arg(range.m_SeekPos + range.m_BlockSize - 1)
                                          .toLatin1());
    else if (range.m_SeekPos != 0)
        request.setRawHeader("Range", QStringLiteral("bytes=%1-").arg(range.m_SeekPos).toLatin1());
    if (dest) {
        KX_ASSERT(dest->isOpen());
        m_DownloadBuffer = dest;
    } else {
        m_Buffer.open(QIODevice::ReadWrite);
        m_DownloadBuffer = &m_Buffer;
    }
    if (QNetworkAccessManager* used = manager())
        send(used->get(request));
}

void CHTTPImpl::get(qulonglong seekpos, qulonglong blocksize, QIODevice* dest)
{
    get(CDownloadRange {qint64(seekpos), qint64(blocksize)}, dest);
}

// Keeps to the library's manager: the direct client is tried for devices only. The buffer opened
// here takes the server's answer, not the content.
void CHTTPImpl::put(const QByteArray& content, bool overwrite)
{
    KX_ASSERT(!content.isEmpty());
    QNetworkRequest request = prepare(QStringLiteral("PUT"));
    request.setRawHeader("Overwrite", overwrite ? "T" : "F");
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    if (QNetworkAccessManager* used = manager())
        send(used->put(request, content));
}

// Tries the direct client first and falls back to the library when putDirect declines. The device
// is read while the request runs, so it must stay open and alive until requestFinished. A null
// device sends nothing, and no requestFinished follows.
void CHTTPImpl::put(QIODevice* content, bool overwrite)
{
    KX_ASSERT(content);
    if (!content)
        return;
    KX_ASSERT(content->isOpen());
    if (putDirect(content, overwrite))
        return;
    QNetworkRequest request = prepare(QStringLiteral("PUT"));
    request.setRawHeader("Overwrite", overwrite ? "T" : "F");
    // Only the part from the current position is sent: a file of 1000 bytes at position 200
    // announces 800. A sequential device has no size to announce.
    if (!content->isSequential())
        request.setHeader(QNetworkRequest::ContentLengthHeader, content->size() - content->pos());
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    if (QNetworkAccessManager* used = manager())
        send(used->put(request, content));
}

QString CHTTPImpl::directOrigin() const
{
    const QUrl& url = m_RequestURL.getUrl();
    return CLoginSchemes::origin(url.scheme(), url.host(), url.port(defaultPort(url)));
}

// Returns false, with no request started, when the upload does not suit the direct client; the
// caller then goes through the library. It must be an open, seekable file at position 0, because a
// login challenge makes the engine send it again from the start.
bool CHTTPImpl::putDirect(QIODevice* content, bool overwrite)
{
    auto* file = qobject_cast<QFileDevice*>(content);
    const QUrl& url = m_RequestURL.getUrl();
    if (!file || file->handle() < 0 || file->isSequential() || file->pos() != 0
        || m_RequestURL.getType() != CTransferUrl::eDAV)
        return false;
    // Credentials only as the engine's own; a login the network library
    // would encode otherwise, or take from elsewhere, stays with it.
    const QString user = m_Credentials.user();
    const QString password = m_Credentials.password();
    const bool login = !user.isEmpty() || !password.isEmpty();
    // Basic login is built from Latin-1 bytes in startDirectPut; for printable ASCII these are the
    // same in UTF-8, so no question of encoding arises.
    const auto ascii = [](const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                return false;
        }
        return true;
    };
    // A colon in the user name rules the direct way out, because Basic joins name and password
    // with the first colon: "a:b" with "c" would be read as user "a" with password "b:c".
    if ((!login && !url.userInfo().isEmpty()) || !ascii(user) || !ascii(password) || user.contains(QLatin1Char(':')))
        return false;
    // Done before isDirect, which is asked about the very manager that would otherwise send the
    // request.
    if (!m_OwnManager)
        useManagerForCredentials();
    if (!CDirectHttpClient::isDirect(url, manager()))
        return false;
    const CLoginSchemes::EScheme scheme = CLoginSchemes::schemeOf(directOrigin(), credentialsOwner());
    // This server asked these credentials for a login other than Basic before, so a direct try
    // would just cost one more refused upload.
    if (scheme == CLoginSchemes::eOther)
        return false;
    // Called for its reset; the request it returns is not used. It clears m_DirectUsed and
    // m_DirectFile, so these are set after it.
    prepare(QStringLiteral("PUT"));
    // The direct client's progress is connected straight to the engine's signal and restarts no
    // timer here, so the engine's timer must not run beside it.
    m_Timeout.stop();
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    m_DirectFile = file;
    m_DirectOverwrite = overwrite;
    // Never a login before the server asked for one.
    m_DirectLogin = login && scheme == CLoginSchemes::eBasic;
    // Created at the first direct upload and kept for later ones, so its signals are connected
    // once.
    if (!m_Direct) {
        m_Direct = std::make_unique<CDirectHttpClient>();
        connect(m_Direct.get(), &CDirectHttpClient::doFinished, this, &CHTTPImpl::onDirectFinished);
        connect(m_Direct.get(), &CDirectHttpClient::uploadProgress, this, &CHTTPImpl::uploadProgress);
        connect(m_Direct.get(), &CDirectHttpClient::metaDataChanged, this, &CHTTPImpl::metaDataChanged);
    }
    m_DirectUsed = true;
    m_Active = true;
    startDirectPut();
    return true;
}

// Sends the prepared file, with the login if m_DirectLogin is set. onDirectFinished calls it a
// second time after a Basic challenge, so it relies on members alone and not on arguments of
// putDirect.
void CHTTPImpl::startDirectPut()
{
    CDirectHttpClient::CHeaders headers;
    headers.append(qMakePair(QByteArray("Overwrite"), QByteArray(m_DirectOverwrite ? "T" : "F")));
    if (m_DirectLogin) {
        const QByteArray pair = m_Credentials.user().toLatin1() + ':' + m_Credentials.password().toLatin1();
        headers.append(qMakePair(QByteArray("Authorization"), "Basic " + pair.toBase64()));
    }
    QUrl url = m_RequestURL.getUrl();
    // The login goes in the header; user information must not be part of the URL that is
    // requested.
    url.setUserInfo(QString());
    m_Direct->start("PUT", url, headers, m_DirectFile, kMaxBufferedBody);
}

// Takes the direct client's answer and decides between a second try and the end. A first upload to
// a server goes out without login; on a 401 that asks for Basic it is sent again with it, and
// since m_DirectLogin is then true, another 401 is not retried but reported as the result.
void CHTTPImpl::onDirectFinished()
{
    if (!m_Active || !m_DirectUsed)
        return;
    const CDirectHttpClient::CAnswer& answer = m_Direct->answer();
    if (answer.httpStatus == 401 && !m_DirectLogin) {
        QList<QByteArray> challenges;
        for (const auto& header : answer.headers) {
            if (header.first.toLower() == "www-authenticate")
                challenges << header.second;
        }
        const CLoginSchemes::EScheme scheme = CLoginSchemes::fromChallenge(challenges);
        const bool login = !m_Credentials.user().isEmpty() || !m_Credentials.password().isEmpty();
        if (scheme == CLoginSchemes::eBasic && login) {
            // The server asked for Basic: the same request once more with it,
            // and every later one to this server with it from the start.
            CLoginSchemes::note(directOrigin(), credentialsOwner(), CLoginSchemes::eBasic);
            m_DirectLogin = true;
            startDirectPut();
            return;
        }
        // Any other login, or none to give: the network library answers (or
        // refuses) it as before, now and for later requests to this server.
        CLoginSchemes::note(directOrigin(), credentialsOwner(), CLoginSchemes::eOther);
        putThroughManager();
        return;
    }
    // The answer is put where readAll looks for it, as if it had come through the library.
    m_BufferBytes = answer.body;
    m_Buffer.seek(0);
    if (answer.networkError != QNetworkReply::NoError && answer.httpStatus == 0)
        LOG_DEBUG << "direct PUT failed" << answer.errorText;
    finish();
}

// Sends the file of a direct upload again through the library. File and overwrite flag are copied
// first because prepare clears m_DirectFile; prepare also clears m_DirectUsed, so the results come
// from the new reply from then on.
void CHTTPImpl::putThroughManager()
{
    QFileDevice* file = m_DirectFile;
    const bool overwrite = m_DirectOverwrite;
    m_Active = false;
    // The direct try may have read the file to its end, so it is rewound; otherwise the second
    // request would send nothing of it.
    if (!file || !file->isOpen() || !file->seek(0)) {
        m_OwnError = tr("The file to send could not be read");
        // finish does nothing on an inactive engine, so the flag is set again for requestFinished
        // to come. m_OwnError makes the end count as failed.
        m_Active = true;
        finish();
        return;
    }
    QNetworkRequest request = prepare(QStringLiteral("PUT"));
    request.setRawHeader("Overwrite", overwrite ? "T" : "F");
    request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    QNetworkAccessManager* used = manager();
    if (!used) {
        m_OwnError = tr("The request could not be sent");
        m_Timeout.stop();
        m_Active = true;
        // prepare cleared this; with it set again, status and headers come from the direct
        // client's last answer, as there is no reply to read.
        m_DirectUsed = true;
        finish();
        return;
    }
    send(used->put(request, file));
}

void CHTTPImpl::post(const QByteArray& content)
{
    QNetworkRequest request = prepare(QStringLiteral("POST"));
    request.setRawHeader("Content-Type", "application/octet-stream");
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    if (QNetworkAccessManager* used = manager())
        send(used->post(request, content));
}

// The device is read while the request runs and must outlive it. A null device sends nothing, and
// no requestFinished follows.
void CHTTPImpl::post(QIODevice* content)
{
    KX_ASSERT(content);
    if (!content)
        return;
    KX_ASSERT(content->isOpen());
    QNetworkRequest request = prepare(QStringLiteral("POST"));
    request.setRawHeader("Content-Type", "application/octet-stream");
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    if (QNetworkAccessManager* used = manager())
        send(used->post(request, content));
}

// The content type comes from the multipart object because it names the boundary that the body's
// parts are separated with.
void CHTTPImpl::post(const CMultipartFormData& multipart)
{
    QNetworkRequest request = prepare(QStringLiteral("POST"));
    request.setRawHeader("Content-Type", multipart.contentType());
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    if (QNetworkAccessManager* used = manager())
        send(used->post(request, multipart.toByteArray()));
}

// The engine's own URL is the source and stays unchanged afterwards; url is the target. The
// Destination header carries the target without user information, so no password goes out in it.
void CHTTPImpl::move(const CTransferUrl& url, bool overwrite)
{
    KX_ASSERT(!(url == m_RequestURL));
    QNetworkRequest request = prepare(QStringLiteral("MOVE"));
    request.setRawHeader("Destination", url.getUrl().toEncoded(QUrl::RemoveUserInfo));
    request.setRawHeader("Overwrite", overwrite ? "T" : "F");
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    if (QNetworkAccessManager* used = manager())
        send(used->sendCustomRequest(request, "MOVE"));
}

// Depth 0 asks about the resource itself, 1 also about its direct children.
void CHTTPImpl::propfind(CPropfindQuery content, int depth)
{
    KX_ASSERT(depth == 0 || depth == 1);
    QNetworkRequest request = prepare(QStringLiteral("PROPFIND"));
    request.setRawHeader("Depth", QByteArray::number(depth));
    switch (content) {
    case ePropfindDisplayName: m_UploadBytes = QByteArray(kPropfindDisplayName); break;
    case ePropfindEntityTags: m_UploadBytes = QByteArray(kPropfindEntityTags); break;
    default: m_UploadBytes = QByteArray(kPropfindAll); break;
    }
    // The library reads the query from this buffer while the request runs, so bytes and buffer are
    // members and not locals. prepare closed the buffer, without which setBuffer would be refused.
    m_UploadBuffer.setBuffer(&m_UploadBytes);
    m_UploadBuffer.open(QIODevice::ReadOnly);
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    if (QNetworkAccessManager* used = manager())
        send(used->sendCustomRequest(request, "PROPFIND", &m_UploadBuffer));
}

void CHTTPImpl::del()
{
    QNetworkRequest request = prepare(QStringLiteral("DELETE"));
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    if (QNetworkAccessManager* used = manager())
        send(used->deleteResource(request));
}

// The URL must end with a slash, the form of a folder. The check comes before prepare: for another
// URL nothing is sent, the last results stay and no requestFinished follows.
void CHTTPImpl::mkcol()
{
    const bool folder = m_RequestURL.getUrl().path().endsWith(QLatin1Char('/'));
    KX_ASSERT(folder);
    if (!folder)
        return;
    QNetworkRequest request = prepare(QStringLiteral("MKCOL"));
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    if (QNetworkAccessManager* used = manager())
        send(used->sendCustomRequest(request, "MKCOL"));
}

// Finds the session for the request URL in m_Sessions and lets it add its headers.
// onRequestFinished gives the reply to the session found in the same way, so the URL must not
// change in between.
void CHTTPImpl::addSessionHeaders(QNetworkRequest& request, bool sessionRequired)
{
    CKX2Session::getSession(m_Sessions, m_RequestURL)->process(request, sessionRequired);
}

void CHTTPImpl::hostServerPost(const QByteArray& content, bool sessionRequired)
{
    KX_ASSERT(!content.isEmpty());
    QNetworkRequest request = prepare(QStringLiteral("POST"));
    request.setRawHeader("Content-Type", "application/octet-stream");
    addSessionHeaders(request, sessionRequired);
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    if (QNetworkAccessManager* used = manager())
        send(used->post(request, content));
}

void CHTTPImpl::hostServerGet()
{
    hostServerGet(CDownloadRange());
}

// The range goes into the engine's URL, where it stays after the request, and into two headers as
// well. The URL must be changed before prepare, which reads it. Unlike get, zeros are sent as they
// are and no Range header is used.
void CHTTPImpl::hostServerGet(CDownloadRange range)
{
    m_RequestURL.setSeekPos(range.m_SeekPos);
    m_RequestURL.setMaximumLength(range.m_BlockSize);
    QNetworkRequest request = prepare(QStringLiteral("GET"));
    request.setUrl(m_RequestURL.getUrl());
    request.setRawHeader("Seek-Pos", QByteArray::number(range.m_SeekPos));
    request.setRawHeader("Maximum-Length", QByteArray::number(range.m_BlockSize));
    request.setRawHeader("Redirect", "T");
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    if (QNetworkAccessManager* used = manager())
        send(used->get(request));
}

// specialBlobSeekPos selects the place: above 0 it goes into URL and header, -1 sends "EOF" to
// append, and 0 sends no position. removeSeekPos matters because an earlier request on this engine
// may have left a position in the URL.
void CHTTPImpl::hostServerPut(const QByteArray& content, const QByteArray& hash, qlonglong specialBlobSeekPos)
{
    KX_ASSERT(!content.isEmpty());
    if (specialBlobSeekPos > 0)
        m_RequestURL.setSeekPos(specialBlobSeekPos);
    else
        m_RequestURL.removeSeekPos();
    QNetworkRequest request = prepare(QStringLiteral("PUT"));
    request.setUrl(m_RequestURL.getUrl());
    if (!hash.isEmpty())
        request.setRawHeader("P1MD5Check", hash.toHex().toLower());
    if (specialBlobSeekPos > 0)
        request.setRawHeader("Seek-Pos", QByteArray::number(specialBlobSeekPos));
    else if (specialBlobSeekPos == -1)
        request.setRawHeader("Seek-Pos", "EOF");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, content.size());
    addSessionHeaders(request);
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    QNetworkAccessManager* used = manager();
    if (!used)
        return;
    // Content for any place but the end goes the plain way, where the library may keep the bytes
    // and send them again by itself.
    if (specialBlobSeekPos != -1) {
        send(used->put(request, content));
        return;
    }
    // An append goes out once: sent again by the network library after a
    // dropped connection, its first copy could stand in the log already.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    // The library does not take ownership of an upload device. Without a reply the body is deleted
    // at once; otherwise it becomes a child of the reply and lives as long as the reply may read
    // it.
    auto* body = new COneShotUploadDevice(content);
    QNetworkReply* reply = used->put(request, body);
    if (!reply) {
        delete body;
        return;
    }
    body->setParent(reply);
    send(reply);
}

// Takes the same positions as the overload for a byte array, but reads the content from the
// device's current position while the request runs. The device must stay open and alive until
// requestFinished.
void CHTTPImpl::hostServerPut(QIODevice* device, const QByteArray& hash, qlonglong specialBlobSeekPos)
{
    KX_ASSERT(device);
    if (!device)
        return;
    KX_ASSERT(device->isOpen());
    if (specialBlobSeekPos > 0)
        m_RequestURL.setSeekPos(specialBlobSeekPos);
    else
        m_RequestURL.removeSeekPos();
    QNetworkRequest request = prepare(QStringLiteral("PUT"));
    request.setUrl(m_RequestURL.getUrl());
    if (!hash.isEmpty())
        request.setRawHeader("P1MD5Check", hash.toHex().toLower());
    if (specialBlobSeekPos > 0)
        request.setRawHeader("Seek-Pos", QByteArray::number(specialBlobSeekPos));
    else if (specialBlobSeekPos == -1)
        request.setRawHeader("Seek-Pos", "EOF");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, device->size() - device->pos());
    addSessionHeaders(request);
    m_Buffer.open(QIODevice::ReadWrite);
    m_DownloadBuffer = &m_Buffer;
    if (QNetworkAccessManager* used = manager())
        send(used->put(request, device));
}

// Ends the running request, if there is one; without one it does nothing. For a reply, finish can
// run inside this call, so the owner's requestFinished slot may be entered before abort returns.
void CHTTPImpl::abort()
{
    if (m_DirectUsed && m_Direct && m_Direct->isRunning()) {
        LOG_DEBUG << "aborted" << this;
        m_Direct->abort();
        return;
    }
    if (m_Reply && !m_Reply->isFinished()) {
        LOG_DEBUG << "aborted" << this;
        cancelReply();
    }
}

// Until the head of a good answer is here, the network thread may have
// queued the reply's own failure for this thread already (an HTTP error, a
// refused connection): an abort of the reply would then report a second end
// ("this method must only be called once"). Such a reply is let go instead:
// deleting it ends its request on the network thread and drops what it
// queued, and the request ends here as an abort ends it, with what it had
// (its status, an error it reported). A good answer under way fails only
// by the abort: it is aborted.
void CHTTPImpl::cancelReply()
{
    if (!m_Reply || m_Reply->isFinished())
        return;
    // The status is read while the reply still counts as the source; once m_Canceled is set, the
    // saved copies take over.
    const int status = getHttpStatusCode();
    if (m_Reply->error() == QNetworkReply::NoError && status >= 200 && status < 400) {
        m_Reply->abort();
        return;
    }
    m_Canceled = true;
    // An error the reply already reported is kept as the real cause: a 404 cancelled while its
    // page arrives stays a 404. Without one the end counts as cancelled.
    m_CanceledError = m_Reply->error() != QNetworkReply::NoError ? m_Reply->error()
                                                                 : QNetworkReply::OperationCanceledError;
    m_CanceledText = m_Reply->errorString();
    m_CanceledStatus = status;
    // Disconnected before the deletion, so that neither its finished nor its destroyed signal ends
    // the request a second time; finish is called here instead.
    m_Reply->disconnect(this);
    m_Reply->deleteLater();
    finish();
}

// ---- Progress, body and end

void CHTTPImpl::onTimeout()
{
    // Set before cancelReply, because finish and the owner's slot run inside that call and read
    // it: it turns a cancelled result into TimeoutError.
    m_TimedOut = true;
    cancelReply();
}

// Each progress restarts the timer, so from then on it limits the silence between two pieces and
// not the whole transfer.
void CHTTPImpl::onDownloadProgress(qlonglong bytes, qlonglong total)
{
    m_Timeout.setInterval(m_ProgressTimeout > 0 ? m_ProgressTimeout : getTimeout(1));
    m_Timeout.start();
    // The library gives -1 when it knows no length; the headers may still tell one, and 0 is
    // reported if they do not.
    if (total < 0)
        total = getTotalLength();
    // The bytes of an error page are no progress of the download, so 0 of 1 is reported for them.
    const int status = getHttpStatusCode();
    if (status >= 200 && status <= 299)
        emit downloadProgress(bytes, total);
    else
        emit downloadProgress(0, 1);
}

void CHTTPImpl::onUploadProgress(qlonglong bytes, qlonglong total)
{
    m_Timeout.setInterval(m_ProgressTimeout > 0 ? m_ProgressTimeout : getTimeout(1));
    m_Timeout.start();
    emit uploadProgress(bytes, total);
}

// The text is stored before the cancelling, since the request may end inside cancelReply and the
// owner then asks for the error. It also stops onRequestFinished from reading more of the answer.
void CHTTPImpl::failOwnBuffer(const QString& text)
{
    m_OwnError = text;
    LOG_WARNING << text << this;
    cancelReply();
}

// Moves what has arrived to the destination. Just the body of a 2xx answer reaches a caller's
// device; an error page goes to the engine's own buffer, where readAll finds it, or is dropped.
void CHTTPImpl::onReadyRead()
{
    KX_ASSERT(m_Reply);
    if (!m_Reply || !m_DownloadBuffer)
        return;
    KX_ASSERT(m_DownloadBuffer->isOpen());
    if (!m_DownloadBuffer->isOpen())
        return;
    const int status = getHttpStatusCode();
    const bool ownBuffer = m_DownloadBuffer == &m_Buffer;
    if (status < 200 || status > 299) {
        if (!ownBuffer) {
            LOG_WARNING << "won't write anything into external buffer" << this << status;
            // The server has nothing in the requested range, so there is nothing to wait for and
            // the request ends here with that status.
            if (status == 416) {
                cancelReply();
                return;
            }
            // Dropped, so that a long error page cannot stall the reply.
            m_Reply->skip(m_Reply->bytesAvailable());
            return;
        }
    }
    if (ownBuffer) {
        // The engine's own buffer holds a bounded body: an answer above it
        // ends the request rather than the memory.
        const qint64 room = kMaxBufferedBody - m_BufferBytes.size();
        // An answer that fills the remaining room exactly still passes; one byte more fails the
        // request.
        if (m_Reply->bytesAvailable() > room) {
            failOwnBuffer(tr("The server's answer is larger than %1 MiB").arg(kMaxBufferedBody / (1024 * 1024)));
            return;
        }
        // Appended without writeToDestination, so m_BytesWritten counts the bytes of good answers
        // alone.
        if (status < 200 || status > 299) {
            m_BufferBytes.append(m_Reply->readAll());
            return;
        }
    }
    if (!ownBuffer) {
        writeAvailableInPieces();
        return;
    }
    const QByteArray data = m_Reply->readAll();
    writeToDestination(data.constData(), data.size());
}

void CHTTPImpl::writeAvailableInPieces()
{
    // Read in pieces of one buffer kept for the engine's life: the
    // destination (a file, a decrypting intake) takes each piece while it is
    // still in the cache, and no memory is allocated per answer.
    if (m_Piece.isEmpty())
        m_Piece.resize(kReadPiece);
    // m_Reply is tested again on each turn because a write can lead to the end of the request;
    // after a failed write the loop is left without touching the reply.
    while (m_Reply && m_Reply->bytesAvailable() > 0) {
        const qint64 n = m_Reply->read(m_Piece.data(), m_Piece.size());
        if (n <= 0 || !writeToDestination(m_Piece.constData(), n))
            return;
    }
}

// False means the request has been failed through failOwnBuffer, and the caller must stop. Of a
// partial write the bytes that did arrive are counted: 1000 of 4096 adds 1000. An error result of
// -1 adds nothing.
bool CHTTPImpl::writeToDestination(const char* data, qint64 length)
{
    const qint64 written = m_DownloadBuffer->write(data, length);
    if (written > 0)
        m_BytesWritten += written;
    if (written < length) {
        // A full disk: the rest of the answer has nowhere to go, and a cut
        // blob must not pass for a complete one.
        LOG_CRITICAL << "error writing to device" << this << length;
        failOwnBuffer(tr("The answer could not be written: %1").arg(m_DownloadBuffer->errorString()));
        return false;
    }
    return true;
}

// Nothing is decided here: the error stays readable on the reply, and finish takes it from there
// once the request has ended.
void CHTTPImpl::onError(QNetworkReply::NetworkError code)
{
    Q_UNUSED(code);
}

// Accepts the connection when the server's certificate is pinned for this host and port. In the
// other case ignoreSslErrors is not called, so the library fails the request itself; the handler
// adds a text that names the reasons and announces the refusal.
void CHTTPImpl::onSSLErrors(const QList<QSslError>& errors)
{
    KX_ASSERT(m_Reply);
    if (!m_Reply)
        return;
    const QUrl& url = m_Reply->url();
    const int port = url.port(defaultPort(url));
    QSslCertificate certificate = m_Reply->sslConfiguration().peerCertificate();
    // The reply may have no peer certificate yet; the first error then supplies the one it is
    // about.
    if (certificate.isNull() && !errors.isEmpty())
        certificate = errors.first().certificate();
    const QByteArray digest = certificate.isNull() ? QByteArray() : certificate.digest(QCryptographicHash::Sha256);
    if (CCertificatePins::instance()->isPinned(url.host(), port, digest)) {
        // The user accepted exactly this certificate for this host and port.
        m_Reply->ignoreSslErrors(errors);
        return;
    }
    QStringList reasons;
    for (const QSslError& error : errors)
        reasons << error.errorString();
    const QString reason = reasons.join(QStringLiteral("; "));
    m_OwnError = tr("The certificate of %1:%2 was refused: %3").arg(url.host()).arg(port).arg(reason);
    LOG_WARNING << "certificate refused" << url.host() << port << reason;
    CCertificatePins::instance()->announceRefusal(url.host(), port, digest, reason);
}

void CHTTPImpl::onRequestFinished()
{
    if (m_Reply) {
        // The session sees the reply first, with its headers and the method, before the engine
        // judges the answer.
        CKX2Session::getSession(m_Sessions, m_RequestURL)->process(m_Reply, m_Method);
        // Whatever is left of an answer to the engine's own buffer.
        if (m_DownloadBuffer == &m_Buffer && m_OwnError.isEmpty() && m_Reply->bytesAvailable() > 0)
            onReadyRead();
        // Must follow the last read, because it compares the number of bytes written with the
        // promised length.
        checkAnswerComplete();
        // The reply stays for the getters, but its later destruction must not count as the loss of
        // a running request.
        m_Reply->disconnect(this);
    }
    finish();
}

void CHTTPImpl::checkAnswerComplete()
{
    // The network library ends an answer whose connection closed before the
    // promised length arrived as if it were whole: a cut blob or block would
    // pass for a complete one. It counts as the broken connection it is, and
    // what arrived before the break stays usable for a resumed request.
    if (!m_DownloadBuffer || !m_OwnError.isEmpty() || m_Reply->error() != QNetworkReply::NoError
        || m_Method == QLatin1String("HEAD"))
        return;
    // Error pages are not counted in m_BytesWritten, and a 204 has no body, so a comparison would
    // mean nothing for them.
    const int status = getHttpStatusCode();
    if (status < 200 || status > 299 || status == 204)
        return;
    const QByteArray encoding = m_Reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return; // the library unpacked it: the length was the packed one's
    if (!m_Reply->rawHeader("Transfer-Encoding").isEmpty())
        return; // chunks: their own ends count, not a length beside them
    bool known = false;
    // With 1000 promised and 600 written the answer is cut short, and getNetworkError reports
    // RemoteHostClosedError. A missing or unreadable length leaves nothing to compare, and the
    // answer stands.
    const qint64 promised = m_Reply->rawHeader("Content-Length").trimmed().toLongLong(&known);
    if (!known || promised < 0 || m_BytesWritten >= promised)
        return;
    m_CutShort = true;
    m_OwnError = tr("The connection ended after %1 of %2 bytes of the answer").arg(m_BytesWritten).arg(promised);
    LOG_WARNING << m_OwnError << this;
}

// The single exit of a request. Further calls return at once because m_Active is already false, so
// requestFinished comes once even if a cancellation and a late signal both lead here.
void CHTTPImpl::finish()
{
    if (!m_Active)
        return;
    // Cleared, like the timer below, before the signal: the owner's slot may start the next
    // request at once, and prepare expects a timer that is not running.
    m_Active = false;
    const int error = getNetworkError();
    // A refused login leaves the manager's caches as they are: flushing them
    // ends the manager's network thread, and with it every other engine's
    // request in flight on this thread, which then hangs until its time-out.
    if (error == QNetworkReply::AuthenticationRequiredError && m_CredentialsOffered && !m_CredentialsRefused)
        LOG_DEBUG << "wrong credentials supplied"; // refused without a second question
    if (error == QNetworkReply::ProxyAuthenticationRequiredError) {
        // The answerer of the manager that sent the refused request.
        QNetworkAccessManager* used = m_Reply ? m_Reply->manager() : manager();
        CProxyCredentials* answerer
            = used ? used->findChild<CProxyCredentials*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (answerer)
            answerer->proxyRefused();
    }
    m_Timeout.stop();
    // An owner that let go of the engine before aborting it (a protocol
    // deleted mid-request) no longer listens: no one hears the end then.
    KX_ASSERT(receivers(SIGNAL(requestFinished(bool))) <= 1);
    // The library uses UnknownContentError for 4xx answers it has no code of its own for, such as
    // 412. These count as answered, not failed, so the owner must look at the HTTP status too. An
    // own error or a cancellation counts as failed whatever the reply says.
    const bool failed = !(error == QNetworkReply::NoError || error == QNetworkReply::UnknownContentError) ||
        !m_OwnError.isEmpty() || m_Canceled;
    emit requestFinished(failed);
}

// Called when the reply or the connected manager is destroyed. During a request this ends it:
// m_Reply is cleared first, so that finish and the getters do not touch the dying object, and
// getNetworkError then gives kNoReply.
void CHTTPImpl::onReplyDestroyed()
{
    // A request of the own client needs no manager.
    if (!m_Active || m_DirectUsed)
        return;
    LOG_WARNING << "deleting active request";
    if (m_Reply)
        m_Reply->disconnect(this);
    m_Reply = nullptr;
    m_LostReply = true;
    finish();
}

// ---- Results

int CHTTPImpl::getNetworkError() const
{
    // The sources are asked in a fixed order: the direct client's answer, a cancelled request, a
    // missing reply, a cut answer, then the reply. m_CutShort must come before the reply's own
    // error, which is NoError in that case.
    if (m_DirectUsed)
        return m_Direct->answer().networkError;
    // A reply let go (cancelReply) keeps the result it ended with.
    if (m_Canceled)
        return m_CanceledError == QNetworkReply::OperationCanceledError && m_TimedOut ? QNetworkReply::TimeoutError
                                                                                      : m_CanceledError;
    if (!m_Reply)
        return CHttpStatus::kNoReply;
    if (m_CutShort)
        return QNetworkReply::RemoteHostClosedError;
    const QNetworkReply::NetworkError error = m_Reply->error();
    // The library knows just that the reply was aborted; m_TimedOut tells a time-out from an abort
    // the owner asked for.
    if (error == QNetworkReply::OperationCanceledError && m_TimedOut)
        return QNetworkReply::TimeoutError;
    return error;
}

int CHTTPImpl::getHttpStatusCode() const
{
    if (m_DirectUsed)
        return m_Direct->answer().httpStatus;
    // 0 stands for no HTTP answer, for example after a refused connection; a reply without the
    // attribute gives 0 as well.
    if (!m_Reply)
        return m_Canceled ? m_CanceledStatus : 0;
    return m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

CPhraseText CHTTPImpl::getErrorInfo() const
{
    // The text follows the same order as getNetworkError, with one addition: m_OwnError, the
    // engine's own reason, goes before the library's text. For a request on a manager a time-out
    // goes before both.
    if (m_DirectUsed) {
        const CDirectHttpClient::CAnswer& answer = m_Direct->answer();
        if (!m_OwnError.isEmpty())
            return CPhraseText(0, m_OwnError);
        if (answer.networkError == QNetworkReply::TimeoutError)
            return CPhraseText(kTimeoutPhrase);
        if (answer.networkError == QNetworkReply::NoError)
            return CPhraseText();
        return CPhraseText(0, sanitizeErrorText(answer.errorText));
    }
    if (m_TimedOut && (m_Reply || m_Canceled))
        return CPhraseText(kTimeoutPhrase);
    if (m_Canceled) {
        if (!m_OwnError.isEmpty())
            return CPhraseText(0, m_OwnError);
        return CPhraseText(0, m_CanceledError == QNetworkReply::OperationCanceledError
                                  ? tr("The request was cancelled")
                                  : sanitizeErrorText(m_CanceledText));
    }
    // Neither a reply nor a cancellation: no request was sent, or its reply was destroyed while it
    // ran.
    if (!m_Reply)
        return CPhraseText(kNoReplyPhrase);
    if (!m_OwnError.isEmpty())
        return CPhraseText(0, m_OwnError);
    if (m_Reply->error() == QNetworkReply::NoError)
        return CPhraseText();
    return CPhraseText(0, sanitizeErrorText(m_Reply->errorString()));
}

CHTTPImpl::CStatus CHTTPImpl::getStatus() const
{
    return CStatus(getNetworkError(), getHttpStatusCode(), m_Method, getErrorText());
}

// Gives the body from its start, whichever buffer took it, and can be called again with the same
// result. After a time-out it gives nothing, so a partial answer is not taken for a whole one. A
// caller's device is read up to kMaxBufferedBody bytes and its position is moved.
QByteArray CHTTPImpl::readAll()
{
    if (m_DownloadBuffer)
        m_DownloadBuffer->seek(0);
    if (m_TimedOut)
        return QByteArray();
    // No buffer was set, as after head. What the reply holds is moved into the engine's buffer,
    // since reading it from the reply works just once.
    if (!m_DownloadBuffer) {
        if (!m_Reply || m_DirectUsed)
            return QByteArray();
        m_Buffer.close();
        m_BufferBytes = m_Reply->read(kMaxBufferedBody);
        m_Buffer.setBuffer(&m_BufferBytes);
        m_Buffer.open(QIODevice::ReadWrite);
        m_DownloadBuffer = &m_Buffer;
    }
    if (m_DownloadBuffer == &m_Buffer)
        return m_BufferBytes;
    m_DownloadBuffer->seek(0);
    return m_DownloadBuffer->read(kMaxBufferedBody);
}

QByteArray CHTTPImpl::rawHeaderBytes(const QByteArray& name) const
{
    // Header names are compared without regard to case. Two headers with the values "a" and "b"
    // give "a, b"; the flag, not the text so far, decides on the separator, so an empty first
    // value still counts.
    if (m_DirectUsed) {
        // As the network library gives them: repeated headers joined.
        QByteArray joined;
        bool any = false;
        const QByteArray lower = name.toLower();
        for (const auto& header : m_Direct->answer().headers) {
            if (header.first.toLower() != lower)
                continue;
            if (any)
                joined += ", ";
            joined += header.second;
            any = true;
        }
        return joined;
    }
    return m_Reply ? m_Reply->rawHeader(name) : QByteArray();
}

QString CHTTPImpl::getRawHeader(const QByteArray& name) const
{
    return QString::fromUtf8(rawHeaderBytes(name));
}

// An invalid QVariant means that there is no content type, on both ways alike.
QVariant CHTTPImpl::getContentTypeHeader() const
{
    if (m_DirectUsed) {
        const QByteArray type = m_Direct->answer().contentType;
        return type.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(type));
    }
    return m_Reply ? m_Reply->header(QNetworkRequest::ContentTypeHeader) : QVariant();
}

// The target may be relative, as the server sent it; followRedirectTo resolves it. The direct
// answer is read just for a 3xx status, since a Location header can also come with other answers.
QVariant CHTTPImpl::getRedirectionTarget() const
{
    if (m_DirectUsed) {
        const CDirectHttpClient::CAnswer& answer = m_Direct->answer();
        if (answer.httpStatus < 300 || answer.httpStatus > 399 || answer.location.isEmpty())
            return QVariant();
        return QUrl::fromEncoded(answer.location);
    }
    return m_Reply ? m_Reply->attribute(QNetworkRequest::RedirectionTargetAttribute) : QVariant();
}

// The full size of the resource, not of the part received. "bytes 0-99/1000" in Content-Range
// gives 1000, while the Content-Length beside it would be 100; so it is asked first. A "*" after
// the slash counts as found and leads to unknown, without a look at the other headers. As 0 is
// also a real length, ok tells the two apart.
qint64 CHTTPImpl::getTotalLength(bool* ok) const
{
    if (ok)
        *ok = false;
    if (!m_Reply && !m_DirectUsed)
        return 0;
    QByteArray text;
    const QByteArray range = rawHeaderBytes("Content-Range");
    const int slash = range.indexOf('/');
    if (slash >= 0 && !range.mid(slash + 1).isEmpty())
        text = range.mid(slash + 1);
    if (text.isEmpty())
        text = rawHeaderBytes("P1Length");
    if (text.isEmpty())
        text = rawHeaderBytes("Content-Length");
    qint64 value = 0;
    // A negative, "*" or otherwise non-numeric total is unknown.
    if (!parseLength(text, value))
        return 0;
    if (ok)
        *ok = true;
    return value;
}

bool CHTTPImpl::hasValidSession() const
{
    return CKX2Session::findSession(m_Sessions, m_RequestURL).isLive();
}

bool CHTTPImpl::followRedirect(bool checkPath)
{
    return followRedirectTo(getRedirectionTarget(), checkPath);
}

// Points the engine at the target but sends nothing: after true the caller starts the request
// again. After false, URL and credentials are unchanged.
bool CHTTPImpl::followRedirectTo(const QVariant& target, bool checkPath)
{
    if (!target.canConvert<QUrl>() || target.toUrl().isEmpty())
        return false;
    QUrl url = target.toUrl();
    if (!url.isValid()) {
        LOG_WARNING << "invalid redirect url" << url.toString(QUrl::RemoveUserInfo);
        return false;
    }
    const QUrl current = m_RequestURL.getUrl();
    if (url.isRelative())
        url = current.resolved(url);
    // Going on without encryption would expose the request, its login included, so the step from
    // https to another scheme is refused. This must follow the resolving, because a relative
    // target has no scheme of its own.
    if (current.scheme() == QLatin1String("https") && url.scheme() != QLatin1String("https")) {
        LOG_WARNING << "redirect from https to" << url.scheme() << "refused";
        return false;
    }
    if (checkPath) {
        const CTransferPath from(current.path(QUrl::FullyDecoded));
        const CTransferPath to(url.path(QUrl::FullyDecoded));
        // Refused when the two paths differ in size and in their last element, as with a redirect
        // to some login page. Paths of equal size pass even if the last elements differ, and so
        // does an empty path.
        if (from.size() != to.size() && from.size() > 0 && to.size() > 0 && from.last() != to.last()) {
            LOG_WARNING << "invalid incompatible url" << url.toString(QUrl::RemoveUserInfo);
            return false;
        }
    }
    const bool sameOrigin = url.scheme() == current.scheme() && url.host() == current.host() &&
        url.port(defaultPort(url)) == current.port(defaultPort(current));
    if (!sameOrigin) {
        // Another server gets neither the credentials nor the user information.
        url.setUserInfo(QString());
        m_Credentials = QAuthenticator();
        m_CredentialsOffered = false;
    }
    CTransferUrl redirected(url);
    // The new URL is built from a plain QUrl, so the type is carried over; putDirect, for one,
    // decides by it.
    redirected.setType(m_RequestURL.getType());
    m_RequestURL = redirected;
    LOG_TRACE << "redirected to" << url.toString(QUrl::RemoveUserInfo);
    return true;
}

void CHTTPImpl::onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator)
{
    KX_ASSERT(reply && authenticator);
    // The manager can serve other engines too, and its signal reaches each of them; the question
    // is answered by the engine whose reply it concerns.
    if (!reply || !authenticator || reply != m_Reply)
        return;
    if (m_Credentials.user().isEmpty() && m_Credentials.password().isEmpty()) {
        LOG_DEBUG << "no credentials supplied";
        // The refusal is on its way from the network thread as well.
        cancelReply();
        return;
    }
    // One answer per request: a second question means the server refused them.
    if (m_CredentialsOffered) {
        LOG_DEBUG << "wrong credentials supplied";
        // The authenticator is left unchanged, which makes the library end the request with
        // AuthenticationRequiredError. The flag keeps finish from logging the same refusal again.
        m_CredentialsRefused = true;
        return;
    }
    authenticator->setUser(m_Credentials.user());
    authenticator->setPassword(m_Credentials.password());
    m_CredentialsOffered = true;
}
