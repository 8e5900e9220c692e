// Private folders and files: 0700 and 0600 whatever the umask and whatever
// existed before.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "CPrivateFile.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "QmUmaskGuard.h"

TEST(PrivateFile, FoldersAreMadeAndRestrictedForTheUserAlone)
{
    QmTestDir dir;
    struct Case
    {
        const char* name;
        mode_t umask;
        const char* existing; // made with mkpath before, under umask 022
        const char* folder;
        QStringList wantedPrivate;
    };
    const Case cases[] = {
        {"missing parents", 022, nullptr, "a/b/c", {"a", "a/b", "a/b/c"}},
        {"umask that takes the owner's bits", 0277, nullptr, "d/e", {"d", "d/e"}},
        {"readable folder", 022, "f/g", "f/g", {"f/g"}},
        {"readable parent", 022, "h", "h/i/", {"h/i"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.existing) {
            QmUmaskGuard mask(022);
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QLatin1String(c.existing))));
        }
        {
            QmUmaskGuard mask(c.umask);
            ASSERT_TRUE(CPrivateFile::makeFolder(dir.filePath(QLatin1String(c.folder))));
        }
        for (const QString& folder : c.wantedPrivate)
            EXPECT_EQ(qmFileMode(dir.filePath(folder)), 0700u) << folder.toStdString();
    }
    // A readable parent that existed before keeps its mode.
    EXPECT_EQ(qmFileMode(dir.filePath(QStringLiteral("h"))), 0755u);

    QmLogCapture log;
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("file")), "x"));
    EXPECT_FALSE(CPrivateFile::makeFolder(dir.filePath(QStringLiteral("file"))));
    EXPECT_FALSE(CPrivateFile::makeFolder(dir.filePath(QStringLiteral("file/below"))));
    EXPECT_FALSE(CPrivateFile::makeFolder(QString()));
    EXPECT_FALSE(CPrivateFile::makeFolder(dir.filePath(QStringLiteral("nul")) + QChar(0) + QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nul"))));
    EXPECT_EQ(log.count(QStringLiteral("[Critical]")), 4) << log.text().toStdString();
}

TEST(PrivateFile, FilesAreMadeAndRestrictedForTheUserAlone)
{
    QmUmaskGuard mask(022);
    QmTestDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    ASSERT_TRUE(CPrivateFile::prepareFile(fresh));
    EXPECT_EQ(qmFileMode(fresh), 0600u);
    EXPECT_EQ(qmReadFile(fresh), QByteArray());

    // An existing file keeps its content and loses the others' access.
    const QString existing = dir.filePath(QStringLiteral("existing"));
    ASSERT_TRUE(qmWriteFile(existing, "content"));
    ASSERT_EQ(qmFileMode(existing), 0644u);
    ASSERT_TRUE(CPrivateFile::prepareFile(existing));
    EXPECT_EQ(qmFileMode(existing), 0600u);
    EXPECT_EQ(qmReadFile(existing), QByteArray("content"));

    // A file replaced through a temporary file, new and over a readable one.
    for (const QString& name : {QStringLiteral("saved"), QStringLiteral("existing")}) {
        QSaveFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        CPrivateFile::restrict(file);
        file.write("secret");
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(qmFileMode(dir.filePath(name)), 0600u) << name.toStdString();
    }

    QmLogCapture log;
    EXPECT_FALSE(CPrivateFile::prepareFile(dir.path()));
    EXPECT_FALSE(CPrivateFile::prepareFile(dir.filePath(QStringLiteral("missing/file"))));
    EXPECT_FALSE(CPrivateFile::prepareFile(QString()));
    EXPECT_EQ(log.count(QStringLiteral("[Critical]")), 3) << log.text().toStdString();
}
