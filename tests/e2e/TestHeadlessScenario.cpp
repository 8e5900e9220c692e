// Two real program processes keep a Space in step through a hosting server,
// as a new user would use them: each logs in through its local API, one
// creates a Space and fills its folder, the other joins, and what one does
// reaches the other. Everything runs as its own process on 127.0.0.1: the
// registration test server, the hosting test server and the two clients,
// each with its own home, runtime folder and data folder. The programs poll
// a few seconds apart (a test-run cap on their intervals); every wait still
// allows for minutes and none is an assertion on time. A failed run leaves both data folders, the output of both programs
// and the server's store in the test's output folder.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include "QmApacheDav.h"
#include "QmHeadless.h"
#include "QmHeadlessAccount.h"
#include "QmSteps.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"

namespace {

// Why step 6 stays off on every run (an empty reason switches it on).
constexpr const char* kRestartMidTransferOff = "";

const QString kSpaceName = QStringLiteral("Shared \u00e9t\u00e9");
// A log poll is at least 20 s apart, an upload of 50 MB under the
// sanitizers takes a while: each wait allows for several of them.
constexpr int kSyncWaitMs = 15 * 60 * 1000;
// The programs' poll intervals and idle waits at most this long.
constexpr int kPollCapMs = 2000;

// 50 MB that no compression makes small, different per seed.
bool headlessWriteBigFile(const QString& path, int seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, '\0');
    QByteArray state = QByteArray::number(seed);
    for (int i = 0; i < 50; ++i) {
        for (int offset = 0; offset < block.size(); offset += 16) {
            state = QCryptographicHash::hash(state, QCryptographicHash::Md5);
            memcpy(block.data() + offset, state.constData(), 16);
        }
        if (file.write(block) != block.size())
            return false;
    }
    return file.flush();
}

using QmParams = QList<QPair<QString, QString>>;

} // namespace

// The hosting server of a run. The registration server names the log-page
// server or the command-protocol server as each user's own cloud server; the
// WebDAV run adds Apache on A and makes it A's default server.
enum class EHeadlessHost { eLogPage, eCommandProtocol, eWebDav };
// How B comes to A's Space: as a second device of A's user, through the key
// repository, or as another user whom A invites.
enum class EHeadlessJoin { eSecondDevice, eInvitedUser };

struct HeadlessRun
{
    const char* name;
    EHeadlessHost host;
    EHeadlessJoin join;
};

