// Private folders and files: 0700 and 0600 whatever the umask and whatever
// existed before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "CPrivateFile.h"
#include "QmLogCapture.h"
#include "QmTestChild.h"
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

// Runs only as a child of the test below: as an unprivileged user, with the
// folder and file of another owner that the parent made.
TEST(PrivateFileChild, EntriesOfAnotherOwner)
{
    const QString dir = qEnvironmentVariable("QM_PRIVATE_FILE_CHILD");
    if (dir.isEmpty())
        GTEST_SKIP() << "child process only";
    ASSERT_EQ(::setresgid(65534, 65534, 65534), 0);
    ASSERT_EQ(::setresuid(65534, 65534, 65534), 0);
    QmLogCapture log;
    // Still usable, with a warning: the mode cannot change.
    EXPECT_TRUE(CPrivateFile::makeFolder(dir + QStringLiteral("/folder")));
    EXPECT_TRUE(CPrivateFile::prepareFile(dir + QStringLiteral("/file")));
    EXPECT_EQ(qmFileMode(dir + QStringLiteral("/folder")), 0755u);
    EXPECT_EQ(qmFileMode(dir + QStringLiteral("/file")), 0644u);
    EXPECT_EQ(log.count(QStringLiteral("[Warning]"), {QStringLiteral("cannot restrict the permissions")}), 2);
    // Nothing can be made inside it.
    EXPECT_FALSE(CPrivateFile::makeFolder(dir + QStringLiteral("/folder/below")));
    EXPECT_FALSE(CPrivateFile::prepareFile(dir + QStringLiteral("/folder/file")));
    if (!::testing::Test::HasFailure())
        qmWriteFile(dir + QStringLiteral("/out/passed"), "passed");
}

TEST(PrivateFile, EntriesOfAnotherOwnerStayUsable)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    QmUmaskGuard mask(022);
    QmTestDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("folder"))));
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("file")), "data"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(QStringLiteral("out")), QFileDevice::Permissions(0x7777)));
    // The child's verdict is its marker: a process that gave up root may not
    // get through the leak check at its exit.
    QmTestChild child(QStringLiteral("PrivateFileChild.*"));
    child.setEnv(QStringLiteral("QM_PRIVATE_FILE_CHILD"), dir.path());
    ASSERT_TRUE(child.start());
    ASSERT_TRUE(child.finish()) << child.output().constData();
    EXPECT_EQ(qmReadFile(dir.filePath(QStringLiteral("out/passed"))), QByteArray("passed"));
}
