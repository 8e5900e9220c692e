// The server record: loading from its row, changing name and URL, and the
// server access file and backup element it is carried in.

#include <QDomDocument>
#include <QSqlQuery>
#include <QXmlStreamWriter>

#include <cstdlib>
#include <ctime>

#include "ServerTestUtil.h"
#include "core/CSpaceUser.h"

namespace {
// Local time far from UTC for a scope, so that a time read in the wrong zone
// shows.
class TimeZoneGuard
{
public:
    explicit TimeZoneGuard(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_HadOld = old != nullptr;
        if (old)
            m_Old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneGuard()
    {
        if (m_HadOld)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_HadOld = false;
    std::string m_Old;
};
} // namespace

using ServerRecordTest = ServerTest;

TEST_F(ServerRecordTest, RowLoadsEveryColumnAndKeepsTheConstructorsFlag)
{
    ServerSeed seed;
    seed.repositoryID = 31;
    seed.contract = QStringLiteral("C-77");
    seed.publicKeyID = QStringLiteral("key-9");
    seed.flags = CServer::UseHttpsForPublish;
    seed.logPageSize = 4096;
    const quint32 id = insertServerRow(seed);
    CServer server(id, true);
    CDBQuery row = serverRow(id);
    ASSERT_TRUE(server.setServerDetails(row));
    EXPECT_EQ(server.getServerName(), seed.name);
    EXPECT_EQ(server.objectName(), seed.name);
    EXPECT_EQ(server.getServerGlobalID(), seed.globalID);
    EXPECT_EQ(server.getOwnerName(), seed.owner);
    // Not in the address book: the owner's registration name.
    EXPECT_EQ(server.getOwnerDisplayName(), seed.owner);
    EXPECT_EQ(server.getCreationTime(), seed.created);
    EXPECT_EQ(server.getServerURL(), CTransferUrl(seed.url));
    EXPECT_EQ(server.getRepositoryID(), 31u);
    EXPECT_EQ(server.getContractNumber(), seed.contract);
    EXPECT_EQ(server.getPublicKeyID(), seed.publicKeyID);
    EXPECT_EQ(server.getServerFlags(), quint32(CServer::UseHttpsForPublish | CServer::IsMyCloudServer));
    EXPECT_EQ(server.getLogPageSize(), 4096u);

    // Another login's key does not open the stored URL; without a login there is none.
    regServer()->setLogin(kRegistrationID, QStringLiteral("bob"), QStringLiteral("reg.example"), 5);
    CServer other(id);
    EXPECT_FALSE(other.setServerDetails(row));
    regServer()->setLogin(kRegistrationID, QString(), QStringLiteral("reg.example"), 5);
    EXPECT_FALSE(other.setServerDetails(row));
}

TEST_F(ServerRecordTest, AccessFilesRoundTripThroughBothCrypters)
{
    // The time is written and read in UTC, whatever the local zone.
    TimeZoneGuard zone("JST-9");
    ServerSeed seed;
    seed.repositoryID = 4711;
    seed.contract = QStringLiteral("C-1");
    seed.publicKeyID = QStringLiteral("pk-1");
    seed.flags = CServer::UseHttpsForPublish | CServer::HttpsUsedByClients;
    seed.logPageSize = 8192;
    seed.created = QDateTime::fromMSecsSinceEpoch(1700000123000LL, Qt::UTC);
    const std::unique_ptr<CServer> source = loadedServer(seed);

    struct Case
    {
        bool keyFile;
        quint32 importedLocalBits; // what the import itself sets
    };
    const Case cases[] = {{false, 0}, {true, CServer::IsCompanyServer}};
    QmTestDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyFile);
        const CPath file(dir.filePath(c.keyFile ? QStringLiteral("key.xml") : QStringLiteral("user.xml")));
        ASSERT_TRUE(source->exportDataToFile(file, c.keyFile));
        CServer copy(0);
        ASSERT_TRUE(copy.importAccessFile(file));
        EXPECT_EQ(copy.getServerName(), seed.name);
        EXPECT_EQ(copy.getServerGlobalID(), seed.globalID);
        EXPECT_EQ(copy.getOwnerName(), seed.owner);
        EXPECT_EQ(copy.getCreationTime().toMSecsSinceEpoch(), seed.created.toMSecsSinceEpoch());
        EXPECT_EQ(copy.getServerURL(), source->getServerURL());
        EXPECT_EQ(copy.getServerURL().url().password(), QStringLiteral("s3cret"));
        EXPECT_EQ(copy.getRepositoryID(), seed.repositoryID);
        EXPECT_EQ(copy.getContractNumber(), seed.contract);
        EXPECT_EQ(copy.getPublicKeyID(), seed.publicKeyID);
        EXPECT_EQ(copy.getLogPageSize(), seed.logPageSize);
        EXPECT_EQ(copy.getServerFlags(), seed.flags | c.importedLocalBits);

