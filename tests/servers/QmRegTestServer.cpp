/*
 * Plays a registration server inside a test, and a hosting service too when asked, so that clients
 * can run against scripted answers. handle() takes a request from the HTTP routes, decrypts it if
 * it is armoured, records it, learns the keys it brings, lets answer() build an XML reply, and
 * then encrypts or deliberately spoils that reply. A test prepares accounts, queues, parcels,
 * fixed replies and faults beforehand and reads back what arrived afterwards. Both sides share
 * their state under m_Mutex: the setters and the getters of recorded state lock it themselves,
 * while account() and the answer builders rely on handle() or another caller holding it. start()
 * must succeed before requests come in, because it creates the key store they are decrypted with.
 */
#include "QmRegTestServer.h"

#include <QDomElement>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include "CXMLReader.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "cryptography/CSAsymKey.h"
#include "cryptography/CSBaseKey.h"
#include "cryptography/XRGMCache.h"
#include "cryptography/XRGMStore.h"

namespace {

// Name of an extra key pair made in start(). The eForeignKey fault encrypts replies for it, so a
// client that holds just its own key gets a well-formed armoured body it cannot open.
const char kRegTestForeignKey[] = "foreign::key";

// The value is inserted as it is, so callers escape free text with regTestEscaped() or encode it
// as base64 first.
QByteArray regTestDocument(const QByteArray& inner)
{
    return "<?xml version='1.0' encoding='UTF-8' ?><quillmere>" + inner + "</quillmere>";
}

QByteArray regTestElement(const char* tag, const QByteArray& value)
{
    return QByteArray("<") + tag + '>' + value + "</" + tag + '>';
}

QByteArray regTestEscaped(const QString& text)
{
    QString escaped = text;
    // The ampersand has to be replaced first, otherwise the one in a freshly written "&lt;" would
    // be escaped again. "a<b&c" becomes "a&lt;b&amp;c".
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return escaped.toUtf8();
}

// Every text between open and close tags of the name, in order.
QList<QByteArray> regTestAll(const QByteArray& text, const QByteArray& tag)
{
    QList<QByteArray> found;
    // The closing bracket is part of the search text, so a search for "publickey" does not hit
    // "publickey2". A tag written with attributes is not matched either.
    const QByteArray open = '<' + tag + '>';
    const QByteArray close = "</" + tag + '>';
    int from = 0;
    for (;;) {
        const int start = text.indexOf(open, from);
        if (start < 0)
            break;
        const int end = text.indexOf(close, start + open.size());
        // An opening tag without its closing tag ends the search, and what was found up to then is
        // still returned. Callers take value(0), which is an empty array when nothing was found.
        if (end < 0)
            break;
        // The text is cut out as it stands, nested elements included. That lets callers search in
        // two steps, first for "authorization" and then for "deviceid" inside it, without picking
        // up a like-named element elsewhere in the request.
        found.append(text.mid(start + open.size(), end - start - open.size()));
        from = end + close.size();
    }
    return found;
}

// Makes a DH and an RSA key under one name and, where the caller passes a pointer, hands back the
// two exported public blocks. Either pointer may be null. The DH size is fixed at 256, while
// rsaBits comes from the caller.
bool regTestMakeKey(XRGMStore& store, const QByteArray& name, int rsaBits, QByteArray* key1, QByteArray* key2)
{
    if (!store.generateKey(CSAsymKey::KindDH, 256, name.constData())
        || !store.generateKey(CSAsymKey::KindRSA, rsaBits, name.constData()))
        return false;
    CSVarchar first;
    CSVarchar second;
    if (!store.exportPublicKeyBlocks(name.constData(), &first, second))
        return false;
    if (key1)
        *key1 = QByteArray(first.chars(), int(first.length()));
    if (key2)
        *key2 = QByteArray(second.chars(), int(second.length()));
    return true;
}

} // namespace

QmRegTestServer::QmRegTestServer(const QString& name, bool hostingService, bool tls)
    : m_Name(name)
    , m_HostingService(hostingService)
    , m_Http(tls ? QmTestHttpServer::eTls : QmTestHttpServer::eTcp)
{
    // Long enough for an unanswered request to outlive any client time-out.
    m_Http.setTimeouts(600000, 600000);
    // The handler captures this, so the HTTP server must not call it once the object is gone; the
    // destructor stops the server for that reason.
    const QmTestHttpServer::Handler handler = [this](QHttpRequest* request, QHttpResponse* response) { handle(request, response); };
    m_Http.route(QStringLiteral("/reg/"), handler);
    m_Http.route(QStringLiteral("/ping/"), handler);
    // The web pages need no accounts or keys, so a static function answers them. These requests do
    // not pass through handle() and therefore are neither recorded nor hit by faults or the
    // out-of-service state.
    m_Http.route(QStringLiteral("/web/"), &QmRegTestServer::answerWebPage);
    // Just a hosting service listens on these two further routes. Requests arriving there that are
    // not for a key page or below /reg/ or /ping/ end up in hostingAnswer().
    if (m_HostingService) {
        m_Http.route(QStringLiteral("/zorp/p1_as/p1a/"), handler);
        m_Http.route(QStringLiteral("/"), handler);
    }
}

QmRegTestServer::~QmRegTestServer()
{
    // Stopping here, in the body, happens before the members are destroyed, so the route handlers
    // do not find a half-destroyed object.
    stop();
}

// Creates a fresh key store in a temporary folder, fills it and starts listening last, so that no
// request meets a store without keys. A second start makes new keys, while accounts, queues and
// recorded requests stay as they were. False means that the store, a key or the HTTP server could
// not be set up.
bool QmRegTestServer::start(int rsaBits)
{
    m_Folder = std::make_unique<QTemporaryDir>();
    m_Keys = std::make_unique<XRGMCache>();
    m_Keys->setFilePath(CPath(m_Folder->filePath(QStringLiteral("XRGM.Keys"))));
    XRGMStore store(m_Keys.get());
    if (!store.initialize())
        return false;
    // The two public blocks of this key are kept because the serverkey.htm page outside /zorp/
    // hands them out.
    if (!regTestMakeKey(store, keyName().toUtf8(), rsaBits, &m_PublicKey1, &m_PublicKey2))
        return false;
    // The hosting service has its own key under the plain server name. Its public blocks are not
    // kept here; answer() exports them when the /zorp/ key page is asked for.
    if (m_HostingService && !regTestMakeKey(store, m_Name.toUtf8(), rsaBits, nullptr, nullptr))
        return false;
    if (!regTestMakeKey(store, kRegTestForeignKey, 1024, nullptr, nullptr))
        return false;
    return m_Http.start();
}

void QmRegTestServer::stop()
{
    m_Http.stop();
}

