/*
 * Keeps one server account in memory and moves it between its database row, encrypted access files
 * and backup elements. Loading a row decrypts the URL with a key made from the login's user name;
 * changing name or URL writes the row first and the fields after the commit. Exports and imports
 * share one set of element names, so a new field has to be added to the writer and to both
 * readers. A changed URL can be announced to the members of the depot's Spaces through
 * CServerChangeJobs.
 */
#include "core/CServer.h"

#include <QCryptographicHash>
#include <QDomElement>
#include <QSet>
#include <QSqlQuery>
#include <QXmlStreamWriter>

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "CXMLReader.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CServerChangeJobs.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CUserManager.h"
#include "core/ILoginDataHook.h"
#include "cryptography/CEncryptedXMLReader.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CStaticMasterCrypter.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"

// Carries neither a zone nor milliseconds: writer and reader must both take it as UTC, and an
// exported time comes back cut to whole seconds.
const char* const CServer::kTimeFormat = "dd.MM.yyyy hh:mm:ss";

CServer::CServer(quint32 serverID, bool ownCloudServer)
    : m_ServerID(serverID)
    , m_Flags(ownCloudServer ? quint32(IsMyCloudServer) : 0u)
{ }

CServer::~CServer() = default;

// The file pointer is kept, not copied, so it must outlive the lock, as __FILE__ does. A nested
// lock overwrites the place of the outer one, and unlock does not bring it back.
void CServer::lock(const char* file, int line)
{
    m_Mutex.lock();
    ++m_LockDepth;
    m_LockFile = file;
    m_LockLine = line;
}

void CServer::unlock()
{
    KX_ASSERT(m_LockDepth > 0);
    // Lowered before the mutex is released; afterwards another thread may already be counting.
    if (m_LockDepth > 0)
        --m_LockDepth;
    m_Mutex.unlock();
}

// ---- The record

bool CServer::encryptURL(const QString& userName, const CTransferUrl& url, QByteArray& out)
{
    out.clear();
    // A URL encrypted for no user would be stored but never load again.
    if (userName.isEmpty() || url.isEmpty())
        return false;
    // An empty result counts as a failure too, since setServerDetails could not load a URL from
    // it.
    return CUserDataCrypter(userName).encrypt(url.toLogicalProtocolString().toUtf8(), out) && !out.isEmpty();
}

// A repository ID requires a contract number. The reverse is not demanded: a contract number alone
// passes.
void CServer::checkRepositoryInvariant() const
{
    KX_ASSERT(!m_RepositoryID || !m_ContractNumber.isEmpty());
}

void CServer::takeOverURL(const QByteArray& utf8)
{
    const CTransferUrl url(utf8);
    if (url != m_Url)
        m_Url = url;
}

// The URL is checked before the other fields are filled, so after a false return only m_ServerID
// has changed.
bool CServer::setServerDetails(const QSqlQuery& row)
{
    m_ServerID = row.value(QStringLiteral("ID")).toUInt();
    const QString userName = LoginData::userName();
    if (userName.isEmpty()) {
        LOG_CRITICAL << "No user name!" << m_ServerID;
        return false;
    }
    QByteArray plainURL;
    if (!CUserDataCrypter(userName).decrypt(row.value(QStringLiteral("ServerURL")).toByteArray(), plainURL)) {
        LOG_WARNING << "Decryption of Server URL Failed" << m_ServerID;
        return false;
    }
    if (plainURL.isEmpty()) {
        LOG_WARNING << "Server URL is Empty" << m_ServerID;
        return false;
    }
    m_ServerName = row.value(QStringLiteral("ServerName")).toString();
    m_ServerGlobalID = row.value(QStringLiteral("ServerGlobalID")).toByteArray();
    m_OwnerName = row.value(QStringLiteral("ServerOwnerName")).toString();
    const double created = row.value(QStringLiteral("CreationTime")).toDouble();
    // The row holds milliseconds since the epoch, and 0 stands for no time. Without the test, 0
    // would turn into a valid time at the epoch itself.
    m_CreationTime = created == 0.0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(qint64(created), Qt::UTC);
    takeOverURL(plainURL);
    m_RepositoryID = row.value(QStringLiteral("RepositoryID")).toUInt();
    m_ContractNumber = row.value(QStringLiteral("ContractNumber")).toString();
    checkRepositoryInvariant();
    m_PublicKeyID = row.value(QStringLiteral("PublicKeyID")).toString();
    // Added to the present flags, not put in their place: a server built with IsMyCloudServer
    // (0x2) and a row with 0x4 ends with 0x6. Loading a row therefore never clears a flag.
    m_Flags |= row.value(QStringLiteral("ServerFlags")).toUInt();
    m_LogPageSize = row.value(QStringLiteral("LogPageSize")).toUInt();
    setObjectName(m_ServerName);
    return true;
}

