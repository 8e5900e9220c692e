// The automatic backup: server and Space changes of the Space manager write
// the backup file of the user, which a rebuilt database imports again.
#include <thread>

#include <gtest/gtest.h>

#include <QDir>
#include <QDomElement>

#include "../core/ServerTestUtil.h"
#include "QmDeadlockWatch.h"
#include "QmLogCapture.h"
#include "RegServerCom/CLoginSharedData.h"
#include "app/CBackup.h"
#include "app/CStartUp.h"
#include "core/CSpaceInfo.h"

namespace {

QStringList autoBackupFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.kxbk")}, QDir::Files, QDir::Name);
}

} // namespace

class AutoBackupTest : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        m_PreviousFolder = settings()->getString(ESetting::BackupPath);
        settings()->setSetting(ESetting::BackupPath, backups());
        settings()->setSetting(ESetting::PerformBackup, true);
    }
    void TearDown() override
    {
        regServer()->modify([](CLoginSharedData& d) { d.m_ProfileName.clear(); });
        settings()->resetSetting(ESetting::DisplayFullName);
        settings()->resetSetting(ESetting::PerformBackup);
        settings()->setSetting(ESetting::BackupPath, m_PreviousFolder);
        ServerTest::TearDown();
    }
    QString backups() const { return m_Dir.filePath(QStringLiteral("Backups")); }

    // The servers and Spaces of the backup file (read as the login's user).
    static bool readBack(const QString& path, QStringList* servers, QStringList* spaces)
    {
        QList<QDomElement> serverElements;
        QHash<QString, CSpaceInfo> spaceInfos;
        QList<QDomElement> users;
        QString error;
        if (!CBackup().readBackupFile(CPath(path), &serverElements, &spaceInfos, &users, &error)) {
            ADD_FAILURE() << qPrintable(error);
            return false;
        }
        for (const QDomElement& element : qAsConst(serverElements))
            servers->append(element.firstChildElement(QStringLiteral("RepositoryName")).text());
        *spaces = spaceInfos.keys();
        spaces->sort();
        return true;
    }

    QmTestDir m_Dir;
    QString m_PreviousFolder;
};

// A new server writes the backup with the server and the registered Spaces;
// every server lock the backup took is given back, so another thread gets
// the server afterwards. With "perform-backup" off nothing is written.
TEST_F(AutoBackupTest, ServerChangesWriteTheBackupAndReleaseTheServers)
{
    SpaceStateSeed seed;
    seed.globalID = "space-kept";
    makeSpace(seed);
    ServerSeed existing;
    existing.name = QStringLiteral("Existing");
    existing.globalID = "depot-0";
    const quint32 existingID = insertServerRow(existing);
    spaceManager()->loadServers();

    // Written from a thread that ends afterwards: a server lock it kept
    // would never be released.
    quint32 id = 0;
    bool created = false;
    std::thread writer([&] {
        created = spaceManager()->createServer(id, QStringLiteral("Depot"),
            CTransferUrl(QByteArray("kx2://carol:s3cret@depot.example:8443/repo")), 0);
    });
    writer.join();
    ASSERT_TRUE(created);
    for (quint32 serverID : {existingID, id}) {
        QSharedPointer<CServer> server = spaceManager()->getServer(serverID, __FILE__, __LINE__);
        ASSERT_TRUE(server);
        EXPECT_EQ(server->lockDepth(), 1) << serverID;
        server->unlock();
    }

    const QStringList files = autoBackupFiles(backups());
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("alice_"))) << qPrintable(files.first());
    const QString path = backups() + QLatin1Char('/') + files.first();
    EXPECT_EQ(qmFileMode(path), 0600u);
    QStringList servers;
    QStringList spaces;
    ASSERT_TRUE(readBack(path, &servers, &spaces));
    servers.sort();
    EXPECT_EQ(servers, (QStringList {QStringLiteral("Depot"), QStringLiteral("Existing")}));
    EXPECT_EQ(spaces, QStringList {QStringLiteral("space-kept")});

    // Off: the next change writes nothing.
    ASSERT_TRUE(QFile::remove(path));
    settings()->setSetting(ESetting::PerformBackup, false);
    quint32 other = 0;
    ASSERT_TRUE(spaceManager()->createServer(
        other, QStringLiteral("Other"), CTransferUrl(QByteArray("kx2://carol:s3cret@other.example:8443/repo")), 0));
    EXPECT_TRUE(autoBackupFiles(backups()).isEmpty());
}

// A Space's URL changes under the Space's write lock: the backup it writes
// reads that Space in the same thread without waiting for itself.
TEST_F(AutoBackupTest, SpaceChangeUnderItsOwnLockWritesTheBackup)
{
    SpaceStateSeed seed;
    seed.globalID = "space-moved";
    QSharedPointer<CSpace> space = makeSpace(seed);
    const QmChildRun result = qmRunInChild([&] {
        space->lock(3, __FILE__, __LINE__);
        const bool changed = space->setSpaceURLInDB(
            CTransferUrl(QByteArray("https://42@moved.example/spaces/abc")), false, 0);
        space->unlock();
        return changed && autoBackupFiles(backups()).size() == 1 ? 0 : 1;
    });
    EXPECT_TRUE(result.succeeded()) << result.describe();
}

// With "display-full-name" the file carries the profile name; after a
// rebuild the automatic import finds it under that name and re-creates the
// Space, archived.
TEST_F(AutoBackupTest, DisplayFullNameFileIsImportedAfterARebuild)
{
    ASSERT_TRUE(QDir().mkpath(m_Dir.filePath(QStringLiteral("Spaces"))));
    settings()->setSetting(ESetting::DisplayFullName, true);
    regServer()->modify([](CLoginSharedData& d) { d.m_ProfileName = QStringLiteral("Alice Liddell"); });
    SpaceStateSeed seed;
    seed.globalID = "space-restored";
    seed.spaceRoot = m_Dir.filePath(QStringLiteral("Spaces/Reports"));
    const quint32 spaceID = makeSpace(seed)->getSpaceID();
    spaceManager()->autoBackupSpacesAndServers();
    const QStringList files = autoBackupFiles(backups());
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("Alice Liddell_"))) << qPrintable(files.first());

    // The database lost the Space.
    spaceManager()->forgetSpace(spaceID);
    ASSERT_TRUE(CDBQuery::makeUncachedQuery(QStringLiteral("DELETE FROM tbl_space")).execute());
    ASSERT_EQ(spaceManager()->getSpaceIDByGlobalID("space-restored"), 0u);

    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_TRUE(CStartUp::importPreviousBackup()) << qPrintable(log.text());
    EXPECT_TRUE(log.contains(QStringLiteral("Alice Liddell_"))) << qPrintable(log.text());
    const quint32 restored = spaceManager()->getSpaceIDByGlobalID("space-restored");
    ASSERT_NE(restored, 0u) << qPrintable(log.text());
    EXPECT_EQ(column(restored, QStringLiteral("Phase")).toUInt() & 0xFFFF, quint32(CSpace::P_ARCHIVED));
    spaceManager()->forgetSpace(restored);
}