void QmRegTestServer::answerWebPage(QHttpRequest* request, QHttpResponse* response)
{
    static const struct
    {
        const char* page;
        const char* title;
        const char* text;
        const char* form;
    } tbl_webPages[] = {
        {"help", "Quillmere Help", "Questions and answers about Spaces, members, versions and the trash.",
         "<ul><li>Sharing a Space with a colleague</li><li>Going back to an earlier version</li>"
         "<li>Restoring a file from the trash</li></ul>"},
        {"register", "Create your Quillmere account", "Choose a user name and a password, and tell us your e-mail address.",
         "<form method=\"post\"><p><label>User name <input name=\"username\"></label></p>"
         "<p><label>E-mail address <input name=\"email\"></label></p>"
         "<p><label>Password <input type=\"password\" name=\"password\"></label></p>"
         "<p><button type=\"submit\">Create account</button></p></form>"},
        {"lostpassword", "Forgot your password?", "We send a link to set a new one to your e-mail address.",
         "<form method=\"post\"><p><label>E-mail address <input name=\"email\"></label></p>"
         "<p><button type=\"submit\">Send link</button></p></form>"},
    };
    // The page is picked by the "page" query item, compared exactly and with case. Without that
    // item the string is empty, matches no entry and leads to the 404 below.
    const QString page = QUrlQuery(request->url()).queryItemValue(QStringLiteral("page"));
    for (const auto& entry : tbl_webPages) {
        if (page != QLatin1String(entry.page))
            continue;
        const QByteArray body = QByteArray("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + entry.title
            + "</title><style>body { font-family: sans-serif; margin: 24px; color: #1d2733; }"
              " h1 { color: #2f6fb0; font-size: 22px; } input { width: 100%; }</style></head><body><h1>"
            + entry.title + "</h1><p>" + entry.text + "</p>" + entry.form + "</body></html>";
        QmTestHttpServer::reply(response, 200, body, QStringLiteral("text/html; charset=utf-8"));
        return;
    }
    QmTestHttpServer::reply(response, 404, "<html><body>no such page</body></html>", QStringLiteral("text/html"));
}

QByteArray QmRegTestServer::listGroup() const
{
    // Builds a group in ini style: the server name in brackets, then one line for each of the two
    // addresses. The text ends with a newline, so several groups can be joined directly.
    return "[" + m_Name.toUtf8() + "]\nreg-server-url=" + serviceUrl().toUtf8() + "\nping-url=" + pingUrl().toUtf8()
        + "\n";
}

// Finds the account under the lower-case name or creates it on first use, so a lookup that must
// not create one has to ask m_Accounts itself. It takes no lock; the caller holds m_Mutex.
QmRegTestServer::Account& QmRegTestServer::account(const QString& userName)
{
    Account& found = m_Accounts[userName.toLower()];
    // The latest spelling wins: after "anna" and then "Anna" there is one account, shown as
    // "Anna".
    found.userName = userName;
    // User ID 0 marks an account that was just created. It gets the next number here and keeps it
    // from then on.
    if (found.userId == 0)
        found.userId = m_NextUserId++;
    return found;
}

void QmRegTestServer::addAccount(const QString& userName, const QString& email)
{
    QMutexLocker locker(&m_Mutex);
    account(userName).email = email;
}

void QmRegTestServer::setAccountPassword(const QString& userName, const QString& md5Password)
{
    QMutexLocker locker(&m_Mutex);
    account(userName).md5Password = md5Password;
}

void QmRegTestServer::setAccountHome(const QString& userName, const QString& regServerName)
{
    // Once a home is set, connectAnswer() turns this user away with status -13 and the name of
    // that server, before it looks at the password.
    QMutexLocker locker(&m_Mutex);
    account(userName).home = regServerName;
}

// Answers a login. The checks run in a fixed order that decides which status a client sees: -2 for
// an unknown user, -13 for one at home on another server, -3 for a wrong password, and 0 with a
// new device ID otherwise. The caller holds m_Mutex.
QByteArray QmRegTestServer::connectAnswer(const QByteArray& plain)
{
    const QString user = QString::fromUtf8(regTestAll(plain, "username").value(0));
    if (!m_Accounts.contains(user.toLower()))
        return regTestDocument("<status>-2</status>");
    // Passing the stored spelling keeps account() from overwriting it with the one typed at login.
    // The check above makes sure that no account is created here.
    Account& found = account(m_Accounts.value(user.toLower()).userName);
    if (!found.home.isEmpty())
        return regTestDocument("<status>-13</status>" + regTestElement("servername", regTestEscaped(found.home)));
    const QString md5 = QString::fromUtf8(regTestAll(plain, "md5password").value(0));
    // An account without a stored password accepts whatever is given. The hash is compared without
    // regard to case, since hex digits may come in either.
    if (!found.md5Password.isEmpty() && md5.compare(found.md5Password, Qt::CaseInsensitive) != 0)
        return regTestDocument("<status>-3</status>");
    // Each successful login counts as a new device, so a user who connects twice owns two device
    // IDs. Their order in the list matters to the "send" and "getdeviceid" commands.
    const quint64 device = m_NextDeviceId++;
    found.devices.append(device);
    return regTestDocument("<status>0</status>" + regTestElement("userid", QByteArray::number(found.userId))
                           + regTestElement("deviceid", QByteArray::number(device))
                           + regTestElement("authenticationcode", "auth-" + regTestEscaped(found.userName))
                           + regTestElement("shadowkey", "shadow-" + regTestEscaped(found.userName)));
}

void QmRegTestServer::addDevice(const QString& userName, quint64 deviceId, const QByteArray& key1,
                                const QByteArray& key2)
{
    QMutexLocker locker(&m_Mutex);
    account(userName).devices.append(deviceId);
    // A device added with two empty keys gets no entry at all, so "getkey" answers "no such
    // device" for it instead of sending empty blocks.
    if (!key1.isEmpty() || !key2.isEmpty())
        m_DeviceKeys.insert(deviceId, qMakePair(key1, key2));
}

QList<QmRegTestServer::Message> QmRegTestServer::queue(quint64 deviceId) const
{
    QMutexLocker locker(&m_Mutex);
    // Returns a copy, which the test can go through while requests keep changing the queue. Queue
    // 0 collects the "sendsf" messages, and a device without messages gives an empty list.
    return m_Queues.value(deviceId);
}

void QmRegTestServer::setUserRepository(const QString& userName, const QByteArray& bytes)
{
    QMutexLocker locker(&m_Mutex);
    m_UserRepositories.insert(userName.toLower(), bytes);
}

int QmRegTestServer::devicesWithKeys(const QString& userName) const
{
    QMutexLocker locker(&m_Mutex);
    int count = 0;
    // An unknown user yields a default account without devices and so a count of 0. A device
    // counts when its first block is there; the second may be empty.
    for (const quint64 device : m_Accounts.value(userName.toLower()).devices)
        count += m_DeviceKeys.value(device).first.isEmpty() ? 0 : 1;
    return count;
}

QPair<QByteArray, QByteArray> QmRegTestServer::deviceKeys(quint64 deviceId) const
{
    QMutexLocker locker(&m_Mutex);
    return m_DeviceKeys.value(deviceId);
}

// Stores the public keys an encrypted /reg/ request brings for its own device, so that "getkey"
// can hand them to others. It returns without a change if the device belongs to no account or the
// password does not fit. The caller holds m_Mutex.
void QmRegTestServer::rememberDeviceKeys(const QByteArray& plain)
{
    // Other users' devices encrypt invitations with these keys: only a
    // device that proved its account's password registers keys, and only
    // keys made for that very device.
    constexpr int kMaxKeyBlock = 64 * 1024;
    const QByteArray authorization = regTestAll(plain, "authorization").value(0);
    const quint64 device = regTestAll(authorization, "deviceid").value(0).toULongLong();
    if (device == 0)
        return;
    const Account* owner = nullptr;
    for (const Account& candidate : qAsConst(m_Accounts)) {
        if (candidate.devices.contains(device))
            owner = &candidate;
    }
    const QString md5 = QString::fromUtf8(regTestAll(authorization, "md5password").value(0));
    // The request must name a password hash even when the account has none stored. In that case a
    // non-empty value is enough; otherwise it has to match.
    if (!owner || md5.isEmpty()
        || (!owner->md5Password.isEmpty() && md5.compare(owner->md5Password, Qt::CaseInsensitive) != 0))
        return;
    // The name a key must carry is built from the device ID and the server name: for device 5 on a
    // server called "Reg" it is "5::Reg". A key made for another device or server is skipped.
    const QByteArray expected = QByteArray::number(device) + "::" + m_Name.toUtf8();
    QByteArray blocks[2];
    const char* const tags[2] = {"publickey", "publickey2"};
    // Each block is checked on its own. An empty, oversized, unreadable or wrongly named one
    // leaves its slot empty and does not spoil the other.
    for (int i = 0; i < 2; ++i) {
        const QByteArray block = regTestAll(plain, tags[i]).value(0);
        if (block.isEmpty() || block.size() > kMaxKeyBlock)
            continue;
        CSAsymKey key;
        if (key.load(m_Keys->storePassPhrase(), block.constData(), true, CSBaseKey::defaultPassPhrase())
            && QByteArray(key.deviceName()) == expected)
            blocks[i] = block;
    }
    // The first block is the one a sender cannot do without.
    if (!blocks[0].isEmpty())
        m_DeviceKeys.insert(device, qMakePair(blocks[0], blocks[1]));
}

QList<QmRegTestServer::Email> QmRegTestServer::emails() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Emails;
}

