// The transport against the registration test server: envelope, authorization
// blocks, the server key, armoured replies, exceptions, faults and limits.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QMutex>
#include <QNetworkAccessManager>
#include <QSemaphore>
#include <QSslCertificate>
#include <QThread>
#include <QTimer>

#include "QmLogCapture.h"
#include "QmTestSeams.h"
#include "RegTestSupport.h"
#include "cryptography/CSAsymKey.h"
#include "cryptography/CSBaseKey.h"
#include "transfer/CCertificatePins.h"
#include "transfer/CNetworkAccessManagers.h"

namespace {

QDateTime regAccessFixedTime()
{
    return QDateTime(QDate(2026, 12, 10), QTime(11, 36, 8, 129));
}

} // namespace

using RegServerAccessTest = RegTransportTest;

TEST_F(RegServerAccessTest, WorkedExampleByteForByte)
{
    CTestSeam::setClockForTesting(regAccessFixedTime);
    EXPECT_EQ(CRegServerAccess::requestTime(), QStringLiteral("2026-12-10 11:36:08.12"));
    EXPECT_EQ(CRegServerAccess::requestTime().size(), 22);
    auto reg = client();
    ASSERT_EQ(reg->getActivation(), 0);
    const auto requests = m_Server->requests();
    ASSERT_EQ(requests.size(), 2);
    // The server key first, in clear and without a command.
    EXPECT_TRUE(requests[0].page.endsWith(QLatin1String("/reg/serverkey.htm")));
    EXPECT_FALSE(requests[0].encrypted);
    EXPECT_EQ(requests[0].plain, QStringLiteral("<?xml version='1.0' encoding='UTF-8' ?><quillmere><version>1000</version>"
                                                "<requesttime>2026-12-10 11:36:08.12</requesttime></quillmere>"));
    EXPECT_TRUE(requests[1].encrypted);
    EXPECT_TRUE(requests[1].raw.startsWith("-----BEGIN "));
    EXPECT_EQ(requests[1].plain,
              QStringLiteral("<?xml version='1.0' encoding='UTF-8' ?><quillmere><version>1000</version>"
                             "<command>getactivation</command><requesttime>2026-12-10 11:36:08.12</requesttime>"
                             "<authorization><deviceid>4711</deviceid><md5password>md5hash</md5password>"
                             "<shadowkey>shadow</shadowkey></authorization>"
                             "<clientversion>4.1.0.1316</clientversion></quillmere>"));
    // The ping goes in clear without a command either.
    CRegistration ping;
    ping.setLogin(m_Login.get());
    ping.setServerUrl(CTransferUrl(m_Server->pingUrl()));
    EXPECT_EQ(ping.pingRegServer(), 0);
    const auto last = m_Server->requests().last();
    EXPECT_TRUE(last.page.endsWith(QLatin1String("/ping/ping.htm")));
    EXPECT_FALSE(last.plain.contains(QLatin1String("<command>")));
    EXPECT_FALSE(last.encrypted);
}

