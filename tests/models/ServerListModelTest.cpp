// The server list: rows and their order, the types the settings enable, the
// URLs made from the fields, creating and changing servers after the server
// test against Apache WebDAV, access files, and the owner message.
#include <gtest/gtest.h>

#include "CSettingData.h"
#include "CSettings.h"
#include "QmApacheDav.h"
#include "QmHoldingForwarder.h"
#include "QmLogCapture.h"
#include "PeopleModelTestSupport.h"
#include "core/CServer.h"
#include "cryptography/CEncryptedXMLReader.h"
#include "models/CServerListModel.h"

namespace serverlistmodeltest {

using M = CServerListModel;

// Settings changed by a case, reset when it ends.
class SettingsGuard
{
public:
    ~SettingsGuard()
    {
        for (int id : m_IDs)
            settings()->resetSetting(id);
    }
    void set(int id, bool value)
    {
        m_IDs << id;
        settings()->setSetting(id, value);
    }
    void set(int id, const QString& value)
    {
        m_IDs << id;
        settings()->setSetting(id, value);
    }

private:
    QList<int> m_IDs;
};

class ServerListModelTest : public PeopleModelTest
{
protected:
    void TearDown() override
    {
        for (quint32 id : spaceManager()->getServerIDs(false))
            spaceManager()->deleteServer(id);
        PeopleModelTest::TearDown();
    }

    static quint32 addServer(const QString& name, const QString& url)
    {
        CTransferUrl parsed(url);
        quint32 id = 0;
        EXPECT_TRUE(spaceManager()->createServer(id, name, parsed, 800)) << url.toStdString();
        return id;
    }
    static QStringList names(const CDataListModel& model)
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << valueOf(model, row, M::ServerName).toString();
        return list;
    }
    static bool serverNamed(const QString& name)
    {
        QSharedPointer<CServer> server = spaceManager()->findServerByName(name);
        CServerUnlocker unlocker(server.data(), server);
        return !server.isNull();
    }
};

// Asks that neither an alert nor a waiting one is left once the model
// worker has done what was handed to it before.
static bool workerDoneWithoutAlert(QObject* model)
{
    bool done = false;
    execAsync(model, [&done] { done = true; });
    if (!qmWaitFor([&] { return done; }))
        return false;
    QCoreApplication::processEvents();
    return qmShownQuestions(QStringLiteral("alertDialog")).isEmpty()
        && CNativeAlertManager::instance()->pendingCount() == 0;
}

