// The file-system filter file a start loads: the system folder is only read;
// the empty file made for a user without one lives in the user's data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "QmTestUtil.h"
#include "app/CStartUp.h"

TEST(FilterFileTest, AMissingFileIsMadeOutsideTheSystemFolder)
{
    struct Case
    {
        const char* name;
        const char* configured; // below the test folder
        const char* existing; // a file there before the start, or none
        const char* loaded; // the file to load, or "" for none
        const char* made; // the file the start made, or "" for none
    };
    const Case cases[] = {
        {"system file present", "system/quillmere.fsfilter", "system/quillmere.fsfilter",
            "system/quillmere.fsfilter", ""},
        {"system file missing", "system/quillmere.fsfilter", "", "data/quillmere.fsfilter",
            "data/quillmere.fsfilter"},
        {"user file kept", "system/quillmere.fsfilter", "data/quillmere.fsfilter", "data/quillmere.fsfilter", ""},
        {"own place missing", "own/rules.fsfilter", "", "own/rules.fsfilter", "own/rules.fsfilter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmTestDir dir;
        const QString system = dir.filePath(QStringLiteral("system"));
        const QString data = dir.filePath(QStringLiteral("data"));
        if (*c.existing) {
            const QString existing = dir.filePath(QString::fromLatin1(c.existing));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(existing).absolutePath()));
            ASSERT_TRUE(qmWriteFile(existing, "^keep$\n"));
        }
        const CPath loaded = CStartUp::filterFileToLoad(
            CPath(dir.filePath(QString::fromLatin1(c.configured))), CPath(system), CPath(data));
        EXPECT_EQ(loaded.toString(), *c.loaded ? dir.filePath(QString::fromLatin1(c.loaded)) : QString());
        if (*c.made) {
            const QString made = dir.filePath(QString::fromLatin1(c.made));
            EXPECT_TRUE(QFileInfo(made).isFile());
            EXPECT_EQ(QFileInfo(made).size(), 0);
            if (QFileInfo(made).absolutePath() == data) {
                EXPECT_EQ(qmFileMode(made), 0600u);
                EXPECT_EQ(qmFileMode(data), 0700u);
            }
        }
        // Nothing is ever written into the system folder.
        if (!*c.existing || !QString::fromLatin1(c.existing).startsWith(QLatin1String("system/"))) {
            EXPECT_FALSE(QFileInfo::exists(system)) << qPrintable(system);
        }
        if (*c.existing) {
            EXPECT_EQ(qmReadFile(dir.filePath(QString::fromLatin1(c.existing))), QByteArray("^keep$\n"));
        }
    }
}