        // The same through memory; a user's file opens for that user only.
        QByteArray data;
        ASSERT_TRUE(source->exportData(data, c.keyFile));
        regServer()->setLogin(kRegistrationID, QStringLiteral("bob"), QStringLiteral("reg.example"), 5);
        CServer other(0);
        EXPECT_EQ(other.importAccessData(data), c.keyFile);
        regServer()->setLogin(kRegistrationID, userName(), QStringLiteral("reg.example"), 5);
    }
}

TEST_F(ServerRecordTest, LocalFlagBitsNeverComeFromTheFileOrTheElement)
{
    const QList<QPair<QString, QString>> elements = {{QStringLiteral("RepositoryName"), QStringLiteral("Depot")},
        {QStringLiteral("globalDepotID"), QStringLiteral("g-1")},
        {QStringLiteral("HostUrl"), QStringLiteral("kx2://depot.example/repo")},
        {QStringLiteral("ServerFlags"),
            QString::number(CServer::IsCompanyServer | CServer::IsMyCloudServer | CServer::UseHttpsForPublish)}};
    CUserDataCrypter userCrypter(userName());
    CStaticMasterCrypter staticCrypter;
    struct Case
    {
        IEncryption* crypter;
        bool ownCloud;
        quint32 expected;
    };
    const Case cases[] = {
        {&userCrypter, false, CServer::UseHttpsForPublish},
        {&userCrypter, true, CServer::UseHttpsForPublish | CServer::IsMyCloudServer},
        {&staticCrypter, false, CServer::UseHttpsForPublish | CServer::IsCompanyServer},
    };
    for (const Case& c : cases) {
        CServer server(0, c.ownCloud);
        ASSERT_TRUE(server.importAccessData(accessData(elements, *c.crypter)));
        EXPECT_EQ(server.getServerFlags(), c.expected);
    }

    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral("<server><RepositoryName>Depot</RepositoryName>"
                                              "<HostUrl>kx2://depot.example/repo</HostUrl>"
                                              "<ServerFlags>11</ServerFlags></server>")));
    CServer fromBackup(0);
    ASSERT_TRUE(fromBackup.readFromElement(doc.documentElement()));
    EXPECT_EQ(fromBackup.getServerFlags(), quint32(CServer::HttpsUsedByClients));
}

TEST_F(ServerRecordTest, TypeAttributeDecidesTheProtocol)
{
    struct Case
    {
        const char* hostUrl;
        const char* type;
        int expectedType;
        const char* expectedScheme;
    };
    const Case cases[] = {
        {"https://depot.example/r", "", CTransferUrl::eKX2, "https"}, // plain https is the second generation
        {"kx2://depot.example/r", "", CTransferUrl::eKX2, "http"}, // kx2 is plain, kx2s the secure form
        {"https://depot.example/r", "http", CTransferUrl::eKX2, "http"},
        {"kxp://depot.example/r", "https", CTransferUrl::eKX2, "https"},
        {"https://depot.example/r", "webdav", CTransferUrl::eDAV, "http"},
        {"http://depot.example/r", "webdavs", CTransferUrl::eDAV, "https"},
        {"https://depot.example/r", "kxp", CTransferUrl::eKXP, "http"},
        {"dav://depot.example/r", "gopher", CTransferUrl::eDAV, "http"},
    };
    CUserDataCrypter crypter(userName());
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromLatin1("%1 %2").arg(QLatin1String(c.hostUrl), QLatin1String(c.type)).toStdString());
        CServer server(0);
        ASSERT_TRUE(server.importAccessData(accessData({{QStringLiteral("RepositoryName"), QStringLiteral("D")},
                                                           {QStringLiteral("HostUrl"), QLatin1String(c.hostUrl)}},
            crypter, QLatin1String(c.type))));
        EXPECT_EQ(server.getServerURL().type(), c.expectedType);
        EXPECT_EQ(server.getServerURL().url().scheme(), QLatin1String(c.expectedScheme));
    }
}

