// Per-thread network managers, stored proxy credentials and multipart forms.
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "CSettingData.h"
#include "CSwitchBoard.h"
#include "QmJoiningThread.h"
#include "QmScriptedHttpServer.h"
#include "TransferTestUtil.h"
#include "transfer/CMultipartFormData.h"
#include "transfer/CNetworkAccessManagers.h"
#include "transfer/CProxyCredentials.h"

namespace {

TEST(NetworkManagers, OnePerThreadAndFreshAfterRelease)
{
    QNetworkAccessManager* mine = CNetworkAccessManagers::forCurrentThread();
    EXPECT_EQ(CNetworkAccessManagers::forCurrentThread(), mine);
    QNetworkAccessManager* other = nullptr;
    QThread* thread = QThread::create([&] { other = CNetworkAccessManagers::forCurrentThread(); });
    thread->start();
    // The join comes before other is read, so the worker's write is complete and visible here.
    thread->wait();
    delete thread;
    EXPECT_NE(other, nullptr);
    // The worker's manager may be gone by now, so its pointer is compared but never followed.
    EXPECT_NE(other, mine);
    // The credential store hangs on the manager as a child object, which is how a manager made by
    // forCurrentThread comes to have one.
    EXPECT_NE(mine->findChild<CProxyCredentials*>(), nullptr);
    CNetworkAccessManagers::releaseAll();
    EXPECT_EQ(CNetworkAccessManagers::count(), 0);
    // No event loop runs in this test, so deletions posted with deleteLater are carried out here
    // by hand. From releaseAll on, mine must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(CNetworkAccessManagers::forCurrentThread(), nullptr);
    EXPECT_EQ(CNetworkAccessManagers::count(), 1);
}

TEST(NetworkManagers, EndWithTheirThreadSoALaterThreadGetsItsOwn)
{
    // Makes this thread's manager before the count is taken, so that before includes it and the
    // workers' managers are all that could change the number.
    CNetworkAccessManagers::forCurrentThread();
    const int before = CNetworkAccessManagers::count();
    // A later thread object may take the address of an ended one: it must
    // get a manager of its own thread, never the ended thread's (which
    // would deliver none of its replies).
    for (int round = 0; round < 3; ++round) {
        // A QPointer turns null when its object is destroyed. Finding it null after the join
        // proves that the manager was deleted with its thread and not merely dropped from the
        // count.
        QPointer<QNetworkAccessManager> used;
        bool ownThread = false;
        QThread* thread = QThread::create([&] {
            used = CNetworkAccessManagers::forCurrentThread();
            ownThread = used && used->thread() == QThread::currentThread();
        });
        thread->start();
        ASSERT_TRUE(thread->wait());
        delete thread;
        EXPECT_TRUE(ownThread) << round;
        EXPECT_TRUE(used.isNull()) << round;
        EXPECT_EQ(CNetworkAccessManagers::count(), before) << round;
    }
}

class ProxyCredentialsTest : public ::testing::Test
{
protected:
    ProxyCredentialsTest()
        : guard({ESetting::ProxyCredentials})
    {
    }
    // The store is reached through a process-wide instance and keeps its data in this setting, so
    // each test starts by clearing what an earlier one may have left.
    void SetUp() override { settings()->resetSetting(ESetting::ProxyCredentials); }
    static QNetworkProxy proxy(const QString& host, quint16 port)
    {
        return QNetworkProxy(QNetworkProxy::HttpProxy, host, port);
    }

    QmSettingsGuard guard;
};

TEST_F(ProxyCredentialsTest, StoredEncryptedPerHostAndPort)
{
    CProxyCredentials* store = CProxyCredentials::instance();
    ASSERT_TRUE(store->setCredentials(proxy(QStringLiteral("h"), 8080), QStringLiteral("u1"), QStringLiteral("marker-1")));
    ASSERT_TRUE(store->setCredentials(proxy(QStringLiteral("h"), 3128), QStringLiteral("u2"), QStringLiteral("marker-2")));
    // Same host and port as the first call, so this replaces u1 instead of adding an entry: two
    // remain, 8080 with u3 and 3128 with u2.
    ASSERT_TRUE(store->setCredentials(proxy(QStringLiteral("h"), 8080), QStringLiteral("u3"), QStringLiteral("marker-3")));
    const CProxyCredentials::Map map = store->read();
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(qMakePair(QStringLiteral("h"), quint16(8080))).first, QStringLiteral("u3"));
    EXPECT_EQ(store->getCredentials(proxy(QStringLiteral("h"), 3128)).password(), QStringLiteral("marker-2"));
    // The port is part of the key; a known host with another port finds nothing.
    EXPECT_TRUE(store->getCredentials(proxy(QStringLiteral("h"), 1)).isNull());
    const QString stored = settings()->getString(ESetting::ProxyCredentials);
    EXPECT_FALSE(stored.contains(QStringLiteral("marker")));
    // The decoded bytes are searched too, as Base64 alone would hide a plain password. The stream
    // holds text as UTF-16 big-endian, so "marker" is six pairs of bytes; the length 12 is given
    // because the first byte is zero.
    EXPECT_FALSE(QByteArray::fromBase64(stored.toLatin1()).contains(QByteArray("\0m\0a\0r\0k\0e\0r", 12)));
    // The stored form is the big-endian stream: count, then greatest key first.
    const QByteArray bytes = CProxyCredentials::serialize(map);
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("00000002"));
    EXPECT_EQ(CProxyCredentials::deserialize(bytes), map);
    // A count of 2147483647 followed by a single byte must give an empty map, not an attempt to
    // read or reserve that many entries.
    EXPECT_TRUE(CProxyCredentials::deserialize(QByteArray::fromHex("7fffffff00")).isEmpty());
}

