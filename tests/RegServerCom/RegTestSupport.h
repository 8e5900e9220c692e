#pragma once

// The transport and command tests run a registration test server on a free
// port and a login of their own that names it. The client's key store is one
// per test process (the transport uses the process-wide one); each test
// drops the server key it learnt from an earlier server of the same name.

#include <atomic>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "AccountTestSupport.h"
#include "QmRegTestServer.h"
#include "QmTestSeams.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerAccess.h"
#include "RegServerCom/CRegXml.h"
#include "RegServerCom/CRegistration.h"
#include "RegServerCom/IRegServerReachability.h"
#include "cryptography/XRGMCache.h"
#include "cryptography/XRGMStore.h"

// The process-wide key store in a folder of its own, made once and removed
// with the process's other statics when it ends.
inline bool regTestKeyStore()
{
    static const QTemporaryDir folder;
    static const bool placed = [] {
        XRGMCache::instance().setFilePath(CPath(folder.filePath(QStringLiteral("XRGM.Keys"))));
        return true;
    }();
    return placed && XRGMStore().initialize();
}

// A user name no earlier test of the process used, so that no record of an
// earlier test can stand for the test's own.
inline QString regTestUniqueUser(const char* stem)
{
    static std::atomic<int> s_Counter{0};
    return QStringLiteral("%1%2x%3").arg(QLatin1String(stem)).arg(QCoreApplication::applicationPid()).arg(++s_Counter);
}

inline bool regTestHasKey(const QString& name, int version = 0)
{
    const QByteArray bytes = name.toUtf8();
    XRGMCache& cache = XRGMCache::instance();
    if (!cache.findKey(bytes.constData(), version))
        return false;
    cache.release();
    return true;
}

inline void regTestRemoveKey(const QString& name)
{
    XRGMStore().removeKey(name.toUtf8().constData());
}

// The public blocks of a client key (made when missing).
inline QPair<QByteArray, QByteArray> regTestPublicKeys(const QString& name)
{
    CRegServerAccess access;
    QByteArray tags;
    access.getPublicAsTag(tags, true, name, false);
    auto inner = [&tags](const QByteArray& tag) {
        const int start = tags.indexOf("<" + tag + ">");
        const int end = tags.indexOf("</" + tag + ">");
        return start < 0 || end < 0 ? QByteArray() : tags.mid(start + tag.size() + 2, end - start - tag.size() - 2);
    };
    return qMakePair(inner("publickey"), inner("publickey2"));
}

// Records what the transport asks of the registration client.
class RegTestReachability : public IRegServerReachability
{
public:
    void onRegServerUnreachable(const QString& name) override { unreachable.append(name); }
    void checkRegServer(const QString& userName) override { checked.append(userName); }
    QStringList unreachable;
    QStringList checked;
};

class RegTransportTest : public AccountDatabaseTest
{
protected:
    static constexpr quint64 kDevice = 4711;

    void SetUp() override
    {
        AccountDatabaseTest::SetUp();
        ASSERT_TRUE(regTestKeyStore());
        IRegServerReachability::setHook(&m_Reachability);
        m_Server = std::make_unique<QmRegTestServer>(QStringLiteral("RegOne"));
        ASSERT_TRUE(m_Server->start());
        regTestRemoveKey(m_Server->keyName());
        m_Login = std::make_unique<CRegServer>();
        ASSERT_TRUE(m_Login->setRegServerListFromServer(m_Server->listGroup(), QStringLiteral("RegOne"),
                                                        QStringLiteral("test")));
        m_Login->modify([](CLoginSharedData& d) {
            d.m_RegServerName = QStringLiteral("RegOne");
            d.m_UserName = QStringLiteral("alice");
            d.m_DeviceID = kDevice;
            d.m_MD5PassWd = QStringLiteral("md5hash");
            d.m_ShadowKey = QStringLiteral("shadow");
        });
        const auto keys = regTestPublicKeys(makeKeyName(kDevice, QStringLiteral("RegOne")));
        m_Server->addDevice(QStringLiteral("alice"), kDevice, keys.first, keys.second);
    }

