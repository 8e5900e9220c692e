// The remote wipe-out on real folders and the program's database: the
// Spaces of the current login and of another login removed with their
// registration, folders that stay until they can be removed, roots that must
// never be removed, and a wipe-out killed half-way that resumes.

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "InvitationTestSupport.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServerPollerTask.h"
#include "RegServerCom/CWipeOutFSHelper.h"
#include "snapshots/CSnapshot.h"
#include "sync/CCacheNames.h"
#include "sync/COfflineArchiveManager.h"
#include "RegServerCom/CWipeOutTask.h"
#include "db/CDataBase.h"
#include "db/CDBConnectionPool.h"
#include "sync/CArchiveManager.h"

class WipeOutTest : public InvitationTest
{
protected:
    struct SpaceFolders
    {
        quint32 id = 0;
        QByteArray globalID;
        QStringList folders; // every folder the wipe-out is to remove
    };

    void SetUp() override
    {
        InvitationTest::SetUp();
        archiveManager()->reloadPaths();
    }

    // A registration of another login of this device, saved with its mark.
    static quint32 otherRegistration(bool wipedOut)
    {
        CRegistrationData other;
        other.modify([wipedOut](CLoginSharedData& d) {
            d.m_UserName = QStringLiteral("dave");
            d.m_RegServerName = QStringLiteral("RegOne");
            d.m_DeviceWipedOut = wipedOut;
        });
        EXPECT_TRUE(other.saveRegistrationData(false));
        return other.getRegistrationID();
    }

    static bool makeFiles(const QString& folder, int count)
    {
        if (!QDir().mkpath(folder))
            return false;
        for (int i = 0; i < count; ++i) {
            const QString sub = folder + QStringLiteral("/d%1").arg(i / 100);
            if (i % 100 == 0 && !QDir().mkpath(sub))
                return false;
            if (!qmWriteFile(sub + QStringLiteral("/f%1.txt").arg(i), QByteArray("data")))
                return false;
        }
        return true;
    }

    // A Space row of the registration with its folders on disk: the root
    // and, when asked, previous and backup roots, its version-cache folder
    // and its two transfer folders.
    SpaceFolders addSpaceRow(quint32 registration, const QString& name, bool withOldRoots, int files = 3,
                             const QString& rootOverride = QString())
    {
        SpaceFolders space;
        space.globalID = QStringLiteral("SPACE%1").arg(name.toUpper(), 27, QLatin1Char('0')).toLatin1();
        const QString root = rootOverride.isEmpty() ? m_Dir.path() + QStringLiteral("/Spaces/") + name : rootOverride;
        bool duplicate = false;
        EXPECT_TRUE(CDBAPI().insertSpace(&space.id, &duplicate, registration, CSpace::P_ACTIVE, 0, 0, 0, name,
                                         QByteArray("https://host.example/s"), space.globalID, root, QString(), 3600,
                                         QByteArray("key"), 0, QByteArray(), 2000, QDateTime::currentDateTimeUtc(), 0));
        if (rootOverride.isEmpty()) {
            EXPECT_TRUE(makeFiles(root, files));
            space.folders << root;
        }
        if (withOldRoots) {
            for (const char* column : {"PreviousSpaceRoot", "BackupSpaceRoot"}) {
                const QString folder = root + QLatin1Char('-') + QLatin1String(column);
                EXPECT_TRUE(makeFiles(folder, files));
                EXPECT_TRUE(CDBAPI().setSpaceColumn(space.id, QLatin1String(column), folder));
                space.folders << folder;
            }
        }
        CPath cache = archiveManager()->getArchivePath();
        cache.append(QString::fromLatin1(space.globalID.toUpper()));
        space.folders << cache.toString();
        for (const char* transfer : {"@data_path/transferIn/", "@data_path/transferOut/"})
            space.folders << settings()->resolve(QLatin1String(transfer) + QString::number(space.id));
        for (int i = 1; i < space.folders.size(); ++i) {
            if (!space.folders[i].contains(QLatin1String("SpaceRoot"))) {
                EXPECT_TRUE(makeFiles(space.folders[i], 2));
            }
        }
        return space;
    }