TEST_F(ServerRecordTest, DocumentFieldsAndDerivedGlobalIDs)
{
    CUserDataCrypter crypter(userName());
    {
        // From the repository ID: the hex MD5 of its decimal text.
        CServer server(0);
        ASSERT_TRUE(
            server.importAccessData(accessData({{QStringLiteral("RepositoryName"), QStringLiteral("D")},
                                                   {QStringLiteral("HostUrl"), QStringLiteral("kx2://depot.example/r")},
                                                   {QStringLiteral("RepositoryID"), QStringLiteral("1234")},
                                                   {QStringLiteral("ContractNumber"), QStringLiteral("C-9")},
                                                   {QStringLiteral("OwnerName"), QStringLiteral("dave::reg.example")},
                                                   {QStringLiteral("UserName"), QStringLiteral("u ser")},
                                                   {QStringLiteral("Password"), QStringLiteral("p@ss:word")}},
                crypter)));
        EXPECT_EQ(server.getServerGlobalID(), QByteArray("81dc9bdb52d04dc20036dbd8313ed055"));
        EXPECT_EQ(server.getOwnerName(), QStringLiteral("dave"));
        EXPECT_EQ(server.getServerURL().userName(), QStringLiteral("u ser"));
        EXPECT_EQ(server.getServerURL().url().password(), QStringLiteral("p@ss:word"));
        // No time in the file: now.
        EXPECT_LE(qAbs(server.getCreationTime().secsTo(QDateTime::currentDateTimeUtc())), 600);
    }
    {
        // Neither: a fresh identifier each time.
        CServer a(0);
        CServer b(0);
        const QByteArray data = accessData({{QStringLiteral("RepositoryName"), QStringLiteral("D")},
                                               {QStringLiteral("HostUrl"), QStringLiteral("kx2://depot.example/r")}},
            crypter);
        ASSERT_TRUE(a.importAccessData(data));
        ASSERT_TRUE(b.importAccessData(data));
        EXPECT_EQ(a.getServerGlobalID().size(), 32);
        EXPECT_NE(a.getServerGlobalID(), b.getServerGlobalID());
    }
}

TEST_F(ServerRecordTest, UnusableURLsAndUnsafeDocumentsAreRefused)
{
    CUserDataCrypter crypter(userName());
    for (const char* url : {"", "ftp://depot.example/r", "not a url", "kx2://"}) {
        SCOPED_TRACE(url);
        CServer server(0);
        EXPECT_FALSE(server.importAccessData(accessData(
            {{QStringLiteral("RepositoryName"), QStringLiteral("D")}, {QStringLiteral("HostUrl"), QLatin1String(url)}},
            crypter)));
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(QStringLiteral("<s><RepositoryName>D</RepositoryName><HostUrl>%1</HostUrl></s>")
                                       .arg(QString::fromLatin1(url).toHtmlEscaped())));
        CServer fromBackup(0);
        EXPECT_FALSE(fromBackup.readFromElement(doc.documentElement()));
    }

    // An entity in a document type declaration is never expanded: the document is refused.
    const QByteArray plain = "<?xml version=\"1.0\"?><!DOCTYPE document [<!ENTITY u \"kx2://evil.example/r\">]>"
                             "<document><RepositoryName>D</RepositoryName><HostUrl>&u;</HostUrl></document>";
    QByteArray encrypted;
    ASSERT_TRUE(crypter.encrypt(plain, encrypted));
    QByteArray framed;
    {
        QDataStream stream(&framed, QIODevice::WriteOnly);
        stream << encrypted;
    }
    CServer server(0);
    EXPECT_FALSE(server.importAccessData(framed));
    EXPECT_FALSE(server.importAccessData(encrypted));
}

TEST_F(ServerRecordTest, ChangingNameAndURLWritesRowAndRecordTogether)
{
    const std::unique_ptr<CServer> server = loadedServer(ServerSeed());
    const quint32 id = server->getServerID();
    const QByteArray storedURL = serverRow(id).value(QStringLiteral("ServerURL")).toByteArray();
    const CTransferUrl oldURL = server->getServerURL();
    const CTransferUrl newURL(QByteArray("kx2://carol:s3cret@moved.example/repo"));

    // Without a user name the URL cannot be encrypted for the login: nothing changes.
    regServer()->setLogin(kRegistrationID, QString(), QStringLiteral("reg.example"), 5);
    EXPECT_FALSE(server->setServerParameters(QStringLiteral("Renamed"), newURL, false));
    EXPECT_EQ(server->getServerURL(), oldURL);
    EXPECT_EQ(server->getServerName(), QStringLiteral("Depot"));
    EXPECT_EQ(serverRow(id).value(QStringLiteral("ServerURL")).toByteArray(), storedURL);
    EXPECT_EQ(serverRow(id).value(QStringLiteral("ServerName")).toString(), QStringLiteral("Depot"));

    regServer()->setLogin(kRegistrationID, userName(), QStringLiteral("reg.example"), 5);
    ASSERT_TRUE(server->setServerParameters(QStringLiteral("Renamed"), newURL, false));
    EXPECT_EQ(server->getServerURL(), newURL);
    EXPECT_EQ(server->getServerName(), QStringLiteral("Renamed"));
    CServer reloaded(id);
    CDBQuery row = serverRow(id);
    ASSERT_TRUE(reloaded.setServerDetails(row));
    EXPECT_EQ(reloaded.getServerURL(), newURL);
    EXPECT_EQ(reloaded.getServerName(), QStringLiteral("Renamed"));
}

