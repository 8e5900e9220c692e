// Faults a user meets in a Space folder, made for real on one of two devices
// of a Space (two real programs and the test servers, each a process of its
// own): the folder emptied while the program was stopped, moved away and made
// again empty while it runs, deleted and made again with new files, a disk
// mounted over it and taken away; the hosting server away, the log-page
// server and a WebDAV server (Apache), each "Offline" until it answers. Each fault must stop the Space with the
// root question at once, keep it stopped while the fault holds (sampled
// every two seconds while a change of the other device travels), delete
// nothing on either device, and end in both folders holding every file once
// the user kept the server's files.
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "QmApacheDav.h"
#include "QmHeadless.h"
#include "QmHeadlessAccount.h"
#include "QmSteps.h"
#include "QmTestUtil.h"
#include "QmTmpfsMount.h"

namespace {

const QString kFaultSpaceName = QStringLiteral("Small");
const QString kReplacedText = QStringLiteral("Space folder replaced or emptied: keep the server's files or delete them?");
constexpr int kFaultWaitMs = 10 * 60 * 1000;
constexpr int kFaultPollCapMs = 2000;
// The status is read at least this far apart while a fault holds.
constexpr qint64 kSampleMs = 2000;

// Looks once every kSampleMs, the first time at once, with the sample's
// number, until the look answers true or the time is up.
bool sampleUntil(const std::function<bool(int sample)>& look, int timeoutMs)
{
    QElapsedTimer sampled;
    int samples = 0;
    return qmHeadlessWaitFor(
        [&] {
            if (sampled.isValid() && sampled.elapsed() < kSampleMs)
                return false;
            sampled.start();
            return look(++samples);
        },
        timeoutMs);
}

} // namespace

class FolderFaultScenarioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Reg.start(QStringLiteral(QM_REG_TEST_SERVER), {kQmHeadlessRegServerName}, 1));
        ASSERT_TRUE(m_Host.start(QStringLiteral(QM_LOG_PAGE_SERVER), {}, 2));
        m_A = std::make_unique<QmHeadlessClient>(QStringLiteral("A"), m_Dir.path());
        m_B = std::make_unique<QmHeadlessClient>(QStringLiteral("B"), m_Dir.path());
        m_A->setPollCap(kFaultPollCapMs);
        m_B->setPollCap(kFaultPollCapMs);
    }
    void TearDown() override
    {
        if (!m_A || !m_B)
            return;
        qmKeepIfFailed(QStringLiteral("FolderFaultScenarioTest"),
            {m_A->root(), m_B->root(), m_Host.header(QStringLiteral("root"))},
            {{QStringLiteral("A-output.txt"), m_A->output()}, {QStringLiteral("B-output.txt"), m_B->output()}});
        m_A->stop();
        m_B->stop();
        m_RoomMount.reset();
    }

    // The program's log files (its output holds no log lines).
    static QString logText(const QmHeadlessClient& client)
    {
        QString text;
        QDirIterator it(client.dataFolder() + QStringLiteral("/logs"), {QStringLiteral("*.log")}, QDir::Files);
        while (it.hasNext())
            text += QString::fromUtf8(qmReadFile(it.next()));
        return text;
    }

    // The status text getSpaces gives the client's Space.
    static QString status(const QmHeadlessClient& client, quint32 spaceID)
    {
        for (const QJsonValue& value : client.ask(QStringLiteral("getSpaces")).json().array()) {
            const QJsonObject space = value.toObject();
            if (quint32(space.value(QStringLiteral("id")).toInt()) == spaceID)
                return space.value(QStringLiteral("status_message")).toString();
        }
        return QString();
    }

    // Waits until A's Space asks the root question; how long that took, -1
    // when it never did or B lost a file meanwhile (A sent the loss as
    // deletions).
    qint64 waitForQuestion()
    {
        QElapsedTimer took;
        took.start();
        const QMap<QString, QByteArray> before = qmHeadlessTree(m_FolderB);
        bool lost = false;
        if (!qmHeadlessWaitFor(
                [&] {
                    const QMap<QString, QByteArray> tree = qmHeadlessTree(m_FolderB);
                    for (auto it = before.begin(); it != before.end() && !lost; ++it)
                        lost = tree.value(it.key()) != it.value();
                    return lost || status(*m_A, m_SpaceA) == kReplacedText;
                },
                kFaultWaitMs)
            || lost) {
            ADD_FAILURE() << "B lost a file: " << lost;
            return -1;
        }
        std::fprintf(stderr, "the root question was up %.1f s after the fault\n", double(took.elapsed()) / 1000.0);
        return took.elapsed();
    }

    // While the fault holds, B writes a file and A reads of it in the
    // Space's log (a change of the other device travelled, so anything A
    // would send has had its time): every two seconds meanwhile A still asks
    // the question, nothing of B's is gone, and nothing of A's new folder
    // reached B.
    void holdsWhileAChangeTravels(const QString& probe, const QStringList& notSent)
    {
        ASSERT_TRUE(qmWriteFile(m_FolderB + QLatin1Char('/') + probe, probe.toUtf8()));
        QElapsedTimer sampled;
        int samples = 0;
        const QMap<QString, QByteArray> before = qmHeadlessTree(m_FolderB);
        const bool travelled = qmHeadlessWaitFor(
            [&] {
                if (!sampled.isValid() || sampled.elapsed() >= kSampleMs) {
                    sampled.start();
                    ++samples;
                    EXPECT_EQ(status(*m_A, m_SpaceA), kReplacedText) << "sample " << samples;
                    // What the web front end and the file manager's emblems show.
                    for (const QJsonObject& entry : qmHeadlessContentState(*m_A, m_SpaceA))
                        EXPECT_TRUE(entry.value(QStringLiteral("isDir")).toBool()
                            || !entry.value(QStringLiteral("synced")).toBool())
                            << "synced while the folder is replaced: " << qPrintable(entry.value(QStringLiteral("name")).toString());
                    const QMap<QString, QByteArray> tree = qmHeadlessTree(m_FolderB);
                    for (auto it = before.begin(); it != before.end(); ++it)
                        EXPECT_EQ(tree.value(it.key()), it.value()) << qPrintable(it.key()) << " changed on B";
                    for (const QString& name : notSent)
                        EXPECT_FALSE(tree.contains(name)) << qPrintable(name) << " was sent while stopped";
                    if (::testing::Test::HasFailure())
                        return true;
                }
                return qmHeadlessContentState(*m_A, m_SpaceA).contains(probe);
            },
            kFaultWaitMs);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(travelled) << qPrintable(m_A->output());
        std::fprintf(stderr, "%d samples while the fault held\n", samples);
    }

    // The user keeps the server's files: both folders end with every file.
    void keepServerFilesAndConverge(const QMap<QString, QByteArray>& expected)
    {
        const QmApiReply resolved = m_A->ask(QStringLiteral("resolveSpaceRoot"),
            {{QStringLiteral("id"), QString::number(m_SpaceA)}, {QStringLiteral("choice"), QStringLiteral("keepServerFiles")}},
            true);
        ASSERT_TRUE(resolved.result()) << resolved.body.constData();
        converge(expected);
    }

    void converge(const QMap<QString, QByteArray>& expected)
    {
        ASSERT_TRUE(qmHeadlessWaitFor([&] { return qmHeadlessTree(m_FolderA) == expected; }, kFaultWaitMs))
            << qPrintable(m_A->output());
        ASSERT_TRUE(qmHeadlessWaitFor([&] { return qmHeadlessTree(m_FolderB) == expected; }, kFaultWaitMs))
            << qPrintable(m_B->output());
        ASSERT_TRUE(qmHeadlessWaitFor(
            [&] {
                return qmHeadlessAllSynced(*m_A, m_SpaceA, expected.size())
                    && qmHeadlessAllSynced(*m_B, m_SpaceB, expected.size());
            },
            kFaultWaitMs));
        EXPECT_EQ(status(*m_A, m_SpaceA), QStringLiteral("OK"));
        EXPECT_EQ(status(*m_B, m_SpaceB), QStringLiteral("OK"));
    }

    // A Space of three files in a folder on A, joined by B, a second device
    // of the same user, both in step; chooseServer picks A's hosting server
    // before the Space is made. Each file's MD5 in *expected.
    void makeSmallSpace(const QString& user, QMap<QString, QByteArray>* expected,
        const std::function<void(QmHeadlessClient&)>& chooseServer)
    {
        const QString failed = qmHeadlessMakeAccounts(m_Reg, m_Host, user, user);
        ASSERT_TRUE(failed.isEmpty()) << qPrintable(failed);
        for (QmHeadlessClient* client : {m_A.get(), m_B.get()}) {
            const QString prepared = qmHeadlessPrepare(*client, qmHeadlessListGroup(m_Reg), user);
            ASSERT_TRUE(prepared.isEmpty()) << qPrintable(prepared);
        }
        QString failedStep = qmHeadlessLogin(*m_A, user);
        ASSERT_TRUE(failedStep.isEmpty()) << qPrintable(failedStep);
        ASSERT_NO_FATAL_FAILURE(chooseServer(*m_A));
        failedStep = qmHeadlessCreateSpace(*m_A, kFaultSpaceName, &m_SpaceA);
        ASSERT_TRUE(failedStep.isEmpty()) << qPrintable(failedStep);
        m_FolderA = m_A->spacesFolder() + QLatin1Char('/') + kFaultSpaceName;
        ASSERT_TRUE(QDir().mkpath(m_FolderA + QStringLiteral("/docs")));
        for (const QString& name : {QStringLiteral("one.txt"), QStringLiteral("two.txt"), QStringLiteral("docs/three.txt")}) {
            ASSERT_TRUE(qmWriteFile(m_FolderA + QLatin1Char('/') + name, name.toUtf8()));
            expected->insert(name, md5(name.toUtf8()));
        }
        expected->insert(QStringLiteral("docs/"), QByteArray());
        ASSERT_TRUE(qmHeadlessWaitFor([&] { return qmHeadlessAllSynced(*m_A, m_SpaceA, expected->size()); }, kFaultWaitMs))
            << qPrintable(m_A->output());
        m_FolderB = m_B->spacesFolder() + QLatin1Char('/') + kFaultSpaceName;
        failedStep = qmHeadlessJoinOwnSpace(m_Reg, *m_B, user, kFaultSpaceName, m_FolderB, &m_SpaceB, kFaultWaitMs);
        ASSERT_TRUE(failedStep.isEmpty()) << qPrintable(failedStep);
        ASSERT_NO_FATAL_FAILURE(converge(*expected));
    }

    static QByteArray md5(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    }

    // The hosting server away (stop) until back: both devices say "Offline"
    // within seconds and at every sample meanwhile, while B saves a file, A
    // logs one warning for the outage; once the server is back both
    // converge with every file.
    void serverAwayIsOfflineUntilBack(QMap<QString, QByteArray>& expected, const std::function<bool()>& stop,
        const std::function<bool()>& back, int samplesAway, const QString& cause = QString())
    {
        const QString warning = QStringLiteral("cannot reach its hosting server");
        const int warnedBefore = logText(*m_A).count(warning);
        ASSERT_TRUE(stop());
        const auto bothOffline = [&] {
            return status(*m_A, m_SpaceA) == QStringLiteral("Offline") && status(*m_B, m_SpaceB) == QStringLiteral("Offline");
        };
        ASSERT_TRUE(qmHeadlessWaitFor(bothOffline, kFaultWaitMs)) << qPrintable(m_A->output());
        ASSERT_TRUE(qmWriteFile(m_FolderB + QStringLiteral("/while-away.txt"), "while-away.txt"));
        expected.insert(QStringLiteral("while-away.txt"), md5("while-away.txt"));
        // Both keep trying meanwhile (a poll or two each sample).
        sampleUntil(
            [&](int samples) {
                EXPECT_EQ(status(*m_A, m_SpaceA), QStringLiteral("Offline")) << "sample " << samples;
                EXPECT_EQ(status(*m_B, m_SpaceB), QStringLiteral("Offline")) << "sample " << samples;
                return samples >= samplesAway || HasFailure();
            },
            kFaultWaitMs);
        ASSERT_FALSE(HasFailure());
        const QString log = logText(*m_A);
        EXPECT_EQ(log.count(warning), warnedBefore + 1);
        // The warning names the Space and what the outage is.
        const int at = log.lastIndexOf(warning);
        const int start = log.lastIndexOf(QLatin1Char('\n'), at) + 1;
        const QString line = log.mid(start, log.indexOf(QLatin1Char('\n'), at) - start);
        EXPECT_TRUE(line.contains(kFaultSpaceName)) << qPrintable(line);
        if (!cause.isEmpty()) {
            EXPECT_TRUE(line.contains(cause)) << qPrintable(line);
        }
        ASSERT_TRUE(back());
        ASSERT_NO_FATAL_FAILURE(converge(expected));
    }

    // No critical line in either program's output or logs.
    void expectNoCriticalLine()
    {
        for (QmHeadlessClient* client : {m_A.get(), m_B.get()}) {
            QStringList unexpected = qmHeadlessCriticalLines(client->output() + logText(*client));
            unexpected.erase(std::remove_if(unexpected.begin(), unexpected.end(), qmHeadlessExpectedCritical),
                unexpected.end());
            EXPECT_EQ(unexpected, QStringList()) << client->name().toStdString();
        }
    }

    // The Space folder's place taken by an empty folder; the old one kept aside.
    void replaceByEmptyFolder(const QString& aside)
    {
        ASSERT_TRUE(QDir().rename(m_FolderA, m_A->root() + QLatin1Char('/') + aside));
        ASSERT_TRUE(QDir().mkpath(m_FolderA));
    }

    QmTestDir m_Dir;
    // B's folder for big files on a small disk, taken away after the programs stopped.
    std::unique_ptr<QmTmpfsMount> m_RoomMount;
    QmHeadlessServerProcess m_Reg;
    QmHeadlessServerProcess m_Host;
    std::unique_ptr<QmHeadlessClient> m_A;
    std::unique_ptr<QmHeadlessClient> m_B;
    quint32 m_SpaceA = 0;
    quint32 m_SpaceB = 0;
    QString m_FolderA;
    QString m_FolderB;
};