TEST_F(ServerListModelTest, FieldsMakeUsableUrlsOnlyForHttpAndValidPorts)
{
    const CTransferUrl dav = M::makeWebDAVUrl(QStringLiteral(" ann "), QStringLiteral("p:w"),
        QStringLiteral("https://dav.example:8443/dav"), QStringLiteral("Spaces"));
    EXPECT_EQ(dav.getType(), CTransferUrl::eDAV);
    EXPECT_EQ(dav.getPath().segments(), (QStringList {"dav", "Spaces"}));
    EXPECT_EQ(dav.getUserName(), QStringLiteral("ann"));
    EXPECT_EQ(dav.getPassword(), QStringLiteral("p:w"));
    EXPECT_EQ(dav.getScheme(), QStringLiteral("https"));
    EXPECT_TRUE(M::isUsableServerUrl(dav));

    struct Row
    {
        const char* host;
        uint port;
        bool usable;
        const char* scheme;
    };
    const Row personal[] = {
        {"files.example", 37655, true, "http"},
        {"https://files.example", 1, true, "https"},
        {"files.example", 65535, true, "http"},
        {"files.example", 0, false, ""},
        {"files.example", 65536, false, ""},
        {"ftp://files.example", 21, false, "ftp"},
    };
    for (const Row& row : personal) {
        SCOPED_TRACE(std::string(row.host) + ":" + std::to_string(row.port));
        const CTransferUrl url = M::makePersonalServerUrl(QStringLiteral("secret"), QLatin1String(row.host), row.port);
        EXPECT_EQ(M::isUsableServerUrl(url), row.usable);
        if (row.usable) {
            EXPECT_EQ(url.getType(), CTransferUrl::eKXP);
            EXPECT_EQ(url.port(), int(row.port));
            EXPECT_EQ(url.getPassword(), QStringLiteral("secret"));
            EXPECT_EQ(url.getScheme(), QLatin1String(row.scheme));
        }
    }
    for (const char* text : {"ftp://dav.example/dav", "kx2://host.example/x", "not a url"})
        EXPECT_FALSE(M::isUsableServerUrl(M::makeWebDAVUrl(QString(), QString(), QLatin1String(text), "s"))) << text;

    struct Mode
    {
        QVariant var;
        M::Mode mode;
    };
    const Mode modes[] = {
        {QStringLiteral("Mine"), M::ModeCreate},
        {QString(""), M::ModeNone},
        {5, M::ModeUpdateByID},
        {0, M::ModeNone},
        {QByteArray("GID"), M::ModeUpdateByGlobalID},
        {QByteArray(), M::ModeNone},
        {QVariant(), M::ModeNone},
    };
    for (const Mode& row : modes)
        EXPECT_EQ(M::modeOf(row.var), row.mode) << row.var.toString().toStdString();

    // Without a name, an ID or a global ID nothing is tested and nothing made.
    M model(0, QStringLiteral("server"));
    QSignalSpy running(&model, &M::serverTestRunningChanged);
    model.createOrUpdateWebDAVServer(
        QString(""), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("http://dav.example/dav"), QString());
    model.createOrUpdatePersonalServer(0, QStringLiteral("p"), QStringLiteral("files.example"), 37655);
    model.createOrUpdatePersonalServer(QByteArray(), QStringLiteral("p"), QStringLiteral("files.example"), 37655);
    EXPECT_EQ(running.count(), 0);
    EXPECT_TRUE(spaceManager()->getServerIDs(false).isEmpty());
}

