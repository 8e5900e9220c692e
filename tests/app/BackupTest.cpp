// Backup files: written privately and atomically, read back, bounded, and
// Space records from them checked before they become Spaces.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "BackupTestUtil.h"
#include "CSettings.h"
#include "QmLogCapture.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CParcel.h"
#include "RegServerCom/CRegServer.h"
#include "app/CBackup.h"
#include "app/CStartUp.h"
#include "core/CSpaceInfo.h"
#include "core/CUserManager.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CUserDataCrypter.h"

class BackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        regServer()->setLogin(7, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
        settings()->setSetting(ESetting::BackupPath, m_Dir.filePath(QStringLiteral("Backups")));
    }
    void TearDown() override
    {
        settings()->resetSetting(ESetting::BackupPath);
        regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
    }
    QString backups() const { return m_Dir.filePath(QStringLiteral("Backups")); }

    QmTestDatabase m_Database {QmTestDatabase::eFullSchema};
    QmTestDir m_Dir;
};


// Written under the display name and the time, for the user alone, and read
// back by the same user.
TEST_F(BackupTest, WrittenPrivatelyAndReadBack)
{
    ASSERT_TRUE(CBackup().backupSpacesAndServers(false));
    const QStringList files = QDir(backups()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^alice_\\d\\d-\\d\\d-\\d\\d\\+\\d\\d-\\d\\d-\\d\\d\\.kxbk$"))
                    .match(files.first())
                    .hasMatch())
        << qPrintable(files.first());
    const QString path = backups() + QLatin1Char('/') + files.first();
    EXPECT_EQ(qmFileMode(path), 0600u);
    EXPECT_EQ(CBackup::lastBackupPath().toString(), path);
    EXPECT_FALSE(qmReadFile(path).contains("ServerList"));

    QList<QDomElement> servers;
    QHash<QString, CSpaceInfo> spaces;
    QList<QDomElement> users;
    QString error;
    EXPECT_TRUE(CBackup().readBackupFile(CPath(path), &servers, &spaces, &users, &error)) << qPrintable(error);

    // Rewriting the last file of this run makes no new one.
    ASSERT_TRUE(CBackup().backupSpacesAndServers(true));
    EXPECT_EQ(QDir(backups()).entryList(QDir::Files), files);
    EXPECT_EQ(qmFileMode(path), 0600u);

    // Another user cannot read it.
    regServer()->setLogin(8, QStringLiteral("mallory"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
    EXPECT_FALSE(CBackup().readBackupFile(CPath(path), &servers, &spaces, &users, &error));
    EXPECT_EQ(error, QStringLiteral("Failed to decrypt file: %1").arg(path));
}

TEST_F(BackupTest, ReadingCollectsSpacesUsersAndRefusesOversizedFiles)
{
    const QString spaces = m_Dir.filePath(QStringLiteral("spaces"));
    const QString first = m_Dir.filePath(QStringLiteral("first.kxbk"));
    const QString second = m_Dir.filePath(QStringLiteral("second.kxbk"));
    ASSERT_TRUE(backupWriteFile(first, QStringLiteral("alice"),
        {{"G1", "Plans", spaces}, {"G2", "Notes", spaces}, {"G3", "Climbing", spaces + QStringLiteral("/../../etc")},
            {"G4", "Relative", QStringLiteral("Spaces")}}));
    ASSERT_TRUE(backupWriteFile(second, QStringLiteral("alice"), {{"G1", "Plans renamed", spaces}}));
    const QString huge = m_Dir.filePath(QStringLiteral("huge.kxbk"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(CBackup::kMaxBackupFileSize + 1));
    }

    QList<QDomElement> servers;
    QHash<QString, CSpaceInfo> read;
    QList<QDomElement> users;
    QStringList errors;
    EXPECT_FALSE(CBackup().readBackupFiles({CPath(first), CPath(huge), CPath(second)}, &servers, &read, &users, &errors));
    EXPECT_EQ(errors, QStringList {QStringLiteral("Failed to decrypt file: %1").arg(huge)});
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.value(QStringLiteral("G1")).SpaceName, QStringLiteral("Plans renamed"));
    EXPECT_EQ(read.value(QStringLiteral("G2")).SpaceName, QStringLiteral("Notes"));
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users.first().firstChildElement(QStringLiteral("UserEmail")).text(), QStringLiteral("bob@example.org"));
    EXPECT_TRUE(servers.isEmpty());
}