TEST_F(RegServerAccessTest, UnregisteredDeviceSendsTheTemporaryKey)
{
    regTestRemoveKey(QLatin1String(CRegServerAccess::kTemporaryKeyName));
    setLogin([](CLoginSharedData& d) { d.m_DeviceID = 0; });
    auto reg = client();
    ASSERT_EQ(reg->getActivation(), 0);
    // Made on first use: the first entry and an RSA entry of 1024 bits.
    ASSERT_TRUE(regTestHasKey(QLatin1String(CRegServerAccess::kTemporaryKeyName), 1000));
    XRGMCache& cache = XRGMCache::instance();
    XRGMCacheEntry* entry = cache.findNewest(CRegServerAccess::kTemporaryKeyName);
    ASSERT_NE(entry, nullptr);
    CSAsymKey key;
    const bool loaded = key.load(cache.storePassPhrase(), entry->block.text(), false, CSBaseKey::defaultPassPhrase());
    cache.release();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(key.kind(), CSAsymKey::KindRSA);
    const QString authorization = authorizationOf(commandRequests().last());
    EXPECT_TRUE(authorization.startsWith(QStringLiteral("<authorization><regserver>RegOne</regserver><code>"
                                                        "Qm7Rt2Xv9Lk4Pw1Zn8Hs5Bc3Gd6Jf0Ye2Ua7Ni4K</code><publickey>")))
        << authorization.toStdString();
    EXPECT_TRUE(authorization.contains(QLatin1String("<publickey2>")));
    EXPECT_FALSE(authorization.contains(QLatin1String("<deviceid>")));

    // "register" and "connect" send only the second key.
    m_Server->clearRequests();
    int result = 1;
    EXPECT_FALSE(reg->registerDevice(QString(), QStringLiteral("a@b.example"), true, QStringLiteral("h"),
                                     QString(), QStringLiteral("alice"), QStringLiteral("box"), QStringLiteral("acme"),
                                     QStringLiteral("de"), QStringLiteral("linux"), QString(), 0, &result)
                     .isEmpty());
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(reg->connectDevice(QString(), QStringLiteral("alice"), QStringLiteral("h"), QString(), QString(),
                                    QStringLiteral("box"), QStringLiteral("acme"), QString(), QString(), &result)
                     .isEmpty());
    const auto sent = commandRequests();
    ASSERT_EQ(sent.size(), 2);
    for (const auto& request : sent) {
        const QString block = authorizationOf(request);
        EXPECT_TRUE(block.startsWith(QLatin1String("<authorization><publickey2>"))) << block.toStdString();
        EXPECT_FALSE(block.contains(QLatin1String("<publickey>")));
        EXPECT_FALSE(block.contains(QLatin1String("<code>")));
    }
}

TEST_F(RegServerAccessTest, WrongPasswordSendsAQuestionMark)
{
    setLogin([](CLoginSharedData& d) { d.m_PasswordWrong = true; });
    auto reg = client();
    ASSERT_EQ(reg->getActivation(), 0);
    EXPECT_TRUE(authorizationOf(commandRequests().last()).endsWith(QLatin1String("<shadowkey>?</shadowkey></authorization>")));
    QString shadow;
    ASSERT_EQ(reg->isActivated(&shadow), 0);
    EXPECT_EQ(shadow, QStringLiteral("fresh-shadow"));
    const QString block = authorizationOf(commandRequests().last());
    EXPECT_FALSE(block.contains(QLatin1String("<shadowkey>"))) << block.toStdString();
    EXPECT_TRUE(block.contains(QLatin1String("<md5password>md5hash</md5password>")));
    // isActivated carries the device's keys in its body.
    EXPECT_TRUE(bodyOf(commandRequests().last()).contains(QLatin1String("<publickey2>")));
}

// Another user's device encrypts invitations with the keys "getkey" hands
// out: the server takes a device's keys from the device itself only once it
// proved its account's password.
TEST_F(RegServerAccessTest, DeviceKeysAreTakenFromTheDeviceThatProvedItsPassword)
{
    constexpr quint64 kOther = 4712;
    m_Server->addDevice(QStringLiteral("alice"), kOther);
    m_Server->setAccountPassword(QStringLiteral("alice"), QStringLiteral("md5hash"));
    const auto fixture = m_Server->deviceKeys(kDevice);
    const struct
    {
        quint64 device;
        const char* md5;
        bool taken;
    } cases[] = {{4799, "md5hash", false}, {kOther, "other hash", false}, {kOther, "md5hash", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.md5);
        setLogin([&c](CLoginSharedData& d) {
            d.m_DeviceID = c.device;
            d.m_MD5PassWd = QLatin1String(c.md5);
        });
        QString shadow;
        client()->isActivated(&shadow);
        EXPECT_TRUE(bodyOf(commandRequests().last()).contains(QLatin1String("<publickey>")));
        const auto held = m_Server->deviceKeys(c.device);
        if (!c.taken) {
            EXPECT_TRUE(held.first.isEmpty());
            continue;
        }
        // Both blocks, each naming the device (an export is armoured anew each time).
        for (const QByteArray& block : {held.first, held.second}) {
            CSAsymKey key;
            ASSERT_TRUE(key.load(XRGMCache::instance().storePassPhrase(), block.constData(), true,
                                 CSBaseKey::defaultPassPhrase()));
            EXPECT_EQ(QByteArray(key.deviceName()), makeKeyName(c.device, QStringLiteral("RegOne")).toUtf8());
        }
    }
    // The keys given for the fixture's device stay as they were.
    EXPECT_EQ(m_Server->deviceKeys(kDevice), fixture);
}

