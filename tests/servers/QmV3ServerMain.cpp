// The command-protocol test server as a program of its own, in front of its
// log-page store and with the hosting service on the same port, as a hosting
// server that offers the newer protocol is: a device creates its Spaces
// there with the log-page protocol, learns the server's version from the
// Space statistics and then speaks the command protocol to the same Spaces.
// Argument: the Space password as hexadecimal (optional). It prints
// "port <n>" and "root <folder>" once it listens and then takes one control
// command a line on its standard input:
//   requests <command>   (answers "count <n>": the command-protocol requests of that command)
//   quit
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QStringList>

#include "QmLogPageServer.h"
#include "QmRegTestServer.h"
#include "QmV3Server.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QmLogPageServer store(arguments.value(0, QStringLiteral("00112233445566778899aabbccddeeff")).toLatin1());
    QmRegTestServer hosting(QStringLiteral("V3Hosting"), true);
    QmV3Server server(store);
    // The first version whose statistics move a Space to the command protocol.
    hosting.setHostingVersion(QStringLiteral("3.5"));
    server.setStoreFront([&hosting](QHttpRequest* request, QHttpResponse* response) {
        hosting.serveRequest(request, response);
    });
    if (!store.start() || !hosting.start() || !server.start()) {
        std::fprintf(stderr, "cannot start\n");
        return 1;
    }
    store.setPublicPort(server.port());
    std::printf("port %u\nroot %s\n", unsigned(server.port()), store.rootPath().toLocal8Bit().constData());
    std::fflush(stdout);
    std::thread control([&server, &app] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString verb = words.value(0);
            if (verb == QLatin1String("quit"))
                break;
            if (verb == QLatin1String("requests") && words.size() == 2)
                std::printf("count %d\n", int(server.requests(words[1]).size()));
            else
                std::printf("unknown %s\n", line.c_str());
            std::fflush(stdout);
        }
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int code = app.exec();
    control.join();
    return code;
}