// A Space record's folder comes from a file: only a clean absolute folder
// outside the program's own may become the place a restore writes into.
TEST_F(BackupTest, HostileSpacePathsAreRefused)
{
    const QString spaces = m_Dir.filePath(QStringLiteral("spaces"));
    ASSERT_TRUE(QDir().mkpath(spaces));
    struct Case
    {
        const char* name;
        QString path;
        bool accepted;
    };
    const Case cases[] = {
        {"a Spaces folder", spaces, true},
        {"no folder (the default Spaces folder)", QString(), true},
        {"relative", QStringLiteral("Spaces/x"), false},
        {"the file system root", QStringLiteral("/"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSpaceInfo info;
        info.GlobalSpaceID = "G9";
        info.SpaceName = QStringLiteral("Plans");
        info.SpaceURL = CTransferUrl(QStringLiteral("https://host.example/space/9"));
        info.SpacePath = CPath(c.path);
        info.Mode = 1;
        QString error;
        EXPECT_EQ(CBackup::checkImportedSpace(info, &error), c.accepted) << qPrintable(error);
        if (!c.accepted) {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

// The automatic import after a rebuild takes the user's files newest first:
// an empty one sends it on to the next older, a failing one ends it; files of
// other users are not read.
TEST_F(BackupTest, AutomaticImportTakesTheUsersFilesNewestFirst)
{
    ASSERT_TRUE(QDir().mkpath(backups()));
    const QDateTime now = QDateTime::currentDateTime();
    const auto place = [&](const QString& name, const QString& writer, int ageSeconds) {
        const QString path = backups() + QLatin1Char('/') + name;
        if (!backupWriteFile(path, writer, {}))
            return false;
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(now.addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    };
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_TRUE(CStartUp::importPreviousBackup());
        EXPECT_TRUE(log.text().contains(QStringLiteral("No backup found"))) << qPrintable(log.text());
    }
    ASSERT_TRUE(place(QStringLiteral("bob_26-12-12+10-00-03.kxbk"), QStringLiteral("bob"), 10));
    ASSERT_TRUE(place(QStringLiteral("alice_26-12-12+10-00-02.kxbk"), QStringLiteral("alice"), 20));
    ASSERT_TRUE(place(QStringLiteral("alice_26-12-12+10-00-01.kxbk"), QStringLiteral("alice"), 30));
    ASSERT_TRUE(place(QStringLiteral("alice_notes.txt"), QStringLiteral("alice"), 5));
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_TRUE(CStartUp::importPreviousBackup());
        const QString text = log.text();
        EXPECT_TRUE(text.contains(QStringLiteral("All backups found were empty"))) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("bob_"))) << qPrintable(text);
        const int newer = text.indexOf(QStringLiteral("10-00-02.kxbk"));
        const int older = text.indexOf(QStringLiteral("10-00-01.kxbk"));
        EXPECT_GE(newer, 0);
        EXPECT_GT(older, newer);
    }
    // A file of the user's name that cannot be read ends the import.
    ASSERT_TRUE(place(QStringLiteral("alice_26-12-12+10-00-04.kxbk"), QStringLiteral("mallory"), 1));
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_FALSE(CStartUp::importPreviousBackup());
        EXPECT_TRUE(log.text().contains(QStringLiteral("Failed to restore from backup"))) << qPrintable(log.text());
        EXPECT_FALSE(log.text().contains(QStringLiteral("10-00-02.kxbk"))) << qPrintable(log.text());
    }
}

// Space-key parcels of the key repository add the Space records they hold,
// once each and only when they are one well-formed Space record; reading the
// file gives them back like the Spaces written from here.
TEST_F(BackupTest, SpaceKeyParcelsAreWrittenAndReadBack)
{
    const auto parcel = [](const char* type, const char* globalId, const QByteArray& content) {
        CParcel p;
        p.setType(QString::fromLatin1(type));
        p.setGlobalID(QString::fromLatin1(globalId));
        p.setContent(content);
        return p;
    };
    // A QByteArray, not the string builder that would point into temporaries.
    const auto record = [](const char* globalId, const char* name) -> QByteArray {
        return QByteArray("<Space><GlobalSpaceID>") + globalId + "</GlobalSpaceID><SpaceName>" + name
            + "</SpaceName><SpaceURL>https://host.example/space/1</SpaceURL><SpaceKey>k</SpaceKey></Space>";
    };
    const QList<CParcel> parcels = {
        parcel(CParcel::kSpaceKey, "P1", record("P1", "From the repository")),
        parcel(CParcel::kSpaceKey, "P1", record("P1", "Again")),
        parcel(CParcel::kSpaceKey, "P2", "<Space><GlobalSpaceID>P2</GlobalSpaceID>"),
        parcel(CParcel::kSpaceKey, "P3", record("P3", "one") + record("P3", "two")),
        parcel(CParcel::kSpaceKey, "P4", "<!DOCTYPE Space [<!ENTITY e \"x\">]>" + record("P4", "&e;")),
        parcel(CParcel::kUserPrivateKey, "P5", record("P5", "Not a Space key")),
    };
    ASSERT_TRUE(CBackup().backupSpacesAndServers(false, parcels));
    QList<QDomElement> servers;
    QHash<QString, CSpaceInfo> spaces;
    QList<QDomElement> users;
    QString error;
    ASSERT_TRUE(CBackup().readBackupFile(CBackup::lastBackupPath(), &servers, &spaces, &users, &error))
        << qPrintable(error);
    EXPECT_EQ(spaces.keys(), QList<QString> {QStringLiteral("P1")});
    EXPECT_EQ(spaces.value(QStringLiteral("P1")).SpaceName, QStringLiteral("From the repository"));
}

// The backup's own user records are what the import adds: no search on the
// registration server per user. A Space made from the backup needs its
// pending invitation no more.
TEST_F(BackupTest, ImportTakesTheBackupsRecordsAndDropsTheInvitation)
{
    QmLogCapture log(QmLogCapture::eAdmitAll);
    const QString folder = m_Dir.filePath(QStringLiteral("spaces"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString armoured;
    CRegServer::armourDocument(QStringLiteral("<Command>100</Command><UserName>carol</UserName>"
                                              "<RegServerName>RegOne</RegServerName><SpaceName>Plans</SpaceName>"
                                              "<GlobalSpaceID>G9</GlobalSpaceID><SpaceURL>u</SpaceURL>"
                                              "<SpaceKey>k</SpaceKey><SpaceRights>1</SpaceRights>"),
        armoured);
    quint32 rowID = 0;
    ASSERT_TRUE(CDBAPI().insertInvitation(7, 0, armoured, 0, &rowID));
    auto invitation = QSharedPointer<CInvitation>::create();
    QString body;
    ASSERT_TRUE(CInvitation::unarmour(armoured, &body) && invitation->setDocument(CInvitation::wrapBody(body)));
    invitation->m_ID = rowID;
    regServer()->addInvitation(invitation);

    CSpaceInfo info;
    info.GlobalSpaceID = "G9";
    info.SpaceName = QStringLiteral("Plans");
    info.OriginalName = QStringLiteral("Plans");
    info.SpaceURL = CTransferUrl(QStringLiteral("https://host.example/space/9"));
    info.SpaceKey = QStringLiteral("secret-key");
    info.SpacePath = CPath(folder);
    info.LogPageSize = 2000;
    int imported = 0;
    QStringList errors;
    EXPECT_TRUE(CBackup().importSpaces({info}, &imported, &errors)) << qPrintable(errors.join(QLatin1Char('\n')));
    EXPECT_EQ(imported, 1);
    QSharedPointer<CInvitation> left;
    EXPECT_FALSE(regServer()->findInvitationByGlobalSpaceID("G9", left));
    CDBQuery rows = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_invitation WHERE ID = %1").arg(rowID));
    ASSERT_TRUE(rows.execute() && rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 0);

    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral("<UserList><User><UserName>dave</UserName>"
                                                   "<RegServerName>RegOne</RegServerName><UserEmail>dave@example.org"
                                                   "</UserEmail><AddressFlags>0</AddressFlags></User></UserList>")));
    const QList<QDomElement> users = {document.documentElement().firstChildElement(QStringLiteral("User"))};
    EXPECT_TRUE(CBackup().importUsers(users, &imported, nullptr));
    EXPECT_EQ(imported, 1);
    EXPECT_NE(userManager()->findAddressID(QStringLiteral("dave"), QStringLiteral("dave@example.org")), 0u);
    EXPECT_FALSE(log.text().contains(QStringLiteral("Failed to lookup user"))) << qPrintable(log.text());
    // The same record again is known: nothing is added.
    EXPECT_TRUE(CBackup().importUsers(users, &imported, nullptr));
    EXPECT_EQ(imported, 0);
}
