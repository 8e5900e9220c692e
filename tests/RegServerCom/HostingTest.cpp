// Requests to the hosting service of a hosting server.
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "RegServerCom/CHosting.h"
#include "RegServerCom/CLoginDeviceID.h"
#include "RegServerCom/CRegServer.h"
#include "core/ILoginDeviceHook.h"
#include "transfer/CHostTransfer.h"
#include "transfer/IHostingNewSpace.h"
#include "transfer/IHostingStatistics.h"
#include "RegTestSupport.h"
#include "cryptography/CSAsymKey.h"
#include "cryptography/CSBaseKey.h"

class HostingTest : public RegTransportTest
{
protected:
    void SetUp() override
    {
        RegTransportTest::SetUp();
        m_Host = std::make_unique<QmRegTestServer>(QStringLiteral("HostOne"), true);
        ASSERT_TRUE(m_Host->start());
        regTestRemoveKey(QStringLiteral("HostOne"));
    }
    void TearDown() override
    {
        m_Host.reset();
        RegTransportTest::TearDown();
    }
    CTransferUrl hostUrl(const char* scheme) const
    {
        return CTransferUrl(QStringLiteral("%1://127.0.0.1:%2/space/path").arg(QLatin1String(scheme)).arg(m_Host->port()));
    }
    QList<QmRegTestServer::Request> hostRequests(const QString& command) const
    {
        QList<QmRegTestServer::Request> found;
        for (const auto& request : m_Host->requests()) {
            if (request.command == command)
                found.append(request);
        }
        return found;
    }

    std::unique_ptr<QmRegTestServer> m_Host;
};

TEST_F(HostingTest, StatisticsOfTheLogPageServer)
{
    CHosting hosting(m_Login.get());
    QString name;
    const QString reply = hosting.getSpaceStatistic(name, hostUrl("kx2"), QStringLiteral("1,2"), int(kDevice));
    EXPECT_TRUE(reply.contains(QLatin1String("<spaceid>1</spaceid>"))) << reply.toStdString();
    EXPECT_EQ(name, QStringLiteral("HostOne"));
    const auto asked = hostRequests(QStringLiteral("getServerName"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].page, QStringLiteral("/zorp/p1_as/p1a/service.htm"));
    EXPECT_FALSE(asked[0].encrypted);
    const auto stats = hostRequests(QStringLiteral("getSpaceStatistic"));
    ASSERT_EQ(stats.size(), 1);
    EXPECT_TRUE(stats[0].encrypted);
    const QString body = bodyOf(stats[0]);
    EXPECT_TRUE(body.startsWith(QLatin1String("<enduser><deviceid>4711</deviceid><publickey>")));
    EXPECT_TRUE(body.contains(QLatin1String("<publickey2>")));
    EXPECT_TRUE(body.endsWith(QLatin1String("</enduser><space><version>4.1.1316</version><list>1,2</list></space>")));
    // The key was fetched from the service folder of the hosting server.
    EXPECT_TRUE(regTestHasKey(QStringLiteral("HostOne")));
}

// A server that names its version answers for each asked Space, with the
// snapshot threshold it is given.
TEST_F(HostingTest, StatisticsGiveTheServerValues)
{
    m_Host->setHostingVersion(QStringLiteral("3.5"));
    m_Host->setSnapshotThreshold("1500");
    CHosting hosting(m_Login.get());
    QString name;
    const QString reply = hosting.getSpaceStatistic(name, hostUrl("kx2"), QStringLiteral("7,x,41"), int(kDevice));
    EXPECT_TRUE(reply.contains(QLatin1String("<host><sver>3.5</sver><sshot>1500</sshot></host>")))
        << reply.toStdString();
    EXPECT_TRUE(reply.contains(QLatin1String("<spacelist><space><sid>7</sid></space><space><sid>41</sid></space>"
                                             "</spacelist>")))
        << reply.toStdString();
}

