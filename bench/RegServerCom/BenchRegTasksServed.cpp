// The registration tasks on the tests' fixtures: the poller fetching 100
// queued messages from a registration test server in another process (wall
// and client CPU time; target: CPU under half of wall), the e-mail
// addresses mined from a pasted 1 MB text with 10,000 of them (target: under
// 1 s; grep -o beside it) and the wipe-out of a Space of 100,000 files
// (target: under 30 s; rm -rf beside it).
#include <benchmark/benchmark.h>

#include <chrono>

#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include "InvitationTestSupport.h"
#include "RegServerCom/CRegLookupPhrase.h"
#include "RegServerCom/CRegServerPollerTask.h"
#include "RegServerCom/CRegXml.h"
#include "RegServerCom/CWipeOutFSHelper.h"
#include "sync/CArchiveManager.h"

namespace {

// The fixture of the invitation tests, set up and torn down by a benchmark:
// settings and home in a temporary folder, the program's database, a login
// of alice with its device key, the in-process registration server.
class BenchRegEnvironment : public InvitationTest
{
public:
    bool up()
    {
        SetUp();
        m_Up = true;
        if (HasFatalFailure())
            return false;
        settings()->setSetting(int(ESetting::BackupPath), m_Backups.path());
        settings()->setSetting(int(ESetting::AutoAcceptInvitation), false);
        return !HasFatalFailure();
    }
    ~BenchRegEnvironment() override
    {
        if (m_Up) {
            settings()->resetSetting(int(ESetting::AutoAcceptInvitation));
            TearDown();
        }
    }
    void TestBody() override { }

    CRegServer& login() { return *m_Login; }
    QString homeFolder() const { return m_Dir->path(); }

private:
    QmTestDir m_Backups;
    bool m_Up = false;
};

// The registration test server as a program, driven by its control lines.
class BenchRegServerProcess
{
public:
    bool start(const QString& name)
    {
        m_Process.start(QStringLiteral(QM_REG_TEST_SERVER), {name});
        if (!m_Process.waitForStarted(60000))
            return false;
        const QByteArray first = line();
        if (!first.startsWith("port "))
            return false;
        m_Base = QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(first.mid(5)));
        return true;
    }
    ~BenchRegServerProcess()
    {
        if (m_Process.state() == QProcess::NotRunning)
            return;
        m_Process.write("quit\n");
        m_Process.closeWriteChannel();
        if (!m_Process.waitForFinished(60000))
            m_Process.kill();
    }
    bool command(const QByteArray& text)
    {
        m_Process.write(text + '\n');
        return line() == "ok";
    }
    QString baseUrl() const { return m_Base; }
    qint64 pid() const { return m_Process.processId(); }

private:
    QByteArray line()
    {
        while (!m_Process.canReadLine()) {
            if (!m_Process.waitForReadyRead(60000))
                return QByteArray();
        }
        return m_Process.readLine().trimmed();
    }

    QProcess m_Process;
    QString m_Base;
};

// The CPU time of another process (user and system), from /proc.
double benchRegProcessCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(::sysconf(_SC_CLK_TCK));
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / ticks;
}

double benchRegCpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

constexpr int kBenchRegMessages = 100;