// An empty name or URL means "leave as it is", as does a value equal to the present one. Both
// columns are written before the single commit, so an early return leaves neither of them
// committed and the record untouched.
bool CServer::setServerParameters(const QString& name, const CTransferUrl& url, bool informMembers)
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBAPI api;
    const bool nameChanged = !name.isEmpty() && name != m_ServerName;
    if (nameChanged && !api.updateServerColumn(m_ServerID, QStringLiteral("ServerName"), name))
        return false;
    const bool urlChanged = !url.isEmpty() && url != m_Url;
    if (urlChanged) {
        QByteArray stored;
        if (!encryptURL(LoginData::userName(), url, stored)) {
            // Nothing is written: a row whose URL does not decrypt would not load.
            LOG_CRITICAL << "unable to crypt server url";
            return false;
        }
        if (!api.setServerColumn(m_ServerID, QStringLiteral("ServerURL"), stored))
            return false;
    }
    if (!guard.commit())
        return false;
    // The record follows the row only once the row has changed.
    if (nameChanged) {
        m_ServerName = name;
        setObjectName(m_ServerName);
    }
    if (urlChanged)
        m_Url = url;
    // A URL was given but equals the present one: members have nothing to learn, so this returns
    // before the notices even when informMembers is set. The backup is still written, as the name
    // may have changed.
    if (!urlChanged && !url.isEmpty()) {
        if (spaceManagerExists())
            spaceManager()->autoBackupSpacesAndServers();
        return true;
    }
    // The stored URLs of this depot's Spaces follow the server's with the
    // Space records; the backup is written for the changed server either way.
    if (spaceManagerExists())
        spaceManager()->autoBackupSpacesAndServers();
    if (informMembers)
        informMembersOfServerChange();
    return true;
}

bool CServer::setServerURL(const CTransferUrl& url, bool informMembers)
{
    // Passing the present name makes nameChanged false, so only the URL column can be written.
    return setServerParameters(m_ServerName, url, informMembers);
}

// Works in two passes: the first collects address IDs and Space IDs while each Space is locked in
// turn, the second looks up the addresses and queues one message per member.
void CServer::informMembersOfServerChange()
{
    if (!spaceManagerExists())
        return;
    CSpaceManager* manager = spaceManager();
    // A set, because the same user can be a member of several of the depot's Spaces and is to get
    // one notice only.
    QSet<quint32> memberAddressIDs;
    QStringList spaceGlobalIDs;
    CSpaceIterator it = manager->getSpaceIterator();
    QSharedPointer<CSpace> space;
    while (it.next(space, 1, __FILE__, __LINE__)) {
        if (space->getDepotGlobalID() == m_ServerGlobalID) {
            spaceGlobalIDs.append(QString::fromLatin1(space->getGlobalID()));
            const QMap<quint32, CSpaceUser*> users = space->getUsers();
            for (CSpaceUser* user : users) {
                if (user && user->getAddressID() != 0)
                    memberAddressIDs.insert(user->getAddressID());
            }
        }
        // Reached for Spaces of other depots as well; an early continue above would leave such a
        // Space locked.
        space->unlock();
    }
    // The address book may read the database, whose lock comes before a
    // Space's: the addresses are looked up once no Space is locked.
    QList<quint32> ordered;
    for (quint32 addressID : qAsConst(memberAddressIDs)) {
        // A member whose address has no registered name gets no notice.
        if (!userManager()->getAddress(addressID).getUserRegName().isEmpty())
            ordered << addressID;
    }
    // The set has no fixed order; sorting makes the messages queue up by address ID on each run.
    std::sort(ordered.begin(), ordered.end());
    for (quint32 addressID : qAsConst(ordered)) {
        CChangeServerMessage message;
        message.svrServerGlobalID = QString::fromLatin1(m_ServerGlobalID);
        message.svrAddressID = addressID;
        message.srvUrl = m_Url.toLogicalProtocolString();
        message.srvPageSize = m_LogPageSize;
        message.globalSpaceIds = spaceGlobalIDs;
        CServerChangeJobs::add(message);
    }
}