void QmRegTestServer::setAccountServer(const QString& userName, const QString& regServerName)
{
    QMutexLocker locker(&m_Mutex);
    account(userName).server = regServerName;
}

// Arms a fault for the next count requests that handle() records; requests turned away while out
// of service do not use it up. The delay matters to eSlow alone. A new call replaces the fault,
// the count and the delay.
void QmRegTestServer::setFault(EFault fault, int count, int delayMs)
{
    QMutexLocker locker(&m_Mutex);
    m_Fault = fault;
    m_FaultCount = count;
    m_FaultDelayMs = delayMs;
}

void QmRegTestServer::setPrimaryCode(const QString& command, int code, int count)
{
    QMutexLocker locker(&m_Mutex);
    // The code is sent for the next count requests with this command. An empty command name stands
    // for any command and is tried after the exact one.
    m_PrimaryCodes.insert(command, qMakePair(code, count));
}

void QmRegTestServer::addProvider(const QString& code, const QString& distributor, const QString& clientSettings)
{
    QMutexLocker locker(&m_Mutex);
    // The code is stored in lower case because "prelogin" lowers the one it receives before
    // looking it up.
    m_Providers.insert(code.toLower(), qMakePair(distributor, clientSettings));
}

void QmRegTestServer::addAuthToken(const QString& token, const QString& userName)
{
    QMutexLocker locker(&m_Mutex);
    m_AuthTokens.insert(token, userName);
}

void QmRegTestServer::setReply(const QString& command, const QByteArray& inner)
{
    QMutexLocker locker(&m_Mutex);
    // Empty content takes the fixed reply away, and the command is then answered by the normal
    // code again. A fixed reply stays until that happens; it is not used up.
    if (inner.isEmpty())
        m_Replies.remove(command);
    else
        m_Replies.insert(command, inner);
}

void QmRegTestServer::queueMessage(quint64 deviceId, const QString& mtype, const QString& text, quint64 origin)
{
    QMutexLocker locker(&m_Mutex);
    Message message;
    // IDs come from one counter for all queues and rise with time. "getMessage" depends on that
    // when it looks for the first ID above the client's last one.
    message.id = m_NextMessageId++;
    message.mtype = mtype;
    message.text = text;
    message.origin = origin;
    m_Queues[deviceId].append(message);
}

void QmRegTestServer::setUserBlob(const QString& globalId, const QString& type, const QByteArray& content)
{
    QMutexLocker locker(&m_Mutex);
    m_Blobs.insert(globalId, qMakePair(type, content));
}

void QmRegTestServer::setPublicData(quint64 userId, quint64 pubMod, const QString& email,
                                    const QByteArray& pubUserData)
{
    QMutexLocker locker(&m_Mutex);
    m_PublicData.insert(userId, PublicData{pubMod, email, pubUserData});
}

QList<QmRegTestServer::Parcel> QmRegTestServer::parcels(quint64 publicKeyId) const
{
    QMutexLocker locker(&m_Mutex);
    // The outer map goes by public key ID, the inner one by "type:globalId". An unknown ID gives
    // an empty list.
    return m_Parcels.value(publicKeyId).values();
}

QList<QmRegTestServer::Parcel> QmRegTestServer::allParcels() const
{
    QMutexLocker locker(&m_Mutex);
    QList<Parcel> all;
    for (const auto& byKey : m_Parcels)
        all += byKey.values();
    return all;
}

void QmRegTestServer::storeParcel(const Parcel& parcel)
{
    QMutexLocker locker(&m_Mutex);
    Parcel stored = parcel;
    // ID 0 asks for a fresh number; another ID is kept as given and does not move the counter.
    if (stored.id == 0)
        stored.id = m_NextParcelId++;
    // A parcel with the same public key ID, type and global ID is replaced, as these three
    // together form its identity.
    m_Parcels[stored.publicKeyId].insert(stored.type + QLatin1Char(':') + stored.globalId, stored);
}

