// The server registry of the Space manager: loading, listing, the default
// server, creating and importing servers, and changing a depot's URL.

#include <QSqlQuery>
#include <atomic>
#include <thread>

#include "QmDeadlockWatch.h"
#include "ServerTestUtil.h"
#include "core/CServerIterator.h"
#include "core/CSpaceLocker.h"

using ServerRegistryTest = ServerTest;

namespace {
QStringList namesOfRows()
{
    QStringList names;
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT ServerName FROM tbl_server ORDER BY ID"));
    EXPECT_TRUE(query.execute());
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// A temporary record read from an access document, as an import makes it.
std::unique_ptr<CServer> importedRecord(const QString& name, const QString& globalID, const QString& url)
{
    auto server = std::make_unique<CServer>(0);
    CEncryptedXMLWriter writer;
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("document"));
    writer.writeTextElement(QStringLiteral("RepositoryName"), name);
    writer.writeTextElement(QStringLiteral("globalDepotID"), globalID);
    writer.writeTextElement(QStringLiteral("HostUrl"), url);
    writer.writeEndElement();
    writer.writeEndDocument();
    CStaticMasterCrypter crypter;
    QByteArray data;
    EXPECT_TRUE(writer.writeEncrypted(&data, &crypter));
    EXPECT_TRUE(server->importAccessData(data));
    return server;
}
} // namespace

TEST_F(ServerRegistryTest, GetServerLoadsOnlyTheCurrentRegistrationsRows)
{
    ServerSeed own;
    const quint32 ownID = insertServerRow(own);
    ServerSeed foreign;
    foreign.globalID = "depot-2";
    foreign.registrationID = 99;
    const quint32 foreignID = insertServerRow(foreign);

    CServerLockHandle server(spaceManager()->getServer(ownID, __FILE__, __LINE__));
    ASSERT_FALSE(server.isNull());
    EXPECT_EQ(server->lockDepth(), 1);
    EXPECT_TRUE(spaceManager()->getServer(foreignID, __FILE__, __LINE__).isNull());
    EXPECT_TRUE(spaceManager()->getServer(0, __FILE__, __LINE__).isNull());

    spaceManager()->loadServers();
    EXPECT_EQ(spaceManager()->getServerIDs(false), QList<quint32> {ownID});
}

TEST_F(ServerRegistryTest, FiltersAndTheDefaultServer)
{
    struct Row
    {
        const char* name;
        const char* url;
    };
    const Row rows[] = {{"Enterprise", "kx2://e.example/r"}, {"Dav", "davs://d.example/r"},
        {"Kxp", "kxp://k.example/r"}, {"Unknown", "ftp://u.example/r"}};
    QList<quint32> ids;
    int n = 0;
    for (const Row& row : rows) {
        ServerSeed seed;
        seed.name = QLatin1String(row.name);
        seed.url = row.url;
        seed.globalID = "g-" + QByteArray::number(++n);
        ids << insertServerRow(seed);
    }
    spaceManager()->loadServers();
    // An unknown protocol is never listed.
    EXPECT_EQ(spaceManager()->getServerIDs(false), (QList<quint32> {ids[0], ids[1], ids[2]}));
    EXPECT_EQ(settings()->getString(ESetting::DefaultServer), QStringLiteral("Enterprise"));

    struct Case
    {
        bool enterprise, kxps, webdav;
        QList<int> listed;
    };
    const Case cases[] = {{true, true, true, {0, 1, 2}}, {false, true, true, {1, 2}}, {true, false, true, {0, 1}},
        {true, true, false, {0, 2}}, {false, false, false, {}}};
    for (const Case& c : cases) {
        settings()->setSetting(static_cast<int>(ESetting::EnableEnterpriseServer), c.enterprise);
        settings()->setSetting(static_cast<int>(ESetting::EnableKxps), c.kxps);
        settings()->setSetting(static_cast<int>(ESetting::EnableWebdav), c.webdav);
        QList<quint32> expected;
        for (int i : c.listed)
            expected << ids[i];
        EXPECT_EQ(spaceManager()->getServerIDs(true), expected);
        EXPECT_EQ(spaceManager()->getServerIDs(false), (QList<quint32> {ids[0], ids[1], ids[2]}));
    }

    // A named default wins; a name of no server falls back to the first listed.
    settings()->setSetting(static_cast<int>(ESetting::EnableEnterpriseServer), false);
    settings()->setSetting(static_cast<int>(ESetting::EnableKxps), true);
    settings()->setSetting(static_cast<int>(ESetting::EnableWebdav), true);
    settings()->setSetting(static_cast<int>(ESetting::DefaultServer), QStringLiteral("Kxp"));
    EXPECT_EQ(spaceManager()->getDefaultServerName(), QStringLiteral("Kxp"));
    settings()->setSetting(static_cast<int>(ESetting::DefaultServer), QStringLiteral("Gone"));
    EXPECT_EQ(spaceManager()->getDefaultServerName(), QStringLiteral("Dav"));
    EXPECT_EQ(settings()->getString(ESetting::DefaultServer), QStringLiteral("Dav"));

    CServerLockHandle found(spaceManager()->findServerByGlobalID("g-3"));
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(found->getServerName(), QStringLiteral("Kxp"));
    QString name;
    EXPECT_FALSE(spaceManager()->deleteServerOfRepository(12345, name));
}

