// The log-page test server as a program of its own, for tests that run client
// and server in two processes. Argument: the Space password as hexadecimal
// (optional). It prints "port <n>" and "root <folder>" once it listens and
// then takes one control command a line on its standard input:
//   fault <method|*> <path part|*> status <http status> [count]
//   fault <method|*> <path part|*> hosterror <error code> [http status] [count]
//   fault <method|*> <path part|*> hoststatus <status bits> [http status] [count]
//                  (an answer of the server's own refusal: its status bits,
//                   e.g. 16 for a server out of disk space; count -1: always)
//   fault <method|*> <path part|*> redirect|drop|stall|emptyblock|html|hold [count]
//   clearfaults
//   held           (answers "held <n>": the answers a hold keeps back)
//   release        the held answers are finished
//   sshot <text>   the snapshot threshold its statistics give (no text: none)
//   logaccess [since]   (answers "logaccess <JSON array>" on one line: the
//                        reads that brought log bytes and the appends to a
//                        log, served at or after the time in microseconds
//                        since the epoch; each {"t", "op": "read"|"append",
//                        "path", "from", "to", "agent"})
//   away           stops listening: connections are refused
//   back           listens again on the same port
//   quit
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "QmLogPageServer.h"
#include "QmServerProgram.h"
#include "cryptography/CHash.h"

namespace {

bool parseFault(const QStringList& words, QmLogPageServer::Fault* fault)
{
    if (words.size() < 4)
        return false;
    fault->method = words[1] == QLatin1String("*") ? QString() : words[1];
    fault->pathPart = words[2] == QLatin1String("*") ? QString() : words[2];
    const QString kind = words[3];
    if (kind == QLatin1String("status") && words.size() >= 5) {
        fault->kind = QmLogPageServer::eStatus;
        fault->status = words[4].toInt();
        fault->count = words.value(5, QStringLiteral("1")).toInt();
        return true;
    }
    if (kind == QLatin1String("hosterror") && words.size() >= 5) {
        fault->kind = QmLogPageServer::eHostError;
        fault->errorCode = words[4].toInt();
        fault->status = words.value(5, QStringLiteral("200")).toInt();
        fault->count = words.value(6, QStringLiteral("1")).toInt();
        return true;
    }
    if (kind == QLatin1String("hoststatus") && words.size() >= 5) {
        bool ok = false;
        fault->kind = QmLogPageServer::eHostError;
        fault->flags = words[4].toUInt(&ok);
        fault->status = words.value(5, QStringLiteral("200")).toInt();
        fault->count = words.value(6, QStringLiteral("1")).toInt();
        return ok;
    }
    const QList<QPair<QString, QmLogPageServer::EFaultKind>> simple = {
        {QStringLiteral("redirect"), QmLogPageServer::eRedirect},
        {QStringLiteral("drop"), QmLogPageServer::eDropMidBody},
        {QStringLiteral("stall"), QmLogPageServer::eStall},
        {QStringLiteral("emptyblock"), QmLogPageServer::eEmptyBlock},
        {QStringLiteral("html"), QmLogPageServer::eHtmlPage},
        {QStringLiteral("hold"), QmLogPageServer::eHold}};
    for (const auto& entry : simple) {
        if (entry.first == kind) {
            fault->kind = entry.second;
            fault->count = words.value(4, QStringLiteral("1")).toInt();
            return true;
        }
    }
    return false;
}

QByteArray logAccessLine(const QmLogPageServer& server, qint64 sinceUs)
{
    QJsonArray list;
    for (const QmLogPageServer::LogAccess& access : server.logAccesses(sinceUs)) {
        QJsonObject entry;
        entry[QStringLiteral("t")] = double(access.timeUs);
        entry[QStringLiteral("op")] = access.append ? QStringLiteral("append") : QStringLiteral("read");
        entry[QStringLiteral("path")] = access.path;
        entry[QStringLiteral("from")] = double(access.from);
        entry[QStringLiteral("to")] = double(access.to);
        entry[QStringLiteral("agent")] = access.agent;
        list.append(entry);
    }
    return "logaccess " + QJsonDocument(list).toJson(QJsonDocument::Compact);
}

bool command(QmLogPageServer& server, const QStringList& words, QByteArray* answer)
{
    const QString& verb = words[0];
    QmLogPageServer::Fault fault;
    *answer = "ok";
    if (verb == QLatin1String("fault") && parseFault(words, &fault))
        server.addFault(fault);
    else if (verb == QLatin1String("clearfaults"))
        server.clearFaults();
    else if (verb == QLatin1String("held"))
        *answer = "held " + QByteArray::number(server.heldCount());
    else if (verb == QLatin1String("release"))
        server.releaseHeld();
    else if (verb == QLatin1String("sshot"))
        server.setSnapshotThreshold(words.value(1).toUtf8());
    else if (verb == QLatin1String("logaccess"))
        *answer = logAccessLine(server, words.value(1).toLongLong());
    else if (verb == QLatin1String("away"))
        server.goAway();
    else if (verb == QLatin1String("back"))
        return server.comeBack();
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
    QmLogPageServer server(arguments.value(0, QStringLiteral("00112233445566778899aabbccddeeff")).toLatin1());
    const bool started = server.start();
    const QByteArray banner
        = "port " + QByteArray::number(server.port()) + "\nroot " + server.rootPath().toLocal8Bit() + '\n';
    return QmServerProgram::run(app, started, banner,
                                [&server](const QStringList& words, QByteArray* answer) {
                                    return command(server, words, answer);
                                });
}