TEST_F(FolderFaultScenarioTest, RootFaultsStopTheSpaceAndLoseNothing)
{
    const QString user = QStringLiteral("alice");
    QMap<QString, QByteArray> expected;
    const auto add = [&](const QString& name, const QByteArray& bytes) { expected.insert(name, md5(bytes)); };
    const QList<QmStep> steps {
        {"1 a Space of three files on two devices of one user",
            [&] { ASSERT_NO_FATAL_FAILURE(makeSmallSpace(user, &expected, [](QmHeadlessClient&) {})); }},
        {"2 emptied while the program was stopped: the restart asks instead of deleting",
            [&] {
                ASSERT_EQ(m_A->stop(), 0) << qPrintable(m_A->output());
                ASSERT_NO_FATAL_FAILURE(replaceByEmptyFolder(QStringLiteral("aside-stopped")));
                m_A->start();
                ASSERT_TRUE(m_A->waitUntilServing()) << qPrintable(m_A->output());
                ASSERT_GE(waitForQuestion(), 0) << qPrintable(m_A->output());
                ASSERT_NO_FATAL_FAILURE(holdsWhileAChangeTravels(QStringLiteral("probe-stopped.txt"), {}));
                add(QStringLiteral("probe-stopped.txt"), "probe-stopped.txt");
                ASSERT_NO_FATAL_FAILURE(keepServerFilesAndConverge(expected));
            }},
        {"3 moved away while running, an empty folder made and a file saved into it",
            [&] {
                ASSERT_NO_FATAL_FAILURE(replaceByEmptyFolder(QStringLiteral("aside-running")));
                ASSERT_TRUE(qmWriteFile(m_FolderA + QStringLiteral("/saved-meanwhile.txt"), "saved-meanwhile.txt"));
                ASSERT_GE(waitForQuestion(), 0) << qPrintable(m_A->output());
                ASSERT_NO_FATAL_FAILURE(
                    holdsWhileAChangeTravels(QStringLiteral("probe-moved.txt"), {QStringLiteral("saved-meanwhile.txt")}));
                add(QStringLiteral("probe-moved.txt"), "probe-moved.txt");
                add(QStringLiteral("saved-meanwhile.txt"), "saved-meanwhile.txt");
                ASSERT_NO_FATAL_FAILURE(keepServerFilesAndConverge(expected));
            }},
        {"4 deleted and made again with three new files: replaced, never not found",
            [&] {
                ASSERT_TRUE(QDir(m_FolderA).removeRecursively());
                ASSERT_TRUE(QDir().mkpath(m_FolderA));
                QStringList made;
                for (int i = 1; i <= 3; ++i) {
                    const QString name = QStringLiteral("new-%1.txt").arg(i);
                    ASSERT_TRUE(qmWriteFile(m_FolderA + QLatin1Char('/') + name, name.toUtf8()));
                    made << name;
                }
                ASSERT_GE(waitForQuestion(), 0) << qPrintable(m_A->output());
                ASSERT_NO_FATAL_FAILURE(holdsWhileAChangeTravels(QStringLiteral("probe-remade.txt"), made));
                add(QStringLiteral("probe-remade.txt"), "probe-remade.txt");
                for (const QString& name : made)
                    add(name, name.toUtf8());
                ASSERT_NO_FATAL_FAILURE(keepServerFilesAndConverge(expected));
            }},
        {"5 a disk mounted over the folder, then taken away: stopped meanwhile, running after",
            [&] {
                if (::geteuid() != 0) {
                    std::fprintf(stderr, "step 5 needs root to mount a file system\n");
                    return;
                }
                QmTmpfsMount mount(m_FolderA, 4 << 20);
                ASSERT_TRUE(mount.mounted());
                ASSERT_GE(waitForQuestion(), 0) << qPrintable(m_A->output());
                ASSERT_NO_FATAL_FAILURE(holdsWhileAChangeTravels(QStringLiteral("probe-mounted.txt"), {}));
                add(QStringLiteral("probe-mounted.txt"), "probe-mounted.txt");
                ASSERT_TRUE(mount.unmount());
                // The known folder is back: no question is left to answer.
                ASSERT_NO_FATAL_FAILURE(converge(expected));
            }},
        {"6 B's disk full during downloads: the files wait, the Space says so, all arrive once there is room",
            [&] {
                if (::geteuid() != 0) {
                    std::fprintf(stderr, "step 6 needs root to mount a file system\n");
                    return;
                }
                ASSERT_TRUE(QDir().mkpath(m_FolderA + QStringLiteral("/room")));
                expected.insert(QStringLiteral("room/"), QByteArray());
                ASSERT_NO_FATAL_FAILURE(converge(expected));
                m_RoomMount = std::make_unique<QmTmpfsMount>(m_FolderB + QStringLiteral("/room"), 1 << 20);
                ASSERT_TRUE(m_RoomMount->mounted());
                constexpr int kFiles = 4;
                for (int i = 0; i < kFiles; ++i) {
                    QByteArray bytes;
                    for (int block = 0; bytes.size() < 400 * 1024; ++block)
                        bytes += QCryptographicHash::hash(QByteArray::number(i * 100000 + block), QCryptographicHash::Sha512);
                    const QString name = QStringLiteral("room/big-%1.bin").arg(i);
                    ASSERT_TRUE(qmWriteFile(m_FolderA + QLatin1Char('/') + name, bytes));
                    add(name, bytes);
                }
                const QString waiting = QStringLiteral("Not enough room on the disk of the Space folder: ");
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return status(*m_B, m_SpaceB).startsWith(waiting); }, kFaultWaitMs))
                    << qPrintable(status(*m_B, m_SpaceB));
                // While there is no room: the status counts the files that are
                // not in the folder, and none of them is synced.
                sampleUntil(
                    [&](int samples) {
                        int missing = 0;
                        for (int i = 0; i < kFiles; ++i)
                            missing += QFileInfo::exists(m_FolderB + QStringLiteral("/room/big-%1.bin").arg(i)) ? 0 : 1;
                        EXPECT_EQ(status(*m_B, m_SpaceB), waiting + QStringLiteral("%1 file(s) wait").arg(missing))
                            << "sample " << samples;
                        EXPECT_FALSE(qmHeadlessAllSynced(*m_B, m_SpaceB, expected.size())) << "sample " << samples;
                        return samples >= 3 || HasFailure();
                    },
                    kFaultWaitMs);
                ASSERT_FALSE(HasFailure());
                ASSERT_TRUE(m_RoomMount->resize(8 << 20));
                ASSERT_NO_FATAL_FAILURE(converge(expected));
            }},
        {"7 the server away: Offline at every sample until it answers again, one warning, then in step",
            [&] {
                ASSERT_NO_FATAL_FAILURE(serverAwayIsOfflineUntilBack(
                    expected, [&] { return m_Host.command("away"); }, [&] { return m_Host.command("back"); }, 6));
            }},
        {"8 no critical log line", [&] { expectNoCriticalLine(); }},
    };
    qmRunSteps(steps);
}