TEST_F(ServerRegistryTest, CreateServerInternalReplacesAndNumbersNames)
{
    bool isNew = false;
    const auto first = importedRecord(QStringLiteral("N"), QStringLiteral("g-a"), QStringLiteral("kx2://a.example/r"));
    ASSERT_TRUE(spaceManager()->createServerInternal(*first, QString(), false, false, isNew));
    EXPECT_TRUE(isNew);

    // The same global ID and name: nothing is stored.
    ASSERT_TRUE(spaceManager()->createServerInternal(*first, QString(), false, false, isNew));
    EXPECT_FALSE(isNew);
    EXPECT_EQ(namesOfRows(), QStringList {QStringLiteral("N")});

    // The same global ID under another name replaces the row.
    const QList<quint32> before = spaceManager()->getServerIDs(false);
    ASSERT_TRUE(spaceManager()->createServerInternal(*first, QStringLiteral("Other"), false, false, isNew));
    EXPECT_FALSE(isNew);
    EXPECT_EQ(namesOfRows(), QStringList {QStringLiteral("Other")});
    const QList<quint32> after = spaceManager()->getServerIDs(false);
    ASSERT_EQ(after.size(), 1);
    EXPECT_NE(after.first(), before.first());

    // Three servers named N: N, N-2, N-3.
    for (const char* id : {"g-1", "g-2", "g-3"}) {
        const auto record = importedRecord(QStringLiteral("N"), QLatin1String(id), QStringLiteral("kx2://n.example/r"));
        ASSERT_TRUE(spaceManager()->createServerInternal(*record, QString(), false, false, isNew));
        EXPECT_TRUE(isNew);
    }
    EXPECT_EQ(namesOfRows(),
        (QStringList {QStringLiteral("Other"), QStringLiteral("N"), QStringLiteral("N-2"), QStringLiteral("N-3")}));

    // Replacing by name takes the named server's place.
    const auto replacing
        = importedRecord(QStringLiteral("N"), QStringLiteral("g-4"), QStringLiteral("kx2://r.example/r"));
    ASSERT_TRUE(spaceManager()->createServerInternal(*replacing, QString(), true, false, isNew));
    EXPECT_EQ(namesOfRows(),
        (QStringList {QStringLiteral("Other"), QStringLiteral("N-2"), QStringLiteral("N-3"), QStringLiteral("N")}));
    EXPECT_EQ(spaceManager()->getServerIDs(false).size(), 4);

    // Every stored record loads again, with the import's key-file bit.
    spaceManager()->loadServers();
    CServerIterator it = spaceManager()->getServerIterator(false);
    QSharedPointer<CServer> server;
    int loaded = 0;
    while (it.next(server)) {
        CServerLockHandle handle(server);
        EXPECT_EQ(server->getServerFlags(), quint32(CServer::IsCompanyServer));
        ++loaded;
    }
    EXPECT_EQ(loaded, 4);
}

