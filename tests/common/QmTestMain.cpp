// Test entry: the Qt application object exists for every test, offscreen.
#include <QApplication>
#include <gtest/gtest.h>

#include "QmTestUtil.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuillmereTests"));
    ::testing::InitGoogleTest(&argc, argv);
    qmTestInitialize();
    return RUN_ALL_TESTS();
}
