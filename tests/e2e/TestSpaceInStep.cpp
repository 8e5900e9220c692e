// Two devices of one Space, each a process with its own data folder, database
// and version cache running the program's own Space tasks, kept in step
// through a hosting server: many new files in nested folders, edits, an edit
// on both sides while one device is stopped, deletes; and a device killed
// after the server took a message but before it forgot it. At the end both
// folders hold the same content and both databases the same file and version
// rows by global ID. A failed run leaves both data folders and the server's
// store under the test binary's folder (e2e-failures/).

#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include <QDirIterator>

#include "QmSpaceHosting.h"
#include "transfer/CLogMessage.h"

class SpaceInStepTest : public SpaceInStepBase, public ::testing::TestWithParam<EHosting>
{
protected:
    void SetUp() override
    {
        startHostingAndDevices(GetParam());
    }
    void TearDown() override
    {
        if (HasFailure())
            keepOnFailure(std::string("in-step-") + hostingName(GetParam()).toStdString());
    }
};

TEST_P(SpaceInStepTest, CreateEditConflictAndDelete)
{
    // Fifty files in nested folders, then ten of them edited.
    for (int i = 0; i < 50; ++i)
        write(spaceFile("A", QStringLiteral("d%1/sub%2/file%3.txt").arg(i % 5).arg(i % 3).arg(i)),
              QByteArray("content of file ") + QByteArray::number(i));
    ASSERT_NO_FATAL_FAILURE(syncAll());
    expectInStep();
    EXPECT_EQ(shared(m_B->state()).value(QStringLiteral("versions")).toObject().size(), 50);
    for (int i = 0; i < 50; i += 5)
        write(spaceFile("A", QStringLiteral("d%1/sub%2/file%3.txt").arg(i % 5).arg(i % 3).arg(i)),
              QByteArray("edited content of file ") + QByteArray::number(i));
    ASSERT_NO_FATAL_FAILURE(syncAll());
    expectInStep();
    EXPECT_EQ(shared(m_B->state()).value(QStringLiteral("versions")).toObject().size(), 60);

    // B is stopped; both edit one file; B comes back.
    const QString shared0 = QStringLiteral("d0/sub0/file0.txt");
    m_B.reset();
    const QByteArray fromA("A's edit while B was away");
    const QByteArray fromB("B's edit made offline, a little longer");
    write(spaceFile("A", shared0), fromA);
    ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    write(spaceFile("B", shared0), fromB);
    startDevice(m_B, "B");
    ASSERT_NO_FATAL_FAILURE(sync(*m_B));
    ASSERT_NO_FATAL_FAILURE(syncAll());
    expectInStep();
    for (QmDevice* device : {m_A.get(), m_B.get()}) {
        const QJsonObject state = shared(device->state());
        QStringList fingerprints;
        bool conflict = false;
        for (const QJsonValue& v : state.value(QStringLiteral("versions")).toObject()) {
            fingerprints << v.toObject().value(QStringLiteral("fingerprint")).toString();
            conflict = conflict || (v.toObject().value(QStringLiteral("flags")).toInt() & CDBVersionFlag::Conflicted);
        }
        for (const QJsonValue& f : state.value(QStringLiteral("files")).toObject())
            conflict = conflict || (f.toObject().value(QStringLiteral("flags")).toInt() & CDBFileFlag::VersionConflict);
        EXPECT_TRUE(fingerprints.contains(md5Hex(fromA))) << "A's content lost";
        EXPECT_TRUE(fingerprints.contains(md5Hex(fromB))) << "B's content lost";
        EXPECT_TRUE(conflict) << "no conflict flagged";
    }

    // A deletes a file and a folder: B removes them too.
    ASSERT_TRUE(QFile::remove(spaceFile("A", QStringLiteral("d1/sub1/file1.txt"))));
    ASSERT_TRUE(QDir(spaceFile("A", QStringLiteral("d2"))).removeRecursively());
    ASSERT_NO_FATAL_FAILURE(syncAll());
    expectInStep();
    EXPECT_FALSE(QFileInfo::exists(spaceFile("B", QStringLiteral("d1/sub1/file1.txt"))));
    EXPECT_TRUE(QFileInfo::exists(spaceFile("B", QStringLiteral("d1/sub2/file11.txt"))));
    EXPECT_FALSE(QFileInfo::exists(spaceFile("B", QStringLiteral("d2"))));

    // On the command protocol every log was read by the multi-Space getlog.
    if (m_Hosting->logRequests() >= 0) {
        EXPECT_GT(m_Hosting->logRequests(), 0);
        for (QmDevice* device : {m_A.get(), m_B.get()}) {
            const QString runs = device->ask(QStringLiteral("multi-log-runs"));
            EXPECT_TRUE(runs.startsWith(QLatin1String("ok ")) && runs.mid(3).toInt() > 0) << runs.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hosting, SpaceInStepTest,
                         ::testing::Values(EHosting::eLogPage, EHosting::eV3, EHosting::eDav),
                         [](const ::testing::TestParamInfo<EHosting>& info) {
                             return hostingName(info.param).toStdString();
                         });

// The message IDs of the log records in a store's log pages, in file order.
static QList<QByteArray> logRecordIDs(const QString& store)
{
    QList<QByteArray> ids;
    QDirIterator it(store, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray page = qmReadFile(it.next());
        for (int at = page.indexOf(CLogMessage::startMarker()); at >= 0;
             at = page.indexOf(CLogMessage::startMarker(), at + 1))
            ids << page.mid(at + 10, CLogMessage::kIDSize);
    }
    return ids;
}

class SpaceDeviceCrashTest : public LogPageTwoDevicesTest
{
protected:
    SpaceDeviceCrashTest() : LogPageTwoDevicesTest("device-crash") {}
};

// A is killed after the server took its message and before the queue row
// went: on restart the message goes up again, so it is in the log twice,
// and B applies it once.
TEST_F(SpaceDeviceCrashTest, KilledAfterTheUploadSendsAgainAndThePeerAppliesOnce)
{
    write(spaceFile("A", QStringLiteral("notes/crash.txt")), QByteArray("written before the crash"));
    ASSERT_EQ(m_A->ask(QStringLiteral("die-after-message-upload")), QStringLiteral("ok"));
    EXPECT_EQ(m_A->ask(QStringLiteral("sync")), QStringLiteral("error no answer"));
    const QList<QByteArray> before = logRecordIDs(m_Hosting->store());
    ASSERT_EQ(before.size(), 1);

    startDevice(m_A, "A");
    ASSERT_NO_FATAL_FAILURE(syncAll());
    const QList<QByteArray> after = logRecordIDs(m_Hosting->store());
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.at(0), after.at(1));
    expectInStep();
    const QJsonObject b = shared(m_B->state());
    EXPECT_EQ(b.value(QStringLiteral("versions")).toObject().size(), 1);
    EXPECT_EQ(b.value(QStringLiteral("folder")).toObject().value(QStringLiteral("notes/crash.txt")).toString(),
              md5Hex("written before the crash"));
    EXPECT_EQ(m_B->state().value(QStringLiteral("pending")).toInt(), 0);
}

class QuietByStampsTest : public LogPageTwoDevicesTest
{
protected:
    QuietByStampsTest() : LogPageTwoDevicesTest("quiet-by-stamps") {}
};

// A sync that tells a quiet folder by its files' stamps (size, modification
// time, inode) instead of their content fetches the same files and rows as
// the content check, and stops once a round changed nothing.
TEST_F(QuietByStampsTest, FetchesWhatTheContentCheckWouldAndStopsWhenQuiet)
{
    for (int i = 0; i < 3; ++i)
        write(spaceFile("A", QStringLiteral("d%1/file%2.bin").arg(i % 2).arg(i)),
              QByteArray(1000 + i, char('a' + i)));
    ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    const QString answer = m_B->ask(QStringLiteral("sync stamps"));
    ASSERT_TRUE(answer.startsWith(QLatin1String("ok "))) << answer.toStdString();
    expectInStep();
    EXPECT_EQ(shared(m_B->state()).value(QStringLiteral("folder")).toObject().value(QStringLiteral("d0/file2.bin")),
              md5Hex(QByteArray(1002, 'c')));
    // Nothing new: the second round finds the first one's folder and rows.
    const QString again = m_B->ask(QStringLiteral("sync stamps"));
    EXPECT_TRUE(again.startsWith(QLatin1String("ok 2 out="))) << again.toStdString();
    EXPECT_TRUE(m_B->ask(QStringLiteral("sync sizes")).startsWith(QLatin1String("error ")));
}

// B is killed (SIGKILL) at some moment of its sync while it fetches A's
// files; restarted, it catches up: every file arrives with A's content and
// both sides are in step. The delay only picks the moment of the kill (the
// checks wait for nothing but the answers); each delay is one trial, and
// repeating the suite gives more. Temporary copies the kill left are
// counted, not checked: a scan removes them only once they are old.
template <class TwoDevices>
class KilledMidSync : public TwoDevices
{
protected:
    void killedMidSyncLosesNothing(int delay);
};

template <class TwoDevices>
void KilledMidSync<TwoDevices>::killedMidSyncLosesNothing(int delay)
{
    constexpr int kFiles = 12;
    QByteArray big(3 << 20, 'x');
    for (int i = 0; i < kFiles; ++i) {
        big[0] = char('a' + i);
        this->write(this->spaceFile("A", QStringLiteral("big/file%1.bin").arg(i)), big);
    }
    ASSERT_NO_FATAL_FAILURE(this->sync(*this->m_A));

    const qint64 pid = this->m_B->pid();
    std::thread killer([pid, delay] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(pid_t(pid), SIGKILL);
    });
    const QString answer = this->m_B->ask(QStringLiteral("sync"));
    killer.join();
    int arrived = 0;
    for (int i = 0; i < kFiles; ++i)
        arrived += QFileInfo::exists(this->spaceFile("B", QStringLiteral("big/file%1.bin").arg(i))) ? 1 : 0;
    std::cerr << "killed after " << delay << " ms (" << answer.toStdString() << "), files in B's folder: "
              << arrived << " of " << kFiles << std::endl;

    this->startDevice(this->m_B, "B");
    ASSERT_NO_FATAL_FAILURE(this->syncAll());
    // In step apart from the temporary copies the kill left (counted below).
    const auto withoutCopies = [](QJsonObject state) {
        QJsonObject folder = state.value(QStringLiteral("folder")).toObject();
        for (const QString& key : folder.keys()) {
            if (key.contains(QLatin1String(".~qmcopy-")))
                folder.remove(key);
        }
        state[QStringLiteral("folder")] = folder;
        return state;
    };
    const QJsonObject a = withoutCopies(shared(this->m_A->state()));
    const QJsonObject b = withoutCopies(shared(this->m_B->state()));
    EXPECT_FALSE(a.value(QStringLiteral("folder")).toObject().isEmpty());
    EXPECT_TRUE(a == b) << differences(a, b);
    for (int i = 0; i < kFiles; ++i) {
        big[0] = char('a' + i);
        EXPECT_EQ(qmReadFile(this->spaceFile("B", QStringLiteral("big/file%1.bin").arg(i))), big) << i;
    }
    QStringList leftovers;
    QDirIterator it(this->data("B") + QStringLiteral("/Space"), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String(".~qmcopy-")))
            leftovers << path;
    }
    std::cerr << "temporary copies left in B's folder: " << leftovers.size() << std::endl;
}

