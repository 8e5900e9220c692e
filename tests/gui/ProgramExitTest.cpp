// The desktop program as a child whose main QML makes no window: it ends with
// 42 after its kernel thread, without a sanitizer report.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QmProgramEnvironment.h"
#include "QmTestUtil.h"
#include "QmVirtualDisplay.h"

namespace {

TEST(ProgramExitTest, MainQmlWithoutWindowEndsWith42Cleanly)
{
    const QmVirtualDisplay display;
    if (display.display().isEmpty())
        GTEST_SKIP() << "no Xvfb: the desktop program cannot be shown";
    const struct
    {
        const char* name;
        const char* qml;
    } rows[] = {
        {"empty file", ""},
        {"item without window", "import QtQuick 2.12\nItem { objectName: \"noWindow\" }\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QmTestDir home;
        QTemporaryDir runtime(QStringLiteral("/tmp/qmexit-XXXXXX"));
        const QString qml = home.filePath(QStringLiteral("main.qml"));
        ASSERT_TRUE(qmWriteFile(qml, row.qml));
        QProcessEnvironment environment = qmProgramEnvironment(home.path(), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display.display());
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        // The software backend draws without GL; the platform's GL integration
        // would still load the system's GL driver and unload it at exit, and
        // the leak checker then reports the driver's own allocations as ours.
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        environment.insert(QStringLiteral("QM_GUI_MAIN_QML"), qml);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(QM_GUI_PROGRAM), QStringList());
        ASSERT_TRUE(program.waitForFinished(5 * kQmWaitTimeoutMs));
        const QByteArray output = program.readAll();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(program.exitCode(), 42) << output.toStdString();
        for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error"})
            EXPECT_FALSE(output.contains(report)) << output.toStdString();
    }
}

} // namespace