    static bool allGone(const QStringList& folders)
    {
        for (const QString& folder : folders) {
            if (QFileInfo::exists(folder))
                return false;
        }
        return true;
    }
    static int rowCount(const QString& table, const QString& column, quint32 value)
    {
        CDBQuery query =
            CDBQuery::makeCachedQuery(QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE %2 = ?").arg(table, column));
        query.bind(0, value);
        if (!query.execute() || !query.next())
            return -1;
        return query.getInt(QStringLiteral("N"));
    }
    static quint32 phaseOf(quint32 spaceID)
    {
        CDBQuery row = CDBAPI().getSpace(spaceID);
        return row.next() ? row.getUInt(QStringLiteral("Phase")) & 0xFFFF : 0;
    }

    CWipeOutTask* task() const { return m_Login->wipeOutTask(); }

    QmTestDir m_Dir;
};

TEST_F(WipeOutTest, AnotherLoginLosesItsSpacesFoldersAndRegistration)
{
    const quint32 registration = otherRegistration(true);
    const SpaceFolders first = addSpaceRow(registration, QStringLiteral("first"), true);
    const SpaceFolders second = addSpaceRow(registration, QStringLiteral("second"), false);
    quint32 address = 0;
    ASSERT_TRUE(CDBAPI().insertAddress(registration, QStringLiteral("erin"), QStringLiteral("RegOne"),
                                       QStringLiteral("erin@example.org"), 0, QString(), &address));
    QSignalSpy finished(task(), SIGNAL(doDeviceWipeOutFinished()));

    task()->addRegistration(registration);
    task()->addRegistration(registration);
    EXPECT_EQ(task()->registrations(), QList<quint32>{registration});
    task()->performTask();

    EXPECT_TRUE(allGone(first.folders)) << qPrintable(first.folders.join(QLatin1Char(' ')));
    EXPECT_TRUE(allGone(second.folders));
    EXPECT_EQ(rowCount(QStringLiteral("tbl_space"), QStringLiteral("RegistrationID"), registration), 0);
    EXPECT_EQ(rowCount(QStringLiteral("tbl_addressbook"), QStringLiteral("RegistrationID"), registration), 0);
    EXPECT_EQ(rowCount(QStringLiteral("tbl_registration"), QStringLiteral("ID"), registration), 0);
    EXPECT_TRUE(task()->registrations().isEmpty());
    // Only the current login's wipe-out is announced.
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(WipeOutTest, ARegistrationNotMarkedIsDroppedUntouched)
{
    const quint32 registration = otherRegistration(false);
    const SpaceFolders space = addSpaceRow(registration, QStringLiteral("kept"), false);
    task()->addRegistration(registration);
    task()->performTask();
    EXPECT_TRUE(task()->registrations().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(space.folders.first()));
    EXPECT_EQ(phaseOf(space.id), quint32(CSpace::P_ACTIVE));
    EXPECT_EQ(rowCount(QStringLiteral("tbl_registration"), QStringLiteral("ID"), registration), 1);
}

TEST_F(WipeOutTest, AFolderThatCannotGoKeepsTheSpaceResetAndTheTaskRetrying)
{
    const quint32 registration = otherRegistration(true);
    // The root is a file: it cannot be removed as a folder.
    const QString blocker = m_Dir.path() + QStringLiteral("/blocker");
    ASSERT_TRUE(qmWriteFile(blocker, QByteArray("x")));
    const SpaceFolders stuck = addSpaceRow(registration, QStringLiteral("stuck"), false, 3, blocker);
    const SpaceFolders fine = addSpaceRow(registration, QStringLiteral("fine"), true);

    task()->addRegistration(registration);
    task()->performTask();
    EXPECT_EQ(phaseOf(stuck.id), quint32(CSpace::P_WIPEING_OUT));
    EXPECT_EQ(phaseOf(fine.id), quint32(CSpace::P_WIPED_OUT));
    EXPECT_TRUE(allGone(fine.folders));
    EXPECT_EQ(task()->registrations(), QList<quint32>{registration});
    EXPECT_EQ(rowCount(QStringLiteral("tbl_registration"), QStringLiteral("ID"), registration), 1);
    EXPECT_TRUE(task()->isQueued());

    ASSERT_TRUE(QFile::remove(blocker));
    task()->performTask();
    EXPECT_TRUE(task()->registrations().isEmpty());
    EXPECT_EQ(rowCount(QStringLiteral("tbl_space"), QStringLiteral("RegistrationID"), registration), 0);
    EXPECT_EQ(rowCount(QStringLiteral("tbl_registration"), QStringLiteral("ID"), registration), 0);
}

TEST_F(WipeOutTest, RootsThatHoldTheUsersDataAreNeverRemoved)
{
    const quint32 registration = otherRegistration(true);
    const QString holder = m_Dir.path() + QStringLiteral("/holder");
    const SpaceFolders inner = addSpaceRow(m_Login->registrationID(), QStringLiteral("inner"), false, 1,
                                           holder + QStringLiteral("/inner"));
    ASSERT_TRUE(makeFiles(holder + QStringLiteral("/inner"), 1));
    const CPath dataPath = settings()->getDataPath();
    const struct
    {
        const char* what;
        QString root;
        bool removable;
    } cases[] = {{"file-system root", QStringLiteral("/"), false},
                 {"home", QDir::homePath(), false},
                 {"data folder", dataPath.toString(), false},
                 {"ancestor of the data folder", dataPath.parentToString(), false},
                 {"Spaces folder", settings()->getPath(int(ESetting::SpacesPath)).toString(), false},
                 {"holder of another Space's root", holder, false},
                 {"relative", QStringLiteral("Spaces/x"), false},
                 {"a Space folder of its own", m_Dir.path() + QStringLiteral("/own"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.root.isEmpty())
            continue;
        QString reason;
        EXPECT_EQ(CWipeOutFSHelper::isRemovableRoot(999999, CPath(c.root), &reason), c.removable)
            << qPrintable(c.root);
        EXPECT_EQ(reason.isEmpty(), c.removable);
    }

    // Refused roots are logged and counted as done, so the wipe-out finishes.
    const SpaceFolders outer = addSpaceRow(registration, QStringLiteral("outer"), false, 1, holder);
    const SpaceFolders data = addSpaceRow(registration, QStringLiteral("data"), false, 1, dataPath.toString());
    QmLogCapture log(QmLogCapture::eAdmitAll);
    task()->addRegistration(registration);
    task()->performTask();
    EXPECT_TRUE(task()->registrations().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(holder + QStringLiteral("/inner/d0/f0.txt")));
    EXPECT_TRUE(QFileInfo::exists(dataPath.toString()));
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("leaves")}), 2);
    EXPECT_EQ(phaseOf(inner.id), quint32(CSpace::P_ACTIVE));
    Q_UNUSED(outer);
    Q_UNUSED(data);
}

