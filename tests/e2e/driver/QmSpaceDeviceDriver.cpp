// One device of a Space kept in step through a hosting server: a process with
// its own data folder, database, version cache and Space folder, running the
// program's own Space tasks (scanner, archiver, message builder, transfer-out,
// log poller, synchronizer, downloader, statistics poller). Instead of the
// task threads' schedule, "sync" runs the tasks in the order a change
// travels, round after round, until every queue of the Space is empty, so
// that a test never waits on a timer. The server's values (its protocol and
// snapshot threshold) come from its statistics, which the test servers give
// in clear. One command a line on standard input, one answer line.
//
//   qm_e2e_device --data DIR --url URL --key HEX --device A|B|C [--v3] [--phase N]
//                 [--space-root DIR] [--user NAME --joins CREATOR --rights RIGHTS]
//                 [--SETTING=VALUE ...]
//
//   (--v3: the server speaks the command protocol; --phase: the phase a new
//   Space row starts in, 5 by default: 28 joins from a snapshot, 29 recovers
//   from one; device C is a third device of the same user, known only to
//   itself until a snapshot names the others; --SETTING=VALUE sets one of the
//   program's settings as its own command line does, e.g.
//   --compression-filter-file=PATH; --space-root: the Space folder, DIR/Space
//   by default; the program imports nothing that lies in its data folder, so
//   a file list's copy needs the Space folder beside it; --user: the member
//   logged in, "alice" by default, who owns devices A, B and C; with --joins
//   the device is that member's own, invited by CREATOR with RIGHTS: its
//   Space row starts joining and knows only the creator and its own member,
//   and its join goes with the first sync)
//
//   sync [stamps]             scans, archives, builds, uploads, polls,
//                             synchronizes and downloads until quiet;
//                             answers "ok <rounds>" (every row is put into
//                             the item cache first); quiet is a round that
//                             changed neither the rows nor the folder, whose
//                             files are compared by content, or with "stamps"
//                             by size, modification time (nanoseconds) and
//                             inode, which reads no content (a benchmark
//                             checks the content itself, off the clock);
//                             "stamps" answers with the seconds of each
//                             stage over all rounds as well: the way out,
//                             log read, synchronizer, offline copies (the
//                             files put into the folder), downloads and the
//                             quiet check
//   sync scheduled            the way in as the program schedules it: the
//                             log read and the synchronizer as in "sync",
//                             then the offline task and the downloader (and
//                             what they schedule) on the program's task
//                             threads until every file the rows want in the
//                             folder is there and nothing waits to be
//                             fetched, then "sync stamps" until quiet (all
//                             counted); answers "ok scheduled", the seconds
//                             from the start at which the synchronizer ended,
//                             the first file was in the folder, the fetch
//                             queue was empty and the folder complete, then
//                             the answer of "sync stamps"
//   item-cache                "ok <n>" when each of the n entries of the
//                             item cache equals its row, else "error" and
//                             the entries that differ
//   upload                    scans once, then archives, builds and uploads
//                             until the Space's outgoing queues are empty;
//                             answers "ok <rounds>", then the seconds each
//                             stage took and the number of compression rules
//   upload start, upload wait the way out on the program's task threads as
//                             "upload scheduled" runs it, in two commands:
//                             the threads run on while other commands look
//                             at the lists; "wait" answers "ok" once the
//                             outgoing queues are empty and stops them
//   scan                      asks for a scan of the Space folder as its
//                             watcher does: the task threads that "upload
//                             start" left running scan and archive what
//                             changed meanwhile
//   upload scheduled          the same way out as the program schedules it:
//                             after the scan the task threads run the
//                             archiver, builder and transfer-out side by side
//                             on their own timers; answers "ok 1", then the
//                             seconds from the start at which the scan ended
//                             and each stage's queue was first empty
//   state                     "ok" and the folder and the rows as JSON
//                             (with the server values the Space holds)
//   multi-log-runs            "ok <n>": runs of the multi-Space log task
//                             (the command protocol's log reader)
//   snapshot-cycle on|off     the snapshot task runs in every sync round
//   snapshot-task             one run of the snapshot task; "ok <phase>"
//   phase N                   puts the Space into phase N, as the phase
//                             task's steps would (a joined Space made active)
//   snapshots                 "ok" and the snapshot rows as JSON (with
//                             the phases seen after each snapshot-task run)
//   comment PATH TEXT         a comment on the current version of a file
//   uncomment PATH TEXT       deletes this comment of the file's current
//                             version, as the comment list does
//   current PATH NUMBER       makes the file's version of that number its
//                             current one, as the version list does
//   rows versions PATH        "ok" and the rows of the lists, as JSON, that
//   rows comments PATH        the program's fetchers build for this device:
//   rows activities           a file's versions or comments, or the feed of
//   rows transfers            all Spaces, or the transfers of all Spaces
//                             with each detail's transfer state
//   watch PATH                opens the list of the folder PATH ("/" the
//                             root) and keeps it open, as the folder screen
//                             does: it follows the device's notices by itself
//                             (the Space folder's own entry is made first)
//   listed                    lets what is on its way to the open folder
//                             list arrive; "ok" and its file names in list
//                             order, as JSON
//   answer N                  the questions asked from now on are answered
//                             with the button of id N (0: closed unanswered)
//   act trash|restore|delete NAME, act folder NAME, act rename NAME NEW,
//   act move|copy NAME FOLDER, act publish NAME [DAYS PASSWORD],
//   act unpublish NAME
//                             the open folder list's action on its entry NAME
//                             (restore and delete: on the folder's trash
//                             list; publish with values: the expiry in days
//                             from now, 0 for never, and the password, "-"
//                             for none), through its questions to the event
//                             group handed to the synchronizer; "ok" and the
//                             questions asked, as JSON
//   entry NAME                "ok" and the open folder list's row of NAME
//                             once what is on its way arrived: whether its
//                             recent version is published, the expiry (ms
//                             since 1970, 0 for never) and whether a
//                             password is set, as JSON
//   version delete|current|resolve PATH NUMBER
//                             the version list's action on the file's
//                             version of that display number, through its
//                             question; "ok" and the questions asked, as JSON
//   published                 "ok" and the names of the files with a
//                             published version not withdrawn, as JSON
//   invite NAME RIGHTS        invites a user of the registration server
//                             with the given rights (sent with the next sync)
//   rights NAME RIGHTS        changes that member's rights as the members
//                             list does (sent with the next sync)
//   kick NAME                 removes that member from the Space (sent with
//                             the next sync)
//   announce                  the local device's join, as the creator's
//                             devices sent it when the Space was made: a
//                             member who joins later learns them from the
//                             log (sent with the next sync)
//   die-after-message-upload  the next message upload kills the process
//                             (SIGKILL) before its queue row is deleted

#include <csignal>
#include <sys/stat.h>
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <iostream>
#include <memory>
#include <vector>

#include "../../common/QmItemCacheRows.h"
#include "QmDriverLoop.h"
#include "CSettings.h"
#include "CBasicThread.h"
#include "RegServerCom/CRegServer.h"
#include "app/CMemoryPolicy.h"
#include "app/CStartUp.h"
#include "core/CHistory.h"
#include "core/CHostQuotaInfo.h"
#include "core/CNetworkState.h"
#include "core/CScanJob.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceUser.h"
#include "core/CUserDevice.h"
#include "core/CTask.h"
#include "core/CTaskManager.h"
#include "core/CTaskMutexHolder.h"
#include "core/CUserManager.h"
#include "cryptography/CHash.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/DBTransferTypes.h"
#include "models/CActivityFetchKey.h"
#include "models/CActivityListModel.h"
#include "models/CActivityModelDataFetcher.h"
#include "models/CFileCommentListModel.h"
#include "models/CFileCommentModelDataFetcher.h"
#include "models/CFileListModel.h"
#include "models/CSpaceModelKey.h"
#include "models/CTransferListModel.h"
#include "models/CTransferModelDataFetcher.h"
#include "models/CVersionListModel.h"
#include "models/CVersionModelDataFetcher.h"
#include "models/CNativeAlertDialog.h"
#include "models/CNativeChoice.h"
#include "models/CNativeChoiceManager.h"
#include "models/CModelDataFetcherController.h"
#include "models/INativeDialogHost.h"
#include "models/CommentKey.h"
#include "sync/CArchiveManager.h"
#include "sync/CGenerateEvent.h"
#include "sync/CGuiEventManager.h"
#include "sync/COfflineArchiveManager.h"
#include "sync/CScanner.h"
#include "transfer/CMessageBuilderTask.h"
#include "transfer/CTransferManager.h"
#include "transfer/CTransferOutTask.h"
#include "transfer/IHostingStatistics.h"

