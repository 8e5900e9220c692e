// `cmake --install` of this build into a temporary prefix: the program with its
// data beside it, the command in bin/, a desktop entry that validates and the icon.
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "QmTestUtil.h"

namespace {

// Result of one tool run. The exit code starts at -1, so a run that never began or never finished
// cannot pass for the 0 of a success.
struct InstallRun
{
    int exitCode = -1;
    QByteArray output;
};

// Blocks until the tool ends or five times the usual wait has passed. A failed start or a timeout
// returns early with -1 and no output.
InstallRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Error output joins standard output, so the failure messages below show both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    InstallRun run;
    if (!process.waitForFinished(5 * kQmWaitTimeoutMs))
        return run;
    // QProcess gives no valid exit code after a crash, so a crash counts as -1 too.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll();
    return run;
}

TEST(InstallTest, InstallsProgramDataDesktopEntryAndIcon)
{
    QmTestDir prefix;
    const InstallRun install = runTool(QStringLiteral(QM_CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(QM_BUILD_DIR), QStringLiteral("--prefix"), prefix.path()});
    // Stops here on failure, because everything below reads the installed files.
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();

    const QString appDir = prefix.filePath(QStringLiteral("lib/quillmere"));
    const QFileInfo command(prefix.filePath(QStringLiteral("bin/Quillmere")));
    EXPECT_TRUE(command.isSymLink());
    // The program finds its data beside its real path, not beside the link.
    EXPECT_EQ(command.canonicalFilePath(), QFileInfo(appDir + QStringLiteral("/Quillmere")).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(command.canonicalFilePath()).isExecutable());
    for (const char* relative : {"data", "webgui/webgui/index.html"})
        EXPECT_TRUE(QFileInfo::exists(appDir + QLatin1Char('/') + QLatin1String(relative))) << relative;
    // One translation file is enough to pass; the languages themselves are not checked.
    EXPECT_FALSE(QDir(appDir).entryList({QStringLiteral("application_*.qm")}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/quillmere.svg"))));
    // Each size a panel or menu asks for, a picture of that size.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // Both %1 marks take the same number: 48 gives the folder 48x48.
        const QString icon = prefix.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/quillmere.png").arg(size));
        QImageReader reader(icon);
        // A missing or unreadable icon has an invalid size, so it fails here without a separate
        // existence check.
        EXPECT_EQ(reader.size(), QSize(size, size)) << icon.toStdString();
        EXPECT_EQ(reader.format(), QByteArray("png")) << icon.toStdString();
    }

    const QString desktopFile = prefix.filePath(QStringLiteral("share/applications/quillmere.desktop"));
    const QByteArray entry = qmReadFile(desktopFile);
    // absoluteFilePath() does not resolve links, so each action has to name the command in bin/
    // under the prefix, followed by its word.
    for (const char* word : {"showInvitations", "showActivities", "showAddressBook", "showSettings", "shutdown"})
        EXPECT_TRUE(entry.contains(QByteArray("Exec=") + command.absoluteFilePath().toUtf8() + ' ' + word)) << word;
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Skipping comes last, so the checks above have run; a failure among them still fails the
    // test.
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is missing (scripts/setup-deps.sh installs it)";
    const InstallRun validation = runTool(validator, {desktopFile});
    EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
    // The validator can print hints or warnings and still exit with 0, so its output has to be
    // empty as well.
    EXPECT_TRUE(validation.output.trimmed().isEmpty()) << validation.output.toStdString();
}

} // namespace