bool QmRegTestServer::repositoryEnabled() const
{
    QMutexLocker locker(&m_Mutex);
    return m_RepositoryEnabled;
}

void QmRegTestServer::setRepositoryEnabled(bool enabled)
{
    QMutexLocker locker(&m_Mutex);
    m_RepositoryEnabled = enabled;
}

QList<QmRegTestServer::Message> QmRegTestServer::parcelChangedMessages() const
{
    QMutexLocker locker(&m_Mutex);
    return m_ParcelChanged;
}

namespace {

// Writes one parcel for a reply. Empty strings and zero numbers are left out, while "found" is
// always written, so a client can tell a stored parcel from a mere echo of its question.
QByteArray regTestParcelXml(const QmRegTestServer::Parcel& parcel, bool found, const QString& action)
{
    QByteArray xml = "<parcel>";
    if (!action.isEmpty())
        xml += regTestElement("action", regTestEscaped(action));
    xml += regTestElement("found", found ? "true" : "false");
    if (parcel.id)
        xml += regTestElement("id", QByteArray::number(parcel.id));
    if (!parcel.type.isEmpty())
        xml += regTestElement("type", regTestEscaped(parcel.type));
    if (!parcel.status.isEmpty())
        xml += regTestElement("status", regTestEscaped(parcel.status));
    if (parcel.publicKeyId)
        xml += regTestElement("publickeyid", QByteArray::number(parcel.publicKeyId));
    if (!parcel.globalId.isEmpty())
        xml += regTestElement("globalid", regTestEscaped(parcel.globalId));
    if (!parcel.content.isEmpty())
        xml += regTestElement("content", regTestEscaped(QString::fromUtf8(parcel.content)));
    return xml + "</parcel>";
}

} // namespace

// Answers "getparcels" and "setparcels" by going through the parcels of the request's list in
// order and adding to one reply list. Text that is not XML gives -1. The caller holds m_Mutex and
// has checked that the repository is enabled.
QByteArray QmRegTestServer::parcelAnswer(const QString& command, const QString& plain)
{
    CXMLReader reader;
    if (!reader.loadInXMLByString(plain))
        return regTestDocument("<intresult>-1</intresult>");
    const QDomElement list = reader.getNode(QStringLiteral("list")).toElement();
    QByteArray reply;
    for (QDomElement element = list.firstChildElement(QStringLiteral("parcel")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("parcel"))) {
        const auto field = [&element](const char* tag) {
            return element.firstChildElement(QLatin1String(tag)).text();
        };
        Parcel asked;
        asked.type = field("type");
        asked.status = field("status");
        asked.publicKeyId = field("publickeyid").toULongLong();
        asked.globalId = field("globalid");
        asked.content = field("content").toUtf8();
        const QString action = field("action");
        if (command == QLatin1String("getparcels")) {
            // The size before the search shows afterwards whether this question added anything,
            // even if earlier questions in the same request did.
            const int wanted = reply.size();
            for (auto byKey = m_Parcels.cbegin(); byKey != m_Parcels.cend(); ++byKey) {
                for (const Parcel& stored : byKey.value()) {
                    bool match = false;
                    // Which fields are filled decides the kind of search. A global ID alone looks
                    // for "user-" parcels under all public keys.
                    if (asked.type.isEmpty() && !asked.globalId.isEmpty())
                        match = stored.globalId == asked.globalId && stored.type.startsWith(QLatin1String("user-"));
                    else if (!asked.type.isEmpty() && !asked.globalId.isEmpty())
                        match = stored.type == asked.type && stored.globalId == asked.globalId
                            && (asked.publicKeyId == 0 || stored.publicKeyId == asked.publicKeyId);
                    else if (!asked.type.isEmpty())
                        match = stored.type == asked.type && stored.publicKeyId == asked.publicKeyId
                            && asked.status.split(QLatin1Char(',')).contains(stored.status.section(QLatin1Char(','), 0, 0));
                    else
                        match = stored.publicKeyId == asked.publicKeyId;
                    if (match)
                        reply += regTestParcelXml(stored, true, QString());
                }
            }
            // Just a question for one definite parcel, with type and global ID, gets a found=false
            // entry. The wider searches simply add nothing.
            if (reply.size() == wanted && !asked.type.isEmpty() && !asked.globalId.isEmpty())
                reply += regTestParcelXml(asked, false, QString());
            continue;
        }
        // setparcels: Space parcels of changes come without their type.
        if (asked.type.isEmpty())
            asked.type = QStringLiteral("space-key");
        // The counter moves on at the private key, so that parcel has to come last of the two. If
        // the next ID is 5, a "user-" parcel followed by "user-private-key" both get 5, and the
        // next user key gets 6.
        if (asked.publicKeyId == 0 && asked.type.startsWith(QLatin1String("user-"))) {
            // A new user key: both user parcels of the request share its ID.
            asked.publicKeyId = m_NextPublicKeyId;
            if (asked.type == QLatin1String("user-private-key"))
                ++m_NextPublicKeyId;
        }
        QMap<QString, Parcel>& store = m_Parcels[asked.publicKeyId];
        const QString key = asked.type + QLatin1Char(':') + asked.globalId;
        // This must be asked before the next line, because store[key] creates an empty entry when
        // there is none.
        const bool found = store.contains(key);
        Parcel& stored = store[key];
        if (action.split(QLatin1Char(',')).contains(QLatin1String("delete"))) {
            // The reply needs a copy, as remove() ends the life of the entry that stored refers
            // to. ID 0 shows that the entry was created a moment ago, and then the question itself
            // is echoed with found=false.
            Parcel gone = stored.id ? stored : asked;
            store.remove(key);
            reply += regTestParcelXml(gone, found, action);
            continue;
        }
        // A parcel not stored yet is taken over whatever the action says. An "insert" over an
        // existing one replaces its fields but keeps its ID, so clients that remember the ID still
        // find it.
        if (!found || action.contains(QLatin1String("insert"))) {
            const quint64 id = found ? stored.id : m_NextParcelId++;
            stored = asked;
            stored.id = id;
        }
        // The two updates are independent and can come in one action such as
        // "update-status,update-content". Fields without their own update keep the stored value.
        if (action.contains(QLatin1String("update-status")))
            stored.status = asked.status;
        if (action.contains(QLatin1String("update-content")))
            stored.content = asked.content;
        Parcel answered = stored;
        // The content is dropped from the copy only, which spares the client its own data back.
        // "found" tells whether the parcel existed before this request.
        answered.content.clear();
        reply += regTestParcelXml(answered, found, action);
    }
    return regTestDocument("<intresult>0</intresult><list>" + reply + "</list>");
}

