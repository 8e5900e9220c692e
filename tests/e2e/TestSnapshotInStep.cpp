// A Space joined and recovered from snapshots, once per hosting protocol.
// Device A fills a Space (files, edits, members, comments) until its
// snapshot is made, uploaded and read back: on the log-page and command
// protocols with the low threshold the server's statistics give, on WebDAV,
// which has no statistics, after the default number of messages.
// Device B, a fresh data folder, joins in the snapshot phase: it loads the
// snapshot, leaves the phase at A's log position with A's rows and then
// reads the events after it. A newer snapshot supersedes the old one, which
// both devices then see deleted, and a third device of the same user
// recovers the Space from the newer one. A failed run leaves the data
// folders and the server's store under the test binary's folder
// (e2e-failures/).

#include <QJsonArray>

#include "QmSpaceHosting.h"
#include "core/CSpace.h"
#include "db/CSnapshotPhase.h"

// One hosting protocol: the snapshot threshold its server gives (0: none,
// the protocol's default) and the rounds of "write, then sync" a snapshot
// may take at most. Log positions count bytes on the log-page and command
// protocols and messages on WebDAV (40 by default); each device spreads the
// threshold by up to 20 %, and a round sends one message.
struct SnapshotRow
{
    EHosting hosting;
    qint64 threshold;
    int maxFillRounds;
};

namespace {

const SnapshotRow kRows[] = {
    {EHosting::eLogPage, 1500, 12},
    {EHosting::eV3, 1500, 12},
    {EHosting::eDav, 0, 60},
};

// The third device's global ID, as the device driver names it.
const QString kDeviceC = QStringLiteral("C0000000000000000000000000000003");

// Other members A invites: user name and rights.
const QList<QPair<QString, quint32>> kInvited = {{QStringLiteral("bob"), 0x7FFu}, {QStringLiteral("carol"), 0x401u}};

} // namespace

class SnapshotInStepTest : public SpaceInStepBase, public ::testing::TestWithParam<SnapshotRow>
{
protected:
    void SetUp() override
    {
        const QString failed = startHosting(GetParam().hosting);
        if (failed.startsWith(QLatin1String("skip")))
            GTEST_SKIP() << failed.toStdString();
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        if (GetParam().threshold > 0) {
            ASSERT_TRUE(m_Hosting->setSnapshotThreshold(GetParam().threshold));
        }
        ASSERT_NO_FATAL_FAILURE(startDevice(m_A, "A"));
    }
    void TearDown() override
    {
        if (HasFailure())
            keepOnFailure(std::string("snapshot-") + hostingName(GetParam().hosting).toStdString());
    }