TEST_F(ServerRecordTest, URLChangeQueuesOneNoticePerMemberWithARegistrationName)
{
    SpaceStateSeed first; // depot "depot-1"
    const QSharedPointer<CSpace> a = makeSpace(first);
    const quint32 bob = insertMember(a->getSpaceID(), QStringLiteral("bob"), 0);
    const quint32 carol = insertMember(a->getSpaceID(), QStringLiteral("carol"), 0);
    ASSERT_TRUE(a->loadMembers());
    SPACE_STATE_REQUIRE_MEMBER(a, bob);
    SPACE_STATE_REQUIRE_MEMBER(a, carol);
    ServerSeed seed;
    seed.logPageSize = 2048;
    const std::unique_ptr<CServer> server = loadedServer(seed);

    const CTransferUrl newURL(QByteArray("kx2://moved.example/repo"));
    ASSERT_TRUE(server->setServerURL(newURL, true));
    const QList<CChangeServerMessage> jobs = CServerChangeJobs::take();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs.at(0).svrAddressID, a->getUser(bob)->getAddressID());
    EXPECT_EQ(jobs.at(1).svrAddressID, a->getUser(carol)->getAddressID());
    for (const CChangeServerMessage& job : jobs) {
        EXPECT_EQ(job.svrServerGlobalID, QStringLiteral("depot-1"));
        EXPECT_EQ(job.srvUrl, newURL.toLogicalProtocolString());
        EXPECT_EQ(job.srvPageSize, 2048u);
        EXPECT_EQ(job.globalSpaceIds, QStringList {QString::fromLatin1(a->getGlobalID())});
    }
    // The same URL again is no change and tells nobody.
    ASSERT_TRUE(server->setServerURL(newURL, true));
    EXPECT_TRUE(CServerChangeJobs::take().isEmpty());
}

TEST_F(ServerRecordTest, BackupElementRoundTripAndItsConditions)
{
    TimeZoneGuard zone("PST8PDT");
    ServerSeed seed;
    seed.repositoryID = 12;
    seed.contract = QStringLiteral("C-12");
    seed.publicKeyID = QStringLiteral("pk");
    seed.flags = CServer::IsCompanyServer | CServer::HttpsUsedByClients;
    seed.logPageSize = 512;
    seed.url = "davs://depot.example/r";
    const std::unique_ptr<CServer> source = loadedServer(seed);
    QString text;
    {
        QXmlStreamWriter writer(&text);
        writer.writeStartElement(QStringLiteral("server"));
        source->writeAccessElements(writer);
        writer.writeEndElement();
    }
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(text));
    CServer copy(0);
    ASSERT_TRUE(copy.readFromElement(doc.documentElement()));
    EXPECT_EQ(copy.getServerName(), seed.name);
    EXPECT_EQ(copy.getServerGlobalID(), seed.globalID);
    EXPECT_EQ(copy.getCreationTime().toMSecsSinceEpoch(), seed.created.toMSecsSinceEpoch());
    EXPECT_EQ(copy.getServerURL(), source->getServerURL());
    EXPECT_EQ(copy.getServerURL().type(), CTransferUrl::eDAV);
    EXPECT_EQ(copy.getPublicKeyID(), seed.publicKeyID);
    EXPECT_EQ(copy.getRepositoryID(), seed.repositoryID);
    EXPECT_EQ(copy.getContractNumber(), seed.contract);
    EXPECT_EQ(copy.getLogPageSize(), seed.logPageSize);
    EXPECT_EQ(copy.getServerFlags(), quint32(CServer::HttpsUsedByClients));

    // A public key ID needs the repository and its contract.
    const struct
    {
        const char* extra;
        bool accepted;
    } cases[] = {{"", true}, {"<HostName>pk</HostName>", false},
        {"<HostName>pk</HostName><RepositoryID>3</RepositoryID>", false},
        {"<HostName>pk</HostName><RepositoryID>3</RepositoryID><ContractNumber>C</ContractNumber>", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        QDomDocument element;
        ASSERT_TRUE(element.setContent(
            QStringLiteral("<s><RepositoryName>D</RepositoryName><HostUrl>kx2://d.example/r</HostUrl>%1</s>")
                .arg(QLatin1String(c.extra))));
        CServer server(0);
        EXPECT_EQ(server.readFromElement(element.documentElement()), c.accepted);
    }
}