// The same Space on a WebDAV server (Apache) that goes away for a while:
// "Offline" until a request to it succeeds, one warning, nothing lost.
TEST_F(FolderFaultScenarioTest, WebDavServerAwayIsOfflineUntilItAnswers)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "Apache with mod_dav is not installed";
    QmApacheDav apache;
    const QString davUser = QStringLiteral("faults");
    const QString davPassword = QStringLiteral("dav secret");
    ASSERT_TRUE(apache.start(davUser, davPassword)) << qPrintable(apache.output());
    const QString user = QStringLiteral("alice");
    QMap<QString, QByteArray> expected;
    const auto chooseDav = [&](QmHeadlessClient& client) {
        const QmApiReply added = client.ask(QStringLiteral("addServer"),
            {{QStringLiteral("url"), apache.davUrl().replace(QStringLiteral("http://"), QStringLiteral("dav://"))},
                {QStringLiteral("name"), QStringLiteral("faults-dav")}, {QStringLiteral("type"), QStringLiteral("WebDAV")},
                {QStringLiteral("username"), davUser}, {QStringLiteral("password"), davPassword}},
            true);
        ASSERT_TRUE(added.result()) << added.body.constData();
        const QString chosen = qmHeadlessSetSetting(client, QStringLiteral("default-server"), QStringLiteral("faults-dav"));
        ASSERT_TRUE(chosen.isEmpty()) << qPrintable(chosen);
    };
    const QList<QmStep> steps {
        {"1 a Space of three files on WebDAV on two devices of one user",
            [&] { ASSERT_NO_FATAL_FAILURE(makeSmallSpace(user, &expected, chooseDav)); }},
        {"2 Apache away: Offline at every sample until it answers again, one warning, then in step",
            [&] {
                ASSERT_NO_FATAL_FAILURE(serverAwayIsOfflineUntilBack(
                    expected, [&] { apache.stop(); return true; }, [&] { return apache.restart(); }, 8,
                    QStringLiteral("Connection refused")));
            }},
        {"3 no critical log line, no reply finished twice",
            [&] {
                expectNoCriticalLine();
                for (QmHeadlessClient* client : {m_A.get(), m_B.get()})
                    EXPECT_FALSE(QString(client->output() + logText(*client)).contains(QLatin1String("must only be called once")))
                        << client->name().toStdString();
            }},
    };
    qmRunSteps(steps);
    if (HasFailure())
        qmHeadlessKeepFailure(QStringLiteral("FolderFaultScenarioTest-apache"), {apache.root()},
            {{QStringLiteral("apache-error.log"), apache.errorLog()}});
}