void QmRegTestServer::setCommandObserver(const std::function<void(const QString& command)>& observer)
{
    // The observer replaces an earlier one. handle() calls it after the state has changed but
    // before the reply goes out.
    QMutexLocker locker(&m_Mutex);
    m_Observer = observer;
}

QList<QmRegTestServer::Request> QmRegTestServer::requests() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Requests;
}

QStringList QmRegTestServer::commands() const
{
    QMutexLocker locker(&m_Mutex);
    QStringList list;
    for (const Request& request : m_Requests)
        list.append(request.command);
    return list;
}

int QmRegTestServer::requestCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Requests.size();
}

void QmRegTestServer::clearRequests()
{
    QMutexLocker locker(&m_Mutex);
    m_Requests.clear();
}

QByteArray QmRegTestServer::encryptFor(const QByteArray& keyName, const QByteArray& plain)
{
    XRGMStore store(m_Keys.get());
    CSVarchar out;
    // Nothing can be sent if the key is unknown or the encryption fails; the empty array then
    // becomes an empty reply body.
    if (!store.encryptMessageFor(plain.constData(), size_t(plain.size()), keyName.constData(),
                                 CSBaseKey::defaultPassPhrase(), out))
        return QByteArray();
    return QByteArray(out.chars(), int(out.length()));
}

// Installs the public keys that belong to the sender of an encrypted request and returns the name
// to encrypt the reply for. The name stays empty when no block can be loaded, and handle() then
// answers in plain text. The caller holds m_Mutex.
QByteArray QmRegTestServer::learnKeys(const QString& plain)
{
    // The keys a request brings are kept under the name they carry; replies
    // to it are armoured for the newest of them.
    const QByteArray bytes = plain.toUtf8();
    QList<QByteArray> blocks = regTestAll(bytes, "publickey") + regTestAll(bytes, "publickey2");
    const QByteArray authorization = regTestAll(bytes, "authorization").value(0);
    const quint64 deviceId = regTestAll(authorization, "deviceid").value(0).toULongLong();
    // A request without keys falls back on the ones stored for its device ID, so a client need not
    // send them every time.
    if (blocks.isEmpty() && deviceId != 0 && m_DeviceKeys.contains(deviceId)) {
        const auto keys = m_DeviceKeys.value(deviceId);
        blocks = {keys.first, keys.second};
    }
    XRGMStore store(m_Keys.get());
    QByteArray name;
    bool removed = false;
    for (const QByteArray& block : qAsConst(blocks)) {
        if (block.isEmpty())
            continue;
        CSAsymKey key;
        if (!key.load(m_Keys->storePassPhrase(), block.constData(), true, CSBaseKey::defaultPassPhrase()))
            continue;
        name = key.deviceName();
        // Old keys of this name are removed once, before the first block goes in. Doing it for the
        // second block too would throw away the first one just installed.
        if (!removed) {
            store.removeKey(name.constData());
            removed = true;
        }
        store.installKey(name.constData(), block.constData());
    }
    return name;
}

void QmRegTestServer::setOutOfService(bool out)
{
    QMutexLocker locker(&m_Mutex);
    m_OutOfService = out;
}

void QmRegTestServer::handle(QHttpRequest* request, QHttpResponse* response)
{
    {
        // Out of service, the server neither reads nor answers a request:
        // every client sees it gone, and nothing of their state changes.
        QMutexLocker locker(&m_Mutex);
        if (m_OutOfService) {
            // This branch returns before the request is recorded, so a test sees no trace of it in
            // requests() or commands().
            response->setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
            QmTestHttpServer::reply(response, 503, "out of service");
            return;
        }
    }
    Request recorded;
    // The path and the raw body are copied so that the record outlives the request object.
    recorded.page = request->path();
    recorded.raw = request->body();
    EFault fault = eNoFault;
    int delay = 0;
    QByteArray reply;
    std::function<void(const QString&)> observer;
    {
        // One lock covers recording, key handling, answering and encryption, so two requests
        // cannot mix their changes and a test sees each request either completely or not at all.
        QMutexLocker locker(&m_Mutex);
        // An armoured body is recognised by its first characters. If it cannot be decrypted, it is
        // still recorded, with empty plain text and no command.
        if (recorded.raw.startsWith("-----BEGIN ")) {
            recorded.encrypted = true;
            XRGMStore store(m_Keys.get());
            CSVarbin plain;
            if (store.decryptMessage(recorded.raw.constData(), CSBaseKey::defaultPassPhrase(), plain))
                recorded.plain = QString::fromUtf8(plain.chars(), int(plain.length()));
        } else {
            recorded.plain = QString::fromUtf8(recorded.raw);
        }
        CXMLReader reader;
        if (reader.loadInXMLByString(recorded.plain))
            recorded.command = reader.getString(QStringLiteral("command"));
        m_Requests.append(recorded);
        // The fault is taken here but applied mostly after the answer is built. A request whose
        // reply is lost or spoiled has therefore still been recorded and has changed the state, as
        // when a real reply gets lost on its way.
        if (m_FaultCount > 0) {
            fault = m_Fault;
            delay = m_FaultDelayMs;
            --m_FaultCount;
        }
        const QByteArray keyName = recorded.encrypted ? learnKeys(recorded.plain) : QByteArray();
        // This runs before answer(), so the command already sees the new keys. Keys that came in
        // plain text or outside /reg/ are not stored for other users.
        if (recorded.encrypted && recorded.page.startsWith(QLatin1String("/reg/")))
            rememberDeviceKeys(recorded.plain.toUtf8());
        bool encrypt = recorded.encrypted && !keyName.isEmpty();
        QByteArray target = keyName;
        // answer() may switch the encryption off, which it does for the key pages. The foreign-key
        // fault comes after it and so wins over that choice.
        reply = answer(recorded, keyName, &encrypt, &target);
        if (fault == eForeignKey) {
            encrypt = true;
            target = kRegTestForeignKey;
        }
        if (encrypt)
            reply = encryptFor(target, reply);
        // The observer is copied under the lock but called after it is released, so it can use the
        // methods of this server that lock m_Mutex, such as setFault() or queueMessage().
        observer = m_Observer;
    }
    if (observer && !recorded.command.isEmpty())
        observer(recorded.command);
    switch (fault) {
    // The response is left open without an answer, so the client has to run into its own time-out.
    case eNoReply: return;
    // The cases that set a new reply work after the encryption, so the spoiled text goes out in
    // plain even to an encrypted request.
    case eEmptyBody: reply.clear(); break;
    case eNonXml: reply = "this is not XML at all"; break;
    case eNoRoot: reply = "<?xml version='1.0' encoding='UTF-8' ?><other><intresult>0</intresult></other>"; break;
    case e413: QmTestHttpServer::reply(response, 413, "too large"); return;
    case e500: QmTestHttpServer::reply(response, 500, "server error"); return;
    case eHugeReply: reply = regTestDocument(QByteArray(10 * 1000 * 1000, 'x')); break;
    case eDropMidBody:
        response->setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
        // The full length is announced but half of the body is sent: for a reply of 200 bytes the
        // client gets 100 and then the end of the connection.
        response->setHeader(QStringLiteral("Content-Length"), QString::number(reply.size()));
        response->writeHead(200);
        response->end(reply.left(reply.size() / 2));
        return;
    case eSlow: {
        // The client may hang up during the delay. The timer is bound to the response, and the
        // guard and isFinished() keep the late reply from touching one that is gone or already
        // closed.
        QPointer<QHttpResponse> guarded(response);
        QTimer::singleShot(delay, response, [guarded, reply] {
            if (guarded && !guarded->isFinished())
                QmTestHttpServer::reply(guarded, 200, reply, QStringLiteral("text/xml"));
        });
        return;
    }
    // Both no fault and eForeignKey end here; the latter has done its work above and is sent like
    // a normal reply.
    default: break;
    }
    QmTestHttpServer::reply(response, 200, reply, QStringLiteral("text/xml"));
}