TEST_F(ServerListModelTest, DefaultLeadsEnabledTypesAreCountedAndFiltered)
{
    SettingsGuard guard;
    addServer(QStringLiteral("Alpha Personal"), QStringLiteral("kxp://files.example:37655/"));
    addServer(QStringLiteral("Beta WebDAV"), QStringLiteral("dav://dav.example/dav/spaces"));
    addServer(QStringLiteral("Gamma Cloud"), QStringLiteral("kx2s://cloud.example/"));
    guard.set(ESetting::DefaultServer, QStringLiteral("Gamma Cloud"));

    M all(0, QStringLiteral("server"));
    QAbstractItemModelTester tester(&all, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(refreshed(all));
    EXPECT_EQ(names(all), (QStringList {"Gamma Cloud", "Alpha Personal", "Beta WebDAV"}))
        << "unknown types are left out";
    all.sort(CAbstractListModel::AlphabeticalDesc, false);
    EXPECT_EQ(names(all), (QStringList {"Gamma Cloud", "Beta WebDAV", "Alpha Personal"}));
    EXPECT_EQ(all.usableServerCount(), 3u);

    const CModelData dav = all.getModelData(rowWhere(all, M::ServerName, QStringLiteral("Beta WebDAV")));
    EXPECT_EQ(dav.value(M::Type).toInt(), M::WebDAVServer);
    EXPECT_EQ(dav.value(M::ServerPath).toString(), QStringLiteral("spaces"));
    EXPECT_TRUE(dav.value(M::ServerDisplayURL).toString().endsWith(QLatin1String("/dav")))
        << dav.value(M::ServerDisplayURL).toString().toStdString();
    EXPECT_FALSE(dav.value(M::ShowDepotInfo).toBool());

    // WebDAV switched off: gone from the filtered list, disabled in the whole one.
    guard.set(ESetting::EnableWebdav, false);
    M filtered(1, QStringLiteral("server"));
    ASSERT_TRUE(refreshed(filtered));
    EXPECT_EQ(names(filtered), (QStringList {"Gamma Cloud", "Alpha Personal"}));
    QSignalSpy counted(&all, &M::usableServerCountChanged);
    ASSERT_TRUE(refreshed(all));
    EXPECT_EQ(all.usableServerCount(), 2u);
    EXPECT_EQ(counted.count(), 1);
    ASSERT_TRUE(refreshed(all));
    EXPECT_EQ(counted.count(), 1) << "an unchanged count is not announced";

    // A disabled server cannot become the default; an enabled one can.
    const int davRow = rowWhere(all, M::ServerName, QStringLiteral("Beta WebDAV"));
    EXPECT_FALSE(valueOf(all, davRow, M::Enabled).toBool());
    all.setDefaultServer(all.getModelData(davRow));
    EXPECT_EQ(M::defaultServerName(), QStringLiteral("Gamma Cloud"));
    all.setDefaultServer(all.getModelData(rowWhere(all, M::ServerName, QStringLiteral("Alpha Personal"))));
    EXPECT_EQ(M::defaultServerName(), QStringLiteral("Alpha Personal"));
    EXPECT_TRUE(qmWaitFor([&] { return names(all).value(0) == QLatin1String("Alpha Personal"); }));

    // A server known only from a Space's URL.
    const QVariantMap known = all.getServerDataByUrl("GID", CTransferUrl(QStringLiteral("dav://h.example/dav/spaces")));
    EXPECT_EQ(known.value(QStringLiteral("server_serverPath")).toString(), QStringLiteral("spaces"));
    EXPECT_EQ(known.value(QStringLiteral("server_serverID")).toInt(), 0);
    EXPECT_TRUE(all.getServerDataByUrl("GID", CTransferUrl(QStringLiteral("kx2://h.example/"))).isEmpty());
}

// With no server chosen, or a chosen one that is gone, the list marks the
// server a new Space goes to, never none.
TEST_F(ServerListModelTest, TheServerANewSpaceGoesToIsMarkedEvenWhenNoneWasChosen)
{
    SettingsGuard guard;
    addServer(QStringLiteral("Alpha Personal"), QStringLiteral("kxp://files.example:37655/"));
    addServer(QStringLiteral("Beta WebDAV"), QStringLiteral("dav://dav.example/dav/spaces"));
    for (const char* chosen : {"", "Removed Server"}) {
        SCOPED_TRACE(chosen);
        guard.set(ESetting::DefaultServer, QLatin1String(chosen));
        M all(0, QStringLiteral("server"));
        ASSERT_TRUE(refreshed(all));
        const QString used = spaceManager()->getDefaultServerName();
        ASSERT_FALSE(used.isEmpty());
        QStringList marked;
        for (int row = 0; row < all.rowCount(); ++row)
            if (valueOf(all, row, M::Default).toBool())
                marked << valueOf(all, row, M::ServerName).toString();
        EXPECT_EQ(marked, QStringList {used});
    }
}

TEST_F(ServerListModelTest, WebDavServerIsCreatedOnlyAfterItsTestPasses)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
    QmApacheDav apache;
    // Passwords no other text holds by chance: neither may reach a log line.
    const QString password = QStringLiteral("Sesame-4711-pw");
    const QString wrong = QStringLiteral("Wrong-0815-pw");
    const QmLogCapture log(QmLogCapture::eAdmitAll);
    ASSERT_TRUE(apache.start(QStringLiteral("davuser"), password));
    const QString base = apache.davUrl().chopped(1); // ".../dav"
    M model(0, QStringLiteral("server"));
    QSignalSpy running(&model, &M::serverTestRunningChanged);
    QSignalSpy created(&model, &M::serverCreatedOrUpdated);

    struct Row
    {
        const char* name;
        QString password;
        QString url;
        bool creates;
    };
    const Row rows[] = {
        {"Wrong password", wrong, base, false},
        {"Not DAV", password, m_Server->baseUrl() + QStringLiteral("/reg"), false},
        {"My WebDAV", password, base, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        running.clear();
        model.createOrUpdateWebDAVServer(
            QString::fromLatin1(row.name), QStringLiteral("davuser"), row.password, row.url, QString());
        EXPECT_TRUE(model.serverTestRunning());
        if (row.creates) {
            ASSERT_TRUE(qmWaitFor([&] { return created.count() == 1; }));
            EXPECT_TRUE(serverNamed(QLatin1String(row.name)));
        } else {
            QDialog* alert = waitForAlert();
            ASSERT_TRUE(alert);
            EXPECT_TRUE(labels(alert).join('\n').contains(QLatin1String("Failed to create server:\n")))
                << labels(alert).join('|').toStdString();
            EXPECT_FALSE(labels(alert).join('\n').contains(row.password)) << "no password in a text";
            ASSERT_TRUE(answerAlert(alert, QStringLiteral("OK")));
            EXPECT_FALSE(serverNamed(QLatin1String(row.name)));
        }
        EXPECT_FALSE(model.serverTestRunning());
        EXPECT_EQ(running.count(), 2);
    }
    ASSERT_TRUE(qmWaitFor([&] { return rowWhere(model, M::ServerName, QStringLiteral("My WebDAV")) >= 0; }));

    // A name that exists: the duplicate alert, no test.
    running.clear();
    model.createOrUpdateWebDAVServer(
        QStringLiteral("My WebDAV"), QStringLiteral("davuser"), password, base, QString());
    EXPECT_FALSE(model.serverTestRunning());
    QDialog* alert = waitForAlert();
    EXPECT_TRUE(labels(alert).contains(QStringLiteral("A server with this name already exists.")));
    ASSERT_TRUE(answerAlert(alert, QStringLiteral("OK")));
    EXPECT_EQ(running.count(), 0);
    EXPECT_FALSE(log.contains(password));
    EXPECT_FALSE(log.contains(wrong));
}

TEST_F(ServerListModelTest, AnUpdateByGlobalIdMovesTheDepotsSpacesAndMakesNoServer)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
    QmApacheDav apache;
    ASSERT_TRUE(apache.start(QStringLiteral("davuser"), QStringLiteral("pw")));
    const QSharedPointer<CSpace> team = makeSpace(QStringLiteral("Team"), "SPACE000000000000000000000000081");
    ASSERT_FALSE(team.isNull());
    const QByteArray depot = team->getDepotGlobalID();
    ASSERT_FALSE(depot.isEmpty());
    addServer(QStringLiteral("Depot"), QStringLiteral("dav://dav.example/dav/spaces"));
    M model(0, QStringLiteral("server"));
    ASSERT_TRUE(refreshed(model));
    QSignalSpy updated(&model, &M::serverCreatedOrUpdated);

    model.createOrUpdateWebDAVServer(depot, QStringLiteral("davuser"), QStringLiteral("pw"),
        apache.davUrl().chopped(1), QString());
    ASSERT_TRUE(qmWaitFor([&] { return updated.count() == 1; }));
    EXPECT_EQ(team->getSpaceURL().port(), QUrl(apache.davUrl()).port()) << team->getSpaceURL().toString().toStdString();
    EXPECT_TRUE(workerDoneWithoutAlert(&model));
    // No server was made or renamed: the list holds the same rows.
    ASSERT_TRUE(refreshed(model));
    EXPECT_EQ(names(model), QStringList {QStringLiteral("Depot")});
}

