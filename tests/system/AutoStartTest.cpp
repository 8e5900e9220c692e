/*
 * Checks autostart entries by letting CAutoStart write, find and remove .desktop files, then
 * inspecting the folder from outside. The fixture points XDG_CONFIG_HOME at a temporary folder
 * before each test, and CAutoStart and the tests' own file access meet there. CAutoStart takes the
 * entry name by reference, so a query can rewrite the caller's variable, and later calls in a test
 * use that adopted name. The last test needs no fixture and covers how an Exec line is split and
 * turned into a command.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "system/CDesktopEntry.h"
#include "CSettings.h"
#include "QmTestUtil.h"
#include "system/CAutoStart.h"

namespace {

QString autoStartExecutable()
{
    // The canonical path has symbolic links resolved, so the comparison with the written Exec
    // holds even if the test binary was started through a link.
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

QByteArray autoStartEntry(const QString& exec)
{
    return "[Desktop Entry]\nType=Application\nName=x\nExec=" + exec.toUtf8() + "\n";
}

} // namespace

// A temporary configuration home, so the user's autostart folder is a test folder.
class AutoStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Dir.filePath(QStringLiteral("config"))));
        m_Folder = m_Dir.filePath(QStringLiteral("config/autostart"));
        // The settings object outlives a single test, so the installation type is saved here and
        // put back in TearDown; otherwise the portable case would affect later tests.
        m_SavedInstallation = settings()->getString(ESetting::InstallationType);
    }
    void TearDown() override
    {
        settings()->setSetting(ESetting::InstallationType, m_SavedInstallation);
        qputenv("XDG_CONFIG_HOME", m_SavedConfig);
    }
    QStringList entries() const { return QDir(m_Folder).entryList(QDir::Files, QDir::Name); }
    void write(const QString& name, const QString& exec)
    {
        // A failed ASSERT in this helper only leaves the helper: the calling test is marked as
        // failed but runs on.
        ASSERT_TRUE(qmWriteFile(m_Folder + QLatin1Char('/') + name, autoStartEntry(exec)));
    }

    QmTestDir m_Dir;
    QString m_Folder;
    QByteArray m_SavedConfig;
    QString m_SavedInstallation;
};

TEST_F(AutoStartTest, AddWritesOneEntryThatRunsThisProgram)
{
    QString name = QStringLiteral("Launch Test");
    EXPECT_FALSE(CAutoStart::isActive(name));
    EXPECT_TRUE(CAutoStart::add(name));
    // Adding the same name again succeeds and still leaves one file, as the exact list below
    // shows.
    EXPECT_TRUE(CAutoStart::add(name));
    ASSERT_EQ(entries(), QStringList(QStringLiteral("Launch Test.desktop")));

    CDesktopEntry entry;
    ASSERT_TRUE(entry.read(CPath(m_Folder + QStringLiteral("/Launch Test.desktop"))));
    EXPECT_EQ(entry.execArguments(), QStringList({autoStartExecutable(), QStringLiteral("autostart")}));
    EXPECT_EQ(entry.name(), QStringLiteral("Launch Test"));
    EXPECT_EQ(entry.icon(), QStringLiteral("quillmere"));
    // The desktop's own checker takes the entry as it is.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess check;
        // Error output is merged in because the check below also wants no messages at all, not
        // just exit code 0.
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(validator, {m_Folder + QStringLiteral("/Launch Test.desktop")});
        ASSERT_TRUE(check.waitForFinished(kQmWaitTimeoutMs));
        const QByteArray said = check.readAll();
        EXPECT_EQ(check.exitCode(), 0) << said.toStdString();
        EXPECT_TRUE(said.trimmed().isEmpty()) << said.toStdString();
    }

    // The entry is found by the program it runs, not by the name asked for: "Another Name" comes
    // back as "Launch Test", and removing by that variable deletes the file.
    QString other = QStringLiteral("Another Name");
    EXPECT_TRUE(CAutoStart::isActive(other));
    EXPECT_EQ(other, QStringLiteral("Launch Test"));
    EXPECT_TRUE(CAutoStart::remove(other));
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_FALSE(CAutoStart::isActive(name));
}

TEST_F(AutoStartTest, DuplicatesGoAndTheFirstNameIsAdopted)
{
    const QString quoted = QLatin1Char('"') + autoStartExecutable() + QStringLiteral("\" autostart");
    write(QStringLiteral("b-second.desktop"), quoted);
    write(QStringLiteral("A-first.desktop"), autoStartExecutable() + QStringLiteral(" autostart"));
    // Another program whose path merely contains our file name survives.
    const QString lookalike = autoStartExecutable() + QStringLiteral("-helper --daemon");
    write(QStringLiteral("0-helper.desktop"), lookalike);
    write(QStringLiteral("1-broken.desktop"), QStringLiteral("\"unterminated"));

    QString name = QStringLiteral("Launch Test");
    // The query also tidies up. Both the quoted and the unquoted Exec count as this program;
    // A-first.desktop sorts before b-second.desktop, so its name is adopted although it was
    // written later, and the second file is deleted.
    EXPECT_TRUE(CAutoStart::isActive(name));
    EXPECT_EQ(name, QStringLiteral("A-first"));
    EXPECT_EQ(entries(),
        QStringList({QStringLiteral("0-helper.desktop"), QStringLiteral("1-broken.desktop"),
            QStringLiteral("A-first.desktop")}));

    EXPECT_TRUE(CAutoStart::remove(name));
    EXPECT_EQ(entries(), QStringList({QStringLiteral("0-helper.desktop"), QStringLiteral("1-broken.desktop")}));
}

TEST_F(AutoStartTest, RemoveWithoutEntryAndPortableInstallationTouchNothing)
{
    QString name = QStringLiteral("Launch Test");
    EXPECT_TRUE(CAutoStart::remove(name));
    EXPECT_FALSE(QFileInfo::exists(m_Folder));

    ASSERT_TRUE(settings()->setSetting(ESetting::InstallationType, QStringLiteral("PortableApps")));
    // With a portable installation add reports success without writing an entry, so the result
    // alone does not prove that autostart is on.
    EXPECT_TRUE(CAutoStart::add(name));
    EXPECT_FALSE(CAutoStart::isActive(name));
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(AutoStartTest, NameThatLeavesTheFolderIsRefused)
{
    QString name = QStringLiteral("../escape");
    EXPECT_FALSE(CAutoStart::add(name));
    // Joined to config/autostart, "../escape" would land one level up, which is where this looks.
    EXPECT_FALSE(QFileInfo::exists(m_Dir.filePath(QStringLiteral("config/escape.desktop"))));
}

TEST(DesktopEntryExec, QuotesEscapesAndFieldCodes)
{
    struct Case
    {
        const char* exec;
        QStringList arguments;
    };
    // Splitting keeps field codes such as %F as they are, drops runs of spaces, and yields no
    // arguments at all for a quote that is never closed.
    const Case cases[] = {
        {"editor %F", {"editor", "%F"}},
        {"\"/opt/my app/run\" --x", {"/opt/my app/run", "--x"}},
        {"\"a\\\"b\" c", {"a\"b", "c"}},
        {"  spaced   out ", {"spaced", "out"}},
        {"\"open", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDesktopEntry::splitExec(QString::fromUtf8(c.exec)), c.arguments) << c.exec;

    QmTestDir dir;
    const QString file = dir.filePath(QStringLiteral("viewer.desktop"));
    ASSERT_TRUE(qmWriteFile(file, "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer --new %U %i\n"));
    CDesktopEntry entry;
    ASSERT_TRUE(entry.read(CPath(file)));
    // %U becomes the path as one argument despite its space, and %i vanishes because the entry has
    // no Icon key.
    EXPECT_EQ(entry.commandFor(QStringLiteral("/t/a b.txt")), QStringList({"viewer", "--new", "/t/a b.txt"}));
    ASSERT_TRUE(qmWriteFile(file, "[Desktop Entry]\nExec=viewer 100%%\n"));
    ASSERT_TRUE(entry.read(CPath(file)));
    // "%%" is a literal percent sign, not a place for the file, so the path is appended at the
    // end. The missing "--new" shows that reading again replaces the earlier contents.
    EXPECT_EQ(entry.commandFor(QStringLiteral("/f")), QStringList({"viewer", "100%", "/f"}));
}