// Picks the reply by precedence: scripted error codes, fixed replies, key and ping pages, the
// hosting service, and last the commands of the registration server. The first match returns, so a
// scripted answer also keeps the normal command from changing any state. The caller holds m_Mutex.
QByteArray QmRegTestServer::answer(const Request& request, const QByteArray& authKeyName, bool* encrypt,
                                   QByteArray* encryptForName)
{
    Q_UNUSED(authKeyName);
    Q_UNUSED(encryptForName);
    const QString& command = request.command;
    // The exact command comes first, then the entry under the empty name. With a count of 2 the
    // next two matching requests fail and the third is answered normally.
    for (const QString& key : {command, QString()}) {
        auto it = m_PrimaryCodes.find(key);
        if (it != m_PrimaryCodes.end() && it->second > 0) {
            --it->second;
            return regTestDocument(regTestElement("primarycode", QByteArray::number(it->first))
                                   + "<secondarycode>7</secondarycode><message>test exception</message>");
        }
    }
    if (m_Replies.contains(command))
        return regTestDocument(m_Replies.value(command));
    const QByteArray plain = request.plain.toUtf8();
    if (request.page.endsWith(QLatin1String("serverkey.htm"))) {
        *encrypt = false;
        if (request.page.startsWith(QLatin1String("/zorp/"))) {
            XRGMStore store(m_Keys.get());
            CSVarchar first;
            CSVarchar second;
            store.exportPublicKeyBlocks(m_Name.toUtf8().constData(), &first, second);
            return regTestDocument(regTestElement("publickey", QByteArray(first.chars(), int(first.length())))
                                   + regTestElement("publickey2", QByteArray(second.chars(), int(second.length()))));
        }
        return regTestDocument(regTestElement("publickey", m_PublicKey1) + regTestElement("publickey2", m_PublicKey2));
    }
    if (request.page.startsWith(QLatin1String("/ping/")))
        return regTestDocument("<intresult>0</intresult>");
    if (m_HostingService && !request.page.startsWith(QLatin1String("/reg/")))
        return hostingAnswer(request);
    const QByteArray authorization = regTestAll(plain, "authorization").value(0);
    // Device ID of the sender, or 0 when the request has no authorization part or no valid number
    // in it.
    const quint64 requester = regTestAll(authorization, "deviceid").value(0).toULongLong();
    if (command == QLatin1String("connect"))
        return connectAnswer(plain);
    if (command == QLatin1String("sendPasswd") || command == QLatin1String("setpasswordbytmp"))
        return temporaryPasswordAnswer(command, plain);
    if (command == QLatin1String("register")) {
        const QString user = QString::fromUtf8(regTestAll(plain, "username").value(0));
        // A taken name gives -1. A new one goes straight on to connectAnswer(), so registering
        // also returns the first device ID.
        if (m_Accounts.contains(user.toLower()))
            return regTestDocument("<status>-1</status>");
        account(user).email = QString::fromUtf8(regTestAll(plain, "email").value(0));
        return connectAnswer(plain);
    }
    if (command == QLatin1String("getdeviceid")) {
        const QString user = QString::fromUtf8(regTestAll(plain, "username").value(0)).toLower();
        // The oldest device of the user is returned, or 0 if the user is unknown or has none.
        const quint64 first = m_Accounts.value(user).devices.value(0);
        return regTestDocument(regTestElement("id", QByteArray::number(first)));
    }
    if (command == QLatin1String("send") || command == QLatin1String("sendsf")) {
        Message message;
        message.id = m_NextMessageId++;
        message.mtype = QString::fromUtf8(regTestAll(plain, "mtype").value(0));
        message.spaceHash = QString::fromUtf8(regTestAll(plain, "spacehash").value(0));
        message.text = QString::fromUtf8(regTestAll(plain, "message").value(0));
        message.origin = requester;
        quint64 next = 0;
        // These messages are logged besides being queued, so a test can still check them after a
        // client has deleted them from its queue.
        if (message.mtype == QLatin1String("parcel-changed"))
            m_ParcelChanged.append(message);
        if (command == QLatin1String("send")) {
            const quint64 device = regTestAll(regTestAll(plain, "device").value(0), "id").value(0).toULongLong();
            m_Queues[device].append(message);
            for (const Account& account : qAsConst(m_Accounts)) {
                const int index = account.devices.indexOf(device);
                // The reply names the next device of the same user, or 0 at the end. With devices
                // 3, 4 and 5, sending to 3 returns 4 and sending to 5 returns 0, so a sender can
                // walk through all of them.
                if (index >= 0)
                    next = account.devices.value(index + 1);
            }
        } else {
            // "sendsf" names a person and not a device, so the message goes to queue 0. If it is
            // armoured for a key of this store, its decrypted text is kept as well for the test to
            // read.
            message.email = QString::fromUtf8(regTestAll(plain, "email").value(0));
            message.userName = QString::fromUtf8(regTestAll(plain, "username").value(0));
            XRGMStore store(m_Keys.get());
            CSVarbin decrypted;
            const QByteArray armoured = regTestAll(plain, "message").value(0);
            if (store.decryptMessage(armoured.constData(), CSBaseKey::defaultPassPhrase(), decrypted))
                message.plain = QString::fromUtf8(QByteArray(decrypted.chars(), int(decrypted.length())));
            m_Queues[0].append(message);
        }
        return regTestDocument(regTestElement("intresult", QByteArray::number(next)));
    }
    if (command == QLatin1String("sendEmail")) {
        Email email;
        email.userName = QString::fromUtf8(regTestAll(plain, "username").value(0));
        email.email = QString::fromUtf8(regTestAll(plain, "email").value(0));
        email.text = QString::fromUtf8(regTestAll(plain, "text").value(0));
        email.spaceName = QString::fromUtf8(regTestAll(plain, "space").value(0));
        email.invitationType = regTestAll(plain, "invitationtype").value(0).toInt();
        // No mail is sent; the entry is just kept for emails().
        m_Emails.append(email);
        return regTestDocument("<intresult>0</intresult>");
    }
    if (command == QLatin1String("getMessage")) {
        // The oldest message with an id above the client's last one, as the poller reads it.
        const quint64 last = regTestAll(plain, "lastmessageid").value(0).toULongLong();
        QByteArray next;
        // Reading does not remove the message. The client gets it again until it raises its last
        // ID or sends "deleteMessage".
        for (const Message& m : m_Queues.value(requester)) {
            if (m.id > last) {
                next = regTestElement("messageid", QByteArray::number(m.id))
                    + regTestElement("message", regTestEscaped(m.text)) + senderElements(m.origin);
                break;
            }
        }
        // Status 0 without a message element means that nothing is waiting. The extra poll
        // elements are included either way.
        return regTestDocument("<status>0</status>" + m_PollElements + next);
    }
    if (command == QLatin1String("sendNotification")) {
        Notification notification;
        notification.type = regTestAll(plain, "type").value(0).toInt();
        // The names are searched inside this element alone, so a user name elsewhere in the
        // request is not taken for a receiver.
        for (const QByteArray& name : regTestAll(regTestAll(plain, "recievers").value(0), "username"))
            notification.receivers << QString::fromUtf8(name);
        notification.subject = QString::fromUtf8(regTestAll(plain, "subject").value(0));
        m_Notifications.append(notification);
        return regTestDocument("<intresult>0</intresult><failurelist></failurelist>");
    }
    if (command == QLatin1String("deleteMessage")) {
        const quint64 id = regTestAll(plain, "messageid").value(0).toULongLong();
        QList<Message>& queued = m_Queues[requester];
        for (int i = 0; i < queued.size(); ++i) {
            // Stepping back after a removal makes the loop look at the entry that moved into the
            // free place. An unknown ID removes nothing and is still answered with 0.
            if (queued[i].id == id)
                queued.removeAt(i--);
        }
        return regTestDocument("<intresult>0</intresult>");
    }
    if (command == QLatin1String("getkey")) {
        const quint64 device = regTestAll(regTestAll(plain, "device").value(0), "id").value(0).toULongLong();
        if (!m_DeviceKeys.contains(device))
            return regTestDocument("<primarycode>-24903</primarycode><message>no such device</message>");
        const auto keys = m_DeviceKeys.value(device);
        return regTestDocument(regTestElement("publickey", keys.first) + regTestElement("publickey2", keys.second));
    }
    if (command == QLatin1String("getRegServerList"))
        return regTestDocument("<intresult>0</intresult>" + regTestElement("list", regTestEscaped(QString::fromUtf8(m_ServerList))));
    if (command == QLatin1String("getBalanceServer"))
        return regTestDocument("<intresult>0</intresult>" + regTestElement("servername", m_BalanceServer.toUtf8()));
    if (command == QLatin1String("search") || command == QLatin1String("lookupemail")) {
        const QString phrase = QString::fromUtf8(regTestAll(plain, "searchphrase").value(0));
        QByteArray users;
        int hits = 0;
        for (const Account& account : qAsConst(m_Accounts)) {
            const bool byEmail = command == QLatin1String("lookupemail");
            const bool byName = account.userName.contains(phrase, Qt::CaseInsensitive);
            const bool byAddress = account.email.contains(phrase, Qt::CaseInsensitive);
            // The plain search looks at both; lookupemail only at addresses.
            if (byEmail ? byAddress : (byName || (!phrase.isEmpty() && byAddress)))
            {
                // An account without a server of its own is reported as living on this one.
                users += "<user>" + regTestElement("username", regTestEscaped(account.userName))
                    + regTestElement("email", regTestEscaped(account.email))
                    + regTestElement("RegServerName",
                                     regTestEscaped(account.server.isEmpty() ? m_Name : account.server))
                    + "</user>";
                ++hits;
            }
        }
        QByteArray other;
        // Other servers are named just when the client asks for them and some are set, so a plain
        // search stays within this server.
        if (regTestAll(plain, "askkxns").value(0) == "true" && !m_OtherServers.isEmpty())
        {
            // Each further server that knows matching users, by name.
            QByteArray names;
            for (const QString& name : qAsConst(m_OtherServers))
                names += regTestElement("regservername", regTestEscaped(name));
            other = regTestElement("askotherserver", names);
        }
        return regTestDocument("<intresult>0</intresult>" + regTestElement("hitcount", QByteArray::number(hits))
                               + "<userlist>" + users + "</userlist>" + other);
    }
    if (command == QLatin1String("getrepository")) {
        // The common repository is the default. It gives way to a user's own one if the sending
        // device belongs to that user and a test has set one.
        QByteArray repository = m_Repository;
        for (auto it = m_Accounts.cbegin(); it != m_Accounts.cend(); ++it) {
            if (requester != 0 && it->devices.contains(requester) && m_UserRepositories.contains(it.key()))
                repository = m_UserRepositories.value(it.key());
        }
        return regTestDocument("<intresult>0</intresult>" + regTestElement("depot", repository.toBase64()));
    }
    if (command == QLatin1String("getUserBlob")) {
        const QString id = QString::fromUtf8(regTestAll(plain, "globalid").value(0));
        // An unknown blob is not an error: the reply has code 0 and an empty type.
        if (!m_Blobs.contains(id))
            return regTestDocument("<intresult>0</intresult><type></type>");
        const auto blob = m_Blobs.value(id);
        return regTestDocument("<intresult>0</intresult>" + regTestElement("type", blob.first.toUtf8())
                               + regTestElement("content", blob.second.toBase64()));
    }
    if (command == QLatin1String("getPublicUserData")) {
        const quint64 user = regTestAll(plain, "userid").value(0).toULongLong();
        const PublicData data = m_PublicData.value(user);
        return regTestDocument("<intresult>0</intresult>" + regTestElement("userid", QByteArray::number(user))
                               + regTestElement("pubmod", data.pubMod ? QByteArray::number(data.pubMod) : QByteArray())
                               + regTestElement("email", regTestEscaped(data.email))
                               + regTestElement("pubuserdata", data.data.toBase64()));
    }
    if (command == QLatin1String("setinfo")) {
        const QByteArray blob = regTestAll(plain, "userblob").value(0);
        // The content arrives as base64 and is stored decoded; "getUserBlob" encodes it again. An
        // existing blob with the same global ID is replaced, and a request without a blob changes
        // nothing.
        if (!blob.isEmpty())
            m_Blobs.insert(QString::fromUtf8(regTestAll(blob, "globalid").value(0)),
                           qMakePair(QString::fromUtf8(regTestAll(blob, "type").value(0)),
                                     QByteArray::fromBase64(regTestAll(blob, "content").value(0))));
        return regTestDocument("<intresult>0</intresult>");
    }
    if (command == QLatin1String("getparcels") || command == QLatin1String("setparcels")) {
        // While the repository is off, both commands fail with this code and the stored parcels
        // stay untouched. They are there again once it is switched on.
        if (!m_RepositoryEnabled)
            return regTestDocument(regTestElement("primarycode", QByteArray::number(kRepositoryDisabled))
                                   + "<message>repository disabled</message>");
        return parcelAnswer(command, request.plain);
    }
    if (command == QLatin1String("querycapability")) {
        const QByteArray action = regTestAll(plain, "action").value(0);
        // An action other than "set" or "unset" just asks. The reply shows the state after the
        // change.
        if (action == "set")
            m_RepositoryEnabled = true;
        else if (action == "unset")
            m_RepositoryEnabled = false;
        return regTestDocument("<intresult>0</intresult>"
                               + regTestElement("capability", m_RepositoryEnabled ? "1" : "0"));
    }
    if (command == QLatin1String("authenticate")) {
        const QString token = QString::fromUtf8(regTestAll(plain, "authtoken").value(0));
        if (!m_AuthTokens.contains(token))
            return regTestDocument("<status>-3</status>");
        const QString user = m_AuthTokens.value(token);
        // account() creates the account if the token belongs to a user not added yet; the password
        // element is then empty.
        return regTestDocument("<status>0</status>" + regTestElement("username", regTestEscaped(user))
                               + regTestElement("md5password", regTestEscaped(account(user).md5Password)));
    }
    if (command == QLatin1String("prelogin")) {
        const QString code = QString::fromUtf8(regTestAll(plain, "userdist").value(0)).toLower();
        const auto provider = m_Providers.find(code);
        // An unknown code leaves this block and gets the general answer at the end, which has no
        // distributor element. Empty client settings are left out of the reply.
        if (provider != m_Providers.end()) {
            return regTestDocument("<intresult>0</intresult>"
                                   + regTestElement("distributor", regTestEscaped(provider->first))
                                   + (provider->second.isEmpty()
                                          ? QByteArray()
                                          : regTestElement("clientsettings", regTestEscaped(provider->second))));
        }
    }
    if (command == QLatin1String("isActivated") && m_ActivationPending)
        return regTestDocument("<intresult>1</intresult>");
    if (command == QLatin1String("isActivated"))
        return regTestDocument("<intresult>0</intresult><shadowkey>fresh-shadow</shadowkey>");
    // A command not handled above counts as done, so a client can go on without each command being
    // modelled.
    return regTestDocument("<intresult>0</intresult>");
}