namespace {

const QString kRegServer = QStringLiteral("reg.example");
constexpr quint32 kRegistrationID = 1;
const QByteArray kSpaceGlobalID = QByteArrayLiteral("SPACE000000000000000000000000E2E");
const QString kDeviceA = QStringLiteral("A0000000000000000000000000000001");
const QString kDeviceB = QStringLiteral("B0000000000000000000000000000002");
const QString kDeviceC = QStringLiteral("C0000000000000000000000000000003");
constexpr int kMaxRounds = 40;
// How often a scheduled upload looks at the queues, and how long it waits
// for a row to move before it gives up.
constexpr int kScheduledPollMs = 250;
constexpr qint64 kScheduledStallMs = 300000;
// How long "listed" lets events arrive before it reads the open list, and at
// most.
constexpr qint64 kListSettleMs = 200;
constexpr qint64 kListWaitMs = 5000;
// The waits of the scheduled modes: each tick serves the main thread's
// events for one poll period while the task threads work; the watched rows
// count as stuck once their counts stood still for the stall time.
class CScheduledWatch
{
public:
    CScheduledWatch() { m_Idle.start(); }
    void tick()
    {
        QEventLoop wait;
        QTimer::singleShot(kScheduledPollMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
    bool stuck(qint64 counts)
    {
        if (counts != m_Last) {
            m_Last = counts;
            m_Idle.restart();
            return false;
        }
        return m_Idle.elapsed() > kScheduledStallMs;
    }

private:
    QElapsedTimer m_Idle;
    qint64 m_Last = -1;
};
// How "sync" compares the folder from round to round.
enum class FolderCheck { Content, Stamps };

// Runs a body on a thread of the program's own kind and waits for it,
// serving the main thread's events meanwhile.
class CDriverWorker : public CBasicThread
{
public:
    explicit CDriverWorker(std::function<void()> body)
        : CBasicThread(QStringLiteral("e2e-device"))
        , m_Body(std::move(body))
    { }

    static void run(std::function<void()> body)
    {
        auto* worker = new CDriverWorker(std::move(body));
        worker->startThread();
        while (!worker->isFinished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            worker->wait(20);
        }
        delete worker;
    }

protected:
    void runMethod() override { m_Body(); }

private:
    std::function<void()> m_Body;
};

// A folder's list kept open as the folder screen keeps it: it follows the
// kernel's notices with its own refreshes.
class COpenFolderList : public CFileListModel
{
public:
    COpenFolderList(quint32 spaceID, const QString& path, bool trash = false)
        : CFileListModel(0, QString(), path, QString(), CSpaceListModel::ActiveSpace, trash,
                         CSpaceListModel::ActiveSpaces, CAbstractListModel::SSID_None, QStringLiteral("file"))
    {
        refresh(CSpaceModelKey(spaceID, CPath(path), trash, 1, 0, QString()).toVariant());
    }

    // The row of the entry of that name, -1 when the list has none.
    int rowNamed(const QString& name) const
    {
        for (int row = 0; row < rowCount(); ++row)
            if (getModelData(row).value(CFileListModel::FileName).toString() == name)
                return row;
        return -1;
    }

    // Nothing asked for and nothing waiting to be asked for.
    bool settled() const { return !busy() && !m_ThrottleTimer.isActive() && m_PendingPartialKeys.isEmpty(); }
    QJsonArray names() const
    {
        QJsonArray names;
        for (int row = 0; row < rowCount(); ++row)
            names.append(getModelData(row).value(CFileListModel::FileName).toString());
        return names;
    }
};

// A file's version list as its page keeps it open: the actions on a version
// go through the list's own questions.
class COpenVersionList : public CVersionListModel
{
public:
    explicit COpenVersionList(quint32 fileID) { refreshFile(fileID); }

    bool settled() const { return !busy() && !m_ThrottleTimer.isActive() && m_PendingPartialKeys.isEmpty(); }
    // The row of the version with that display number, -1 when there is none.
    int rowNumbered(const QString& number) const
    {
        for (int row = 0; row < rowCount(); ++row)
            if (getModelData(row).value(CVersionListModel::VersionDisplayNumber).toString() == number)
                return row;
        return -1;
    }
};

// Stands in for the person at the screen: every question is answered with
// the button the test named, and its title kept.
class CAnsweringDialogHost final : public INativeDialogHost
{
public:
    bool showAlert(CNativeAlertDialog* dialog) override
    {
        m_Asked << dialog->title() + QStringLiteral(": ") + dialog->text();
        QPointer<CNativeAlertDialog> shown(dialog);
        QMetaObject::invokeMethod(
            qApp, [shown] { if (shown) shown->onDialogClosed(); }, Qt::QueuedConnection);
        return true;
    }
    bool showChoice(CNativeChoice* choice) override
    {
        m_Asked << choice->title();
        QPointer<CNativeChoice> shown(choice);
        const int answer = m_Answer;
        QMetaObject::invokeMethod(
            qApp,
            [shown, answer] {
                if (!shown)
                    return;
                if (answer)
                    shown->onButtonClicked(answer);
                else
                    shown->onCanceled();
            },
            Qt::QueuedConnection);
        return true;
    }
    void close(CNativeButtonDialog*) override {}

    int m_Answer = 0;
    QStringList m_Asked;
};

// The hosting service's Space statistics as the test servers give them in
// clear: the registration envelope the program puts around them needs the
// keys of a registered device, which a driver's device has not. The
// program's statistics poller asks and evaluates the reply.
class CClearStatistics final : public IHostingStatistics
{
public:
    QString getSpaceStatistic(qint64 deviceID, const CTransferUrl& url, QString& serverName,
                              const QString& spaceList) override
    {
        Q_UNUSED(deviceID);
        QUrl address;
        address.setScheme(QStringLiteral("http"));
        address.setHost(url.getUrl().host());
        address.setPort(url.getUrl().port());
        address.setPath(QStringLiteral("/statistics/") + spaceList);
        QNetworkAccessManager manager;
        manager.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(address);
        request.setTransferTimeout(kStatisticsTimeoutMs);
        QEventLoop loop;
        QNetworkReply* reply = manager.get(request);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        delete reply;
        if (serverName.isEmpty())
            serverName = address.host();
        return QString::fromUtf8(body);
    }

private:
    static constexpr int kStatisticsTimeoutMs = 60000;
};

qint64 countRows(const QString& table, quint32 spaceID)
{
    CDBQuery q = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SpaceID = %2").arg(table).arg(spaceID));
    return q.execute() && q.next() ? q.value(0).toLongLong() : -1;
}

class CSpaceDevice
{
public:
    // The member who joins: who invited her, with which rights.
    struct Joining
    {
        QString creator;
        quint32 rights = 0;
    };

    CSpaceDevice(const QString& data, const QString& url, const QByteArray& key, const QString& device,
                 bool commandProtocol, quint32 phase, const QString& spaceRoot, const QString& user,
                 const Joining& joining)
        : m_Data(data)
        , m_Url(url)
        , m_Key(key)
        , m_Device(device)
        , m_DeviceA(device == QLatin1String("A"))
        , m_CommandProtocol(commandProtocol)
        , m_Phase(phase)
        , m_SpaceRoot(spaceRoot.isEmpty() ? QDir(data).filePath(QStringLiteral("Space")) : spaceRoot)
        , m_User(user)
        , m_Joining(joining)
    { }

    QString open()
    {
        // One Space a database: a restarted device finds its row again.
        quint32 id = 0;
        {
            CDBQuery q = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT ID FROM tbl_space"));
            if (q.execute() && q.next())
                id = q.value(0).toUInt();
        }
        const bool inserted = id == 0;
        if (inserted) {
            const QString failed = insertSpace(&id);
            if (!failed.isEmpty())
                return failed;
        }
        // The address book as a started program holds it: a snapshot's
        // members are matched against it.
        userManager()->loadAddressBook();
        m_Space = spaceManager()->getSpace(id);
        if (!m_Space)
            return QStringLiteral("error load");
        // What a device does with an invitation: the creator it names, and
        // the local member with her new device, whose join is queued.
        if (inserted && !m_Joining.creator.isEmpty()) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            if (!userManager()->addCreatorUser(id, now, m_Joining.creator, kRegServer, nullptr)
                || !userManager()->addLocalUser(id, now, m_Joining.rights, false, nullptr))
                return QStringLiteral("error join");
        }
        // Signed in and switched on, as after the Space's set-up.
        CSpaceRecord& r = m_Space->record();
        r.Activated = true;
        r.TransferEnabled = true;
        r.Mode = CSpace::M_Normal;
        r.ScanMode = CSpace::SM_Automatic;
        r.ScanOptions = 1;
        r.ErrorFlags = 0;
        r.ReadOnly = false;
        // The device may speak the command protocol; whether the server
        // does its statistics tell.
        if (m_CommandProtocol)
            settings()->setSetting(int(ESetting::EnableKxpv3), QStringLiteral("true"));
        if (!m_Space->loadMembers())
            return QStringLiteral("error members");
        // The program schedules the poller at once when the Space's tasks
        // start, a snapshot phase included.
        pollStatistics();
        return QString();
    }

    QString run(const QStringList& words)
    {
        const QString command = words.value(0);
        if (!m_Space)
            return QStringLiteral("error no Space");
        if (command == QLatin1String("sync")) {
            // Every row is cached before the round: what it writes must
            // reach the cache ("item-cache" checks).
            qmFillItemCache();
            const QString check = words.value(1);
            if (check == QLatin1String("scheduled"))
                return syncScheduled();
            if (!check.isEmpty() && check != QLatin1String("stamps"))
                return QStringLiteral("error sync takes no argument but stamps or scheduled");
            return sync(check.isEmpty() ? FolderCheck::Content : FolderCheck::Stamps);
        }
        if (command == QLatin1String("item-cache")) {
            int checked = 0;
            const QStringList mismatches = qmItemCacheMismatches(&checked);
            return mismatches.isEmpty() ? QStringLiteral("ok %1").arg(checked)
                                        : QStringLiteral("error ") + mismatches.join(QLatin1Char(' '));
        }
        if (command == QLatin1String("upload") && words.value(1) == QLatin1String("scheduled"))
            return uploadScheduled();
        if (command == QLatin1String("upload") && words.value(1) == QLatin1String("start"))
            return uploadStart();
        if (command == QLatin1String("upload") && words.value(1) == QLatin1String("wait"))
            return uploadWait();
        if (command == QLatin1String("upload"))
            return upload();
        if (command == QLatin1String("scan")) {
            m_Space->addScanJob(CScanJob(CScanJob::ST_Manual), 0);
            return QStringLiteral("ok");
        }
        if (command == QLatin1String("state"))
            return QStringLiteral("ok ") + QString::fromUtf8(QJsonDocument(state()).toJson(QJsonDocument::Compact));
        if (command == QLatin1String("snapshot-cycle") && words.size() == 2) {
            m_SnapshotCycle = words.at(1) == QLatin1String("on");
            return QStringLiteral("ok");
        }
        if (command == QLatin1String("phase") && words.size() == 2) {
            // Where the steps of the phase task lead a Space this driver
            // does not run (a join's own event read back, its folder filled).
            bool changed = false;
            return m_Space->setPhaseAndOptions(words.at(1).toUInt(), CSpace::PhaseOptions(), false, &changed)
                ? QStringLiteral("ok %1").arg(m_Space->getPhase())
                : QStringLiteral("error phase refused");
        }
        if (command == QLatin1String("snapshot-task")) {
            runTask(m_Space->task(CSpace::TS_Snapshot));
            notePhases();
            QCoreApplication::processEvents();
            return QStringLiteral("ok %1").arg(m_Space->getPhase());
        }
        if (command == QLatin1String("current") && words.size() == 3)
            return makeCurrent(words.at(1), words.at(2).toInt());
        if (command == QLatin1String("rows") && words.size() >= 2)
            return rows(words.at(1), QStringList(words.mid(2)).join(QLatin1Char(' ')));
        if (command == QLatin1String("comment") && words.size() >= 3)
            return comment(words.at(1), QStringList(words.mid(2)).join(QLatin1Char(' ')));
        if (command == QLatin1String("uncomment") && words.size() >= 3)
            return uncomment(words.at(1), QStringList(words.mid(2)).join(QLatin1Char(' ')));
        if (command == QLatin1String("watch") && words.size() == 2) {
            // The lists' fetchers wait for a finished login.
            CStartUp::setLoginFinished(true);
            if (!ensureRootEntry())
                return QStringLiteral("error root entry");
            m_OpenFolder = std::make_unique<COpenFolderList>(id(), words.at(1));
            return QStringLiteral("ok");
        }
        if (command == QLatin1String("listed"))
            return listed();
        if (command == QLatin1String("answer") && words.size() == 2) {
            answeringHost().m_Answer = words.at(1).toInt();
            return QStringLiteral("ok");
        }
        if (command == QLatin1String("act") && words.size() >= 3)
            return act(words.mid(1));
        if (command == QLatin1String("published"))
            return published();
        if (command == QLatin1String("entry") && words.size() == 2)
            return entry(words.at(1));
        if (command == QLatin1String("version") && words.size() == 4)
            return versionAction(words.at(1), words.at(2), words.at(3));
        if (command == QLatin1String("invite") && words.size() == 3)
            return invite(words.at(1), words.at(2).toUInt(nullptr, 0));
        if (command == QLatin1String("rights") && words.size() == 3)
            return changeRights(words.at(1), words.at(2).toUInt(nullptr, 0));
        if (command == QLatin1String("kick") && words.size() == 2)
            return kick(words.at(1));
        if (command == QLatin1String("announce"))
            return announce();
        if (command == QLatin1String("snapshots"))
            return QStringLiteral("ok ") + QString::fromUtf8(QJsonDocument(snapshots()).toJson(QJsonDocument::Compact));
        if (command == QLatin1String("multi-log-runs"))
            return QStringLiteral("ok %1").arg(m_MultiLogRuns);
        if (command == QLatin1String("die-after-message-upload")) {
            transferOut()->setUploadedHook([](int type, const QByteArray&) {
                if (type == DB_TRANSFEROUT_MESSAGE)
                    ::raise(SIGKILL);
            });
            return QStringLiteral("ok");
        }
        return QStringLiteral("error unknown command");
    }

private:
    QString insertSpace(quint32* id)
    {
        QByteArray url;
        QByteArray key;
        const CUserDataCrypter crypter(m_User);
        if (!crypter.encrypt(m_Url.toUtf8(), url) || !crypter.encrypt(m_Key.toBase64(), key))
            return QStringLiteral("error crypter");
        const QString& root = m_SpaceRoot;
        QDir().mkpath(root);
        bool duplicate = false;
        CDBAPI api;
        const bool joining = !m_Joining.creator.isEmpty();
        // Flags 1: the whole Space is kept on disk.
        if (!api.insertSpace(id, &duplicate, kRegistrationID, joining ? quint32(CSpace::P_JOINING) : m_Phase, 0, 0, 1,
                             QStringLiteral("Shared"), url, kSpaceGlobalID, root, QString(), 3600, key, 10,
                             QByteArray("depot"), 100, QDateTime::currentDateTimeUtc(), 0)
            || duplicate)
            return QStringLiteral("error insert");
        // A joining device reads the whole log; its members come with the
        // invitation (open()).
        if (joining)
            return api.setSpaceColumn(*id, QStringLiteral("TransferEnabled"), 1)
                    && api.setSpaceLogPosition(*id, QStringLiteral("0_0"), DB_TRANSFERIN_MESSAGE)
                    && api.setSpaceLogPosition(*id, QStringLiteral("0_0"), DB_TRANSFERIN_SNAPSHOTMESSAGE)
                ? QString()
                : QStringLiteral("error Space columns");
        // The one member with both devices, the local one first; a third
        // device knows only itself.
        quint32 address = 0;
        quint32 user = 0;
        quint32 local = 0;
        quint32 other = 0;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const bool third = m_Device == QLatin1String("C");
        if (!api.insertAddress(kRegistrationID, m_User, kRegServer, m_User + QStringLiteral("@example.org"), 0, QString(),
                               &address)
            || !api.insertUser(*id, address, CSpaceUser::U_ACTIVE, now, 0x7FF, &user))
            return QStringLiteral("error members");
        if (third
                ? !api.insertDevice(user, kDeviceC, 0, 3, now, 1, QStringLiteral("tablet"), QStringLiteral("linux"), &local)
                : (!api.insertDevice(user, m_DeviceA ? kDeviceA : kDeviceB, 0, 1, now, 1,
                                     m_DeviceA ? QStringLiteral("desk") : QStringLiteral("laptop"),
                                     QStringLiteral("linux"), &local)
                   || !api.insertDevice(user, m_DeviceA ? kDeviceB : kDeviceA, 0, 2, now, 1,
                                        m_DeviceA ? QStringLiteral("laptop") : QStringLiteral("desk"),
                                        QStringLiteral("linux"), &other)))
            return QStringLiteral("error members");
        if (!api.setSpaceColumn(*id, QStringLiteral("LocalUser"), user)
            || !api.setSpaceColumn(*id, QStringLiteral("LocalDevice"), local)
            || !api.setSpaceColumn(*id, QStringLiteral("SpaceCreator"), user)
            || !api.setSpaceColumn(*id, QStringLiteral("SpaceOwner"), user)
            || !api.setSpaceColumn(*id, QStringLiteral("TransferEnabled"), 1)
            || !api.setSpaceLogPosition(*id, QStringLiteral("0_0"), DB_TRANSFERIN_MESSAGE)
            || !api.setSpaceLogPosition(*id, QStringLiteral("0_0"), DB_TRANSFERIN_SNAPSHOTMESSAGE))
            return QStringLiteral("error Space columns");
        return QString();
    }

    CTransferOutTask* transferOut() const
    {
        return dynamic_cast<CTransferOutTask*>(m_Space->task(CSpace::TS_TransferOut));
    }

    // One run of a task as a task thread runs it.
    static void runTask(CTask* task)
    {
        CDriverWorker::run([task] {
            task->detach();
            const CTaskMutexHolderPtr holder = task->beginRun();
            task->prepare();
            task->performTask();
            task->finishRun();
            task->detach();
        });
    }

    // Runs a task while it shrinks its queue, at most a few times.
    void drain(int slot, const QString& table)
    {
        qint64 before = countRows(table, id());
        for (int i = 0; i < 20 && before > 0; ++i) {
            runTask(m_Space->task(slot));
            const qint64 after = countRows(table, id());
            if (after >= before)
                break;
            before = after;
        }
    }

    // The user's own actions (comments): the synchronizer applies them
    // before any incoming event.
    void applyGuiEvents()
    {
        const QSharedPointer<CGuiEventManager> events = CGuiEventManager::ofSpace(id());
        for (int i = 0; i < 20 && events->hasEvents(); ++i)
            runTask(m_Space->task(CSpace::TS_Synchronizer));
    }

    void scan()
    {
        // The scanner's gate, as the program's scanner task has it: no scan
        // outside the active phases (a joining Space's empty folder is not a
        // deletion of its files) nor while a snapshot needs a quiet Space.
        if (!m_Space->canScan())
            return;
        m_Space->addScanJob(CScanJob(CScanJob::ST_Manual), 0);
        m_Space->beginScan();
        CScanner scanner(CScanner::Success, nullptr, m_Space.data(), false);
        scanner.process();
        m_Space->endScan();
    }

    quint32 id() const { return m_Space->getSpaceID(); }

    // Rows still waiting anywhere on the way out or in.
    qint64 pending() const
    {
        qint64 total = 0;
        for (const char* table : {"tbl_eventfs", "tbl_eventout", "tbl_transferout", "tbl_eventin", "tbl_transferload",
                                  "tbl_transferin"}) {
            const qint64 n = countRows(QLatin1String(table), id());
            total += n < 0 ? 1 : n;
        }
        return total + (CGuiEventManager::ofSpace(id())->hasPendingGroups() ? 1 : 0);
    }

    qint64 outgoing() const
    {
        qint64 total = 0;
        for (const char* table : {"tbl_eventfs", "tbl_eventout", "tbl_transferout"}) {
            const qint64 n = countRows(QLatin1String(table), id());
            total += n < 0 ? 1 : n;
        }
        return total;
    }

    // One round of the way out: archive, build once the builder's quiet period
    // has passed on its clock, upload.
    void outgoingRound(CTask* builder)
    {
        QElapsedTimer timer;
        timer.start();
        applyGuiEvents();
        drain(CSpace::TS_Archiver, QStringLiteral("tbl_eventfs"));
        drain(CSpace::TS_DelayedArchiver, QStringLiteral("tbl_eventfs"));
        m_ArchiveMs += timer.restart();
        m_Skew += 2 * CMessageBuilderTask::kQuietMs;
        runTask(builder);
        m_Skew += 2 * CMessageBuilderTask::kQuietMs;
        drain(CSpace::TS_MessageBuilder, QStringLiteral("tbl_eventout"));
        m_BuildMs += timer.restart();
        drain(CSpace::TS_TransferOut, QStringLiteral("tbl_transferout"));
        m_SendMs += timer.elapsed();
    }

    // Only the way out: what a device does with a folder of new files.
    QString upload()
    {
        auto* builder = dynamic_cast<CMessageBuilderTask*>(m_Space->task(CSpace::TS_MessageBuilder));
        if (!builder || !transferOut())
            return QStringLiteral("error tasks");
        builder->setClock([this] { return QDateTime::currentMSecsSinceEpoch() + m_Skew; });
        pollStatistics();
        m_ArchiveMs = m_BuildMs = m_SendMs = 0;
        QElapsedTimer timer;
        timer.start();
        scan();
        const qint64 scanMs = timer.elapsed();
        for (int round = 1; round <= kMaxRounds; ++round) {
            outgoingRound(builder);
            QCoreApplication::processEvents();
            if (outgoing() == 0) {
                // Where the time went, for the benchmarks; the rules show
                // that a compression-rules file was read.
                return QStringLiteral("ok %1 scan=%2s archive=%3s build=%4s send=%5s rules=%6")
                    .arg(round)
                    .arg(double(scanMs) / 1000, 0, 'f', 2)
                    .arg(double(m_ArchiveMs) / 1000, 0, 'f', 2)
                    .arg(double(m_BuildMs) / 1000, 0, 'f', 2)
                    .arg(double(m_SendMs) / 1000, 0, 'f', 2)
                    .arg(archiveManager()->compressionFilter().size());
            }
        }
        return QStringLiteral("error not drained, %1 rows pending").arg(outgoing());
    }

    // The way out on the program's own task threads: the stages overlap as
    // they do in the program (a message that closes while files are still
    // being archived goes up meanwhile), and the builder waits out its quiet
    // period on the real clock. Counts everything until the outgoing queues
    // are empty; the threads stop afterwards, so that the other commands
    // run the tasks alone again.
    // The way out on the program's task threads, left running: the test
    // looks at the lists meanwhile and then waits with "upload wait".
    QString uploadStart()
    {
        auto* builder = dynamic_cast<CMessageBuilderTask*>(m_Space->task(CSpace::TS_MessageBuilder));
        if (!builder || !transferOut())
            return QStringLiteral("error tasks");
        builder->setClock(CMessageBuilderTask::Clock());
        pollStatistics();
        scan();
        if (m_Space->canArchive())
            m_Space->task(CSpace::TS_Archiver)->scheduleAsap(0, false);
        taskManager()->startThreads();
        return QStringLiteral("ok");
    }

    // Serves the main thread until the outgoing queues are empty (or no row
    // moved for a long time), then stops the task threads.
    QString uploadWait()
    {
        CScheduledWatch watch;
        QString answer;
        for (;;) {
            watch.tick();
            const qint64 left = outgoing();
            if (left == 0) {
                answer = QStringLiteral("ok");
                break;
            }
            if (watch.stuck(left)) {
                answer = QStringLiteral("error not drained, %1 rows pending").arg(left);
                break;
            }
        }
        taskManager()->shutdownTasks(true);
        taskManager()->createQueues();
        return answer;
    }

    QString uploadScheduled()
    {
        auto* builder = dynamic_cast<CMessageBuilderTask*>(m_Space->task(CSpace::TS_MessageBuilder));
        if (!builder || !transferOut())
            return QStringLiteral("error tasks");
        builder->setClock(CMessageBuilderTask::Clock());
        pollStatistics();
        QElapsedTimer timer;
        timer.start();
        scan();
        const qint64 scanMs = timer.elapsed();
        // The scan's commits have queued the archiver; the program's scanner
        // task schedules it too.
        if (m_Space->canArchive())
            m_Space->task(CSpace::TS_Archiver)->scheduleAsap(0, false);
        taskManager()->startThreads();
        qint64 archivedMs = -1;
        qint64 builtMs = -1;
        CScheduledWatch watch;
        QString answer;
        for (;;) {
            watch.tick();
            const qint64 fs = countRows(QStringLiteral("tbl_eventfs"), id());
            const qint64 out = countRows(QStringLiteral("tbl_eventout"), id());
            const qint64 transfers = countRows(QStringLiteral("tbl_transferout"), id());
            if (fs == 0 && archivedMs < 0)
                archivedMs = timer.elapsed();
            if (fs == 0 && out == 0 && builtMs < 0)
                builtMs = timer.elapsed();
            if (fs == 0 && out == 0 && transfers == 0) {
                answer = QStringLiteral("ok 1 scan=%1s archived=%2s built=%3s sent=%4s rules=%5")
                             .arg(double(scanMs) / 1000, 0, 'f', 2)
                             .arg(double(archivedMs) / 1000, 0, 'f', 2)
                             .arg(double(builtMs) / 1000, 0, 'f', 2)
                             .arg(double(timer.elapsed()) / 1000, 0, 'f', 2)
                             .arg(archiveManager()->compressionFilter().size());
                break;
            }
            // Stuck (a failure waiting out a long back-off): no row moved
            // for a long time.
            if (watch.stuck(fs * 1000003 * 1000003 + out * 1000003 + transfers)) {
                answer = QStringLiteral("error not drained, %1 rows pending").arg(fs + out + transfers);
                break;
            }
        }
        taskManager()->shutdownTasks(true);
        taskManager()->createQueues();
        return answer;
    }

    // Files the rows want in the folder that are not there (yet).
    qint64 filesNotInFolder() const
    {
        CDBQuery q = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT COUNT(*) FROM tbl_file WHERE SpaceID = %1 AND (Flags & %2) = 0 AND (Flags & %3) != 0 "
                           "AND CurrentVersionID != 0 AND CurrentVersionIDInFS != CurrentVersionID")
                .arg(id())
                .arg(CDBFileFlag::Directory | CDBFileFlag::Trashed | CDBFileFlag::Virtual)
                .arg(CDBFileFlag::Visible));
        return q.execute() && q.next() ? q.value(0).toLongLong() : -1;
    }