TEST_F(RegServerAccessTest, ForeignServerGetsTheDeviceKeysUntilARequestSucceeds)
{
    QmRegTestServer two(QStringLiteral("RegTwo"));
    ASSERT_TRUE(two.start());
    regTestRemoveKey(two.keyName());
    ASSERT_TRUE(m_Login->setRegServerListFromServer(m_Server->listGroup() + two.listGroup(), QStringLiteral("RegOne"),
                                                    QStringLiteral("test")));
    setLogin([](CLoginSharedData& d) { d.m_AuthenticationCode = QStringLiteral("a&b"); });
    EXPECT_FALSE(m_Login->isKeySent(QStringLiteral("RegTwo")));
    auto reg = client(QStringLiteral("RegTwo"));
    two.setPrimaryCode(QStringLiteral("getactivation"), -24950);
    EXPECT_EQ(reg->getActivation(), -24950);
    ASSERT_EQ(reg->getActivation(), 0);
    ASSERT_EQ(reg->getActivation(), 0);
    const auto sent = commandRequests(&two);
    ASSERT_EQ(sent.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const QString block = authorizationOf(sent[i]);
        EXPECT_TRUE(block.startsWith(QStringLiteral("<authorization><deviceid>4711</deviceid><regserver>RegOne"
                                                    "</regserver><code><![CDATA[a&b]]></code><publickey>")))
            << block.toStdString();
    }
    EXPECT_EQ(authorizationOf(sent[2]), QStringLiteral("<authorization><deviceid>4711</deviceid><regserver>RegOne"
                                                        "</regserver><code><![CDATA[a&b]]></code></authorization>"));
    EXPECT_TRUE(m_Login->isKeySent(QStringLiteral("RegTwo")));
}

TEST_F(RegServerAccessTest, MissingCredentialsStopBeforeSending)
{
    QmRegTestServer two(QStringLiteral("RegTwo"));
    ASSERT_TRUE(two.start());
    ASSERT_TRUE(m_Login->setRegServerListFromServer(m_Server->listGroup() + two.listGroup(), QStringLiteral("RegOne"),
                                                    QStringLiteral("test")));
    setLogin([](CLoginSharedData& d) { d.m_MD5PassWd.clear(); });
    EXPECT_EQ(client()->getActivation(), CRegServerAccess::eNoPasswordHash);
    EXPECT_EQ(client(QStringLiteral("RegTwo"))->getActivation(), CRegServerAccess::eNoAuthCode);
    EXPECT_EQ(m_Server->requestCount(), 0);
    EXPECT_EQ(two.requestCount(), 0);
    // A device key that may not be made: -2004, nothing sent.
    setLogin([](CLoginSharedData& d) {
        d.m_AuthenticationCode = QStringLiteral("code");
        d.m_DeviceID = 99;
    });
    regTestRemoveKey(makeKeyName(99, QStringLiteral("RegOne")));
    EXPECT_EQ(client(QStringLiteral("RegTwo"))->getActivation(), CRegServerAccess::eNoLocalKey);
    EXPECT_EQ(two.requestCount(), 0);
}