TEST_F(ServerListModelTest, TheTestRunningFlagStaysUntilTheLastOfTwoTestsEnds)
{
    // One test waits on a stalled server while another fails at once.
    QmHoldingForwarder stalled(m_Server->port());
    stalled.hold();
    const QString notDav = m_Server->baseUrl() + QStringLiteral("/reg");
    QString stalledUrl = notDav;
    stalledUrl.replace(QStringLiteral(":%1/").arg(m_Server->port()), QStringLiteral(":%1/").arg(stalled.port()));
    ASSERT_NE(stalledUrl, notDav);
    M model(0, QStringLiteral("server"));
    QSignalSpy running(&model, &M::serverTestRunningChanged);
    auto failureAnswered = [this] {
        QDialog* alert = waitForAlert();
        return alert && labels(alert).join('\n').contains(QLatin1String("Failed to create server:\n"))
            && answerAlert(alert, QStringLiteral("OK"));
    };

    model.createOrUpdateWebDAVServer(QStringLiteral("Stalled"), QStringLiteral("davuser"), QStringLiteral("pw"), stalledUrl, QString());
    ASSERT_TRUE(qmWaitFor([&] { return stalled.holdingRequest(); }));
    model.createOrUpdateWebDAVServer(QStringLiteral("Quick"), QStringLiteral("davuser"), QStringLiteral("pw"), notDav, QString());
    ASSERT_TRUE(failureAnswered());
    EXPECT_TRUE(model.serverTestRunning()) << "the stalled test still runs";
    EXPECT_EQ(running.count(), 1);

    stalled.release();
    ASSERT_TRUE(failureAnswered());
    EXPECT_FALSE(model.serverTestRunning());
    EXPECT_EQ(running.count(), 2);
    EXPECT_FALSE(serverNamed(QStringLiteral("Stalled")));
    EXPECT_FALSE(serverNamed(QStringLiteral("Quick")));
}