    QString syncScheduled()
    {
        pollStatistics();
        QElapsedTimer timer;
        timer.start();
        pollLog();
        drain(CSpace::TS_Synchronizer, QStringLiteral("tbl_eventin"));
        const qint64 synchronizedMs = timer.elapsed();
        const qint64 wanted = filesNotInFolder();
        m_Space->task(CSpace::TS_OfflineAvailable)->scheduleAsap(0, false);
        taskManager()->startThreads();
        qint64 firstMs = -1;
        qint64 fetchedMs = -1;
        bool queued = false;
        CScheduledWatch watch;
        QString error;
        for (;;) {
            watch.tick();
            const qint64 loads = countRows(QStringLiteral("tbl_transferload"), id());
            const qint64 missing = filesNotInFolder();
            queued = queued || loads > 0;
            if (firstMs < 0 && missing >= 0 && missing < wanted)
                firstMs = timer.elapsed();
            if (fetchedMs < 0 && queued && loads == 0)
                fetchedMs = timer.elapsed();
            if (loads == 0 && missing == 0)
                break;
            if (watch.stuck(loads * 1000003 + missing)) {
                error = QStringLiteral("error not complete, %1 to fetch, %2 not in the folder").arg(loads).arg(missing);
                break;
            }
        }
        const qint64 completeMs = timer.elapsed();
        taskManager()->shutdownTasks(true);
        taskManager()->createQueues();
        if (!error.isEmpty())
            return error;
        const QString rest = sync(FolderCheck::Stamps);
        const auto seconds = [](qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 2); };
        return QStringLiteral("ok scheduled synchronizer=%1 first=%2 fetched=%3 complete=%4 then %5")
            .arg(seconds(synchronizedMs), seconds(firstMs), seconds(fetchedMs), seconds(completeMs), rest);
    }

    // Reads the Space's log as the program does: the Space's own poller,
    // or, where the server speaks the command protocol, the Space manager's
    // multi-Space task (the one the Space-task maker gives the program).
    // That task polls only due Spaces: asking for the log makes this one due.
    void pollLog()
    {
        if (!m_Space->useHostProtocolV3()) {
            runTask(m_Space->task(CSpace::TS_LogPoller));
            return;
        }
        CTask* multiLog = spaceManager()->multiLogTask();
        m_Space->scheduleLogPollerTask();
        // A run that imported records leaves the Space due for the next part.
        for (int i = 0; i < kMaxRounds && m_Space->record().MultiLogDueTime.load() == 0; ++i) {
            runTask(multiLog);
            ++m_MultiLogRuns;
        }
    }

    // One run of the statistics poller, which the program schedules at once
    // whenever its gate opens (a Space that starts or leaves a snapshot
    // phase): it asks for the Space when the Space's server values are
    // older than its minimum age (never asked yet, or cleared when a loaded
    // snapshot made the record be read afresh) and takes the server's
    // protocol and snapshot threshold from the reply.
    void pollStatistics() { runTask(m_Space->task(CSpace::TS_StatisticsPoller)); }

    QString sync(FolderCheck check = FolderCheck::Content)
    {
        pollStatistics();
        auto* builder = dynamic_cast<CMessageBuilderTask*>(m_Space->task(CSpace::TS_MessageBuilder));
        if (!builder || !transferOut())
            return QStringLiteral("error tasks");
        // The builder waits for a quiet period after the last event: its
        // clock runs ahead by that period each round.
        builder->setClock([this] { return QDateTime::currentMSecsSinceEpoch() + m_Skew; });
        QByteArray lastState;
        int quietRounds = 0;
        // Milliseconds of the way in, stage by stage, over all rounds (the
        // answer gives them with "stamps", for the download benchmark).
        qint64 outMs = 0, logMs = 0, synchronizerMs = 0, offlineMs = 0, downloadMs = 0, checkMs = 0;
        QElapsedTimer stage;
        const auto lap = [&stage](qint64& total) {
            total += stage.elapsed();
            stage.restart();
        };
        for (int round = 1; round <= kMaxRounds; ++round) {
            stage.start();
            scan();
            outgoingRound(builder);
            if (m_SnapshotCycle) {
                // Reads the snapshot log, makes a due snapshot (the run after
                // the one that found the Space quiet) and sends it.
                runTask(m_Space->task(CSpace::TS_Snapshot));
                notePhases();
                drain(CSpace::TS_TransferOut, QStringLiteral("tbl_transferout"));
                notePhases();
            }
            lap(outMs);
            pollLog();
            lap(logMs);
            drain(CSpace::TS_Synchronizer, QStringLiteral("tbl_eventin"));
            lap(synchronizerMs);
            // The offline task asks for the content the folder lacks and
            // puts it on disk once downloaded.
            runTask(m_Space->task(CSpace::TS_OfflineAvailable));
            lap(offlineMs);
            drain(CSpace::TS_Downloader, QStringLiteral("tbl_transferload"));
            lap(downloadMs);
            drain(CSpace::TS_Synchronizer, QStringLiteral("tbl_eventin"));
            runTask(m_Space->task(CSpace::TS_DelayedSynchronizer));
            lap(synchronizerMs);
            runTask(m_Space->task(CSpace::TS_OfflineAvailable));
            QCoreApplication::processEvents();
            lap(offlineMs);
            // Quiet: nothing waits and a whole round changed nothing.
            const QByteArray now = QJsonDocument(state(check)).toJson(QJsonDocument::Compact);
            quietRounds = pending() == 0 && now == lastState ? quietRounds + 1 : 0;
            lastState = now;
            lap(checkMs);
            if (quietRounds >= 1) {
                const QString answer = QStringLiteral("ok %1").arg(round);
                if (check != FolderCheck::Stamps)
                    return answer;
                const auto seconds = [](qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 2); };
                return answer + QStringLiteral(" out=%1 log=%2 synchronizer=%3 download=%4 offline=%5 check=%6")
                                    .arg(seconds(outMs), seconds(logMs), seconds(synchronizerMs),
                                         seconds(downloadMs), seconds(offlineMs), seconds(checkMs));
            }
        }
        return QStringLiteral("error not quiet, %1 rows pending").arg(pending());
    }

    // A comment on the current version of a file (a path below the root), as
    // the user's own action: a GUI event the synchronizer applies and sends.
    // The file at a path of the Space folder and its current version; false
    // when there is none.
    bool fileAt(const QString& relative, quint32* fileID, quint32* currentVersionID)
    {
        const int slash = relative.lastIndexOf(QLatin1Char('/'));
        CDBQuery q = CDBQuery::makeCachedQuery(
            QStringLiteral("SELECT ID, CurrentVersionID FROM tbl_file WHERE SpaceID = ? AND Path = ? AND Name = ?"));
        q.bind(0, id());
        q.bindString(1, QLatin1Char('/') + relative.left(slash + 1));
        q.bindString(2, relative.mid(slash + 1));
        if (!q.execute() || !q.next() || q.value(1).toUInt() == 0)
            return false;
        *fileID = q.value(0).toUInt();
        *currentVersionID = q.value(1).toUInt();
        return true;
    }

    QString comment(const QString& relative, const QString& text)
    {
        quint32 fileID = 0;
        quint32 versionID = 0;
        if (!fileAt(relative, &fileID, &versionID))
            return QStringLiteral("error no such file");
        CGenerateEvent generator;
        generator.comment(id(), versionID, text, {});
        // Uncommitted, the event would be dropped with the generator.
        return generator.commit().isEmpty() ? QStringLiteral("error comment refused") : QStringLiteral("ok");
    }

    QString uncomment(const QString& relative, const QString& text)
    {
        quint32 fileID = 0;
        quint32 versionID = 0;
        if (!fileAt(relative, &fileID, &versionID))
            return QStringLiteral("error no such file");
        CDBQuery q = CDBQuery::makeCachedQuery(
            QStringLiteral("SELECT ID FROM tbl_comment WHERE VersionID = ? AND Comment = ? AND DeleterID = 0"));
        q.bind(0, versionID);
        q.bindString(1, text);
        if (!q.execute() || !q.next())
            return QStringLiteral("error no such comment");
        CGenerateEvent generator;
        generator.deleteComment(q.value(0).toUInt());
        return generator.commit().isEmpty() ? QStringLiteral("error refused") : QStringLiteral("ok");
    }

    QString makeCurrent(const QString& relative, int number)
    {
        quint32 fileID = 0;
        quint32 currentID = 0;
        if (!fileAt(relative, &fileID, &currentID))
            return QStringLiteral("error no such file");
        CDBQuery q = CDBQuery::makeCachedQuery(
            QStringLiteral("SELECT ID FROM tbl_version WHERE FileID = ? AND VersionNo = ?"));
        q.bind(0, fileID);
        q.bind(1, number);
        if (!q.execute() || !q.next())
            return QStringLiteral("error no such version");
        CGenerateEvent generator;
        generator.setCurrentFileVersion(q.value(0).toUInt(), false);
        return generator.commit().isEmpty() ? QStringLiteral("error refused") : QStringLiteral("ok");
    }

    // The rows of a list as its fetcher builds them on the list's worker
    // thread, a few roles each by name.
    QString rows(const QString& kind, const QString& relative)
    {
        quint32 fileID = 0;
        quint32 currentID = 0;
        if (kind != QLatin1String("activities") && kind != QLatin1String("transfers")
            && !fileAt(relative, &fileID, &currentID))
            return QStringLiteral("error no such file");
        QJsonArray list;
        CDriverWorker::run([&] {
            CFetchRequest request(CFetchInfo::FullFetch);
            if (kind == QLatin1String("versions")) {
                using V = CVersionListModel;
                request.setKey(QVariant(fileID));
                for (const CModelData& row : CVersionModelDataFetcher().fetch(request).modelDataList())
                    list.append(QJsonObject {{QStringLiteral("number"), row.value(V::VersionDisplayNumber).toString()},
                                             {QStringLiteral("current"), row.value(V::IsRecentVersionSection).toBool()},
                                             {QStringLiteral("deleted"), row.value(V::IsDeleted).toBool()},
                                             {QStringLiteral("conflicted"), row.value(V::Conflicted).toBool()},
                                             {QStringLiteral("size"), row.value(V::Size).toLongLong()},
                                             {QStringLiteral("creator"), row.value(V::CreatorDisplayName).toString()},
                                             {QStringLiteral("deleter"), row.value(V::DeleterDisplayName).toString()},
                                             {QStringLiteral("commented"), row.value(V::Commented).toBool()}});
            } else if (kind == QLatin1String("comments")) {
                using C = CFileCommentListModel;
                request.setKey(CommentKey {CommentKey::File, fileID}.toVariant());
                for (const CModelData& row : CFileCommentModelDataFetcher().fetch(request).modelDataList())
                    list.append(QJsonObject {{QStringLiteral("text"), row.value(C::Comment).toString()},
                                             {QStringLiteral("deleted"), row.value(C::IsDeleted).toBool()},
                                             {QStringLiteral("removable"), row.value(C::CanRemoveComment).toBool()},
                                             {QStringLiteral("creator"), row.value(C::CreatorDisplayName).toString()},
                                             {QStringLiteral("deleter"), row.value(C::DeleterDisplayName).toString()}});
            } else if (kind == QLatin1String("transfers")) {
                // The transfers of all Spaces; each detail's transfer state
                // as the manager keeps it (waiting or moving).
                using T = CTransferListModel;
                for (const CModelData& row : CTransferModelDataFetcher().fetch(request).modelDataList()) {
                    QJsonArray states;
                    for (const QVariant& detail : row.value(T::Details).toList())
                        states.append(CTransferManager::instance()->getTransferState(
                            detail.toMap().value(QStringLiteral("ResourceID")).toByteArray()));
                    list.append(QJsonObject {{QStringLiteral("id"), row.value(T::TransferID).toString()},
                                             {QStringLiteral("message"), row.value(T::Message).toString()},
                                             {QStringLiteral("states"), states}});
                }
            } else if (kind == QLatin1String("activities")) {
                using A = CActivityListModel;
                request.setKey(CActivityFetchKey(CActivityFetchKey::AllSpacesFetch, 0).toVariant());
                for (const CModelData& row : CActivityModelDataFetcher().fetch(request).modelDataList()) {
                    // Each detail's member as this device names it, and its text.
                    QJsonArray members;
                    QJsonArray texts;
                    for (const QVariant& detail : row.value(A::Details).toList()) {
                        members.append(userManager()->getMemberDisplayNameText(
                            row.value(A::SpaceID).toUInt(), detail.toMap().value(QStringLiteral("UserID")).toUInt()));
                        texts.append(detail.toMap().value(QStringLiteral("DetailMessage")).toString());
                    }
                    list.append(QJsonObject {{QStringLiteral("id"), row.value(A::ActivityID).toString()},
                                             {QStringLiteral("message"), row.value(A::Message).toString()},
                                             {QStringLiteral("user"), row.value(A::MessageUserName).toString()},
                                             {QStringLiteral("details"), row.value(A::Details).toList().size()},
                                             {QStringLiteral("members"), members},
                                             {QStringLiteral("texts"), texts}});
                }
            }
        });
        return QStringLiteral("ok ") + QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    }

    // The open folder list once the notices queued for it, the refreshes
    // they start and their answers have arrived (a few seconds at most: the
    // test asks again until the rows it waits for are there).
    QString listed()
    {
        if (!m_OpenFolder)
            return QStringLiteral("error no folder open");
        QElapsedTimer waited;
        waited.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        } while ((waited.elapsed() < kListSettleMs || !m_OpenFolder->settled()) && waited.elapsed() < kListWaitMs);
        return QStringLiteral("ok ") + QString::fromUtf8(QJsonDocument(m_OpenFolder->names()).toJson(QJsonDocument::Compact));
    }

    // The entry of the Space folder itself (an empty path, the name "/"),
    // which the program's Space set-up makes: the actions of a folder list
    // find a folder's parent through it.
    bool ensureRootEntry()
    {
        if (m_Space->getRootFolderID() != 0)
            return true;
        quint32 root = 0;
        if (!CDBAPI().insertFile(id(), m_Space->record().LocalDevice, 0, 0, 0, QString(), QStringLiteral("/"), QByteArray(),
                                 double(QDateTime::currentMSecsSinceEpoch()), 0.0, 0,
                                 CDBFileFlag::Directory | CDBFileFlag::Visible, 0, 0755, &root))
            return false;
        m_Space->record().RootFolderID = root;
        return true;
    }

    static CAnsweringDialogHost& answeringHost()
    {
        static CAnsweringDialogHost* const s_Host = [] {
            auto* host = new CAnsweringDialogHost;
            INativeDialogHost::setHook(host);
            return host;
        }();
        return *s_Host;
    }

    // Serves the main thread and the lists' worker until the questions are
    // answered and the work they queued has run (at least a moment, at most
    // a few seconds).
    static void settleActions()
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::atomic<bool> drained {false};
            QObject guard;
            execAsync(&guard, [&drained] { drained = true; });
            while (!drained.load())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            const bool quiet = CNativeChoiceManager::instance()->pendingCount() == 0;
            if ((quiet && waited.elapsed() >= kListSettleMs) || waited.elapsed() >= kListWaitMs)
                return;
        }
    }

    // The open folder list's action on one of its entries, as its screen
    // calls it (see the usage above).
    QString act(const QStringList& words)
    {
        if (!m_OpenFolder)
            return QStringLiteral("error no folder open");
        listed();
        const QString action = words.at(0);
        const QString name = words.at(1);
        answeringHost().m_Asked.clear();
        const bool inTrash = action == QLatin1String("restore") || action == QLatin1String("delete");
        std::unique_ptr<COpenFolderList> trash;
        COpenFolderList* list = m_OpenFolder.get();
        if (inTrash) {
            trash = std::make_unique<COpenFolderList>(id(), m_OpenFolder->pathAndName(), true);
            list = trash.get();
            QElapsedTimer waited;
            waited.start();
            while ((!list->settled() || list->rowNamed(name) < 0) && waited.elapsed() < kListWaitMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        const int row = list->rowNamed(name);
        if (row < 0 && action != QLatin1String("folder"))
            return QStringLiteral("error no entry ") + name;
        const CModelData item = row < 0 ? CModelData() : list->getModelData(row);
        std::unique_ptr<CFileListModel> target;
        if (action == QLatin1String("trash")) {
            list->trashItem(item);
        } else if (action == QLatin1String("restore")) {
            list->restoreFromTrash(item);
        } else if (action == QLatin1String("delete")) {
            list->deleteFinally(item);
        } else if (action == QLatin1String("folder")) {
            list->createFolder(name);
        } else if (action == QLatin1String("rename") && words.size() == 3) {
            list->setData(list->index(row, 0), words.at(2), CFileListModel::FileName);
        } else if ((action == QLatin1String("move") || action == QLatin1String("copy")) && words.size() == 3) {
            const int folderRow = list->rowNamed(words.at(2));
            if (folderRow < 0)
                return QStringLiteral("error no folder ") + words.at(2);
            target.reset(list->createChildModel(list->getModelData(folderRow).value(CFileListModel::FileID).toUInt()));
            if (!target)
                return QStringLiteral("error no folder model");
            if (action == QLatin1String("move"))
                target->move({item.value(CFileListModel::FileID)});
            else
                target->copy({item.value(CFileListModel::FileID)});
        } else if (action == QLatin1String("publish") && words.size() == 2) {
            list->publishVersion(item.value(CFileListModel::RecentVersionID).toUInt());
        } else if (action == QLatin1String("publish") && words.size() == 4) {
            // The publish page's values: days until the expiry (0: never)
            // and a password ("-": none).
            const QString password = words.at(3) == QLatin1String("-") ? QString() : words.at(3);
            list->publishVersion(item.value(CFileListModel::RecentVersionID).toUInt(),
                                 CFileListModel::addPublishExpiryDaysFromNow(words.at(2).toLongLong()), password);
        } else if (action == QLatin1String("unpublish")) {
            list->unpublishVersion(item.value(CFileListModel::RecentVersionID).toUInt());
        } else {
            return QStringLiteral("error unknown action");
        }
        settleActions();
        return okList(answeringHost().m_Asked);
    }

    // The open folder list's row of the entry NAME once what is on its way
    // has arrived: the publication of its recent version as the list shows it.
    QString entry(const QString& name)
    {
        if (!m_OpenFolder)
            return QStringLiteral("error no folder open");
        listed();
        const int row = m_OpenFolder->rowNamed(name);
        if (row < 0)
            return QStringLiteral("error no entry ") + name;
        using F = CFileListModel;
        const CModelData item = m_OpenFolder->getModelData(row);
        const QDateTime expiry = item.value(F::RecentVersionPublishExpiryTime).toDateTime();
        const QJsonObject object {
            {QStringLiteral("published"), item.value(F::RecentVersionPublished).toBool()},
            {QStringLiteral("expiry"), expiry.isValid() ? double(expiry.toMSecsSinceEpoch()) : 0.0},
            {QStringLiteral("passwordSet"), item.value(F::RecentVersionPublishPasswordSet).toBool()}};
        return QStringLiteral("ok ") + QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    // A version list's action on the version of that display number, as its
    // page calls it, through its question to the event it commits.
    QString versionAction(const QString& action, const QString& relative, const QString& number)
    {
        quint32 fileID = 0;
        quint32 currentID = 0;
        if (!fileAt(relative, &fileID, &currentID))
            return QStringLiteral("error no such file");
        // The lists' fetchers wait for a finished login.
        CStartUp::setLoginFinished(true);
        answeringHost().m_Asked.clear();
        COpenVersionList list(fileID);
        QElapsedTimer waited;
        waited.start();
        while ((!list.settled() || list.rowNumbered(number) < 0) && waited.elapsed() < kListWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const int row = list.rowNumbered(number);
        if (row < 0)
            return QStringLiteral("error no version ") + number;
        const CModelData item = list.getModelData(row);
        if (action == QLatin1String("delete"))
            list.deleteFinally(item);
        else if (action == QLatin1String("current"))
            list.setCurrentVersion(item);
        else if (action == QLatin1String("resolve"))
            list.resolveConflict(item);
        else
            return QStringLiteral("error unknown action");
        settleActions();
        return okList(answeringHost().m_Asked);
    }

    QString published() const
    {
        QStringList names;
        CDBQuery q = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT f.Path || f.Name FROM tbl_publishedversion p JOIN tbl_file f ON f.ID = p.FileID "
                           "WHERE p.SpaceID = %1 AND p.DeleterID = 0")
                .arg(id()));
        q.execute();
        while (q.next())
            names << q.value(0).toString();
        names.sort();
        return okList(names);
    }

    // "ok" and the texts as a JSON array.
    static QString okList(const QStringList& texts)
    {
        return QStringLiteral("ok ")
            + QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
    }

    // An invitation as the user's own action: the member row and its
    // events, which the next sync sends.
    QString invite(const QString& name, quint32 rights)
    {
        return userManager()->inviteUser(id(), name, kRegServer, name + QStringLiteral("@example.org"),
                                         QDateTime::currentDateTimeUtc(), true, rights, 0)
            ? QStringLiteral("ok")
            : QStringLiteral("error invitation refused");
    }

    // A member's new rights as the user's own action, through the call the
    // members list makes.
    QString changeRights(const QString& name, quint32 rights)
    {
        quint32 userID = 0;
        for (const CSpaceUser* user : m_Space->getUsers())
            if (user->getUserRegName() == name)
                userID = user->getID();
        if (userID == 0)
            return QStringLiteral("error no such member");
        return userManager()->setMemberRights(id(), userID, rights) ? QStringLiteral("ok")
                                                                    : QStringLiteral("error rights refused");
    }

    QString kick(const QString& name)
    {
        return userManager()->kickUser(m_Space->getLocalDeviceGlobalID(), id(), name, kRegServer,
                                       name + QStringLiteral("@example.org"), QDateTime::currentDateTimeUtc(), true)
            ? QStringLiteral("ok")
            : QStringLiteral("error kick refused");
    }

    // The join of a device the Space already holds announces it again, with
    // the member's rights.
    QString announce()
    {
        return userManager()->addLocalUser(id(), QDateTime::currentDateTimeUtc(), m_Space->getLocalUserRights(), true,
                                           nullptr)
            ? QStringLiteral("ok")
            : QStringLiteral("error announce refused");
    }

    // The members by user name: status, rights and their devices' global IDs.
    QJsonObject members() const
    {
        QJsonObject object;
        for (const CSpaceUser* user : m_Space->getUsers()) {
            QStringList devices;
            for (const CUserDevice* device : user->getDevices())
                devices << device->getDeviceGlobalID();
            devices.sort();
            QJsonObject entry;
            entry[QStringLiteral("status")] = int(user->getUserStatus());
            entry[QStringLiteral("rights")] = int(user->getUserRights());
            entry[QStringLiteral("devices")] = QJsonArray::fromStringList(devices);
            object[user->getUserRegName().isEmpty() ? user->getRegEmail() : user->getUserRegName()] = entry;
        }
        return object;
    }

    // A snapshot row of this Space as read from tbl_snapshot.
    struct SnapshotRow
    {
        QString globalID;
        int phase = 0;
        QString position;
        QString resource;
    };
    // Calls visit for each snapshot row of this Space.
    void forEachSnapshot(const std::function<void(const SnapshotRow&)>& visit) const
    {
        CDBQuery q = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT GlobalID, SnapshotPhase, SpaceLogPosition, ResourceID FROM tbl_snapshot WHERE SpaceID = %1")
                .arg(id()));
        q.execute();
        while (q.next())
            visit({QString::fromLatin1(q.value(0).toByteArray()), q.value(1).toInt(),
                   QString::fromLatin1(q.value(2).toByteArray()), QString::fromLatin1(q.value(3).toByteArray())});
    }

    // Appends each snapshot's phase to the phases it was seen in, when it
    // changed: a phase that lasts only between two task runs shows too.
    void notePhases()
    {
        forEachSnapshot([this](const SnapshotRow& snapshot) {
            QList<int>& seen = m_SeenPhases[snapshot.globalID];
            if (seen.isEmpty() || seen.last() != snapshot.phase)
                seen << snapshot.phase;
        });
    }

    // The snapshot rows by global ID: phase, log position, package, and the
    // phases seen after the driver's task runs.
    QJsonObject snapshots() const
    {
        QJsonObject rows;
        forEachSnapshot([&](const SnapshotRow& snapshot) {
            QJsonObject row;
            row[QStringLiteral("phase")] = snapshot.phase;
            row[QStringLiteral("position")] = snapshot.position;
            row[QStringLiteral("resource")] = snapshot.resource;
            QJsonArray seen;
            for (const int phase : m_SeenPhases.value(snapshot.globalID))
                seen.append(phase);
            row[QStringLiteral("seen")] = seen;
            rows[snapshot.globalID] = row;
        });
        return rows;
    }

    // The MD5 of a file's content in hex, read piece by piece (OpenSSL's
    // digest: the folder is hashed every round). One buffer serves every
    // file: a zeroed megabyte for each file of each round was the driver's
    // biggest cost under the sanitizers (a mapping, its page faults and its
    // unmapping every time).
    static QString contentDigest(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("unreadable");
        CHashMd5Context context;
        thread_local std::vector<char> buffer(std::size_t(1) << 20);
        for (;;) {
            const qint64 got = file.read(buffer.data(), qint64(buffer.size()));
            if (got < 0)
                return QStringLiteral("unreadable");
            if (got == 0)
                break;
            context.update(buffer.data(), std::size_t(got));
        }
        return QString::fromLatin1(CHash::md5Final(context).toHex());
    }

    // What stands for a file's content when the folder is compared: size,
    // modification time to the nanosecond and inode. A file written again
    // or replaced by a rename changes one of them; no byte is read.
    static QString contentStamp(const QString& path)
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return QStringLiteral("unreadable");
        return QStringLiteral("%1:%2.%3:%4")
            .arg(qint64(st.st_size))
            .arg(qint64(st.st_mtim.tv_sec))
            .arg(qint64(st.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'))
            .arg(quint64(st.st_ino));
    }

    QJsonObject state(FolderCheck check = FolderCheck::Content) const
    {
        QJsonObject object;
        // The folder: relative path -> MD5 of the content (or its stamp),
        // or "dir".
        QJsonObject folder;
        const QString root = m_Space->getSpaceRoot().toString();
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(root).relativeFilePath(path);
            if (relative.startsWith(QLatin1Char('.')))
                continue;
            if (it.fileInfo().isDir()) {
                folder[relative] = QStringLiteral("dir");
                continue;
            }
            folder[relative] = check == FolderCheck::Stamps ? contentStamp(path) : contentDigest(path);
        }
        object[QStringLiteral("folder")] = folder;

        // The rows by global ID: files and their versions.
        QJsonObject files;
        {
            CDBQuery q = CDBQuery::makeUncachedQuery(
                QStringLiteral("SELECT f.GlobalID, f.Path, f.Name, f.Flags, f.TrashTime, v.GlobalID AS Current FROM tbl_file f "
                               "LEFT JOIN tbl_version v ON v.ID = f.CurrentVersionID WHERE f.SpaceID = %1")
                    .arg(id()));
            q.execute();
            while (q.next()) {
                const QString gid = q.getString(QStringLiteral("GlobalID"));
                QJsonObject row;
                row[QStringLiteral("path")] = QString(q.getString(QStringLiteral("Path")) + q.getString(QStringLiteral("Name")));
                row[QStringLiteral("flags")] = int(q.getUInt(QStringLiteral("Flags")));
                row[QStringLiteral("current")] = q.getString(QStringLiteral("Current"));
                // Folders have no global ID: a path and the time it went to
                // the trash name them alike on every device.
                const QString folder = QStringLiteral("dir:%1@%2")
                                           .arg(row[QStringLiteral("path")].toString())
                                           .arg(q.getDouble(QStringLiteral("TrashTime")), 0, 'f', 0);
                files[gid.isEmpty() ? folder : gid] = row;
            }
        }
        object[QStringLiteral("files")] = files;
        QJsonObject versions;
        {
            CDBQuery q = CDBQuery::makeUncachedQuery(
                QStringLiteral("SELECT v.GlobalID, f.GlobalID AS File, v.Size, v.Fingerprint, v.Flags, v.ResourceID "
                               "FROM tbl_version v JOIN tbl_file f ON f.ID = v.FileID WHERE v.SpaceID = %1")
                    .arg(id()));
            q.execute();
            while (q.next()) {
                QJsonObject row;
                row[QStringLiteral("file")] = q.getString(QStringLiteral("File"));
                row[QStringLiteral("size")] = double(q.value(2).toLongLong());
                row[QStringLiteral("fingerprint")] =
                    QString::fromLatin1(q.getByteArray(QStringLiteral("Fingerprint")).toHex());
                row[QStringLiteral("flags")] = int(q.getUInt(QStringLiteral("Flags")));
                row[QStringLiteral("resource")] = q.getString(QStringLiteral("ResourceID"));
                versions[q.getString(QStringLiteral("GlobalID"))] = row;
            }
        }
        object[QStringLiteral("versions")] = versions;
        QJsonObject comments;
        {
            CDBQuery q = CDBQuery::makeUncachedQuery(
                QStringLiteral("SELECT c.GlobalID, c.Comment, v.GlobalID FROM tbl_comment c LEFT JOIN tbl_version v "
                               "ON v.ID = c.VersionID WHERE c.SpaceID = %1")
                    .arg(id()));
            q.execute();
            while (q.next())
                comments[QString::fromLatin1(q.value(0).toByteArray())] =
                    QString(q.value(1).toString() + QLatin1Char('@') + QString::fromLatin1(q.value(2).toByteArray()));
        }
        object[QStringLiteral("comments")] = comments;
        object[QStringLiteral("members")] = members();
        {
            CDBQuery q = CDBQuery::makeUncachedQuery(
                QStringLiteral("SELECT LogPosition FROM tbl_space WHERE ID = %1").arg(id()));
            object[QStringLiteral("logPosition")] =
                q.execute() && q.next() ? QString::fromLatin1(q.value(0).toByteArray()) : QString();
        }
        object[QStringLiteral("pending")] = double(pending());
        object[QStringLiteral("phase")] = double(m_Space->getPhase());
        object[QStringLiteral("snapshots")] = snapshots();
        const CSpaceRecord& r = m_Space->record();
        object[QStringLiteral("snapshotFlags")] =
            int(r.SnapshotRequested.load()) + 2 * int(r.SnapshotInProgress.load());
        object[QStringLiteral("hostProtocol")] = r.HostProtocolCapability.load();
        object[QStringLiteral("hostSnapshotThreshold")] = double(m_Space->getHostQuotaInfo().hostSnapshotThreshold);
        return object;
    }

    QString m_Data;
    QString m_Url;
    QByteArray m_Key;
    QString m_Device;
    bool m_DeviceA;
    bool m_CommandProtocol;
    quint32 m_Phase;
    QString m_SpaceRoot;
    QString m_User;
    Joining m_Joining;
    bool m_SnapshotCycle = false;
    QSharedPointer<CSpace> m_Space;
    qint64 m_Skew = 0;
    // Time spent by the stages of the way out in the last upload command.
    qint64 m_ArchiveMs = 0;
    qint64 m_BuildMs = 0;
    qint64 m_SendMs = 0;
    int m_MultiLogRuns = 0;
    QMap<QString, QList<int>> m_SeenPhases;
    std::unique_ptr<COpenFolderList> m_OpenFolder;
};