TEST_F(WipeOutTest, AWipeOutKilledHalfWayIsCompletedByTheNextRun)
{
    const quint32 registration = otherRegistration(true);
    const SpaceFolders small = addSpaceRow(registration, QStringLiteral("small"), false, 1);
    const SpaceFolders large = addSpaceRow(registration, QStringLiteral("large"), true, 4000);
    const QString databasePath = m_Database->path();
    CDBConnectionPool::removeAll();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CDBConnectionPool::removeAll();
        CDataBase::configure(databasePath);
        dataBase()->startUp();
        task()->addRegistration(registration);
        for (;;)
            task()->performTask();
    }
    // Killed once the first Space is gone, while the second one is worked on.
    const bool started = qmWaitFor([&] { return !QFileInfo::exists(small.folders.first()); });
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(started);
    EXPECT_TRUE(WIFSIGNALED(status));

    // A restart finds the registration marked in the database and goes on.
    m_Database->reopen();
    CDBQuery row = CDBAPI().getRegistrations(registration);
    ASSERT_TRUE(row.next());
    EXPECT_TRUE(row.getUInt(QStringLiteral("Current")) & CRegistrationData::eWipeOut);
    task()->addRegistration(registration);
    task()->performTask();
    EXPECT_TRUE(allGone(small.folders));
    EXPECT_TRUE(allGone(large.folders));
    EXPECT_EQ(rowCount(QStringLiteral("tbl_space"), QStringLiteral("RegistrationID"), registration), 0);
    EXPECT_EQ(rowCount(QStringLiteral("tbl_registration"), QStringLiteral("ID"), registration), 0);
}

