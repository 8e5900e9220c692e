// The measurements' frame log: after each frame a window swapped, the texts
// that came into view with it and the swap's time.
#include <chrono>
#include <cstdio>
#include <memory>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "QmTestUtil.h"
#include "gui/CFrameLog.h"

namespace framelogtest {

// Checks the frame log at two levels: the line builder alone with plain lists, then a log attached
// to a real window and writing to a temporary file. The second test takes clock readings around
// each change and compares the logged swap times with them.
TEST(FrameLogTest, ALineNamesEachNewTextOnce)
{
    const struct
    {
        QStringList shown;
        QStringList before;
        const char* line;
    } rows[] = {
        {{"Spaces", "Team Notes"}, {}, "Spaces | Team Notes"},
        {{"Spaces", "Team Notes", "Plans"}, {"Spaces", "Team Notes"}, "Plans"},
        {{"Spaces", "Spaces", "a.txt", "a.txt"}, {}, "Spaces | a.txt"},
        {{"Spaces"}, {"Spaces", "gone"}, ""},
        {{"two\nlines\tand a tab"}, {}, "two lines and a tab"},
        {{}, {}, ""},
    };
    for (const auto& row : rows) {
        // Only membership counts here: a text that has gone, like "gone", yields nothing. Repeats
        // within the shown list collapse to their first place.
        const QSet<QString> before(row.before.begin(), row.before.end());
        EXPECT_EQ(CFrameLog::newTextsLine(row.shown, before).toStdString(), row.line)
            << row.shown.join(QLatin1Char(',')).toStdString();
    }
}

// Compared directly with the logged times, so both must use the system clock in microseconds since
// the epoch.
qint64 nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Flushes so that buffered lines can be read. Reading to the end leaves the position there, so the
// log's next line lands after the old ones instead of over them.
QByteArray fileText(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    QByteArray text;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, int(read));
    return text;
}

// A real window drawn by the software renderer: its first frame names its
// texts, a frame with a changed text names only the new one, and each time
// lies between the change and the look at the log.
TEST(FrameLogTest, FramesNameTheTextsTheyBroughtWithTheSwapTime)
{
    // Qt Quick picks its backend when the scene graph is first set up, so this has to precede the
    // window.
    qputenv("QT_QUICK_BACKEND", "software");
    // Declared outside the inner block so that the file stays open until the log and the window
    // are gone.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(out);
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.12\nimport QtQuick.Window 2.12\n"
                          "Window { width: 200; height: 100\n"
                          "  Column { Text { objectName: 'changing'; text: 'first' }\n"
                          "           Text { text: 'staying' } } }",
            QUrl());
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        // Declared after the window and therefore destroyed before it; the file still belongs to
        // the pointer above.
        CFrameLog log(window.get(), nullptr, out.get());
        const qint64 shownUs = nowUs();
        window->show();
        // The first frame must be logged before the text changes, or "first" might never be drawn
        // and both changes could share one line.
        ASSERT_TRUE(qmWaitFor([&] { return fileText(out.get()).contains("staying"); }));
        const qint64 changedUs = nowUs();
        QObject* changing = window->findChild<QObject*>(QStringLiteral("changing"));
        ASSERT_TRUE(changing);
        changing->setProperty("text", "second");
        ASSERT_TRUE(qmWaitFor([&] { return fileText(out.get()).contains("second"); }));
        const qint64 lookedUs = nowUs();

        const QStringList lines = QString::fromUtf8(fileText(out.get())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Holds only if further frames that bring no new text add no line.
        ASSERT_EQ(lines.size(), 2) << fileText(out.get()).toStdString();
        const QRegularExpression form(QStringLiteral("^frame shown (\\d+) new: (.*)$"));
        const QRegularExpressionMatch first = form.match(lines[0]);
        const QRegularExpressionMatch second = form.match(lines[1]);
        ASSERT_TRUE(first.hasMatch() && second.hasMatch()) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(first.captured(2).toStdString(), "first | staying");
        EXPECT_EQ(second.captured(2).toStdString(), "second");
        // The expected order is shown, first swap, changed, second swap, looked. Each upper bound
        // is read after its line was found in the file.
        EXPECT_GE(first.captured(1).toLongLong(), shownUs);
        EXPECT_LE(first.captured(1).toLongLong(), changedUs);
        EXPECT_GE(second.captured(1).toLongLong(), changedUs);
        EXPECT_LE(second.captured(1).toLongLong(), lookedUs);
    }
    qmFinishSceneGraphReleases();
}

} // namespace framelogtest
