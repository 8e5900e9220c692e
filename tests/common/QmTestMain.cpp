// Test entry: the Qt application object exists for every test, offscreen.
#include <QApplication>
#include <gtest/gtest.h>

#include "CSwitchBoard.h"
#include "QmTestUtil.h"
#include "app/CLayerHooks.h"
#include "core/CTask.h"

namespace {

// No task that a test left queued (a Space's, the history's) carries over
// into the next test, whatever the order the tests run in.
class QmTaskIsolation : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { CTask::cancelAll(); }
};

} // namespace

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
    ::testing::UnitTest::GetInstance()->listeners().Append(new QmTaskIsolation);
    return RUN_ALL_TESTS();
}