TEST_F(HostingTest, StatisticsFailures)
{
    CHosting hosting(m_Login.get());
    QString name;
    // The name cannot be asked: nothing more is sent.
    m_Host->setFault(QmRegTestServer::e500);
    EXPECT_TRUE(hosting.getSpaceStatistic(name, hostUrl("kx2"), QStringLiteral("1"), int(kDevice)).isEmpty());
    EXPECT_EQ(m_Host->requestCount(), 1);
    // No name in the answer: the fixed empty statistics.
    m_Host->setReply(QStringLiteral("getServerName"), "<other>x</other>");
    EXPECT_EQ(hosting.getSpaceStatistic(name, hostUrl("kx2"), QStringLiteral("1"), int(kDevice)),
              QLatin1String(CHosting::kEmptyStatistics));
    EXPECT_EQ(m_Host->requestCount(), 2);
    // A device without a key: logged, no request.
    name = QStringLiteral("HostOne");
    regTestRemoveKey(makeKeyName(5, QStringLiteral("RegOne")));
    {
        QmLogCapture log;
        EXPECT_TRUE(hosting.getSpaceStatistic(name, hostUrl("kx2"), QStringLiteral("1"), 5).isEmpty());
        EXPECT_TRUE(log.contains(QLatin1String("vkey not found.")));
        EXPECT_FALSE(log.contains(QLatin1String("ERROR")));
    }
    EXPECT_EQ(m_Host->requestCount(), 2);
    // A key with its first entry only: no second key element.
    const QByteArray single = makeKeyName(6, QStringLiteral("RegOne")).toUtf8();
    regTestRemoveKey(QString::fromUtf8(single));
    ASSERT_TRUE(XRGMStore().generateKey(CSAsymKey::KindDH, 256, single.constData()));
    hosting.getSpaceStatistic(name, hostUrl("kx2"), QStringLiteral("1"), 6);
    const auto stats = hostRequests(QStringLiteral("getSpaceStatistic"));
    ASSERT_EQ(stats.size(), 1);
    EXPECT_FALSE(stats[0].plain.contains(QLatin1String("<publickey2>")));
    // Other protocols have no hosting service.
    m_Host->clearRequests();
    EXPECT_TRUE(hosting.getSpaceStatistic(name, hostUrl("dav"), QStringLiteral("1"), int(kDevice)).isEmpty());
    EXPECT_EQ(m_Host->requestCount(), 0);
}

TEST_F(HostingTest, PersonalServerStatisticsGoInClear)
{
    CHosting hosting(m_Login.get());
    QString name;
    const QString reply = hosting.getSpaceStatistic(name, hostUrl("kxp"), QStringLiteral("3"), int(kDevice));
    EXPECT_TRUE(reply.contains(QLatin1String("<spacelist>")));
    const auto stats = hostRequests(QStringLiteral("GetSpaceStatistik"));
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0].page, QStringLiteral("/"));
    EXPECT_FALSE(stats[0].encrypted);
    EXPECT_EQ(bodyOf(stats[0]), QStringLiteral("<space><version>4.1.1316</version><list>3</list></space>"));
    EXPECT_EQ(m_Host->requestCount(), 1);
}

