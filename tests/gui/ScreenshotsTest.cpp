// scripts/screenshots.sh on this build's program and the project's test
// servers: every PNG shows more than one colour, and each screen's key text
// was on it.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QmTestUtil.h"

namespace {

// Whether the image holds at least two colours.
bool hasTwoColours(const QImage& image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

TEST(ScreenshotsTest, ScreensAreDrawnWithTheirKeyTexts)
{
    for (const char* tool : {"Xvfb", "xdotool"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is missing (scripts/setup-deps.sh installs it)";
    QTemporaryDir out;
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"), {QStringLiteral(QM_SCREENSHOTS_SCRIPT), QStringLiteral(QM_GUI_PROGRAM), out.path()});
    // The whole run, test servers and three starts of the program included.
    ASSERT_TRUE(script.waitForFinished(5 * kQmWaitTimeoutMs)) << script.readAll().toStdString();
    ASSERT_EQ(script.exitCode(), 0) << script.readAll().toStdString();

    const QByteArray log = qmReadFile(out.filePath(QStringLiteral("program.log")));
    const struct
    {
        const char* file;
        const char* screen;
        const char* keyText;
    } rows[] = {
        {"splash.png", "splash", "Quillmere"},
        {"intro.png", "intro", "Share access to"},
        {"tutorial.png", "tutorial", "Welcome"},
        {"main-window.png", "spaces", "Active Spaces"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        EXPECT_TRUE(hasTwoColours(QImage(out.filePath(QLatin1String(row.file))))) << "a blank screen";
        const QByteArray recorded = QByteArray("screen recorded: \"") + row.screen + "\" true texts: ";
        const int at = log.indexOf(recorded);
        ASSERT_GE(at, 0);
        EXPECT_TRUE(log.mid(at, log.indexOf('\n', at) - at).contains(row.keyText));
    }
}

} // namespace
