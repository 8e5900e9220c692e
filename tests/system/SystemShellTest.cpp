/*
 * Exercises the Windows-style shell classes on top of desktop files, XDG folders and bookmark
 * lines. Folder queries supply the paths, CShellLinkWindows turns a ".lnk" request into a desktop
 * entry or a bookmark depending on the folder it is aimed at, and CFolderDecorationWin marks a
 * folder through a ".directory" file and attributes. Results are judged by the files left on disk
 * and by captured log lines. Tests that touch the user's folders use the fixture, which must
 * redirect the XDG variables before the first query; the others work on their own temporary folder
 * or on the shipped icons.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "CSettings.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "fs/CFile.h"
#include "system/CFolderDecorationWin.h"
#include "CShellGlobalWindows.h"
#include "system/CShellLinkWindows.h"

namespace {

// Midnight UTC on 1 January 2010: far enough back that any fresh change to a folder shows, and a
// whole second, so coarse file system timestamps do not spoil the comparison.
const QDateTime kSystemShellOldTime = QDateTime::fromMSecsSinceEpoch(1262304000000LL, Qt::UTC);

// Call this after the last file has been created in the folder, since adding an entry moves a
// directory's modification time to now.
void systemShellSetOldTime(const QString& folder)
{
    CFile entry {CPath(folder)};
    entry.setTimeStamps(QDateTime(), kSystemShellOldTime, kSystemShellOldTime);
}

QDateTime systemShellModified(const QString& folder)
{
    QFileInfo info(folder);
    // Without caching, the time comes from the file system and not from an earlier look at it.
    info.setCaching(false);
    return info.lastModified();
}

} // namespace

// Points the XDG folders of the user at a temporary folder for one test.
class SystemShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both values must be saved before either variable is overwritten below. A variable that
        // was not set is kept as a null QByteArray.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            m_Saved.append(qMakePair(QByteArray(name), qgetenv(name)));
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Dir.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_Dir.filePath(QStringLiteral("data"))));
    }
    void TearDown() override
    {
        for (const auto& saved : m_Saved) {
            // Null means the variable did not exist, so it is removed again; one that was set but
            // empty is restored as empty.
            if (saved.second.isNull())
                qunsetenv(saved.first.constData());
            else
                qputenv(saved.first.constData(), saved.second);
        }
    }

    QmTestDir m_Dir;
    QList<QPair<QByteArray, QByteArray>> m_Saved;
};

TEST(SystemShellFolders, FolderTypesMapToTheirCsidl)
{
    // Each pair is a folder type and its expected CSIDL. Different types may share one, as 32 and
    // 38 both give 5, and 0 is also a regular result, here for type 23.
    const QPair<int, int> cases[] = {
        {0, 48}, {2, 26}, {4, 59}, {7, 35}, {23, 0}, {31, 28}, {32, 5}, {38, 5}, {41, 40}, {52, 7}, {55, 21}, {56, 36}};
    for (const auto& c : cases)
        EXPECT_EQ(CShellGlobalWindows::getCSIDL(c.first), c.second) << c.first;
    // An unknown type returns 0 just as type 23 does, so only the critical log line tells them
    // apart. 57 and -1 lie just outside the known range and log once each.
    QmLogCapture log;
    EXPECT_EQ(CShellGlobalWindows::getCSIDL(57), 0);
    EXPECT_EQ(CShellGlobalWindows::getCSIDL(-1), 0);
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("unknown shell special folder type")}), 2);
}

TEST_F(SystemShellTest, FoldersComeFromXdg)
{
    EXPECT_EQ(CShellGlobalWindows::getShellSpecialFolderPath(CShellGlobalWindows::SSF_APPDATA),
        CPath(m_Dir.filePath(QStringLiteral("data"))));
    EXPECT_EQ(CShellGlobalWindows::getShellSpecialFolderPath(CShellGlobalWindows::SSF_STARTUP),
        CPath(m_Dir.filePath(QStringLiteral("config/autostart"))));
    // The two names must lead to the same folder; the path itself depends on the user's setup and
    // is not fixed here.
    EXPECT_EQ(CShellGlobalWindows::getShellSpecialFolderPath(CShellGlobalWindows::SSF_MYDOCUMENTS),
        CShellGlobalWindows::getShellSpecialFolderPath(CShellGlobalWindows::SSF_PERSONAL));
    // Nothing is created by asking.
    EXPECT_FALSE(QFileInfo::exists(m_Dir.filePath(QStringLiteral("config/autostart"))));
    QmLogCapture log;
    // A folder with no counterpart here gives an empty path and one critical line carrying its
    // CSIDL, so callers have to check for an empty path.
    EXPECT_TRUE(CShellGlobalWindows::getShellSpecialFolderPath(CShellGlobalWindows::SSF_CDBURN_AREA).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"),
                  {QStringLiteral("unable to retrieve shell special folder path for csidl:"), QStringLiteral("59")}),
        1);
    EXPECT_EQ(CShellGlobalWindows::getLinksFolderPath(), CPath(m_Dir.filePath(QStringLiteral("config/gtk-3.0"))));
}

TEST_F(SystemShellTest, ShortcutsNeedANameAndATarget)
{
    CShellLinkWindows link;
    QmLogCapture log;
    EXPECT_FALSE(link.createShortCut(CPath()));
    EXPECT_FALSE(link.createShortCut(CPath(m_Dir.filePath(QStringLiteral("x.lnk")))));
    // The link has no target in either call, yet each message appears once: the file name is
    // checked first, and a missing one ends the call before the target is looked at.
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("no fileName defined for shortcut")}), 1);
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("no target defined for shortcut")}), 1);
    EXPECT_TRUE(QDir(m_Dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(SystemShellTest, AutostartIsADesktopEntry)
{
    const CPath startup = CShellGlobalWindows::getShellSpecialFolderPath(CShellGlobalWindows::SSF_STARTUP);
    // The space in the program name forces the quotes expected around the path in the Exec line.
    const QString program = m_Dir.filePath(QStringLiteral("bin/quill mere"));
    CShellLinkWindows link;
    link.setTarget(CPath(program));
    link.setArguments(QStringLiteral("autostart"));
    link.setWorkingDirectory(CPath(m_Dir.filePath(QStringLiteral("bin"))));
    link.setIconPath(CPath(m_Dir.filePath(QStringLiteral("bin/icon.ico"))));
    ASSERT_TRUE(link.createShortCut(CPath(startup).append(QStringLiteral("Quillmere.lnk"))));
    // The requested Quillmere.lnk is stored as Quillmere.desktop, and its base name also becomes
    // the Name key.
    const QString entry = startup.toString() + QStringLiteral("/Quillmere.desktop");
    const QString text = QString::fromUtf8(qmReadFile(entry));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Type=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"") + program + QStringLiteral("\" autostart\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Name=Quillmere\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Path=") + m_Dir.filePath(QStringLiteral("bin"))));
    // Writing again replaces the entry.
    link.setArguments(QStringLiteral("autostart --quiet"));
    ASSERT_TRUE(link.createShortCut(CPath(startup).append(QStringLiteral("Quillmere.lnk"))));
    EXPECT_TRUE(QString::fromUtf8(qmReadFile(entry)).contains(QStringLiteral("autostart --quiet")));
}

TEST_F(SystemShellTest, TheLinksFolderShortcutIsABookmarkLine)
{
    const QString spaces = m_Dir.filePath(QStringLiteral("My Spaces"));
    QDir().mkpath(spaces);
    // The bookmarks file already has a foreign line, which must survive unchanged and stay in
    // front of the new one.
    const QString bookmarks = CShellGlobalWindows::getBookmarksFilePath().toString();
    ASSERT_TRUE(qmWriteFile(bookmarks, "file:///other Other\n"));
    CShellLinkWindows link;
    link.setTarget(CPath(spaces));
    const CPath shortcut = CPath(CShellGlobalWindows::getLinksFolderPath()).append(QStringLiteral("Spaces.lnk"));
    ASSERT_TRUE(link.createShortCut(shortcut));
    // The second call finds the bookmark already present and must not add another line.
    ASSERT_TRUE(link.createShortCut(shortcut));
    // The URL is percent-encoded, so "My Spaces" becomes "My%20Spaces" and the first plain space
    // separates the URL from the label. The label is the shortcut's base name, "Spaces", not the
    // folder's name.
    const QByteArray expected = "file:///other Other\n" + QUrl::fromLocalFile(spaces).toEncoded() + " Spaces\n";
    EXPECT_EQ(qmReadFile(bookmarks), expected);
}

TEST_F(SystemShellTest, ABookmarkOfTheSameNameToAnEarlierFolderIsReplaced)
{
    const QString spaces = m_Dir.filePath(QStringLiteral("New Spaces"));
    QDir().mkpath(spaces);
    const QString bookmarks = CShellGlobalWindows::getBookmarksFilePath().toString();
    // The old line has the label "Spaces" but another URL. It is recognised by its label and
    // rewritten where it stands, so the new bookmark is still ahead of "Other".
    ASSERT_TRUE(qmWriteFile(bookmarks, "file:///old/Spaces Spaces\nfile:///other Other\n"));
    CShellLinkWindows link;
    link.setTarget(CPath(spaces));
    ASSERT_TRUE(
        link.createShortCut(CPath(CShellGlobalWindows::getLinksFolderPath()).append(QStringLiteral("Spaces.lnk"))));
    EXPECT_EQ(qmReadFile(bookmarks), QUrl::fromLocalFile(spaces).toEncoded() + " Spaces\nfile:///other Other\n");
}

TEST(SystemFolderDecoration, DecoratingKeepsTheFoldersTimes)
{
    QmTestDir dir;
    const QString folder = dir.filePath(QStringLiteral("Space"));
    ASSERT_TRUE(qmWriteFile(folder + QStringLiteral("/.directory"), "old"));
    // The order matters: the file is written first because creating it changes the folder's time,
    // and only then is the old time set.
    systemShellSetOldTime(folder);
    CFile(CPath(folder)).setAttributes(CFSInfo::Hidden | CFSInfo::System);

    CFolderDecorationWin decoration;
    QmLogCapture log;
    ASSERT_TRUE(decoration.setDecoration(CPath(folder), CFolderDecorationWin::SpaceFolder));
    const QString text = QString::fromUtf8(qmReadFile(folder + QStringLiteral("/.directory")));
    // The whole file is compared, so none of the earlier "old" content may remain.
    EXPECT_EQ(text,
        QStringLiteral("[Desktop Entry]\nIcon=") + CFolderDecorationWin::iconPathForType(1).toString()
            + QLatin1Char('\n'));
    EXPECT_EQ(systemShellModified(folder), kSystemShellOldTime);
    // Not every file system can store these attributes. The flag reports whether this one can, and
    // the attribute checks here and after the reset depend on it.
    bool supported = true;
    const CFSInfo::Attributes attributes = CFile(CPath(folder)).getAttributes(&supported);
    if (supported) {
        // Starting from Hidden and System, decorating adds ReadOnly, drops System and leaves
        // Hidden alone.
        EXPECT_EQ(attributes, CFSInfo::Hidden | CFSInfo::ReadOnly);
    }

    ASSERT_TRUE(decoration.resetDecoration(CPath(folder)));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/.directory")));
    // Deleting the file changes the directory's modification time by itself, so an old time here
    // means the reset put it back.
    EXPECT_EQ(systemShellModified(folder), kSystemShellOldTime);
    if (supported) {
        // The reset takes away only ReadOnly; Hidden was the user's mark and stays.
        EXPECT_EQ(CFile(CPath(folder)).getAttributes(), CFSInfo::Attributes(CFSInfo::Hidden));
    }
    EXPECT_EQ(log.count(QStringLiteral("[Critical]")), 0) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.count(QStringLiteral("[Warning]")), 0);
}

TEST(SystemFolderDecoration, ResetWithoutDecorationFileClearsTheMarks)
{
    QmTestDir dir;
    const QString folder = dir.filePath(QStringLiteral("Space"));
    QDir().mkpath(folder);
    CFile(CPath(folder)).setAttributes(CFSInfo::ReadOnly | CFSInfo::System);
    CFolderDecorationWin decoration;
    // The marks are cleared even though there is no ".directory" file to delete.
    EXPECT_TRUE(decoration.resetDecoration(CPath(folder)));
    EXPECT_EQ(int(CFile(CPath(folder)).getAttributes()), 0);
    // A folder that does not exist counts as already reset: the call succeeds and must not create
    // it.
    EXPECT_TRUE(decoration.resetDecoration(CPath(dir.filePath(QStringLiteral("missing")))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(SystemFolderDecoration, FailuresChangeNothing)
{
    QmTestDir dir;
    const QString folder = dir.filePath(QStringLiteral("Space"));
    QDir().mkpath(folder);
    CFolderDecorationWin decoration;
    QmLogCapture log;
    // Type 6 has no icon, so the empty icon path trips the assertion before anything is written.
    EXPECT_FALSE(decoration.setDecoration(CPath(folder), 6));
    EXPECT_EQ(log.count(QStringLiteral("ASSERT"), {QStringLiteral("!iconPath.isEmpty()")}), 1);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/.directory")));
    EXPECT_FALSE(decoration.setDecoration(CPath(dir.filePath(QStringLiteral("missing"))), 1));
    EXPECT_EQ(
        log.count(QStringLiteral("[Critical]"), {QStringLiteral("path does not exist, nothing to decorate ...")}), 1);
    EXPECT_FALSE(decoration.setDecoration(CPath(), 1));
    EXPECT_FALSE(decoration.refreshFolderIcon(CPath()));
    // The log is never cleared in this test, so the messages are told apart by their text. The two
    // are from setDecoration and refreshFolderIcon, which each reject the empty path.
    EXPECT_EQ(log.count(QStringLiteral("ASSERT"), {QStringLiteral("!folderPath.isEmpty()")}), 2);
}

// The icons ship with the program: beside it, where the settings name them,
// and readable as icons, so that decorating works outside the tests too.
TEST(SystemFolderDecoration, IconsOfEveryTypeShipWithTheProgram)
{
    const QString program = QStringLiteral(QM_TEST_BINARY_DIR "/../src/app");
    const CPath xpIcons[] = {settings()->getXpFolderIcon(), settings()->getXpReadOnlyFolderIcon()};
    QList<CPath> icons;
    for (int type : {CFolderDecorationWin::SpaceFolder, CFolderDecorationWin::ReadOnlySpaceFolder,
             CFolderDecorationWin::SpacesFolder})
        icons << CFolderDecorationWin::iconPathForType(type);
    for (const CPath& icon : xpIcons)
        icons << icon;
    // The icon paths are expected below this resolved root; the part after it is reused to find
    // the copy beside the program.
    const QString dataRoot = settings()->resolve(QStringLiteral("@resource_data_path/"));
    for (const CPath& icon : icons) {
        const QString path = icon.toString();
        SCOPED_TRACE(path.toStdString());
        // This ends the whole test on failure, since cutting the root's length off a path outside
        // it would give a meaningless name.
        ASSERT_TRUE(path.startsWith(dataRoot));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("ico"));
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_GE(image.width(), 16);
        // The same file beside the program.
        const QString besideProgram = program + QStringLiteral("/data/") + path.mid(dataRoot.size());
        // Comparing the bytes catches an outdated copy as well as a missing one. The path side was
        // already proven readable by decoding it.
        EXPECT_EQ(qmReadFile(besideProgram), qmReadFile(path)) << besideProgram.toStdString();
    }

    // Decorating with them needs nothing from the test.
    QmTestDir dir;
    const QString folder = dir.filePath(QStringLiteral("Spaces"));
    ASSERT_TRUE(QDir().mkpath(folder));
    CFolderDecorationWin decoration;
    QmLogCapture log;
    EXPECT_TRUE(decoration.setDecoration(CPath(folder), CFolderDecorationWin::SpacesFolder));
    EXPECT_TRUE(decoration.resetDecoration(CPath(folder)));
    // An icon path that came back empty would have logged an assertion, as type 6 does in the
    // failure test.
    EXPECT_EQ(log.count(QStringLiteral("ASSERT")), 0) << log.text().toStdString();
}