// The statistics are polled every few minutes, and not every server offers
// them: its refusal is logged at Info, while a server that fails or cannot be
// reached is a warning, and nothing is ever logged as critical.
TEST_F(HostingTest, StatisticsRefusedAreInfoAndUnreachableIsAWarning)
{
    struct Case
    {
        QmRegTestServer::EFault fault;
        const char* scheme;
        const char* level;
    };
    const Case cases[] = {
        {QmRegTestServer::e413, "kxp", "[Info]"},
        {QmRegTestServer::e500, "kxp", "[Warning]"},
        {QmRegTestServer::eDropMidBody, "kxp", "[Warning]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + " " + c.level);
        CHosting hosting(m_Login.get());
        QString name = QStringLiteral("HostOne");
        m_Host->setFault(c.fault);
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_TRUE(hosting.getSpaceStatistic(name, hostUrl(c.scheme), QStringLiteral("3"), int(kDevice)).isEmpty());
        m_Host->setFault(QmRegTestServer::eNoFault);
        EXPECT_EQ(log.count(QLatin1String(c.level), {QStringLiteral("url:")}), 1) << log.text().toStdString();
        if (qstrcmp(c.level, "[Info]") == 0) {
            EXPECT_EQ(log.count(QStringLiteral("[Warning]")), 0) << log.text().toStdString();
        }
        EXPECT_EQ(log.count(QStringLiteral("[Critical]")), 0) << log.text().toStdString();
        EXPECT_EQ(log.count(QStringLiteral("[Error]")), 0) << log.text().toStdString();
    }
    // Other requests to the same server still count a refusal as a failure.
    m_Host->setFault(QmRegTestServer::e413);
    QmLogCapture log(QmLogCapture::eAdmitAll);
    CHosting hosting(m_Login.get());
    QString serverName;
    EXPECT_NE(hosting.askServerName(CHosting::withPath(hostUrl("kx2"), QLatin1String(CHosting::kServicePath)), &serverName), 0);
    m_Host->setFault(QmRegTestServer::eNoFault);
    EXPECT_EQ(log.count(QStringLiteral("[Warning]"), {QStringLiteral("Comms failure")}), 1) << log.text().toStdString();
}

TEST_F(HostingTest, NewSpaceBody)
{
    CHosting hosting(m_Login.get());
    CHosting::NewSpace space;
    space.deviceId = qint64(kDevice);
    space.email = QStringLiteral("a@x.example");
    space.language = QStringLiteral("de");
    space.userName = QStringLiteral("alice");
    space.userId = 12;
    space.repositoryId = 34;
    space.contract = QStringLiteral("c-1");
    space.password = QStringLiteral("pw&");
    space.title = QStringLiteral("Photos");
    space.sizeEstimate = 5000000000ull;
    const CTransferUrl url = CHosting::withPath(hostUrl("kx2"), QLatin1String(CHosting::kServicePath));
    QString reply;
    ASSERT_EQ(hosting.buildNewSpaceRequest(url, space, QStringLiteral("HostOne"), &reply), 0);
    EXPECT_TRUE(reply.contains(QLatin1String("<spaceurl>")));
    const auto sent = hostRequests(QStringLiteral("newspace"));
    ASSERT_EQ(sent.size(), 1);
    const QString body = bodyOf(sent[0]);
    EXPECT_TRUE(body.startsWith(QStringLiteral("<enduser><deviceid>4711</deviceid><email>a@x.example</email>"
                                               "<language>de</language><username>alice</username><firstname>"
                                               "</firstname><lastname></lastname><birthday></birthday><gender>"
                                               "</gender><id>12</id><publickey>")))
        << body.toStdString();
    EXPECT_TRUE(body.endsWith(QStringLiteral("</publickey2></enduser><repository><id>34</id><contract>c-1</contract>"
                                             "<password><![CDATA[pw&]]></password></repository><space><title>Photos"
                                             "</title><sizeestimate>5000000000</sizeestimate><version>4.1.1316"
                                             "</version></space>")))
        << body.toStdString();
}

TEST_F(HostingTest, SpaceCreationThroughTheTransferLayersHook)
{
    CHosting::registerHook(m_Login.get());
    IHostingNewSpace* hook = IHostingNewSpace::hook();
    ASSERT_NE(hook, nullptr);
    const QVariantMap data {{QStringLiteral("title"), QStringLiteral("Photos <1>")},
        {QStringLiteral("username"), QStringLiteral("alice")}, {QStringLiteral("sizeestimate"), 7000}};
    QString reply;
    ASSERT_EQ(hook->buildNewSpaceRequest(QByteArray::number(kDevice), hostUrl("kx2"), data, &reply), 0);
    EXPECT_TRUE(reply.contains(QLatin1String("<spaceurl>kx2://127.0.0.1/space/1</spaceurl>"))) << reply.toStdString();
    ASSERT_EQ(hostRequests(QStringLiteral("getServerName")).size(), 1);
    const auto sent = hostRequests(QStringLiteral("newspace"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].page, QStringLiteral("/zorp/p1_as/p1a/service.htm"));
    const QString body = bodyOf(sent[0]);
    EXPECT_TRUE(body.contains(QLatin1String("<username>alice</username>"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("<title><![CDATA[Photos <1>]]></title><sizeestimate>7000</sizeestimate>")))
        << body.toStdString();

    // A device ID that is no number, or a server without the service: nothing is sent.
    m_Host->clearRequests();
    QmLogCapture quiet;
    EXPECT_NE(hook->buildNewSpaceRequest(QByteArrayLiteral("x"), hostUrl("kx2"), data, &reply), 0);
    EXPECT_NE(hook->buildNewSpaceRequest(QByteArray::number(kDevice), hostUrl("dav"), data, &reply), 0);
    EXPECT_EQ(m_Host->requestCount(), 0);
    CHosting::registerHook();
    IHostingNewSpace::setHook(nullptr);
}

// A Space's statistics task asks through the transfer layer, which knows the
// device only through the login hook: the device of the current login must
// reach the hosting service, or no statistics request is ever sent.
TEST_F(HostingTest, StatisticsThroughTheTransferLayerCarryTheLoginsDevice)
{
    ILoginDeviceHook* const previousDevice = ILoginDeviceHook::hook();
    IHostingStatistics* const previousStatistics = IHostingStatistics::hook();
    const quint64 previousID = regServer()->getDeviceID();
    registerLoginDeviceHook();
    CHosting::registerHook(m_Login.get());
    regServer()->modify([](CLoginSharedData& d) { d.m_DeviceID = kDevice; });

    EXPECT_EQ(ILoginDeviceHook::hook()->loginDeviceID(), qint64(kDevice));
    CHostTransfer transfer(CHostTransfer::eUploadProgress | CHostTransfer::eDownloadProgress);
    QString name;
    QString reply;
    EXPECT_TRUE(transfer.getSpaceStatistic(hostUrl("kx2"), name, QStringLiteral("7,8"), reply));
    EXPECT_TRUE(reply.contains(QLatin1String("<spacelist>"))) << reply.toStdString();
    EXPECT_EQ(name, QStringLiteral("HostOne"));
    EXPECT_EQ(hostRequests(QStringLiteral("getServerName")).size(), 1);
    const auto stats = hostRequests(QStringLiteral("getSpaceStatistic"));
    ASSERT_EQ(stats.size(), 1);
    EXPECT_TRUE(bodyOf(stats[0]).startsWith(QLatin1String("<enduser><deviceid>4711</deviceid>")));
    EXPECT_TRUE(bodyOf(stats[0]).contains(QLatin1String("<list>7,8</list>")));

    // Without a device in the login data nothing is sent, and the log says why.
    m_Host->clearRequests();
    regServer()->modify([](CLoginSharedData& d) { d.m_DeviceID = 0; });
    EXPECT_EQ(ILoginDeviceHook::hook()->loginDeviceID(), 0);
    name.clear();
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_FALSE(transfer.getSpaceStatistic(hostUrl("kx2"), name, QStringLiteral("7"), reply));
        EXPECT_TRUE(log.contains(QLatin1String("no hosting statistics for device")));
    }
    EXPECT_EQ(m_Host->requestCount(), 0);

    regServer()->modify([previousID](CLoginSharedData& d) { d.m_DeviceID = previousID; });
    CHosting::registerHook();
    IHostingStatistics::setHook(previousStatistics);
    IHostingNewSpace::setHook(nullptr);
    ILoginDeviceHook::setHook(previousDevice);
}