// ---- Server access files and backup elements

void CServer::writeAccessElements(QXmlStreamWriter& writer) const
{
    // The first five elements are written even when empty. The later ones are left out when empty
    // or 0, which readAccessDocument reads back as the same empty or 0. The HostName element
    // carries m_PublicKeyID, not a host.
    writer.writeTextElement(QStringLiteral("RepositoryName"), m_ServerName);
    writer.writeTextElement(QStringLiteral("globalDepotID"), QString::fromLatin1(m_ServerGlobalID));
    writer.writeTextElement(QStringLiteral("HostUrl"), m_Url.toLogicalProtocolString());
    writer.writeTextElement(QStringLiteral("OwnerName"), m_OwnerName);
    // Always UTC, as the reader takes it: a file carried to another time zone
    // keeps its time.
    writer.writeTextElement(QStringLiteral("RepositoryCreated"),
        m_CreationTime.isValid() ? m_CreationTime.toUTC().toString(QLatin1String(kTimeFormat)) : QString());
    if (!m_PublicKeyID.isEmpty())
        writer.writeTextElement(QStringLiteral("HostName"), m_PublicKeyID);
    if (m_LogPageSize != 0)
        writer.writeTextElement(QStringLiteral("logPageSize"), QString::number(m_LogPageSize));
    if (m_RepositoryID != 0)
        writer.writeTextElement(QStringLiteral("RepositoryID"), QString::number(m_RepositoryID));
    if (!m_ContractNumber.isEmpty())
        writer.writeTextElement(QStringLiteral("ContractNumber"), m_ContractNumber);
    // Local bits stay behind: flags 0x7 are written as 4. If nothing else is set, the element is
    // left out.
    const quint32 flags = m_Flags & ~kLocalFlags;
    if (flags != 0)
        writer.writeTextElement(QStringLiteral("ServerFlags"), QString::number(flags));
}

bool CServer::exportData(QByteArray& data, bool keyFile)
{
    CEncryptedXMLWriter writer;
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("document"));
    writeAccessElements(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    // A key file, or any export of a company server, uses the static master crypter, so it opens
    // without this user's name. Everything else is encrypted for the logged-in user.
    if (keyFile || (m_Flags & IsCompanyServer)) {
        CStaticMasterCrypter crypter;
        if (!writer.writeEncrypted(&data, &crypter)) {
            LOG_CRITICAL << "failed to encrypt server access key file";
            return false;
        }
        return true;
    }
    const QString userName = LoginData::userName();
    CUserDataCrypter crypter(userName);
    // The name is tested first, so nothing is encrypted or written without a login.
    if (userName.isEmpty() || !writer.writeEncrypted(&data, &crypter)) {
        LOG_CRITICAL << "failed to encrypt server access file";
        return false;
    }
    return true;
}

// Builds the same document and picks the crypter by the same test as exportData. A change to one
// belongs in the other, or file and memory exports drift apart.
bool CServer::exportDataToFile(const CPath& file, bool keyFile)
{
    CEncryptedXMLWriter writer;
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("document"));
    writeAccessElements(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    if (keyFile || (m_Flags & IsCompanyServer)) {
        CStaticMasterCrypter crypter;
        if (!writer.writeFileEncrypted(file, &crypter)) {
            LOG_CRITICAL << "failed to encrypt server access key file" << file.toString();
            return false;
        }
        return true;
    }
    const QString userName = LoginData::userName();
    CUserDataCrypter crypter(userName);
    if (userName.isEmpty() || !writer.writeFileEncrypted(file, &crypter)) {
        LOG_CRITICAL << "failed to encrypt server access file" << file.toString();
        return false;
    }
    return true;
}