QByteArray QmRegTestServer::senderElements(quint64 origin) const
{
    // Origin 0 stands for the server itself, which has no user or device to name. For a device
    // that belongs to no account the user name stays empty.
    if (origin == 0)
        return regTestElement("sender", "server");
    QString owner;
    for (const Account& account : m_Accounts) {
        if (account.devices.contains(origin))
            owner = account.userName;
    }
    return regTestElement("sender", "device") + regTestElement("senderuser", regTestEscaped(owner))
        + regTestElement("senderdevice", QByteArray::number(origin));
}

QByteArray QmRegTestServer::hostingAnswer(const Request& request)
{
    const QString& command = request.command;
    if (command == QLatin1String("getServerName"))
        return regTestDocument(regTestElement("servername", m_Name.toUtf8()));
    // Both spellings of the command are accepted and answered alike.
    if (command == QLatin1String("getSpaceStatistic") || command == QLatin1String("GetSpaceStatistik"))
        return statisticsAnswer(request.plain.toUtf8());
    if (command == QLatin1String("newspace"))
        return regTestDocument("<intresult>0</intresult><spaceurl>kx2://127.0.0.1/space/1</spaceurl>");
    return regTestDocument("<intresult>0</intresult>");
}

QString QmRegTestServer::temporaryPassword(const QString& userName) const
{
    QMutexLocker locker(&m_Mutex);
    return m_TemporaryPasswords.value(userName.toLower());
}