TEST_F(RegServerAccessTest, RawFragmentsAreEscaped)
{
    setLogin([](CLoginSharedData& d) {
        d.m_MD5PassWd = QStringLiteral("h<1");
        d.m_ShadowKey = QStringLiteral("s]]>&");
    });
    auto reg = client();
    qint64 device = -1;
    ASSERT_EQ(reg->getDeviceID(QStringLiteral("bob</username><x>"), QStringLiteral("invite&user"), &device), 0);
    const auto request = commandRequests().last();
    EXPECT_TRUE(authorizationOf(request).contains(QLatin1String("<md5password><![CDATA[h<1]]></md5password>"
                                                                "<shadowkey>s]]&gt;&amp;</shadowkey>")));
    EXPECT_EQ(bodyOf(request), QStringLiteral("<enduser><username><![CDATA[bob</username><x>]]></username>"
                                              "<clientversion>4.1.0.1316</clientversion></enduser>"
                                              "<mtype><![CDATA[invite&user]]></mtype>"));
    EXPECT_EQ(device, 0);
}

TEST_F(RegServerAccessTest, ServerExceptions)
{
    struct Case
    {
        int primary;
        int count;
        int expected;
        int sends;
    };
    const Case cases[] = {
        {0, 1, 0, 1}, {-24950, 1, -24950, 1}, {-99999, 1, -1001, 1}, {-30101, 1, -3, 1},
        {-12555, 3, -1007, 3}, {-12555, 2, 0, 3},
    };
    auto reg = client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primary);
        ASSERT_EQ(reg->getActivation(), 0); // the key is in place
        m_Server->clearRequests();
        m_Server->setPrimaryCode(QStringLiteral("getactivation"), c.primary, c.count);
        EXPECT_EQ(reg->getActivation(), c.expected);
        EXPECT_EQ(commandRequests().size(), c.sends);
        EXPECT_EQ(m_Server->requestCount(), c.sends); // the server key was installed once
        m_Server->setPrimaryCode(QStringLiteral("getactivation"), 0, 0);
    }
    struct Mapped
    {
        qint64 primary;
        int result;
    };
    const Mapped table[] = {{-30100, -2}, {-24902, -3}, {-30104, -1}, {-30106, -4}, {-24915, -10}, {-30119, -14},
                            {-24913, -17}, {-30116, -19}, {-30003, -19}, {-24905, -19}, {-30004, -21},
                            {-24922, -25}, {-30102, -1000}, {-24906, -1005}, {-24903, -1008}, {-24909, -1013},
                            {-10004, -1014}, {-30105, -1015}, {-24914, -1016}, {-24918, -1019}, {-24920, -1020},
                            {-24919, -1021}, {-25103, -25103}, {-25015, -25015}, {-22000, -22000},
                            {-14006, -14006}, {-24959, -1001}, {-30107, -1001}};
    for (const Mapped& m : table)
        EXPECT_EQ(CRegServerAccess::mapException(m.primary, true), m.result) << m.primary;
    EXPECT_EQ(CRegServerAccess::mapException(-5, false), 0);
}