TEST_F(ServerListModelTest, ImportUnderAnExistingNameIsRefusedAndExportWritesAFile)
{
    const quint32 id = addServer(QStringLiteral("Depot"), QStringLiteral("dav://dav.example/dav/spaces"));
    M model(0, QStringLiteral("server"));
    QmTestDir dir;
    const QString file = dir.filePath(QStringLiteral("Depot.kxsv"));
    model.exportServer(id, file, false);
    ASSERT_TRUE(qmWaitFor([&] { return QFileInfo(file).size() > 0; }));

    model.importServer(file);
    QDialog* alert = waitForAlert();
    EXPECT_TRUE(labels(alert).contains(QStringLiteral("A server with this name already exists.")));
    ASSERT_TRUE(answerAlert(alert, QStringLiteral("OK")));

    const QString copy = dir.filePath(QStringLiteral("Copy.kxsv"));
    ASSERT_TRUE(QFile::copy(file, copy));
    model.importServer(copy);
    ASSERT_TRUE(qmWaitFor([&] { return rowWhere(model, M::ServerName, QStringLiteral("Copy")) >= 0; }));
    const CModelData row = model.getModelData(rowWhere(model, M::ServerName, QStringLiteral("Copy")));
    EXPECT_EQ(row.value(M::ServerPath).toString(), QStringLiteral("spaces"));

    const QString broken = dir.filePath(QStringLiteral("Broken.kxsv"));
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not an access file");
    out.close();
    model.importServer(broken);
    alert = waitForAlert();
    EXPECT_TRUE(labels(alert).join('\n').contains(QLatin1String("failed."))) << labels(alert).join('|').toStdString();
    ASSERT_TRUE(answerAlert(alert, QStringLiteral("OK")));
}

TEST_F(ServerListModelTest, ExportsAndOwnerMessagesForServersThatCannotHaveThemDoNothing)
{
    const quint32 dav = addServer(QStringLiteral("Depot"), QStringLiteral("dav://dav.example/dav/spaces"));
    M model(0, QStringLiteral("server"));
    ASSERT_TRUE(refreshed(model));
    QmTestDir dir;

    // No server: nothing is written and nothing is asked, only the fault is logged.
    {
        const QmLogCapture log;
        const QString file = dir.filePath(QStringLiteral("None.kxsv"));
        model.exportServer(0, file, false);
        EXPECT_TRUE(workerDoneWithoutAlert(&model));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_TRUE(log.contains(QStringLiteral("id"))) << log.text().toStdString();
    }
    // A server that is gone: the export says it failed.
    const QString gone = dir.filePath(QStringLiteral("Gone.kxsv"));
    model.exportServer(dav + 1000, gone, false);
    QDialog* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(labels(alert).contains(
        QStringLiteral("Export server access information to file '%1' failed.").arg(gone)))
        << labels(alert).join('|').toStdString();
    ASSERT_TRUE(answerAlert(alert, QStringLiteral("OK")));
    EXPECT_FALSE(QFileInfo::exists(gone));

    // A WebDAV server has no repository owner to tell: no message, no alert.
    const CModelData row = model.getModelData(rowWhere(model, M::ServerName, QStringLiteral("Depot")));
    ASSERT_FALSE(row.isEmpty());
    model.informDepotOwner(row);
    EXPECT_TRUE(workerDoneWithoutAlert(&model));
}