// The servers and the two clients of one scenario run.
class HeadlessScenarioTest : public ::testing::TestWithParam<HeadlessRun>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Reg.start(QStringLiteral(QM_REG_TEST_SERVER), {kQmHeadlessRegServerName}, 1));
        const bool commandProtocol = GetParam().host == EHeadlessHost::eCommandProtocol;
        ASSERT_TRUE(m_Host.start(
            commandProtocol ? QStringLiteral(QM_V3_SERVER) : QStringLiteral(QM_LOG_PAGE_SERVER), {}, 2));
        m_A = std::make_unique<QmHeadlessClient>(QStringLiteral("A"), m_Dir.path());
        m_B = std::make_unique<QmHeadlessClient>(QStringLiteral("B"), m_Dir.path());
        // Each step waits for the other program's next log poll: polls a few
        // seconds apart let a step wait for the work rather than the clock.
        m_A->setPollCap(kPollCapMs);
        m_B->setPollCap(kPollCapMs);
    }
    void TearDown() override
    {
        if (!m_A || !m_B)
            return;
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        qmKeepIfFailed(QStringLiteral("HeadlessScenarioTest.") + name,
            {m_A->root(), m_B->root(), m_Host.header(QStringLiteral("root"))},
            {{QStringLiteral("A-output.txt"), m_A->output()}, {QStringLiteral("B-output.txt"), m_B->output()}});
        m_A->stop();
        m_B->stop();
    }

    // The users' accounts and each one's own cloud server on the registration server.
    void makeAccounts(const QString& userA, const QString& userB)
    {
        const QString failed = qmHeadlessMakeAccounts(m_Reg, m_Host, userA, userB);
        ASSERT_TRUE(failed.isEmpty()) << qPrintable(failed);
    }

    // The program runs, its registration row in place, waiting for a login.
    void prepare(QmHeadlessClient& client, const QString& userName)
    {
        const QString failed = qmHeadlessPrepare(client, qmHeadlessListGroup(m_Reg), userName);
        ASSERT_TRUE(failed.isEmpty()) << qPrintable(failed);
    }

    void restart(QmHeadlessClient& client)
    {
        ASSERT_EQ(client.stop(), 0) << qPrintable(client.output());
        client.start();
        ASSERT_TRUE(client.waitUntilServing()) << qPrintable(client.output());
    }

    // Logs in through the pipe and waits for the user's cloud server; each
    // step then waits for one or two log polls.
    void login(QmHeadlessClient& client, const QString& userName)
    {
        const QString failed = qmHeadlessLogin(client, userName);
        ASSERT_TRUE(failed.isEmpty()) << qPrintable(failed);
        // A Space whose server's statistics offer the command protocol is
        // then served by it.
        if (GetParam().host == EHeadlessHost::eCommandProtocol) {
            const QmApiReply v3 = client.ask(QStringLiteral("setSetting"),
                {{QStringLiteral("key"), QStringLiteral("enable-kxpv3")}, {QStringLiteral("value"), QStringLiteral("true")}},
                true);
            ASSERT_TRUE(v3.result()) << v3.body.constData();
        }
    }

    // B's way to A's Space, up to the offer B joins: its ID in getSpaces.
    quint32 offerTo(const QString& userA, const QString& userB)
    {
        quint32 offered = 0;
        if (GetParam().join == EHeadlessJoin::eSecondDevice) {
            // B's first login reads the repository once: A's key for the
            // Space must be there by then.
            EXPECT_TRUE(qmHeadlessWaitFor([&] { return m_Reg.ask("parcels space-key") != "count 0"; }, kSyncWaitMs))
                << qPrintable(m_A->output());
            login(*m_B, userB);
            if (::testing::Test::HasFailure())
                return 0;
        } else {
            // A's invitation is encrypted for B's devices with the keys the
            // server took from them at their login.
            login(*m_B, userB);
            if (::testing::Test::HasFailure())
                return 0;
            EXPECT_TRUE(qmHeadlessWaitFor([&] { return m_Reg.ask("keys " + userB.toUtf8()) != "count 0"; }, kSyncWaitMs))
                << qPrintable(m_B->output());
            QJsonObject invitee;
            invitee.insert(QStringLiteral("spaceId"), qint64(m_SpaceA));
            invitee.insert(QStringLiteral("name"), userB);
            invitee.insert(QStringLiteral("text"), QString(QStringLiteral("from ") + userA));
            const QmApiReply invited = m_A->askJson(QStringLiteral("inviteMember"), QJsonDocument(QJsonArray {invitee}));
            const QJsonArray results = invited.json().array();
            EXPECT_TRUE(results.size() == 1 && results.at(0).toObject().value(QStringLiteral("result")).toBool())
                << invited.body.constData() << qPrintable(m_A->output());
        }
        if (::testing::Test::HasFailure())
            return 0;
        EXPECT_TRUE(qmHeadlessWaitFor([&] { return (offered = qmHeadlessOfferedID(*m_B, kSpaceName)) != 0; }, kSyncWaitMs))
            << qPrintable(m_B->output());
        return offered;
    }

    QMap<QString, QJsonObject> contentState(QmHeadlessClient& client, quint32 spaceID)
    {
        return qmHeadlessContentState(client, spaceID);
    }
    bool allSynced(QmHeadlessClient& client, quint32 spaceID, int expectedEntries)
    {
        return qmHeadlessAllSynced(client, spaceID, expectedEntries);
    }
    // The entries flagged in conflict.
    QStringList conflicts(QmHeadlessClient& client, quint32 spaceID)
    {
        QStringList flagged;
        const QMap<QString, QJsonObject> entries = contentState(client, spaceID);
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it.value().value(QStringLiteral("hasConflict")).toInt())
                flagged << it.key();
        return flagged;
    }

    // The file's ID as getFolderContentState gives it, 0 when not listed.
    quint32 fileID(QmHeadlessClient& client, quint32 spaceID, const QString& path)
    {
        return quint32(contentState(client, spaceID).value(path).value(QStringLiteral("fileId")).toInt());
    }

    // Waits until the file below the folder holds the bytes. The file is read
    // only when it changed: a read in every round would hold it open so often
    // that the program, which never replaces a file held open, waits for it.
    static bool waitForSameFile(const QString& folder, const QString& relative, const QByteArray& bytes)
    {
        const QByteArray md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
        const QString path = folder + QLatin1Char('/') + relative;
        return qmHeadlessWaitFor([&] { return qmHeadlessFileMd5(path) == md5; }, kSyncWaitMs);
    }

    // laterSkipped: the reason the steps after the join stay off on this
    // server, empty when they run.
    void runScenario(const std::function<void(QmHeadlessClient&)>& chooseServer, const char* laterSkipped = "");

    QmTestDir m_Dir;
    QmHeadlessServerProcess m_Reg;
    QmHeadlessServerProcess m_Host;
    std::unique_ptr<QmHeadlessClient> m_A;
    std::unique_ptr<QmHeadlessClient> m_B;
    quint32 m_SpaceA = 0;
    quint32 m_SpaceB = 0;
    QMap<QString, QByteArray> m_TreeA;
};

