// The registration test server as a process of its own, driven over its
// standard input, as the two-process tests use it.
#include <gtest/gtest.h>

#include <QProcess>

#include "RegTestSupport.h"

namespace {

// The next line the process writes; empty when it ends first.
QByteArray regProcessLine(QProcess& process)
{
    // A wake-up may bring only part of a line, so the loop goes on until a newline has arrived.
    // The 60 seconds apply to each wait, not to the line as a whole.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(60000))
            return QByteArray();
    }
    return process.readLine().trimmed();
}

} // namespace

using RegTestServerProcessTest = RegTransportTest;

TEST_F(RegTestServerProcessTest, PingAndQueuedMessage)
{
    QProcess process;
    process.start(QStringLiteral(QM_REG_TEST_SERVER), {QStringLiteral("RegProc")});
    ASSERT_TRUE(process.waitForStarted(60000));
    const QByteArray first = regProcessLine(process);
    ASSERT_TRUE(first.startsWith("port ")) << first.constData();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(first.mid(5)));
    regTestRemoveKey(QStringLiteral("regserver::RegProc"));
    // The list holds the fixture's own group and one for RegProc, so that the login can look up
    // either server by name.
    ASSERT_TRUE(m_Login->setRegServerListFromServer(m_Server->listGroup() + "[RegProc]\nreg-server-url=" + base.toUtf8()
                                                        + "/reg/\n",
                                                    QStringLiteral("RegOne"), QStringLiteral("test")));
    CRegistration ping;
    ping.setLogin(m_Login.get());
    ping.setServerUrl(CTransferUrl(base + QStringLiteral("/ping/ping.htm")));
    EXPECT_EQ(ping.pingRegServer(), 0);

    // Waiting for "ok" before the client asks makes sure the message is queued by then.
    process.write("queue 4711 invite-user hello there\n");
    EXPECT_EQ(regProcessLine(process), QByteArray("ok"));
    setLogin([](CLoginSharedData& d) { d.m_RegServerName = QStringLiteral("RegProc"); });
    auto reg = client(QStringLiteral("RegProc"));
    int result = 1;
    const QString reply = reg->getMessage(QStringLiteral("acme"), QString(), QStringLiteral("linux"), 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(reply.contains(QLatin1String("<message>hello there</message>")))
        << reply.toStdString();

    // A text of several lines travels as Base64.
    process.write("queue64 4711 invite-user " + QByteArray("two\nlines").toBase64() + "\n");
    EXPECT_EQ(regProcessLine(process), QByteArray("ok"));
    // Cuts the number out of the reply: "<messageid>1</messageid>" becomes "1</messageid>", then
    // "1". Without the tag the result is 0, which the next check catches.
    const int firstId = reply.section(QStringLiteral("<messageid>"), 1).section(QLatin1Char('<'), 0, 0).toInt();
    ASSERT_GT(firstId, 0);
    // Passing the id of the first message as the last one seen makes the server answer with the
    // one after it.
    const QString next = reg->getMessage(QStringLiteral("acme"), QString(), QStringLiteral("linux"), firstId, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(next.contains(QLatin1String("<message>two\nlines</message>"))) << next.toStdString();

    process.write("quit\n");
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
}