bool CServer::importAccessFile(const CPath& file)
{
    return importWith(nullptr, &file);
}

bool CServer::importAccessData(const QByteArray& data)
{
    return importWith(&data, nullptr);
}

// Exactly one of the two pointers is set: file is dereferenced whenever data is null.
bool CServer::importWith(const QByteArray* data, const CPath* file)
{
    // Cleared first so that this import alone decides it; a flag left from an earlier import would
    // make later exports use the static crypter.
    m_Flags &= ~quint32(IsCompanyServer);
    bool onlyStatic = false;
    CEncryptedXMLReader reader;
    const QString userName = LoginData::userName();
    CUserDataCrypter userCrypter(userName);
    // The user's crypter is tried first, and skipped without a login. Only if it fails is the
    // static one tried, so onlyStatic means that the user's own key did not open the data.
    bool read = !userName.isEmpty()
        && (data ? reader.readEncrypted(*data, &userCrypter) : reader.readEncrypted(*file, &userCrypter));
    if (!read) {
        CStaticMasterCrypter staticCrypter;
        read = data ? reader.readEncrypted(*data, &staticCrypter) : reader.readEncrypted(*file, &staticCrypter);
        if (!read)
            return false;
        onlyStatic = true;
    }
    if (!readAccessDocument(reader))
        return false;
    // Derived from the crypter that worked, since readAccessDocument masks this bit out of the
    // file's own flags.
    if (onlyStatic)
        m_Flags |= IsCompanyServer;
    return true;
}

// Keeps what stands before the first "::": "abc::def" gives "abc", "abc" stays whole, and "::def"
// gives an empty owner.
QString CServer::ownerPart(const QString& text)
{
    const int separator = text.indexOf(QLatin1String("::"));
    return separator < 0 ? text : text.left(separator);
}

QDateTime CServer::parseTime(const QString& text)
{
    // Empty or malformed text gives a null time, which readAccessDocument later replaces with the
    // current time.
    QDateTime time = QDateTime::fromString(text, QLatin1String(kTimeFormat));
    if (!time.isValid())
        return QDateTime();
    // Written in UTC; read as written, not as local time.
    time.setTimeSpec(Qt::UTC);
    return time;
}

