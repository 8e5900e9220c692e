// Test entry: the Qt application object exists for every test, offscreen.
#include <QApplication>
#include <gtest/gtest.h>

#include "CSwitchBoard.h"
#include "app/CLayerHooks.h"
#include "QmTestUtil.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuillmereTests"));
    // The hub lives on the GUI thread, as in the program.
    CSwitchBoard::instance();
    // The lower folders reach the real higher components, as in the program.
    CLayerHooks::registerAll();
    ::testing::InitGoogleTest(&argc, argv);
    qmTestInitialize();
    return RUN_ALL_TESTS();
}
