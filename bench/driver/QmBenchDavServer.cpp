// Apache with mod_dav and Basic authentication, started with the tests' own
// configuration (QmApacheDav), with one Space made on it by the client's
// WebDAV protocol, for the upload comparison of bench/webdav-vs-rclone.sh.
// Prints one line per value, then serves until its standard input ends:
//
//   url <http URL of /dav/>
//   user <name>
//   password <password>
//   space <the Space URL of type dav, with the account>
//   root <the served folder on disk>
//
//   qm_bench_dav_server

#include <iostream>
#include <string>

#include <QCoreApplication>
#include <QUrl>

#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "QmApacheDav.h"
#include "QmTestUtil.h"
#include "app/CLayerHooks.h"
#include "transfer/CDAV2.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CSwitchBoard::instance();
    CLayerHooks::registerAll();
    QmLogLevel::g_Level = QmLogLevel::eWarning;
    qmTestInitialize();
    const QString user = QStringLiteral("benchuser");
    const QString password = QStringLiteral("benchsecret");
    if (!QmApacheDav::isInstalled()) {
        std::cerr << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)" << std::endl;
        return 1;
    }
    QmApacheDav apache;
    if (!apache.start(user, password)) {
        std::cerr << "Apache did not start: " << apache.errorLog().toStdString() << std::endl;
        return 1;
    }
    QUrl server(apache.davUrl());
    server.setScheme(QStringLiteral("dav"));
    server.setUserName(user);
    server.setPassword(password);
    CDAV2 protocol;
    bool done = false;
    ATransfer made;
    QObject::connect(&protocol, &ATransferProtocol::doRequestFinished, [&](const ATransfer& result) {
        made = result;
        done = true;
    });
    protocol.createSpace("benchdevice", CTransferUrl(server), {{QStringLiteral("title"), QStringLiteral("S1")}});
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    while (!protocol.isRequestFinished())
        QCoreApplication::processEvents();
    if (made.isError()) {
        std::cerr << "the Space was not created on Apache" << std::endl;
        return 1;
    }
    QUrl space = protocol.getUrl().getUrl();
    space.setScheme(QStringLiteral("dav"));
    space.setUserName(user);
    space.setPassword(password);
    std::cout << "url " << apache.davUrl().toStdString() << "\nuser " << user.toStdString() << "\npassword "
              << password.toStdString() << "\nspace " << space.toString().toStdString() << "\nroot "
              << apache.root().toStdString() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) { }
    return 0;
}