class SpaceDeviceKilledMidSyncTest : public KilledMidSync<SpaceDeviceCrashTest>,
                                     public ::testing::WithParamInterface<int>
{
};

TEST_P(SpaceDeviceKilledMidSyncTest, NothingIsLost)
{
    killedMidSyncLosesNothing(GetParam());
}

// The same on a WebDAV server, where B fetches the blobs in groups, decrypts
// each into its package as it arrives while the next come in, and records
// the group's packages together: a kill between the two leaves packages that
// no row records yet.
class DavTwoDevicesTest : public SpaceInStepBase, public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SpaceBesideData = true;
        startHostingAndDevices(EHosting::eDav);
    }
    void TearDown() override
    {
        if (HasFailure())
            keepOnFailure("dav-device-crash");
    }
};

class DavDeviceKilledMidSyncTest : public KilledMidSync<DavTwoDevicesTest>, public ::testing::WithParamInterface<int>
{
};

TEST_P(DavDeviceKilledMidSyncTest, NothingIsLost)
{
    killedMidSyncLosesNothing(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Delays, DavDeviceKilledMidSyncTest, ::testing::Values(300, 700, 1000, 1400, 1800));

INSTANTIATE_TEST_SUITE_P(Delays, SpaceDeviceKilledMidSyncTest, ::testing::Values(300, 700, 1000, 1400, 1800));
