// The registration test server as a program of its own, for tests that run
// client and server in two processes. Arguments: the server name and, with
// "--hosting", the hosting service. It prints "port <n>" once it listens and
// then takes one control command a line on its standard input:
//   queue <device id> <message type> <text>
//   queue64 <device id> <message type> <text as Base64>   (a text of several lines)
//   primarycode <command> <code> [count]
//   status <command> <intresult>
//   reply <command> <base64 of the reply's inner XML>
//   noreply <command>   (the command's own answer again, after a reply or status)
//   pollelements <base64 of inner XML>   (added to every poll's answer, e.g. a version-update flag)
//   account <user name>
//   device <user name> <device id>
//   repository <the user's cloud-server access data as Base64>
//   userrepository <user name> <that user's cloud-server access data as Base64>
//   userhost <user name> <hosting server URL>   (that user's own cloud server, e.g.
//            kxp://u:<password>@127.0.0.1:<port>/ or a WebDAV URL with its login)
//   password <user name> <password>   ("connect" then needs that password)
//   keys <user name>   (answers "count <n>": the user's devices whose public keys the server holds)
//   parcels <type>   (answers "count <n>": the key-repository parcels of that type)
//   down, up   (out of service: every request refused; back in service)
//   quit
#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include "QmRegTestDepot.h"
#include "QmRegTestServer.h"
#include "QmServerProgram.h"
#include "cryptography/CHash.h"
#include "RegServerCom/CRegServer.h"
#include "core/CGlobalIDGenerator.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CUserDataCrypter.h"

namespace {

bool command(QmRegTestServer& server, const QStringList& words, QByteArray* answer)
{
    const QString& verb = words[0];
    *answer = "ok";
    if (verb == QLatin1String("queue") && words.size() >= 4)
        server.queueMessage(words[1].toULongLong(), words[2], words.mid(3).join(QLatin1Char(' ')));
    else if (verb == QLatin1String("queue64") && words.size() == 4)
        server.queueMessage(words[1].toULongLong(), words[2],
                            QString::fromUtf8(QByteArray::fromBase64(words[3].toLatin1())));
    else if (verb == QLatin1String("primarycode") && words.size() >= 3)
        server.setPrimaryCode(words[1], words[2].toInt(), words.value(3, QStringLiteral("1")).toInt());
    else if (verb == QLatin1String("status") && words.size() >= 3)
        server.setReply(words[1], "<intresult>" + words[2].toUtf8() + "</intresult>");
    else if (verb == QLatin1String("reply") && words.size() == 3)
        server.setReply(words[1], QByteArray::fromBase64(words[2].toLatin1()));
    else if (verb == QLatin1String("noreply") && words.size() == 2)
        server.setReply(words[1], QByteArray());
    else if (verb == QLatin1String("pollelements") && words.size() == 2)
        server.setPollElements(QByteArray::fromBase64(words[1].toLatin1()));
    else if (verb == QLatin1String("parcels") && words.size() >= 2) {
        int count = 0;
        for (const QmRegTestServer::Parcel& parcel : server.allParcels())
            count += parcel.type == words[1] ? 1 : 0;
        *answer = "count " + QByteArray::number(count);
    } else if (verb == QLatin1String("keys") && words.size() == 2)
        *answer = "count " + QByteArray::number(server.devicesWithKeys(words[1]));
    else if (verb == QLatin1String("userrepository") && words.size() == 3)
        server.setUserRepository(words[1], QByteArray::fromBase64(words[2].toLatin1()));
    else if (verb == QLatin1String("userhost") && words.size() == 3) {
        const QByteArray depot = qmRegTestUserDepot(words[1], words[2], QStringLiteral("own-depot"));
        if (depot.isEmpty())
            *answer = "failed";
        else
            server.setUserRepository(words[1], depot);
    } else if (verb == QLatin1String("password") && words.size() >= 3)
        server.setAccountPassword(words[1], CRegServer::md5Password(words.mid(2).join(QLatin1Char(' '))));
    else if (verb == QLatin1String("down") || verb == QLatin1String("up"))
        server.setOutOfService(verb == QLatin1String("down"));
    else if (verb == QLatin1String("account") && words.size() >= 2)
        server.addAccount(words[1]);
    else if (verb == QLatin1String("device") && words.size() >= 3)
        server.addDevice(words[1], words[2].toULongLong());
    else if (verb == QLatin1String("repository") && words.size() >= 2)
        server.setRepository(QByteArray::fromBase64(words[1].toLatin1()));
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Seeded before anything draws keys or identifiers, as the program does.
    seedRandom(unsigned(QDateTime::currentMSecsSinceEpoch()));
    const QStringList arguments = app.arguments().mid(1);
    const QString name = arguments.value(0, QStringLiteral("RegTest"));
    QmRegTestServer server(name, arguments.contains(QStringLiteral("--hosting")));
    const bool started = server.start();
    return QmServerProgram::run(app, started, "port " + QByteArray::number(server.port()) + '\n',
                                [&server](const QStringList& words, QByteArray* answer) {
                                    return command(server, words, answer);
                                });
}