TEST_F(ServerRegistryTest, CreateImportAndDelete)
{
    quint32 id = 0;
    ASSERT_TRUE(
        spaceManager()->createServer(id, QStringLiteral("Made"), CTransferUrl(QByteArray("kx2://m.example/r")), 1024));
    {
        CServerLockHandle server(spaceManager()->getServer(id, __FILE__, __LINE__));
        ASSERT_FALSE(server.isNull());
        EXPECT_EQ(server->getServerFlags(), quint32(CServer::IsCompanyServer));
        EXPECT_EQ(server->getOwnerName(), userName());
        EXPECT_EQ(server->getLogPageSize(), 1024u);
        EXPECT_EQ(server->getServerGlobalID().size(), 32);
    }

    // Without a login nothing is created: the URL could not be read back.
    regServer()->setLogin(kRegistrationID, QString(), QStringLiteral("reg.example"), 5);
    quint32 none = 0;
    EXPECT_FALSE(
        spaceManager()->createServer(none, QStringLiteral("X"), CTransferUrl(QByteArray("kx2://x.example/r")), 0));
    regServer()->setLogin(kRegistrationID, userName(), QStringLiteral("reg.example"), 5);
    EXPECT_EQ(serverRowCount(), 1);

    // An access file imports only while the setting allows it.
    QmTestDir dir;
    const CPath file(dir.filePath(QStringLiteral("server.xml")));
    {
        const auto record
            = importedRecord(QStringLiteral("Imported"), QStringLiteral("g-i"), QStringLiteral("davs://i.example/r"));
        ASSERT_TRUE(record->exportDataToFile(file, false));
    }
    bool isNew = false;
    settings()->setSetting(static_cast<int>(ESetting::EnableImportServer), false);
    EXPECT_FALSE(spaceManager()->importServerFromFile(file, false, QString(), isNew));
    settings()->setSetting(static_cast<int>(ESetting::EnableImportServer), true);
    ASSERT_TRUE(spaceManager()->importServerFromFile(file, true, QString(), isNew));
    EXPECT_TRUE(isNew);
    {
        CServerLockHandle server(spaceManager()->findServerByName(QStringLiteral("Imported")));
        ASSERT_FALSE(server.isNull());
        EXPECT_EQ(server->getServerFlags(), quint32(CServer::IsMyCloudServer | CServer::IsCompanyServer));
        EXPECT_EQ(server->getServerURL().type(), CTransferUrl::eDAV);
    }

    EXPECT_TRUE(spaceManager()->deleteServer(id));
    EXPECT_TRUE(spaceManager()->getServer(id, __FILE__, __LINE__).isNull());
    EXPECT_EQ(namesOfRows(), QStringList {QStringLiteral("Imported")});
}

TEST_F(ServerRegistryTest, UpdateServerURLDoesNotWaitForAServerUnderTheMapLock)
{
    ServerSeed a;
    const quint32 idA = insertServerRow(a);
    ServerSeed b;
    b.name = QStringLiteral("Second");
    b.globalID = "depot-2";
    const quint32 idB = insertServerRow(b);
    spaceManager()->loadServers();
    const CTransferUrl moved(QByteArray("kx2://moved.example/repo"));

    const QmChildRun result = qmRunInChild([&]() {
        // This thread holds server A while the update waits for it; the
        // registry must still hand out server B meanwhile.
        QSharedPointer<CServer> heldA = spaceManager()->getServer(idA, __FILE__, __LINE__);
        if (!heldA)
            return 1;
        pid_t updaterTid = 0;
        std::atomic<bool> started {false};
        std::thread updater([&]() {
            updaterTid = qmCurrentThreadId();
            started = true;
            spaceManager()->updateServerURL("depot-1", moved);
        });
        while (!started)
            std::this_thread::yield();
        if (!qmWaitUntilThreadSleeps(updaterTid))
            return 2;
        QSharedPointer<CServer> other = spaceManager()->getServer(idB, __FILE__, __LINE__);
        const bool gotB = !other.isNull();
        if (other)
            other->unlock();
        heldA->unlock();
        updater.join();
        if (!gotB)
            return 3;
        QSharedPointer<CServer> check = spaceManager()->getServer(idA, __FILE__, __LINE__);
        const bool changed = check && check->getServerURL() == moved;
        if (check)
            check->unlock();
        return changed ? 0 : 4;
    });
    EXPECT_TRUE(result.succeeded()) << result.describe();
}