// Handles both halves of a password reset: "sendPasswd" creates a temporary password, which a test
// reads with temporaryPassword(), and "setpasswordbytmp" trades it for a new one. The caller holds
// m_Mutex.
QByteArray QmRegTestServer::temporaryPasswordAnswer(const QString& command, const QByteArray& plain)
{
    const QString user = QString::fromUtf8(regTestAll(plain, "username").value(0)).toLower();
    if (command == QLatin1String("sendPasswd")) {
        // A second request replaces the earlier password, so the older one stops working. The
        // running number makes each of them different.
        m_TemporaryPasswords.insert(user, QStringLiteral("tmp%1").arg(m_NextTemporaryPassword++));
        return regTestDocument("<intresult>0</intresult>");
    }
    // Once one was mailed, only it is good, and only once; a user never sent
    // one is answered like any command not modelled here.
    const auto mailed = m_TemporaryPasswords.find(user);
    if (mailed == m_TemporaryPasswords.end())
        return regTestDocument("<intresult>0</intresult>");
    const QString given = QString::fromUtf8(regTestAll(plain, "tmppassword").value(0));
    // The empty check matters after a password was used, because its entry is then empty and an
    // empty guess would equal it.
    if (given.isEmpty() || given != mailed.value())
        return regTestDocument("<intresult>-3</intresult>");
    // The entry is cleared but not removed. If "tmp7" was mailed, it works once; a second try
    // finds the empty entry and gets -3, whereas a removed entry would be answered with 0 like a
    // user never sent one.
    mailed.value().clear();
    account(user).md5Password = QString::fromUtf8(regTestAll(plain, "newmd5password").value(0));
    return regTestDocument("<intresult>0</intresult>");
}

QByteArray QmRegTestServer::statisticsAnswer(const QByteArray& plain) const
{
    // Until a test fills in the statistics, marked by a version, a fixed reply with one space is
    // sent. After that the reply depends on the list the request names inside its space element.
    if (m_Statistics.version.isEmpty())
        return regTestDocument("<spacelist><space><spaceid>1</spaceid><size>42</size></space></spacelist>");
    return regTestDocument(m_Statistics.replyInner(regTestAll(regTestAll(plain, "space").value(0), "list").value(0)));
}