TEST_F(ProxyCredentialsTest, DamagedValueIsEmptiedAndTheUserAsked)
{
    ASSERT_TRUE(settings()->setSetting(ESetting::ProxyCredentials, QStringLiteral("bm55WUThB4C1mDMcDP==")));
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_TRUE(CProxyCredentials::instance()->read().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to decrypt proxy credentials")));
    // Reading changes the setting: a value that cannot be decrypted is erased, so the next read
    // does not fail on it again.
    EXPECT_TRUE(settings()->getString(ESetting::ProxyCredentials).isEmpty());
}

TEST_F(ProxyCredentialsTest, ProxyRefusalsAskTheUserOncePerRefusal)
{
    QmScriptedHttpServer proxyServer;
    QmScriptedHttpServer::Script behind = QmScriptedHttpServer::reply(200, "through");
    behind.proxyAuth = "pu:right";
    proxyServer.script(QStringLiteral("*"), behind);
    ASSERT_TRUE(proxyServer.start());
    // Credentials are looked up by host and port, so the fetches and the setCredentials calls
    // below must use this same proxy.
    const QNetworkProxy thisProxy = proxy(QStringLiteral("127.0.0.1"), proxyServer.port());
    // The spy counts over the whole test: 1 after the fetch without credentials, then 2 and 3
    // after the two with the wrong password.
    QSignalSpy asked(CSwitchBoard::instance(), &CSwitchBoard::doProxyAuthenticationRequired);
    auto fetch = [&](bool* ok) {
        QmEngineRunner runner;
        runner.engine.setProxyConfiguration(3, thisProxy);
        // The host need not exist: a plain HTTP request goes to the proxy with its full URL, and
        // the scripted proxy answers for any target.
        runner.engine.setRequestUrl(CTransferUrl(QByteArray("http://far.example/file")));
        *ok = runner.run([](CHTTPImpl& e) { e.get(); }) && !runner.lastError && runner.engine.readAll() == "through";
    };
    // Starts as true so that the first EXPECT_FALSE shows a result that fetch wrote.
    bool ok = true;
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        fetch(&ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(log.count(QStringLiteral("requesting proxy credentials")), 1);
        ASSERT_TRUE(qmWaitFor([&] { return asked.count() == 1; }));
    }
    ASSERT_TRUE(CProxyCredentials::instance()->setCredentials(thisProxy, QStringLiteral("pu"), QStringLiteral("wrong")));
    for (int refusal = 0; refusal < 2; ++refusal) {
        // A new capture in each round, so the expected count of 1 is per refusal and not a total.
        QmLogCapture log(QmLogCapture::eAdmitAll);
        fetch(&ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(log.count(QStringLiteral("wrong proxy credentials supplied")), 1);
        // The log line itself begins with the word "wrong", so the check looks for the password
        // with a closing quote after it.
        EXPECT_FALSE(log.text().contains(QStringLiteral("wrong\"")));
        ASSERT_TRUE(qmWaitFor([&] { return asked.count() == 2 + refusal; }));
    }
    ASSERT_TRUE(CProxyCredentials::instance()->setCredentials(thisProxy, QStringLiteral("pu"), QStringLiteral("right")));
    fetch(&ok);
    EXPECT_TRUE(ok);
}

TEST(MultipartForm, LayoutAndBoundary)
{
    CMultipartFormData form;
    form.addText(QStringLiteral("user"), QStringLiteral("ann"));
    form.addText(QStringLiteral("note"), QStringLiteral("two words"));
    const QByteArray d = "--" + form.boundary();
    // With text fields alone the body ends after the last value; the closing delimiter with its
    // two dashes is expected only once a file has been added.
    EXPECT_EQ(form.toByteArray(), d + "\r\nContent-Disposition: form-data; name=\"user\"\r\n\r\nann\r\n" + d +
            "\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\ntwo words\r\n");
    form.addFile(QStringLiteral("log"), QStringLiteral("a.txt"), QStringLiteral("text/plain"), "LOG");
    // Read again, because adding content can change the boundary and d may then be out of date.
    const QByteArray d2 = "--" + form.boundary();
    EXPECT_TRUE(form.toByteArray().endsWith(
        d2 + "\r\nContent-Disposition: form-data; name=\"log\"; filename=\"a.txt\"\r\nContent-Type: text/plain\r\n\r\n"
             "LOG\r\n" + d2 + "--"));
    EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=" + form.boundary());
    EXPECT_TRUE(form.boundary().startsWith(QByteArray(27, '-')));

    CMultipartFormData other;
    EXPECT_NE(other.boundary(), form.boundary());
    // Content that holds the boundary makes the form choose another one.
    const QByteArray clash = other.boundary();
    other.addFile(QStringLiteral("f"), QStringLiteral("f.bin"), QStringLiteral("application/octet-stream"),
        "before " + clash + " after");
    EXPECT_NE(other.boundary(), clash);
    // Two delimiters, one that opens the part and one that closes the form. The old boundary
    // inside the content no longer counts as one.
    EXPECT_EQ(other.toByteArray().count("--" + other.boundary()), 2);
}

} // namespace