TEST_F(ServerListModelTest, AccessFilesFromOutsideAreCheckedBeforeAServerIsMade)
{
    QmTestDir dir;
    auto document = [](const QByteArray& elements) -> QByteArray {
        return QByteArray("<?xml version=\"1.0\"?><document>") + elements + "</document>";
    };
    const struct
    {
        const char* file;
        QByteArray content;
        bool imported;
    } cases[] = {
        {"Empty.kxsv", QByteArray(), false},
        {"Zeros.kxsv", QByteArray(64, '\0'), false},
        {"Huge.kxsv", QByteArray(int(CEncryptedXMLReader::kMaxFileSize) + 1, 'x'), false},
        {"Garbage.sakh", QByteArray("\x01\x02not an access file at all"), false},
        {"NoUrl.kxsv", document("<RepositoryName>n</RepositoryName>"), false},
        {"OtherScheme.kxsv", document("<HostUrl>javascript:alert(1)</HostUrl>"), false},
        {"Unclosed.kxsv", QByteArray("<?xml version=\"1.0\"?><document><HostUrl>dav://a.example/"), false},
        {".kxsv", document("<HostUrl>dav://dav.example/dav/spaces</HostUrl>"), false},
        {"Plain.kxsv", document("<HostUrl>dav://dav.example/dav/spaces</HostUrl>"), true},
    };
    M model(0, QStringLiteral("server"));
    ASSERT_TRUE(refreshed(model));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QLatin1String(c.file));
        ASSERT_TRUE(qmWriteFile(path, c.content));
        const int before = model.rowCount();
        model.importServer(path);
        if (c.imported) {
            EXPECT_TRUE(qmWaitFor([&] { return model.rowCount() == before + 1; }));
            continue;
        }
        QDialog* alert = waitForAlert();
        EXPECT_TRUE(labels(alert).contains(
            QStringLiteral("Import server access information from file '%1' failed.").arg(path)))
            << labels(alert).join('|').toStdString();
        ASSERT_TRUE(answerAlert(alert, QStringLiteral("OK")));
        ASSERT_TRUE(refreshed(model));
        EXPECT_EQ(model.rowCount(), before);
    }
    EXPECT_GE(rowWhere(model, M::ServerName, QStringLiteral("Plain")), 0);
}

TEST_F(ServerListModelTest, OwnerMessageReachesTheRegistrationServer)
{
    ASSERT_TRUE(userManager()->addOrUpdateAddress(
        QStringLiteral("bob"), QStringLiteral("RegOne"), QStringLiteral("bob@example.org"), 0));
    startThreads();
    struct Row
    {
        bool spaceForm;
        const char* part;
    };
    const Row rows[] = {{false, "repository form"}, {true, "Space form"}};
    QSharedPointer<CSpace> team = makeSpace(QStringLiteral("Team"), "SPACE000000000000000000000000079");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.part);
        const int before = m_Server->notifications().size();
        execAsync(qApp, [&] {
            M::informOwner(QStringLiteral("bob"), row.spaceForm ? QStringLiteral("42") : QStringLiteral("77"),
                row.spaceForm ? QStringLiteral("host.example") : QStringLiteral("cloud.example"), row.spaceForm,
                team->getSpaceID());
        });
        QDialog* alert = waitForAlert();
        EXPECT_TRUE(labels(alert).contains(QStringLiteral("Informed owner via email to increase storage.")));
        ASSERT_TRUE(answerAlert(alert, QStringLiteral("OK")));
        regServer()->task(CRegServer::eSendMessageTask).scheduleAsap(0);
        ASSERT_TRUE(qmWaitFor([&] { return m_Server->notifications().size() > before; }));
        const auto sent = m_Server->notifications().last();
        EXPECT_EQ(sent.subject, QStringLiteral("Increase storage"));
        EXPECT_EQ(sent.receivers, QStringList {QStringLiteral("bob")});
    }
}

} // namespace serverlistmodeltest