TEST_F(WipeOutTest, TheCurrentLoginIsWipedThroughItsSpacesTasksAndAnnouncedOnce)
{
    // The process's client is the current login: its Spaces are loaded.
    CRegServer* client = regServer();
    // Its device is unknown to the server already: the reset sends nothing.
    const bool defaultToLogin = client->data()->m_DefaultToLogin;
    client->modify([](CLoginSharedData& d) {
        d.m_DefaultToLogin = true;
        d.m_DeviceID = 0;
        d.m_DeviceWipedOut = true;
    });
    // Plain 32-character IDs: the caches name a Space's folders by its ID.
    const auto first = makeSpace(QStringLiteral("First"), "SPACE000000000000000000000000101");
    const auto second = makeSpace(QStringLiteral("Second"), "SPACE000000000000000000000000102");
    const QString firstRoot = m_Dir.path() + QStringLiteral("/First");
    const QString previous = m_Dir.path() + QStringLiteral("/First-previous");
    const QString backup = m_Dir.path() + QStringLiteral("/First-backup");
    for (const QString& folder : {firstRoot, previous, backup})
        ASSERT_TRUE(makeFiles(folder, 5));
    ASSERT_TRUE(CDBAPI().setSpaceColumn(first->getSpaceID(), QStringLiteral("SpaceRoot"), firstRoot));
    ASSERT_TRUE(first->setPreviousSpaceRoot(CPath(previous)));
    ASSERT_TRUE(first->setBackupSpaceRoot(CPath(backup)));
    first->reloadFromDB();
    // What the caches hold of the Space goes too: its offline copies (the
    // plain text of its versions) and its snapshot folder.
    const QString offline = COfflineArchiveManager::instance()->getOfflineArchivePath().toString() + QLatin1Char('/')
        + QString::fromLatin1(CCacheNames::pathID(first->getGlobalID()));
    const QString snapshots = CSnapshot::snapshotDirectory(first->getGlobalID()).toString();
    for (const QString& folder : {offline, snapshots})
        ASSERT_TRUE(makeFiles(folder, 2));
    QSignalSpy finished(client->wipeOutTask(), SIGNAL(doDeviceWipeOutFinished()));
    startThreads();

    client->wipeOutTask()->addRegistration(kRegistration);
    client->wipeOutTask()->performTask();
    // Each Space's own task removes its folders.
    ASSERT_TRUE(qmWaitFor([&] {
        return first->getPhase() == CSpace::P_WIPED_OUT && second->getPhase() == CSpace::P_WIPED_OUT;
    }));
    EXPECT_TRUE(allGone({firstRoot, previous, backup, offline, snapshots}));
    client->wipeOutTask()->performTask();
    EXPECT_TRUE(client->wipeOutTask()->registrations().isEmpty());
    EXPECT_EQ(rowCount(QStringLiteral("tbl_space"), QStringLiteral("RegistrationID"), kRegistration), 0);
    ASSERT_TRUE(qmWaitFor([&] {
        QCoreApplication::processEvents();
        return finished.count() >= 1;
    }));
    EXPECT_EQ(finished.count(), 1);
    stopThreads();
    client->modify([defaultToLogin](CLoginSharedData& d) {
        d.m_DefaultToLogin = defaultToLogin;
        d.m_DeviceWipedOut = false;
    });
    client->setLogin(kRegistration, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
}