// The tree A fills its new Space with: nested folders, an empty file, a
// 50 MB file and names beyond ASCII.
static void headlessFillSpace(const QString& root)
{
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/docs/2026/\u00fcber")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/empty folder")));
    ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/empty.txt"), QByteArray()));
    ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/docs/readme.md"), "# Plans\n"));
    ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/docs/2026/\u00fcber/\u65e5\u672c\u8a9e.txt"), "\u3053\u3093"));
    ASSERT_TRUE(headlessWriteBigFile(root + QStringLiteral("/big.bin"), 1));
}

// The scenario on one hosting server: chooseServer readies the server on A
// before the Space is made there.
void HeadlessScenarioTest::runScenario(const std::function<void(QmHeadlessClient&)>& chooseServer, const char* laterSkipped)
{
    const QString user = QStringLiteral("alice");
    const QString userB = GetParam().join == EHeadlessJoin::eInvitedUser ? QStringLiteral("bob") : user;
    QString folderA;
    QString folderB;
    const QList<QmStep> steps {
        {"1 both log in through the local API",
            [&] {
                makeAccounts(user, userB);
                ASSERT_NO_FATAL_FAILURE(prepare(*m_A, user));
                ASSERT_NO_FATAL_FAILURE(prepare(*m_B, userB));
                ASSERT_NO_FATAL_FAILURE(login(*m_A, user));
            }},
        {"2 A creates a Space and fills its folder",
            [&] {
                ASSERT_NO_FATAL_FAILURE(chooseServer(*m_A));
                const QString failed = qmHeadlessCreateSpace(*m_A, kSpaceName, &m_SpaceA);
                ASSERT_TRUE(failed.isEmpty()) << qPrintable(failed);
                folderA = m_A->spacesFolder() + QLatin1Char('/') + kSpaceName;
                ASSERT_TRUE(QFileInfo(folderA).isDir());
                headlessFillSpace(folderA);
                m_TreeA = qmHeadlessTree(folderA);
                // Everything is on the server once A reports all of it synced.
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return allSynced(*m_A, m_SpaceA, m_TreeA.size()); }, kSyncWaitMs))
                    << qPrintable(m_A->output());
            }},
        {"3 B joins: a second device through the key repository, another user through A's invitation",
            [&] {
                const quint32 offered = offerTo(user, userB);
                ASSERT_NE(offered, 0u);
                folderB = m_B->spacesFolder() + QLatin1Char('/') + kSpaceName;
                const QString failed = qmHeadlessJoinOffered(*m_B, offered, folderB, &m_SpaceB);
                ASSERT_TRUE(failed.isEmpty()) << qPrintable(failed);
            }},
    };
    qmRunSteps(steps);
    if (HasFailure())
        return;
    const QList<QmStep> later {
        {"4 B's folder equals A's and both report everything synced",
            [&] {
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return qmHeadlessTree(folderB) == m_TreeA; }, kSyncWaitMs))
                    << qPrintable(m_B->output());
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return allSynced(*m_B, m_SpaceB, m_TreeA.size()); }, kSyncWaitMs));
                EXPECT_TRUE(allSynced(*m_A, m_SpaceA, m_TreeA.size()));
                EXPECT_EQ(conflicts(*m_A, m_SpaceA), QStringList());
                EXPECT_EQ(conflicts(*m_B, m_SpaceB), QStringList());
            }},
        {"5a edits travel both ways",
            [&] {
                ASSERT_TRUE(qmWriteFile(folderA + QStringLiteral("/docs/readme.md"), "# Plans\nfrom A\n"));
                ASSERT_TRUE(waitForSameFile(folderB, QStringLiteral("docs/readme.md"), "# Plans\nfrom A\n"));
                ASSERT_TRUE(qmWriteFile(folderB + QStringLiteral("/empty.txt"), "now B wrote here"));
                ASSERT_TRUE(waitForSameFile(folderA, QStringLiteral("empty.txt"), "now B wrote here"));
            }},
        {"5b a conflict while B is stopped keeps both contents and is flagged on both",
            [&] {
                ASSERT_EQ(m_B->stop(), 0) << qPrintable(m_B->output());
                ASSERT_TRUE(qmWriteFile(folderA + QStringLiteral("/docs/readme.md"), "A's side of the conflict\n"));
                ASSERT_TRUE(qmWriteFile(folderB + QStringLiteral("/docs/readme.md"), "B's side of the conflict\n"));
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return allSynced(*m_A, m_SpaceA, 0); }, kSyncWaitMs));
                m_B->start();
                ASSERT_TRUE(m_B->waitUntilServing()) << qPrintable(m_B->output());
                const QByteArray a = QCryptographicHash::hash("A's side of the conflict\n", QCryptographicHash::Md5).toHex();
                const QByteArray b = QCryptographicHash::hash("B's side of the conflict\n", QCryptographicHash::Md5).toHex();
                // Both contents survive as versions of the file, the file is
                // flagged, and its folder holds one of them.
                for (QmHeadlessClient* client : {m_A.get(), m_B.get()}) {
                    const QString folder = client == m_A.get() ? folderA : folderB;
                    const quint32 spaceID = client == m_A.get() ? m_SpaceA : m_SpaceB;
                    ASSERT_TRUE(qmHeadlessWaitFor(
                        [&] {
                            const QmHeadlessFileVersions versions
                                = qmHeadlessFileVersions(client->dataFolder(), fileID(*client, spaceID, QStringLiteral("docs/readme.md")));
                            const QByteArray inFolder = qmHeadlessTree(folder).value(QStringLiteral("docs/readme.md"));
                            return versions.fingerprints.contains(a) && versions.fingerprints.contains(b)
                                && (inFolder == a || inFolder == b)
                                && conflicts(*client, spaceID).contains(QStringLiteral("docs/readme.md"));
                        },
                        kSyncWaitMs))
                        << client->name().toStdString() << qPrintable(client->output());
                }
            }},
        {"5c a delete into the trash travels, and so does its restore",
            [&] {
                const QString folder = QStringLiteral("docs/2026/\u00fcber");
                const QString name = QStringLiteral("\u65e5\u672c\u8a9e.txt");
                const QByteArray bytes = qmReadFile(folderA + QLatin1Char('/') + folder + QLatin1Char('/') + name);
                ASSERT_FALSE(bytes.isEmpty());
                ASSERT_TRUE(QFile::remove(folderA + QLatin1Char('/') + folder + QLatin1Char('/') + name));
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return !QFile::exists(folderB + QLatin1Char('/') + folder + QLatin1Char('/') + name); },
                    kSyncWaitMs));
                quint32 fileID = 0;
                ASSERT_TRUE(qmHeadlessWaitFor([&] {
                    const QmApiReply trashed = m_B->ask(QStringLiteral("getFolderContentState"),
                        {{QStringLiteral("spaceId"), QString::number(m_SpaceB)}, {QStringLiteral("filePath"), QLatin1Char('/') + folder},
                            {QStringLiteral("trashed"), QStringLiteral("true")}});
                    for (const QJsonValue& value : trashed.json().array())
                        if (value.toObject().value(QStringLiteral("name")).toString() == name)
                            fileID = quint32(value.toObject().value(QStringLiteral("fileId")).toInt());
                    return fileID != 0;
                }));
                const QmApiReply restored = m_B->ask(QStringLiteral("setTrashed"),
                    {{QStringLiteral("fileId"), QString::number(fileID)}, {QStringLiteral("inTrash"), QStringLiteral("false")}},
                    true);
                ASSERT_TRUE(restored.result()) << restored.body.constData();
                ASSERT_TRUE(waitForSameFile(folderB, folder + QLatin1Char('/') + name, bytes));
                ASSERT_TRUE(waitForSameFile(folderA, folder + QLatin1Char('/') + name, bytes));
            }},
        {"5d an older version brought back holds the older fingerprint on both sides",
            [&] {
                // The content before B's edit, as the test kept it.
                const QByteArray older("# the first words\n");
                ASSERT_TRUE(qmWriteFile(folderA + QStringLiteral("/docs/notes.txt"), older));
                ASSERT_TRUE(waitForSameFile(folderB, QStringLiteral("docs/notes.txt"), older));
                ASSERT_TRUE(qmWriteFile(folderB + QStringLiteral("/docs/notes.txt"), "# later words\n"));
                ASSERT_TRUE(waitForSameFile(folderA, QStringLiteral("docs/notes.txt"), "# later words\n"));
                ASSERT_TRUE(qmWriteFile(folderA + QStringLiteral("/docs/notes.txt"), older));
                ASSERT_TRUE(waitForSameFile(folderB, QStringLiteral("docs/notes.txt"), older));
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return allSynced(*m_A, m_SpaceA, 0) && allSynced(*m_B, m_SpaceB, 0); },
                    kSyncWaitMs));
                const QByteArray sum = QCryptographicHash::hash(older, QCryptographicHash::Md5).toHex();
                for (QmHeadlessClient* client : {m_A.get(), m_B.get()}) {
                    const quint32 spaceID = client == m_A.get() ? m_SpaceA : m_SpaceB;
                    ASSERT_TRUE(qmHeadlessWaitFor([&] {
                        const QmHeadlessFileVersions versions = qmHeadlessFileVersions(
                            client->dataFolder(), fileID(*client, spaceID, QStringLiteral("docs/notes.txt")));
                        return versions.current == sum;
                    }, kSyncWaitMs)) << client->name().toStdString();
                }
            }},
        {"6 both stopped and restarted mid-transfer lose nothing and converge",
            [&] {
                ASSERT_TRUE(headlessWriteBigFile(folderA + QStringLiteral("/later.bin"), 2));
                // The file is known to A (its upload is queued or running).
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return contentState(*m_A, m_SpaceA).contains(QStringLiteral("later.bin")); },
                    kSyncWaitMs));
                ASSERT_NO_FATAL_FAILURE(restart(*m_A));
                ASSERT_NO_FATAL_FAILURE(restart(*m_B));
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return qmHeadlessTree(folderB) == qmHeadlessTree(folderA); }, kSyncWaitMs))
                    << qPrintable(m_B->output());
                const int entries = qmHeadlessTree(folderA).size();
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return allSynced(*m_A, m_SpaceA, entries); }, kSyncWaitMs));
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return allSynced(*m_B, m_SpaceB, entries); }, kSyncWaitMs));
            }},
        {"7 the same tree on both sides, no Space error, no critical log line",
            [&] {
                EXPECT_EQ(qmHeadlessTree(folderA), qmHeadlessTree(folderB));
                for (QmHeadlessClient* client : {m_A.get(), m_B.get()}) {
                    for (const QJsonValue& value : client->ask(QStringLiteral("getSpaces")).json().array()) {
                        const QJsonObject space = value.toObject();
                        EXPECT_EQ(space.value(QStringLiteral("icon")).toString(), QStringLiteral("space"))
                            << client->name().toStdString() << " " << QJsonDocument(space).toJson().constData();
                    }
                    QStringList unexpected = qmHeadlessCriticalLines(client->output());
                    unexpected.erase(std::remove_if(unexpected.begin(), unexpected.end(), qmHeadlessExpectedCritical),
                        unexpected.end());
                    EXPECT_EQ(unexpected, QStringList()) << client->name().toStdString();
                }
            }},
        {"8 no password, login secret or URL with credentials in any log the run left",
            [&] {
                QStringList secrets;
                for (const QString& password : {QStringLiteral("e2e secret"), QStringLiteral("dav secret")}) {
                    secrets << password << QString::fromLatin1(QUrl::toPercentEncoding(password))
                            << QString(password).replace(QLatin1Char(' '), QLatin1Char('+'))
                            << CRegServer::md5Password(password);
                }
                for (const QString& name : {user, userB})
                    secrets << QStringLiteral("shadow-") + name << QStringLiteral("auth-") + name;
                // A URL with a password in it: scheme://user:password@host.
                const QRegularExpression credentials(QStringLiteral("[a-z0-9]+://[^/\\s:@]+:[^/\\s@]+@"));
                for (QmHeadlessClient* client : {m_A.get(), m_B.get()}) {
                    QList<QPair<QString, QString>> texts {{QStringLiteral("output"), client->output()}};
                    QDirIterator walk(client->root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                    while (walk.hasNext()) {
                        const QString file = walk.next();
                        if (file.endsWith(QLatin1String(".log")) || file.endsWith(QLatin1String(".dmp"))
                            || file.contains(QLatin1String("/logs/")))
                            texts << qMakePair(file, QString::fromUtf8(qmReadFile(file)));
                    }
                    for (const auto& text : texts) {
                        for (const QString& secret : secrets) {
                            EXPECT_FALSE(text.second.contains(secret, Qt::CaseInsensitive))
                                << client->name().toStdString() << ": " << secret.toStdString() << " in "
                                << text.first.toStdString();
                        }
                        const QRegularExpressionMatch match = credentials.match(text.second);
                        EXPECT_FALSE(match.hasMatch())
                            << client->name().toStdString() << ": " << match.captured().toStdString() << " in "
                            << text.first.toStdString();
                    }
                }
            }},
    };
    // Steps 4 and 5a leave both programs running.
    qmRunSteps(later.mid(0, 2));
    if (HasFailure())
        return;
    // There the Spaces move to the command protocol once the server's
    // statistics offer it (a statistics poll is minutes apart): then the
    // multi-Space log reads of both and the later edits' messages go by it.
    const bool commandProtocol = GetParam().host == EHeadlessHost::eCommandProtocol;
    if (commandProtocol) {
        ASSERT_TRUE(qmHeadlessWaitFor([&] { return m_Host.ask("requests getlog") != "count 0"; }, kSyncWaitMs))
            << "the Spaces never moved to the command protocol\n" << qPrintable(m_A->output());
    }
    if (*laterSkipped)
        GTEST_SKIP() << laterSkipped;
    // 5b to 5d, then step 6 unless it is off, then step 7.
    qmRunSteps(later.mid(2, 3));
    if (HasFailure())
        return;
    if (!*kRestartMidTransferOff)
        qmRunSteps(later.mid(5, 1));
    if (HasFailure())
        return;
    qmRunSteps(later.mid(6));
    if (commandProtocol && !HasFailure()) {
        EXPECT_NE(m_Host.ask("requests putlog"), QByteArray("count 0"));
    }
    if (*kRestartMidTransferOff && !HasFailure())
        GTEST_SKIP() << kRestartMidTransferOff;
}