    static void expectOk(QmDevice& device, const QString& command)
    {
        const QString answer = device.ask(command);
        EXPECT_TRUE(answer.startsWith(QLatin1String("ok"))) << command.toStdString() << ": " << answer.toStdString();
    }
    static QJsonObject snapshots(QmDevice& device)
    {
        const QString answer = device.ask(QStringLiteral("snapshots"));
        return answer.startsWith(QLatin1String("ok ")) ? QJsonDocument::fromJson(answer.mid(3).toUtf8()).object()
                                                        : QJsonObject();
    }
    // The global IDs of a device's snapshots in a phase.
    static QStringList inPhase(QmDevice& device, int phase)
    {
        QStringList ids;
        const QJsonObject rows = snapshots(device);
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            if (it.value().toObject().value(QStringLiteral("phase")).toInt() == phase)
                ids << it.key();
        }
        return ids;
    }
    static QString positionOf(QmDevice& device, const QString& snapshot)
    {
        return snapshots(device).value(snapshot).toObject().value(QStringLiteral("position")).toString();
    }
    // The phases a device saw a snapshot in, in order.
    static QList<int> seenPhases(QmDevice& device, const QString& snapshot)
    {
        QList<int> phases;
        for (const QJsonValue& phase : snapshots(device).value(snapshot).toObject().value(QStringLiteral("seen")).toArray())
            phases << phase.toInt();
        return phases;
    }
    // A's own snapshot uploaded and read back that is not one of `known`.
    QString newSnapshot(const QStringList& known)
    {
        for (const QString& id : inPhase(*m_A, CSnapshotPhase::Uploaded_And_Synced)) {
            if (!known.contains(id))
                return id;
        }
        return QString();
    }
    // A syncs, writing a new file a round once the first round made no
    // snapshot, until it holds a new one of its own; its global ID.
    void fillUntilNewSnapshot(const QStringList& known, const QString& prefix, QString* made)
    {
        ASSERT_NO_FATAL_FAILURE(sync(*m_A));
        for (int round = 0; round < GetParam().maxFillRounds && newSnapshot(known).isEmpty(); ++round) {
            write(spaceFile("A", QStringLiteral("%1/round%2.txt").arg(prefix).arg(round)),
                  QByteArray("round ") + QByteArray::number(round) + QByteArray(600, char('a' + round % 26)));
            ASSERT_NO_FATAL_FAILURE(sync(*m_A));
        }
        // One more round reads back what the last one sent.
        ASSERT_NO_FATAL_FAILURE(sync(*m_A));
        *made = newSnapshot(known);
        ASSERT_FALSE(made->isEmpty()) << "no snapshot made";
    }
    // The rows two devices share, without the folders, with the members.
    static QJsonObject rowsOf(QmDevice& device)
    {
        const QJsonObject state = device.state();
        QJsonObject rows = shared(state);
        rows.remove(QStringLiteral("folder"));
        rows[QStringLiteral("members")] = state.value(QStringLiteral("members"));
        return rows;
    }
    // The rows without one device in the members' device lists: a new
    // device knows itself before the others hear of it.
    static QJsonObject withoutDevice(QJsonObject rows, const QString& device)
    {
        QJsonObject members = rows.value(QStringLiteral("members")).toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            QJsonObject member = it.value().toObject();
            QJsonArray devices = member.value(QStringLiteral("devices")).toArray();
            for (int i = devices.size() - 1; i >= 0; --i) {
                if (devices.at(i).toString() == device)
                    devices.removeAt(i);
            }
            member[QStringLiteral("devices")] = devices;
            it.value() = member;
        }
        rows[QStringLiteral("members")] = members;
        return rows;
    }
    // What a device took from the server's statistics: the snapshot
    // threshold where the server gives one (else none, the protocol's
    // default), and the command protocol where the server speaks it.
    static void expectServerValues(QmDevice& device, const char* name)
    {
        const QJsonObject state = device.state();
        EXPECT_EQ(state.value(QStringLiteral("hostSnapshotThreshold")).toDouble(),
                  GetParam().threshold > 0 ? double(GetParam().threshold) : -1.0)
            << name;
        EXPECT_EQ(state.value(QStringLiteral("hostProtocol")).toInt(), GetParam().hosting == EHosting::eV3 ? 1 : 0)
            << name;
    }
    static int phaseOf(QmDevice& device) { return device.state().value(QStringLiteral("phase")).toInt(); }
};