TEST_F(RegServerAccessTest, ArmouredRepliesAndFaults)
{
    auto reg = client();
    ASSERT_EQ(reg->getActivation(), 0);
    // The reply came armoured for the device's key and was read.
    m_Server->setReply(QStringLiteral("getactivation"), "<intresult>-77</intresult>");
    EXPECT_EQ(reg->getActivation(), -77);
    m_Server->setReply(QStringLiteral("getactivation"), "<intresult>0</intresult>");
    struct Case
    {
        QmRegTestServer::EFault fault;
        int expected;
        const char* logged;
    };
    const Case cases[] = {
        {QmRegTestServer::eEmptyBody, -2000, "Empty reply"},
        {QmRegTestServer::eNonXml, -1006, "Could not load XML from reg server"},
        {QmRegTestServer::eNoRoot, -1006, "<quillmere>-Block missing"},
        {QmRegTestServer::e413, -2000, "Comms failure"},
        {QmRegTestServer::e500, -2000, "Comms failure"},
        {QmRegTestServer::eDropMidBody, -2000, "Comms failure"},
        {QmRegTestServer::eForeignKey, -1004, "ERROR"},
        {QmRegTestServer::eHugeReply, -1006, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        m_Server->setFault(c.fault);
        QmLogCapture log;
        EXPECT_EQ(reg->getActivation(), c.expected);
        EXPECT_TRUE(log.contains(QLatin1String(c.logged))) << log.text().left(3000).toStdString();
    }
    EXPECT_EQ(reg->getActivation(), 0);
}

TEST_F(RegServerAccessTest, SlowRepliesAndBusyObject)
{
    auto reg = client();
    ASSERT_EQ(reg->getActivation(), 0);
    CRegServerAccess& access = reg->access();
    // Past the time-out: a communication failure and the reachability check.
    m_Server->setFault(QmRegTestServer::eNoReply);
    EXPECT_EQ(access.sendWithAuthorization("getactivation", xmlVersionElement(QStringLiteral("clientversion")), nullptr,
                                           nullptr, 300, m_Login.get()),
              CRegServerAccess::eComms);
    EXPECT_EQ(m_Reachability.checked, QStringList{QStringLiteral("alice")});
    // A slow answer within the time-out; a second request meanwhile is refused unsent.
    m_Server->clearRequests();
    m_Server->setFault(QmRegTestServer::eSlow, 1, 200);
    int secondResult = 1;
    QByteArray secondReply;
    bool secondSent = true;
    QTimer::singleShot(0, [&] {
        secondSent = access.sendAndReceive(QStringLiteral("service.htm"), 0, "second", secondReply, secondResult);
    });
    QmLogCapture log;
    EXPECT_EQ(access.sendWithAuthorization("getactivation", QByteArray(), nullptr, nullptr, 30000, m_Login.get()), 0);
    EXPECT_FALSE(secondSent);
    EXPECT_EQ(secondResult, CRegServerAccess::eComms);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!rsa_Loop.isRunning()")));
    EXPECT_EQ(m_Server->requestCount(), 1);
}

TEST_F(RegServerAccessTest, UnreachableServers)
{
    auto reg = client();
    ASSERT_EQ(reg->getActivation(), 0);
    // An unusable URL: the registration client hears of it, except for the list.
    reg->setServerUrl(CTransferUrl());
    EXPECT_EQ(reg->getActivation(), CRegServerAccess::eBadUrl);
    EXPECT_EQ(m_Reachability.unreachable, QStringList{QStringLiteral("RegOne")});
    int result = 0;
    reg->getRegServerList(&result, 0);
    EXPECT_EQ(result, CRegServerAccess::eBadUrl);
    EXPECT_EQ(m_Reachability.unreachable.size(), 1);
    // Host not found on the home server runs the reachability check; on its
    // ping address it does not.
    reg->setServerUrl(CTransferUrl(QStringLiteral("http://regone.invalid/reg/")));
    EXPECT_EQ(reg->getActivation(), CRegServerAccess::eComms);
    EXPECT_EQ(m_Reachability.checked, QStringList{QStringLiteral("alice")});
    ASSERT_TRUE(m_Login->setRegServerListFromServer("[RegOne]\nreg-server-url=" + m_Server->serviceUrl().toUtf8()
                                                        + "\nping-url=http://regone.invalid/ping/ping.htm\n",
                                                    QStringLiteral("RegOne"), QStringLiteral("test")));
    CRegistration ping;
    ping.setLogin(m_Login.get());
    ping.setRegServerByName(QStringLiteral("RegOne"));
    ping.setServerUrl(m_Login->getPingUrl());
    EXPECT_EQ(ping.pingRegServer(), -2000);
    EXPECT_EQ(m_Reachability.checked.size(), 1);
}

TEST_F(RegServerAccessTest, SecretsStayOutOfTheLog)
{
    auto reg = client();
    m_Server->setReply(QStringLiteral("setinfo"), "<shadowkey>topsecret</shadowkey><code>codesecret</code>");
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_EQ(reg->setInfo(QString(), QStringLiteral("data"), QString(), QString(), QByteArray()), -2000);
    EXPECT_TRUE(log.contains(QLatin1String("Expected <intresult>-value is missing")));
    EXPECT_FALSE(log.text().contains(QLatin1String("topsecret")));
    EXPECT_FALSE(log.text().contains(QLatin1String("codesecret")));
    EXPECT_FALSE(log.text().contains(QLatin1String("md5hash")));
    EXPECT_TRUE(log.text().contains(QLatin1String("<md5password>***</md5password>")));
}

TEST_F(RegServerAccessTest, TlsCertificatesAreVerified)
{
    QmRegTestServer secure(QStringLiteral("RegTls"), false, true);
    ASSERT_TRUE(secure.start());
    regTestRemoveKey(secure.keyName());
    ASSERT_TRUE(m_Login->setRegServerListFromServer(m_Server->listGroup() + secure.listGroup(), QStringLiteral("RegOne"),
                                                    QStringLiteral("test")));
    setLogin([](CLoginSharedData& d) { d.m_RegServerName = QStringLiteral("RegTls"); });
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(secure.caCertificatePath());
    ASSERT_FALSE(certificates.isEmpty());
    auto reg = client(QStringLiteral("RegTls"));
    {
        QmLogCapture quiet;
        EXPECT_EQ(reg->getActivation(), CRegServerAccess::eComms);
    }
    EXPECT_EQ(secure.requestCount(), 0);
    // A certificate the user accepted for this host and port is admitted.
    CNetworkAccessManagers::forCurrentThread()->clearAccessCache();
    CCertificatePins::instance()->pin(QStringLiteral("localhost"), secure.port(),
                                      certificates.first().digest(QCryptographicHash::Sha256));
    EXPECT_EQ(reg->getActivation(), 0);
    CCertificatePins::instance()->unpin(QStringLiteral("localhost"), secure.port());
    CNetworkAccessManagers::forCurrentThread()->clearAccessCache();
    EXPECT_EQ(commandRequests(&secure).size(), 1);
}

TEST_F(RegServerAccessTest, ConcurrentRequestsShareTheServerKeyFetch)
{
    // Several registration tasks meet a server whose key this device has not
    // learnt yet, each on a thread of its own and each sending more than once:
    // none may encrypt while another is replacing the key, nor fail to
    // install a key another has just put in place.
    constexpr int kThreads = 8;
    constexpr int kRounds = 10;
    constexpr int kSendsPerRound = 3;
    QSemaphore go;
    QSemaphore done;
    QMutex failuresMutex;
    QStringList failures;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                go.acquire();
                {
                    CRegistration reg;
                    reg.setLogin(m_Login.get());
                    reg.setRegServerByName(QStringLiteral("RegOne"));
                    for (int send = 0; send < kSendsPerRound; ++send) {
                        const int result = reg.getActivation();
                        if (result != 0) {
                            QMutexLocker locker(&failuresMutex);
                            failures.append(QStringLiteral("thread %1 round %2 send %3: %4")
                                                .arg(t).arg(round).arg(send).arg(result));
                        }
                    }
                }
                done.release();
            }
        }));
        threads.back()->start();
    }
    QmLogCapture quiet(QmLogCapture::eAdmitAll);
    for (int round = 0; round < kRounds; ++round) {
        regTestRemoveKey(m_Server->keyName());
        // The key fetches are held a moment, so that their answers come
        // back together and the threads replace the key at the same time.
        m_Server->setFault(QmRegTestServer::eSlow, kThreads, 150);
        go.release(kThreads);
        done.acquire(kThreads);
    }
    for (auto& thread : threads)
        ASSERT_TRUE(thread->wait());
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(quiet.text().contains(QLatin1String("Failed to encryptForServer")));
    EXPECT_TRUE(regTestHasKey(m_Server->keyName()));
}