// Keeps warnings and worse on standard error; the trace would drown them.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::cerr << message.toStdString() << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    // The allocator as the program sets it up.
    CMemoryPolicy::applyAtStart();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuillmereDevice"));
    const QStringList args = QCoreApplication::arguments();
    const auto value = [&](const char* name) { return args.value(args.indexOf(QLatin1String(name)) + 1); };
    for (const char* name : {"--data", "--url", "--key", "--device"}) {
        if (!args.contains(QLatin1String(name))) {
            std::cerr << "usage: qm_e2e_device --data DIR --url URL --key HEX --device A|B|C [--v3] [--phase N] "
                         "[--space-root DIR] [--SETTING=VALUE ...]"
                      << std::endl;
            return 2;
        }
    }
    const QString dataDir = value("--data");
    if (qEnvironmentVariableIsEmpty("QM_E2E_TRACE")) {
        qInstallMessageHandler(&quietMessages);
        // The level of what that handler keeps, so that the debug lines it
        // would drop are not formatted first.
        QmLogLevel::g_Level = QmLogLevel::eWarning;
    }
    // The data folder is the program's data path: the database that a
    // snapshot is sized by, the snapshot and transfer folders lie in it.
    settings()->setSetting(int(ESetting::DataPath), dataDir);
    // The program's own settings, as its command line gives them; before the
    // managers that read them at their start (the archive manager's
    // compression rules) exist.
    for (const QString& argument : args) {
        const int equals = argument.indexOf(QLatin1Char('='));
        if (!argument.startsWith(QLatin1String("--")) || equals < 0)
            continue;
        if (!settings()->initSetting(argument.mid(2, equals - 2), true, argument.mid(equals + 1), false, true,
                                     CSettings::eSourceProgramArgs)) {
            std::cerr << "setting refused: " << argument.toStdString() << std::endl;
            return 2;
        }
    }
    if (!qmDriverStartDatabase(dataDir))
        return 1;
    CStartUp::setApplicationState(CStartUp::eRunning);
    CStartUp::onEnableSpaceTasks();
    taskManager()->createQueues();
    const QString user = args.contains(QStringLiteral("--user")) ? value("--user") : QStringLiteral("alice");
    regServer()->setLogin(kRegistrationID, user, kRegServer, 5);
    // Each device its registered device number, as the Space's device rows
    // have it: a join from B must not read as A installed anew on the same
    // registered device, which would put A out of the Space.
    const int letter = QStringList {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}.indexOf(value("--device"));
    if (letter >= 0)
        regServer()->setDeviceID(quint64(letter + 1));
    CDriverDirectory directory(user);
    IUserDirectoryHook::setHook(&directory);
    history()->initHistory();
    CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOnline);
    // Registered hooks are never destroyed.
    IHostingStatistics::setHook(new CClearStatistics);
    archiveManager()->setPaths(CPath(QDir(dataDir).filePath(QStringLiteral("versionCache"))),
                               CPath(QDir(dataDir).filePath(QStringLiteral("restored"))));
    COfflineArchiveManager::instance()->reloadPath();
    archiveManager()->loadPackageTotals(true);
    CTransferManager::instance()->setRefuseDownloads(false);
    QDir::setCurrent(dataDir);
    {
        const quint32 phase = args.contains(QStringLiteral("--phase")) ? value("--phase").toUInt() : quint32(CSpace::P_ACTIVE);
        const QString spaceRoot = args.contains(QStringLiteral("--space-root")) ? value("--space-root") : QString();
        CSpaceDevice::Joining joining;
        if (args.contains(QStringLiteral("--joins"))) {
            joining.creator = value("--joins");
            joining.rights = value("--rights").toUInt(nullptr, 0);
        }
        CSpaceDevice device(dataDir, value("--url"), QByteArray::fromHex(value("--key").toLatin1()), value("--device"),
                            args.contains(QStringLiteral("--v3")), phase, spaceRoot, user, joining);
        const QString failed = device.open();
        if (!failed.isEmpty()) {
            std::cerr << failed.toStdString() << std::endl;
            return 1;
        }
        qmDriverServe(device);
    }
    CTransferManager::instance()->abortAll();
    IUserDirectoryHook::setHook(nullptr);
    qmDriverStop();
    return 0;
}