// Fills the fields as it reads, so after a false return the record is partly overwritten and
// should not be used. The URL comes first because password, user name and type are then applied on
// top of it.
bool CServer::readAccessDocument(CXMLReader& reader)
{
    QMap<QString, QString> attributes;
    reader.getAttributes(QStringLiteral("document"), attributes);
    QString created = attributes.value(QStringLiteral("created"));
    const QString type = attributes.value(QStringLiteral("type"));

    m_ServerGlobalID = reader.getString(QStringLiteral("globalDepotID")).toLatin1();
    takeOverURL(reader.getString(QStringLiteral("HostUrl")).toUtf8());
    m_OwnerName = ownerPart(reader.getString(QStringLiteral("OwnerName")));
    m_ServerName = reader.getString(QStringLiteral("RepositoryName"));
    // The attribute on the document element wins; the RepositoryCreated element is read only when
    // that is missing or empty.
    if (created.isEmpty())
        created = reader.getString(QStringLiteral("RepositoryCreated"));
    m_RepositoryID = reader.getUInt(QStringLiteral("RepositoryID"), 0);
    m_ContractNumber = reader.getString(QStringLiteral("ContractNumber"));
    checkRepositoryInvariant();
    m_PublicKeyID = reader.getString(QStringLiteral("HostName"));
    m_LogPageSize = reader.getUInt(QStringLiteral("logPageSize"), 0);
    m_Flags |= reader.getUInt(QStringLiteral("ServerFlags"), 0) & ~kLocalFlags;
    m_CreationTime = parseTime(created);

    // A separate Password or UserName element overrides what HostUrl brought; an empty one leaves
    // the URL as it is.
    const QString password = reader.getString(QStringLiteral("Password"));
    if (!password.isEmpty())
        m_Url.setPassword(password);
    const QString userName = reader.getString(QStringLiteral("UserName"));
    if (!userName.isEmpty())
        m_Url.setUserName(userName);

    // The type attribute overrides scheme and protocol: "webdavs" becomes https with eDAV, "kxp"
    // becomes http with eKXP. A missing or unlisted type leaves both as HostUrl gave them.
    if (!type.isEmpty()) {
        if (type == QLatin1String("http") || type == QLatin1String("https")) {
            m_Url.setScheme(type);
            m_Url.setType(CTransferUrl::eKX2);
        } else if (type == QLatin1String("webdav") || type == QLatin1String("webdavs")) {
            m_Url.setScheme(type == QLatin1String("webdav") ? QStringLiteral("http") : QStringLiteral("https"));
            m_Url.setType(CTransferUrl::eDAV);
        } else if (type == QLatin1String("kxp")) {
            m_Url.setScheme(QStringLiteral("http"));
            m_Url.setType(CTransferUrl::eKXP);
        }
    }
    // Runs after the type handling, so eKX1 from HostUrl is raised to eKX2 here too.
    if (m_Url.type() == CTransferUrl::eKX1)
        m_Url.setType(CTransferUrl::eKX2);
    // A server that cannot be reached is no server: refused before it is stored.
    if (m_Url.isEmpty()) {
        LOG_WARNING << "Server access data without a usable URL";
        return false;
    }
    if (!m_CreationTime.isValid())
        m_CreationTime = QDateTime::currentDateTimeUtc();
    // With a repository ID the global ID is computed: 42 gives the MD5 of the text "42" as 32 hex
    // digits, so repeated imports of one repository agree. Without it the ID is generated, and two
    // imports of the same data may differ.
    if (m_ServerGlobalID.isEmpty()) {
        m_ServerGlobalID = m_RepositoryID != 0
            ? QCryptographicHash::hash(QString::number(m_RepositoryID).toLatin1(), QCryptographicHash::Md5).toHex()
            : CGlobalIDGenerator::instance()->generate();
    }
    setObjectName(m_ServerName);
    return true;
}

// Elements may come in any order and unknown tags are skipped. A missing element leaves its field
// unchanged, so this belongs on a fresh record. Unlike readAccessDocument it makes up no creation
// time or global ID. The result is false without a name or URL, or when a public key ID comes
// without both repository ID and contract number.
bool CServer::readFromElement(const QDomElement& element)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        const QString text = child.text();
        if (tag == QLatin1String("RepositoryName"))
            m_ServerName = text;
        else if (tag == QLatin1String("globalDepotID"))
            m_ServerGlobalID = text.toLatin1();
        else if (tag == QLatin1String("HostUrl"))
            takeOverURL(text.toUtf8());
        else if (tag == QLatin1String("OwnerName"))
            m_OwnerName = ownerPart(text);
        else if (tag == QLatin1String("RepositoryCreated"))
            m_CreationTime = parseTime(text);
        else if (tag == QLatin1String("HostName"))
            m_PublicKeyID = text;
        else if (tag == QLatin1String("logPageSize"))
            m_LogPageSize = text.toUInt();
        else if (tag == QLatin1String("RepositoryID"))
            m_RepositoryID = text.toUInt();
        else if (tag == QLatin1String("ContractNumber"))
            m_ContractNumber = text;
        else if (tag == QLatin1String("ServerFlags"))
            m_Flags |= text.toUInt() & ~kLocalFlags;
    }
    setObjectName(m_ServerName);
    // An empty URL and a URL of no known protocol both read as no URL.
    return !m_ServerName.isEmpty() && !m_Url.isEmpty()
        && (m_PublicKeyID.isEmpty() || (m_RepositoryID != 0 && !m_ContractNumber.isEmpty()));
}

QString CServer::getOwnerDisplayName() const
{
    return userManager()->getDisplayNameForRegName(getOwnerName(), QString());
}
