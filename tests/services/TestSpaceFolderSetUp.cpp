/*
 * Creates the parent folder for Spaces and decorates single folders inside a temporary directory,
 * then checks what is left on disk: the folder, its .directory file and the bookmarks file. The
 * fixture turns short names into paths in that directory and builds the bookmark line a folder
 * should produce. Settings are changed through guard objects, so a guard has to be alive while the
 * call that reads its setting runs. A creator keeps the reason of its last failure, which the
 * tests print or compare.
 */
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "../core/SpaceLifecycleTestUtil.h"
#include "services/CCreateNewSpace.h"
#include "core/IFolderDecorationHook.h"

namespace {

class SpaceFolderSetUpTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_Dir.filePath(name); }
    QByteArray bookmarkLine(const QString& folder) const
    {
        return QUrl::fromLocalFile(folder).toEncoded() + ' ' + CCreateNewSpace::favoritesShortcutName().toUtf8()
            + '\n';
    }
    static bool decorated(const QString& folder) { return QFileInfo::exists(folder + QStringLiteral("/.directory")); }

    // Declared before m_Xdg because the guard is built from it; members are constructed in this
    // order and destroyed in reverse.
    QmTestDir m_Dir;
    LifecycleXdgGuard m_Xdg {m_Dir};
};

TEST_F(SpaceFolderSetUpTest, TheSpacesFolderIsMadeDecoratedAndBookmarkedAsTheSettingsSay)
{
    struct Case
    {
        const char* name;
        bool decoration;
        QString installation;
        bool decoratedAfter;
        bool bookmarked;
    };
    const Case cases[] = {
        {"everything on", true, QString(), true, true},
        {"no decoration", false, QString(), false, true},
        {"a portable installation writes no bookmark", true, QStringLiteral("PortableApps"), true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both guards live for one round, so each case runs with its own pair of values.
        LifecycleSettingGuard decoration(ESetting::EnableFolderDecoration, c.decoration);
        LifecycleSettingGuard installation(ESetting::InstallationType, c.installation);
        // The rounds share one bookmarks file. Without this the line left by the second case would
        // fail the third, which expects no content at all.
        QFile::remove(CShellGlobalWindows::getBookmarksFilePath().toString());
        // No part of this path exists yet, so the parents case1 and deep have to be made along
        // with Spaces.
        const QString folder = path(QStringLiteral("case%1/deep/Spaces").arg(++n));
        CCreateNewSpace creator;
        ASSERT_TRUE(creator.createSpaceParentFolder(CPath(folder))) << qPrintable(creator.lastError());
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(decorated(folder), c.decoratedAfter);
        EXPECT_EQ(LifecycleXdgGuard::bookmarks(), c.bookmarked ? bookmarkLine(folder) : QByteArray());
        // Running again decorates and bookmarks again, without a second line.
        ASSERT_TRUE(creator.createSpaceParentFolder(CPath(folder)));
        EXPECT_EQ(LifecycleXdgGuard::bookmarks(), c.bookmarked ? bookmarkLine(folder) : QByteArray());
    }
}

TEST_F(SpaceFolderSetUpTest, AnEmptyFolderMeansTheSpacesFolderAndANewOneReplacesItsBookmark)
{
    const QString first = path(QStringLiteral("first/Spaces"));
    const QString second = path(QStringLiteral("second/Spaces"));
    {
        LifecycleSettingGuard spaces(ESetting::SpacesPath, first);
        CCreateNewSpace creator;
        // With an empty path the folder comes from the SpacesPath setting, here first.
        ASSERT_TRUE(creator.createSpaceParentFolder(CPath()));
        EXPECT_TRUE(QFileInfo(first).isDir());
        EXPECT_EQ(LifecycleXdgGuard::bookmarks(), bookmarkLine(first));
    }
    // The user picks another Spaces folder: the bookmark follows it.
    CCreateNewSpace creator;
    ASSERT_TRUE(creator.createSpaceParentFolder(CPath(second)));
    // The whole file is compared, so a line for second added below the one for first would fail
    // here.
    EXPECT_EQ(LifecycleXdgGuard::bookmarks(), bookmarkLine(second));
}

TEST_F(SpaceFolderSetUpTest, AFolderThatCannotBeMadeFailsWithTheSystemsReason)
{
    // A regular file in the middle of the path makes the folder impossible to create whatever the
    // user's permissions are.
    ASSERT_TRUE(qmWriteFile(path(QStringLiteral("file")), "x"));
    const QString folder = path(QStringLiteral("file/Spaces"));
    CCreateNewSpace creator;
    EXPECT_FALSE(creator.createSpaceParentFolder(CPath(folder)));
    EXPECT_TRUE(creator.lastError().startsWith(QStringLiteral("An error occurred while creating the folder for Spaces: ")
                                               + folder + QStringLiteral(" (")))
        << qPrintable(creator.lastError());
    EXPECT_TRUE(creator.lastError().contains(QStringLiteral("Not a directory"))) << qPrintable(creator.lastError());
    EXPECT_TRUE(LifecycleXdgGuard::bookmarks().isEmpty());
}

TEST_F(SpaceFolderSetUpTest, WithoutFileSystemFeaturesNothingIsTouched)
{
    LifecycleFileSystemOff off;
    const QString folder = path(QStringLiteral("Spaces"));
    CCreateNewSpace creator;
    // Switched-off file system features count as success, so callers see no error although no
    // folder appears.
    EXPECT_TRUE(creator.createSpaceParentFolder(CPath(folder)));
    EXPECT_TRUE(CCreateNewSpace::setFolderDecoration(CPath(folder), IFolderDecorationHook::eSpaceFolder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(LifecycleXdgGuard::bookmarks().isEmpty());
}

TEST_F(SpaceFolderSetUpTest, ASpaceFolderGetsItsIconOnlyWhenDecorationIsOn)
{
    const QString folder = path(QStringLiteral("Team"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // The block ends this guard before the one that turns decoration on is made, so the two
        // never overlap.
        LifecycleSettingGuard decoration(ESetting::EnableFolderDecoration, false);
        EXPECT_TRUE(CCreateNewSpace::setFolderDecoration(CPath(folder), IFolderDecorationHook::eSpaceFolder));
        EXPECT_FALSE(decorated(folder));
    }
    LifecycleSettingGuard decoration(ESetting::EnableFolderDecoration, true);
    EXPECT_TRUE(CCreateNewSpace::setFolderDecoration(CPath(folder), IFolderDecorationHook::eSpaceFolder));
    EXPECT_TRUE(decorated(folder));
    // A folder that is gone is logged, never a failure.
    QmLogCapture log;
    EXPECT_TRUE(CCreateNewSpace::setFolderDecoration(CPath(path(QStringLiteral("gone"))), 1));
}

} // namespace
