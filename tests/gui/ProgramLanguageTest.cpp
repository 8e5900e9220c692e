// The desktop program as a child under a virtual X server: its first screen
// speaks the language the user chose in the program, else the system's.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QmProgramEnvironment.h"
#include "QmTestUtil.h"
#include "QmVirtualDisplay.h"

namespace {

// What the introduction shows of its first page, in each language.
constexpr const char* kGermanIntro = "Zugriff auf Ihre";
// Each phrase must occur in its own language only, since every row expects one and rules out the
// other.
constexpr const char* kEnglishIntro = "Share access to";

TEST(ProgramLanguageTest, FirstScreenSpeaksTheChosenLanguage)
{
    const QmVirtualDisplay display;
    if (display.display().isEmpty())
        GTEST_SKIP() << "no Xvfb: the desktop program cannot be shown";
    const struct
    {
        const char* name;
        // Null writes no settings file at all, which leaves the choice to the system's locale.
        const char* storedLanguage; // the language page's choice, none when null
        const char* systemLocale;
        const char* shown;
        const char* notShown;
    } rows[] = {
        {"German chosen on an English system", "de_DE", "C.UTF-8", kGermanIntro, kEnglishIntro},
        {"nothing chosen on a German system", nullptr, "de_DE.UTF-8", kGermanIntro, kEnglishIntro},
        {"English chosen on a German system", "en_US", "de_DE.UTF-8", kEnglishIntro, kGermanIntro},
        {"a language without a catalogue", "it_IT", "C.UTF-8", kEnglishIntro, kGermanIntro},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new home for each row, so a language stored for one can't reach the next.
        QmTestDir home;
        QTemporaryDir runtime(QStringLiteral("/tmp/qmlang-XXXXXX"));
        const QString records = home.filePath(QStringLiteral("records"));
        if (row.storedLanguage) {
            ASSERT_TRUE(qmWriteFile(home.filePath(QStringLiteral(".config/quillmere/Quillmere.conf")),
                QByteArray("[qml]\nlanguage=") + row.storedLanguage + "\n"));
        }
        QProcessEnvironment environment = qmProgramEnvironment(home.path(), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display.display());
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(row.systemLocale));
        // LC_ALL overrides LANG and the other LC_ variables, so a locale inherited from the test's
        // own environment can't decide the result.
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(row.systemLocale));
        environment.insert(QStringLiteral("QM_GUI_SCREENSHOT_DIR"), records);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(QM_GUI_PROGRAM), QStringList());
        ASSERT_TRUE(program.waitForStarted());

        // The introduction's first page, as the window drew it.
        const QString texts = QDir(records).filePath(QStringLiteral("intro.texts"));
        QByteArray shown;
        // The file may be absent or incomplete at first, so it is read again on each try. Either
        // phrase ends the wait, so a wrong language fails at once instead of timing out; so does a
        // program that has ended by itself.
        const bool recorded = qmWaitFor([&] {
            shown = qmReadFile(texts);
            return shown.contains(row.shown) || shown.contains(row.notShown) ||
                program.state() == QProcess::NotRunning;
        });
        // Ends the program before the assertions, as a failed ASSERT leaves the function. One that
        // doesn't stop when asked is killed.
        program.terminate();
        if (!program.waitForFinished(kQmWaitTimeoutMs)) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(recorded) << program.readAll().toStdString();
        // With de_DE stored on C.UTF-8 the text must hold "Zugriff auf Ihre" and not "Share access
        // to"; with it_IT stored it is the other way round, as English is the fallback. A program
        // that ended early fails here, with its output in the message.
        EXPECT_TRUE(shown.contains(row.shown)) << shown.toStdString() << program.readAll().toStdString();
        EXPECT_FALSE(shown.contains(row.notShown)) << shown.toStdString();
    }
}

} // namespace