TEST_P(SnapshotInStepTest, JoinSupersedeAndRecover)
{
    // Files in folders, new versions of some, other members, comments.
    for (int i = 0; i < 12; ++i)
        write(spaceFile("A", QStringLiteral("docs/part%1/file%2.txt").arg(i % 3).arg(i)),
              QByteArray("first content of file ") + QByteArray::number(i));
    ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    expectServerValues(*m_A, "A");
    for (int i = 0; i < 12; i += 4)
        write(spaceFile("A", QStringLiteral("docs/part%1/file%2.txt").arg(i % 3).arg(i)),
              QByteArray("second content of file ") + QByteArray::number(i));
    for (const auto& invited : kInvited)
        expectOk(*m_A, QStringLiteral("invite %1 %2").arg(invited.first).arg(invited.second));
    ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    expectOk(*m_A, QStringLiteral("comment docs/part0/file0.txt on the second version"));
    expectOk(*m_A, QStringLiteral("comment docs/part1/file1.txt on the first version"));
    ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    {
        const QJsonObject a = rowsOf(*m_A);
        EXPECT_EQ(a.value(QStringLiteral("comments")).toObject().size(), 2);
        const QJsonObject members = a.value(QStringLiteral("members")).toObject();
        for (const auto& invited : kInvited)
            EXPECT_TRUE(members.contains(invited.first)) << invited.first.toStdString();
    }
    // The snapshot comes once the log is past the threshold.
    expectOk(*m_A, QStringLiteral("snapshot-cycle on"));
    QString first;
    ASSERT_NO_FATAL_FAILURE(fillUntilNewSnapshot({}, QStringLiteral("fill"), &first));
    const QJsonObject atFirst = rowsOf(*m_A);
    // Made on a quiet Space: at A's log position.
    EXPECT_EQ(positionOf(*m_A, first), atFirst.value(QStringLiteral("logPosition")).toString());

    // B joins from the snapshot: one run of its snapshot task loads it.
    ASSERT_NO_FATAL_FAILURE(
        startDevice(m_B, "B", {QStringLiteral("--phase"), QString::number(CSpace::P_JOINING_FROM_SNAPSHOT)}));
    ASSERT_EQ(m_B->ask(QStringLiteral("snapshot-task")), QStringLiteral("ok %1").arg(CSpace::P_JOINING));
    EXPECT_TRUE(inPhase(*m_B, CSnapshotPhase::Synced).contains(first));
    {
        const QJsonObject b = rowsOf(*m_B);
        EXPECT_TRUE(b == atFirst) << differences(atFirst, b);
    }

    // A later file reaches B through the log after the snapshot's position.
    write(spaceFile("A", QStringLiteral("later/after-the-snapshot.txt")), QByteArray("written after the snapshot"));
    ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    expectOk(*m_B, QStringLiteral("snapshot-cycle on"));
    ASSERT_NO_FATAL_FAILURE(sync(*m_B));
    // The record read afresh after the load asked the server again.
    expectServerValues(*m_B, "B");
    {
        const QJsonObject a = rowsOf(*m_A);
        const QJsonObject b = rowsOf(*m_B);
        EXPECT_TRUE(a == b) << differences(a, b);
    }
    // Its join done, B is an active member of the Space.
    ASSERT_EQ(m_B->ask(QStringLiteral("phase %1").arg(CSpace::P_ACTIVE)), QStringLiteral("ok %1").arg(CSpace::P_ACTIVE));

    // A newer snapshot: A retires the old one, which goes through Deleting
    // to Deleted there.
    QString newer;
    ASSERT_NO_FATAL_FAILURE(fillUntilNewSnapshot({first}, QStringLiteral("more"), &newer));
    for (int round = 0; round < 3 && !inPhase(*m_A, CSnapshotPhase::Deleted).contains(first); ++round)
        ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    EXPECT_EQ(inPhase(*m_A, CSnapshotPhase::Deleted), QStringList{first});
    {
        const QList<int> seen = seenPhases(*m_A, first);
        QStringList shown;
        for (const int phase : seen)
            shown << QString::number(phase);
        EXPECT_TRUE(seen.size() >= 2 && seen.at(seen.size() - 2) == CSnapshotPhase::Deleting
                    && seen.last() == CSnapshotPhase::Deleted)
            << shown.join(QLatin1Char(',')).toStdString();
    }
    const QJsonObject atNewer = rowsOf(*m_A);
    EXPECT_EQ(positionOf(*m_A, newer), atNewer.value(QStringLiteral("logPosition")).toString());
    // B reads the snapshot log once its own log is past its threshold
    // from the snapshot it knows: A writes on (making no third snapshot
    // meanwhile) until B has read both events.
    expectOk(*m_A, QStringLiteral("snapshot-cycle off"));
    ASSERT_NO_FATAL_FAILURE(sync(*m_B));
    for (int round = 0; round < GetParam().maxFillRounds && !inPhase(*m_B, CSnapshotPhase::Deleted).contains(first);
         ++round) {
        write(spaceFile("A", QStringLiteral("catch-up/round%1.txt").arg(round)), QByteArray("catching up"));
        ASSERT_NO_FATAL_FAILURE(sync(*m_A));
        ASSERT_NO_FATAL_FAILURE(sync(*m_B));
    }
    EXPECT_EQ(inPhase(*m_B, CSnapshotPhase::Deleted), QStringList{first});
    EXPECT_EQ(inPhase(*m_B, CSnapshotPhase::Synced), QStringList{newer});
    EXPECT_EQ(seenPhases(*m_B, first), (QList<int>{CSnapshotPhase::Synced, CSnapshotPhase::Deleted}));

    // A new device of the same user recovers the Space from the newer one
    // and then reads the events after it.
    ASSERT_NO_FATAL_FAILURE(sync(*m_A));
    ASSERT_NO_FATAL_FAILURE(
        startDevice(m_C, "C", {QStringLiteral("--phase"), QString::number(CSpace::P_RECOVERING_FROM_SNAPSHOT)}));
    ASSERT_EQ(m_C->ask(QStringLiteral("snapshot-task")), QStringLiteral("ok %1").arg(CSpace::P_RECOVERING));
    EXPECT_EQ(phaseOf(*m_C), int(CSpace::P_RECOVERING));
    {
        const QJsonObject c = withoutDevice(rowsOf(*m_C), kDeviceC);
        EXPECT_TRUE(c == atNewer) << differences(atNewer, c);
    }
    ASSERT_NO_FATAL_FAILURE(sync(*m_C));
    expectServerValues(*m_C, "C");
    {
        const QJsonObject a = rowsOf(*m_A);
        const QJsonObject c = withoutDevice(rowsOf(*m_C), kDeviceC);
        EXPECT_TRUE(c == a) << differences(a, c);
    }
}

INSTANTIATE_TEST_SUITE_P(Hosting, SnapshotInStepTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SnapshotRow>& info) {
                             return hostingName(info.param.hosting).toStdString();
                         });
