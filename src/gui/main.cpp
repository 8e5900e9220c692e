// Program entry: the headless client. It boots the kernel, serves the local
// API and, once a user is logged in, keeps the Spaces in step until it is
// asked to quit (SIGTERM, SIGINT or the API's quitApplication).
#include <QCoreApplication>

#include "CCrashHandler.h"
#include "CSwitchBoard.h"
#include "CVersionNumber.h"
#include "app/CHeadlessStartUp.h"
#include "app/CLayerHooks.h"
#include "app/CMemoryPolicy.h"

int main(int argc, char** argv)
{
    CMemoryPolicy::applyAtStart();
    const CCrashHandler crashHooks;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationVersion(CVersionNumber().toString(false));
    CSwitchBoard::instance();
    CLayerHooks::registerAll();
    // Memory freed after large work goes back to the system once it is quiet.
    const CMemoryPolicy memoryPolicy;

    CHeadlessStartUp startUp;
    return startUp.run();
}