// One run of the poller takes all queued messages: each one fetched,
// decrypted, stored as an invitation and acknowledged, one request after
// the other. The counters give the client's whole CPU time (all threads)
// against the wall time of the run.
void BM_PollerFetches100Messages(benchmark::State& state)
{
    BenchRegEnvironment env;
    BenchRegServerProcess server;
    const QString name = QStringLiteral("RegProc");
    if (!env.up() || !server.start(name)) {
        state.SkipWithError("no registration test environment");
        return;
    }
    regTestRemoveKey(QStringLiteral("regserver::") + name);
    CRegServer& login = env.login();
    const QByteArray list = "[" + name.toUtf8() + "]\nreg-server-url=" + server.baseUrl().toUtf8() + "/reg/\n";
    login.setLogin(login.registrationID(), QStringLiteral("alice"), name, CRegServer::eLoggedIn);
    if (!login.setRegServerListFromServer(list, name, QStringLiteral("bench"))) {
        state.SkipWithError("server list refused");
        return;
    }
    login.modify([&name](CLoginSharedData& d) {
        d.m_RegServerName = name;
        d.m_AuthenticationCode = QStringLiteral("auth");
    });
    if (!login.saveRegistrationData(false)) {
        state.SkipWithError("login not saved");
        return;
    }
    // Invitations to 100 Spaces, sealed for this device as a peer seals them.
    const QByteArray keyName = makeKeyName(4711, name).toUtf8();
    regTestPublicKeys(QString::fromUtf8(keyName));
    QList<QByteArray> lines;
    for (int i = 0; i < kBenchRegMessages; ++i) {
        const QString body = QStringLiteral(
            "<?xml version=\"1.0\"?><Command>100</Command><SpaceURL>https://host.example/s%1</SpaceURL>"
            "<SpaceKey>00</SpaceKey><SpaceRights>1345</SpaceRights><SpaceName>Team %1</SpaceName>"
            "<GlobalSpaceID>SPACE%2</GlobalSpaceID><UserName>bob</UserName><RegServerName>RegOne</RegServerName>"
            "<Message>Join us</Message>").arg(i).arg(i, 27, 10, QLatin1Char('0'));
        QString armoured;
        CRegServer::armourDocument(body, armoured);
        CSVarchar sealed;
        if (!XRGMStore().encryptMessage(armoured.toUtf8().constData(), keyName.constData(), sealed)) {
            state.SkipWithError("cannot seal");
            return;
        }
        lines << "queue64 4711 invite-user " + QByteArray(sealed.chars(), int(sealed.length())).toBase64();
    }
    CRegServerPollerTask* poller = login.poller();
    double wall = 0;
    double cpu = 0;
    double serverCpu = 0;
    int fetched = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const QByteArray& line : qAsConst(lines)) {
            if (!server.command(line)) {
                state.SkipWithError("not queued");
                return;
            }
        }
        const int before = poller->lastMessageID();
        state.ResumeTiming();
        const double cpuStart = benchRegCpuSeconds();
        const double serverStart = benchRegProcessCpuSeconds(server.pid());
        const auto start = std::chrono::steady_clock::now();
        poller->performTask();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += benchRegCpuSeconds() - cpuStart;
        serverCpu += benchRegProcessCpuSeconds(server.pid()) - serverStart;
        state.PauseTiming();
        fetched += poller->lastMessageID() - before;
        state.ResumeTiming();
    }
    if (fetched != kBenchRegMessages * int(state.iterations()))
        state.SkipWithError("not every message was fetched");
    state.counters["messages"] = fetched;
    state.counters["wall_ms"] = 1000 * wall / double(state.iterations());
    state.counters["client_cpu_ms"] = 1000 * cpu / double(state.iterations());
    state.counters["cpu_per_wall"] = wall > 0 ? cpu / wall : 0;
    state.counters["server_cpu_ms"] = 1000 * serverCpu / double(state.iterations());
}
BENCHMARK(BM_PollerFetches100Messages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 1 MB of pasted text: names with addresses in angle brackets, separated by
// commas, and words between them; 10,000 different addresses.
QString benchRegPastedText()
{
    QString text;
    text.reserve(1024 * 1024 + 256);
    for (int i = 0; i < 10000; ++i) {
        text += QStringLiteral("Member %1 <member.%1@team-%2.example.org>, see the notes of week %3 for ")
                    .arg(i)
                    .arg(i % 97)
                    .arg(i % 52);
    }
    while (text.size() < 1024 * 1024)
        text += QStringLiteral("and more words without any address in them ");
    return text.left(1024 * 1024);
}

// Mining with a limit as large as the text's addresses (what the text costs
// at most), and with the limit a search uses.
void BM_MineAddresses1MB(benchmark::State& state)
{
    const QString text = benchRegPastedText();
    const int limit = int(state.range(0));
    int found = 0;
    for (auto _ : state) {
        const QStringList addresses = CRegLookupPhrase::mineEmailAddresses(text, {}, limit);
        found = addresses.size();
    }
    if (found != qMin(limit, 10000))
        state.SkipWithError("wrong number of addresses");
    state.counters["addresses"] = found;
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_MineAddresses1MB)->Arg(10000)->Arg(CRegLookupPhrase::kMaxMinedAddresses)->Unit(benchmark::kMillisecond);

// grep -o with sort -u on the same text, as a reference.
void BM_GrepAddresses1MB(benchmark::State& state)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("pasted.txt"));
    if (!qmWriteFile(path, benchRegPastedText().toUtf8())) {
        state.SkipWithError("no text file");
        return;
    }
    int found = 0;
    for (auto _ : state) {
        QProcess shell;
        shell.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("grep -oE '[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+' '%1' | sort -u | wc -l").arg(path)});
        if (!shell.waitForFinished(60000) || shell.exitCode() != 0) {
            state.SkipWithError("grep failed");
            break;
        }
        found = shell.readAllStandardOutput().trimmed().toInt();
    }
    state.counters["addresses"] = found;
}
BENCHMARK(BM_GrepAddresses1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kBenchRegFiles = 100000;

// 100,000 small files in 1,000 folders of 100.
bool benchRegMakeTree(const QString& root)
{
    for (int i = 0; i < kBenchRegFiles; ++i) {
        const QString folder = root + QStringLiteral("/d%1").arg(i / 100);
        if (i % 100 == 0 && !QDir().mkpath(folder))
            return false;
        QFile file(folder + QStringLiteral("/f%1.txt").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write("data", 4) != 4)
            return false;
    }
    return true;
}

// The wipe-out of one Space whose root holds 100,000 files: the root and its
// version-cache and transfer folders, after the checks of the root against
// the protected folders and the other Spaces' roots.
void BM_WipeOutSpace100kFiles(benchmark::State& state)
{
    BenchRegEnvironment env;
    if (!env.up()) {
        state.SkipWithError("no registration test environment");
        return;
    }
    archiveManager()->reloadPaths();
    QmTestDir dir;
    const QString root = dir.filePath(QStringLiteral("Spaces/Large"));
    const QByteArray globalID = "SPACE000000000000000000000LARGE";
    quint32 spaceID = 0;
    bool duplicate = false;
    if (!CDBAPI().insertSpace(&spaceID, &duplicate, env.login().registrationID(), CSpace::P_ACTIVE, 0, 0, 0,
                              QStringLiteral("Large"), QByteArray("https://host.example/s"), globalID, root, QString(),
                              3600, QByteArray("key"), 0, QByteArray(), 2000, QDateTime::currentDateTimeUtc(), 0)) {
        state.SkipWithError("no Space row");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!benchRegMakeTree(root)) {
            state.SkipWithError("cannot make the files");
            break;
        }
        ::sync();
        state.ResumeTiming();
        CWipeOutFSHelper helper(nullptr, spaceID, globalID, CPath(root), CPath(), CPath());
        if (!helper.wipeOut() || QFileInfo::exists(root)) {
            state.SkipWithError("wipe-out failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBenchRegFiles);
}
BENCHMARK(BM_WipeOutSpace100kFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// rm -rf of the same tree, as a reference.
void BM_RmRf100kFiles(benchmark::State& state)
{
    QmTestDir dir;
    const QString root = dir.filePath(QStringLiteral("Large"));
    for (auto _ : state) {
        state.PauseTiming();
        if (!benchRegMakeTree(root)) {
            state.SkipWithError("cannot make the files");
            break;
        }
        ::sync();
        state.ResumeTiming();
        if (QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), root}) != 0 || QFileInfo::exists(root)) {
            state.SkipWithError("rm failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBenchRegFiles);
}
BENCHMARK(BM_RmRf100kFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