    void TearDown() override
    {
        CTestSeam::setClockForTesting(nullptr);
        IRegServerReachability::setHook(nullptr);
        m_Server.reset();
        m_Login.reset();
        AccountDatabaseTest::TearDown();
    }

    void setLogin(const std::function<void(CLoginSharedData&)>& change) { m_Login->modify(change); }

    // The process's own registration client, as the program registers it,
    // logged in as alice on the test server with the given login data; its
    // registration row saved. Null when that fails.
    CRegServer* loginProcessClient(const std::function<void(CLoginSharedData&)>& data)
    {
        CRegServer::registerHook();
        CRegServer* client = regServer();
        if (!client->setRegServerListFromServer(m_Server->listGroup(), QStringLiteral("RegOne"), QStringLiteral("test")))
            return nullptr;
        client->setLogin(0, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
        client->modify([&](CLoginSharedData& d) {
            d.m_DeviceID = kDevice;
            d.m_ShadowKey = QStringLiteral("shadow");
            d.m_UserEmail = QStringLiteral("alice@example.org");
            d.m_NewUserEmail.clear();
            data(d);
        });
        return client->saveRegistrationData(false) ? client : nullptr;
    }

    // The process's own registration client as a new device finds it: no
    // registration yet, the provider "acme" of the test server pre-logged in.
    // Null when that fails.
    CRegServer* newDeviceClient()
    {
        m_Server->addProvider(QStringLiteral("acme"), QStringLiteral("acme"));
        CRegServer::registerHook();
        CRegServer* client = regServer();
        client->setLogin(0, QString(), QStringLiteral("RegOne"), CRegServer::eNotRegistered);
        client->setDefaultToLogin(true); // a new device logs in first
        client->modify([](CLoginSharedData& d) {
            d.m_ProfileName.clear();
            d.m_ProfileEmail.clear();
            d.m_UseAuthService = false;
        });
        if (!client->setPreLoginState(QStringLiteral("acme"), m_Server->listGroup(), QStringLiteral("RegOne"),
                                      QStringLiteral("test")))
            return nullptr;
        client->savePreLoginState();
        return client;
    }
    // The client of newDeviceClient() back without any login.
    static void forgetNewDeviceClient(CRegServer* client)
    {
        client->resetToPreLogin();
        client->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
    }

    // A command client of the test server for the test's login.
    std::unique_ptr<CRegistration> client(const QString& name = QStringLiteral("RegOne"))
    {
        auto registration = std::make_unique<CRegistration>();
        registration->setLogin(m_Login.get());
        registration->setRegServerByName(name);
        return registration;
    }

    // The requests to service.htm, decrypted.
    QList<QmRegTestServer::Request> commandRequests(QmRegTestServer* server = nullptr) const
    {
        QList<QmRegTestServer::Request> found;
        for (const auto& request : (server ? server : m_Server.get())->requests()) {
            if (request.page.endsWith(QLatin1String("service.htm")))
                found.append(request);
        }
        return found;
    }

    // The commands sent to the service page, in order.
    QStringList sentCommands(QmRegTestServer* server = nullptr) const
    {
        QStringList commands;
        for (const auto& request : commandRequests(server))
            commands.append(request.command);
        return commands;
    }

    // What follows the authorization block of a request.
    static QString bodyOf(const QmRegTestServer::Request& request)
    {
        QString text = request.plain;
        const int end = text.indexOf(QLatin1String("</authorization>"));
        if (end >= 0)
            text = text.mid(end + int(qstrlen("</authorization>")));
        else {
            const int time = text.indexOf(QLatin1String("</requesttime>"));
            text = text.mid(time + int(qstrlen("</requesttime>")));
        }
        text.chop(int(qstrlen("</quillmere>")));
        return text;
    }
    static QString authorizationOf(const QmRegTestServer::Request& request)
    {
        const int start = request.plain.indexOf(QLatin1String("<authorization>"));
        const int end = request.plain.indexOf(QLatin1String("</authorization>"));
        return start < 0 || end < 0 ? QString() : request.plain.mid(start, end + 16 - start);
    }

    RegTestReachability m_Reachability;
    std::unique_ptr<QmRegTestServer> m_Server;
    std::unique_ptr<CRegServer> m_Login;
};
