// The command-protocol test server as a program of its own, in front of its
// log-page store and with the hosting service on the same port, as a hosting
// server that offers the newer protocol is: a device creates its Spaces
// there with the log-page protocol, learns the server's version from the
// Space statistics and then speaks the command protocol to the same Spaces.
// Argument: the Space password as hexadecimal (optional). It prints
// "port <n>" and "root <folder>" once it listens and then takes one control
// command a line on its standard input:
//   requests <command>   (answers "count <n>": the command-protocol requests of that command)
//   sshot <text>   the snapshot threshold its statistics give (no text: none)
//   quit
#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include "QmLogPageServer.h"
#include "QmRegTestServer.h"
#include "QmServerProgram.h"
#include "cryptography/CHash.h"
#include "QmV3Server.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Seeded before anything draws keys or identifiers, as the program does.
    seedRandom(unsigned(QDateTime::currentMSecsSinceEpoch()));
    const QStringList arguments = app.arguments().mid(1);
    QmLogPageServer store(arguments.value(0, QStringLiteral("00112233445566778899aabbccddeeff")).toLatin1());
    QmRegTestServer hosting(QStringLiteral("V3Hosting"), true);
    QmV3Server server(store);
    hosting.setHostingVersion(QLatin1String(QmV3Server::kHostingVersion));
    server.setStoreFront([&hosting](QHttpRequest* request, QHttpResponse* response) {
        hosting.serveRequest(request, response);
    });
    const bool started = store.start() && hosting.start() && server.start();
    if (started)
        store.setPublicPort(server.port());
    const auto command = [&server, &hosting](const QStringList& words, QByteArray* answer) {
        if (words[0] == QLatin1String("requests") && words.size() == 2) {
            *answer = "count " + QByteArray::number(server.requests(words[1]).size());
            return true;
        }
        if (words[0] == QLatin1String("sshot")) {
            // The hosting service and the store give the same statistics.
            hosting.setSnapshotThreshold(words.value(1).toUtf8());
            server.setSnapshotThreshold(words.value(1).toUtf8());
            *answer = "ok";
            return true;
        }
        return false;
    };
    const QByteArray banner
        = "port " + QByteArray::number(server.port()) + "\nroot " + store.rootPath().toLocal8Bit() + '\n';
    return QmServerProgram::run(app, started, banner, command);
}