// The later steps stop and restart the programs (an empty reason switches
// them on).
constexpr const char* kLaterStepsOff = "";

TEST_P(HeadlessScenarioTest, Run)
{
    if (GetParam().host != EHeadlessHost::eWebDav) {
        // The user's own cloud server, named by the registration server.
        runScenario([](QmHeadlessClient&) {}, kLaterStepsOff);
        return;
    }
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "Apache with mod_dav is not installed";
    QmApacheDav apache;
    ASSERT_TRUE(apache.start(QStringLiteral("e2e"), QStringLiteral("dav secret"))) << qPrintable(apache.output());
    runScenario([&](QmHeadlessClient& client) {
        const QmApiReply added = client.ask(QStringLiteral("addServer"),
            {{QStringLiteral("url"), QString(apache.davUrl()).replace(QStringLiteral("http://"), QStringLiteral("dav://"))}, {QStringLiteral("name"), QStringLiteral("e2e-dav")},
                {QStringLiteral("type"), QStringLiteral("WebDAV")}, {QStringLiteral("username"), QStringLiteral("e2e")},
                {QStringLiteral("password"), QStringLiteral("dav secret")}},
            true);
        ASSERT_TRUE(added.result()) << added.body.constData();
        const QmApiReply chosen = client.ask(QStringLiteral("setSetting"),
            {{QStringLiteral("key"), QStringLiteral("default-server")}, {QStringLiteral("value"), QStringLiteral("e2e-dav")}},
            true);
        ASSERT_TRUE(chosen.result()) << chosen.body.constData();
    },
        kLaterStepsOff);
    // Apache's store goes with it: kept here, beside what TearDown keeps.
    if (HasFailure())
        qmHeadlessKeepFailure(QStringLiteral("HeadlessScenarioTest.") + QLatin1String(GetParam().name) + QStringLiteral("-apache"),
            {apache.root()}, {{QStringLiteral("apache-error.log"), apache.errorLog()}});
}

// Once per protocol; B is another user invited by A where a registration
// server routes the invitation to that user's devices, a second device of A's
// user on WebDAV, and on the log-page server both ways.
INSTANTIATE_TEST_SUITE_P(Runs, HeadlessScenarioTest,
    ::testing::Values(HeadlessRun {"LogPageServerInvitedUser", EHeadlessHost::eLogPage, EHeadlessJoin::eInvitedUser},
        HeadlessRun {"LogPageServerSecondDevice", EHeadlessHost::eLogPage, EHeadlessJoin::eSecondDevice},
        HeadlessRun {"CommandProtocolServerInvitedUser", EHeadlessHost::eCommandProtocol, EHeadlessJoin::eInvitedUser},
        HeadlessRun {"ApacheWebDavSecondDevice", EHeadlessHost::eWebDav, EHeadlessJoin::eSecondDevice}),
    [](const ::testing::TestParamInfo<HeadlessRun>& info) { return std::string(info.param.name); });
