// One device of a Space for the two-device tests: a process with its own data
// folder and database that takes one command a line on standard input and
// answers one line. Until devices reach each other through a hosting server,
// a file shared by both stands in for the Space's log: "sync" appends this
// device's outgoing events to it and applies every event of it in order, its
// own included, through the membership handlers.
//
//   qm_e2e_member --data DIR --user NAME --log FILE

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <iostream>
#include <string>

#include "QmDriverLoop.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CRegServer.h"
#include "app/CLayerHooks.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CTask.h"
#include "core/CUserDevice.h"
#include "core/CUserManager.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"
#include "events/CEvent.h"

namespace {

// Members are named by user name and this server together, so the login, the invitations and the
// kicks all have to use the same value.
const QString kRegServer = QStringLiteral("reg.example");
constexpr quint32 kRegistrationID = 1;

// Must build the same address as CDriverDirectory does for the login's profile; otherwise an
// invitation by address would not match the member who joins.
QString emailOf(const QString& name)
{
    return name + QStringLiteral("@example.org");
}

// The shared log: one event a line, Base64 of its server form; appended
// under an exclusive lock so that two devices never interleave a line.
class CSharedLog
{
public:
    explicit CSharedLog(const QString& path)
        : m_Path(path)
    { }

    // Encodes all records into one buffer and writes it under a single lock, so the events of one
    // sync stand together in the log. True means that the whole text was written and synced to
    // disk.
    bool append(const QList<QByteArray>& records)
    {
        // O_CREAT lets whichever device syncs first start the log, and O_APPEND puts each write at
        // the current end of the file, even if the other device has added to it since the open.
        const int fd = ::open(QFile::encodeName(m_Path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        // Waits until the other device releases the lock; closing the descriptor gives it up. If
        // locking fails, the loop below is skipped and nothing is written.
        bool ok = ::flock(fd, LOCK_EX) == 0;
        QByteArray text;
        for (const QByteArray& record : records)
            text += record.toBase64() + '\n';
        qint64 written = 0;
        // write may take less than it was offered: with 100 bytes of which 60 are taken, the next
        // round offers the 40 from offset 60. A result of zero or less ends the loop as a failure.
        while (ok && written < text.size()) {
            const ssize_t n = ::write(fd, text.constData() + written, size_t(text.size() - written));
            ok = n > 0;
            written += n > 0 ? n : 0;
        }
        // fsync stands on the left so that it runs after a failed write too. Its result counts
        // because sync deletes the outgoing rows once append has returned true.
        ok = ::fsync(fd) == 0 && ok;
        ::close(fd);
        return ok;
    }

    // The lines from the given index on.
    QList<QByteArray> readFrom(int first) const
    {
        QFile file(m_Path);
        // Before the first append there is no log yet, which reads as no events.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines;
        int index = 0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            // Blank lines are skipped before the index moves, so positions count records and not
            // lines of the file.
            if (line.isEmpty())
                continue;
            // Compares the index before raising it: with first = 2 and four records, the third and
            // the fourth are returned.
            if (index++ >= first)
                lines << QByteArray::fromBase64(line);
        }
        return lines;
    }

private:
    QString m_Path;
};

// Keeps one device's Space and its place in the shared log. "create" or "join" must come first to
// set m_Space. Events waiting in the outgoing table reach the log, and this device's own handlers,
// only through "sync", so a test has to sync both devices before it compares their "state".
class CMemberDriver
{
public:
    CMemberDriver(const QString& user, const QString& logPath)
        : m_User(user)
        , m_Log(logPath)
    { }

    QString run(const QStringList& words)
    {
        const QString command = words.value(0);
        if (command == QLatin1String("create"))
            return createSpace(words.value(1).toLatin1());
        // Base 0 lets the prefix choose the number's base: "0x7FF" is 2047 and "010" is 8. Text
        // that is no number gives 0.
        if (command == QLatin1String("join"))
            return joinSpace(words.value(1).toLatin1(), words.value(2), words.value(3).toUInt(nullptr, 0));
        if (!m_Space)
            return QStringLiteral("error no Space");
        const quint32 id = m_Space->getSpaceID();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString name = words.value(1);
        if (command == QLatin1String("invite"))
            return result(userManager()->inviteUser(
                id, name, kRegServer, emailOf(name), now, true, words.value(2).toUInt(nullptr, 0), 0));
        if (command == QLatin1String("rights")) {
            // setMemberRights takes the local member ID, so the name is looked up first; an
            // unknown name gives null and is answered as refused.
            const CSpaceUser* user = m_Space->getUserByRegName(name);
            return result(user && userManager()->setMemberRights(id, user->getID(), words.value(2).toUInt(nullptr, 0)));
        }
        if (command == QLatin1String("kick"))
            return result(userManager()->kickUser(
                m_Space->getLocalDeviceGlobalID(), id, name, kRegServer, emailOf(name), now, true));
        if (command == QLatin1String("leave"))
            return result(userManager()->leaveSpace(id, false));
        if (command == QLatin1String("forge-kick"))
            return forge(CEventType::ET_KickUser, name, 0);
        if (command == QLatin1String("forge-rights"))
            return forge(CEventType::ET_SetUserData, name, words.value(2).toUInt(nullptr, 0));
        if (command == QLatin1String("sync"))
            return sync();
        if (command == QLatin1String("state"))
            return QStringLiteral("ok ") + QString::fromUtf8(QJsonDocument(state()).toJson(QJsonDocument::Compact));
        return QStringLiteral("error unknown command");
    }

private:
    // Every false looks the same to the test, whether a permission or a failing database caused
    // it.
    static QString result(bool ok) { return ok ? QStringLiteral("ok") : QStringLiteral("error refused"); }

    // Returns an empty string on success and the finished error answer otherwise, so callers test
    // isEmpty() and pass the text on.
    QString addSpace(const QByteArray& globalID, quint32 phase)
    {
        QByteArray url;
        QByteArray key;
        const CUserDataCrypter crypter(m_User);
        if (!crypter.encrypt("https://1@host.example/spaces/" + globalID, url)
            || !crypter.encrypt(QByteArray("0123456789abcdef0123456789abcdef").toBase64(), key))
            return QStringLiteral("error crypter");
        quint32 id = 0;
        bool duplicate = false;
        // main makes the data folder current before it builds the driver, so the Space's folder
        // lies inside it.
        const QString root = QDir(QDir::currentPath()).filePath(QStringLiteral("Space"));
        if (!CDBAPI().insertSpace(&id, &duplicate, kRegistrationID, phase, 0, 0, 0, QStringLiteral("Shared"), url,
                globalID, root, QString(), 3600, key, 10, QByteArray("depot"), 100, QDateTime::currentDateTimeUtc(), 0)
            || duplicate)
            return QStringLiteral("error insert");
        m_Space = spaceManager()->getSpace(id);
        return m_Space ? QString() : QStringLiteral("error load");
    }

    // The creator is this device's own user, who is added first as the creator and then as the
    // local member; a failure of the first call skips the second. 0x7FF sets the eleven lowest
    // rights bits.
    QString createSpace(const QByteArray& globalID)
    {
        const QString failed = addSpace(globalID, CSpace::P_ACTIVE);
        if (!failed.isEmpty())
            return failed;
        const quint32 id = m_Space->getSpaceID();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        return result(userManager()->addCreatorUser(id, now, m_User, kRegServer, nullptr)
            && userManager()->addLocalUser(id, now, 0x7FF, true, nullptr));
    }

    // What a device does with an invitation: the Space in its joining
    // phase, the creator the invitation names and the local member.
    QString joinSpace(const QByteArray& globalID, const QString& creator, quint32 rights)
    {
        // The Space starts in its joining phase here, where createSpace starts it active.
        const QString failed = addSpace(globalID, CSpace::P_JOINING);
        if (!failed.isEmpty())
            return failed;
        const quint32 id = m_Space->getSpaceID();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        return result(userManager()->addCreatorUser(id, now, creator, kRegServer, nullptr)
            && userManager()->addLocalUser(id, now, rights, false, nullptr));
    }

    // An event this device's member may not send, queued past every check.
    QString forge(CEventType::EventType type, const QString& target, quint32 rights)
    {
        // Only the two types that run passes are built: a kick names its target with the e-mail
        // address as well, and everything else is filled in as a change of rights. The rights
        // argument has no effect on a kick.
        CEvent event(type);
        event.header.initialize(int(m_Space->getSpaceID()));
        if (type == CEventType::ET_KickUser) {
            event.kickUser.setUserName(target);
            event.kickUser.setRegServerName(kRegServer);
            event.kickUser.setRegistrationEmail(emailOf(target));
        } else {
            event.setUserData.setUserName(target);
            event.setUserData.setRegServerName(kRegServer);
            event.setUserData.setUserRights(rights);
        }
        // Goes straight to the outgoing queue and not through userManager, as "kick" and "rights"
        // do, so the next sync carries the event to the handlers of both devices.
        return result(spaceManager()->insertEventOut(*m_Space, event, 0, 0, 0, QString(), QString(), true));
    }

    // Works in two halves: queued events are appended to the log and then deleted from the queue,
    // after which the log is applied from m_LogPosition on. This device's own events therefore
    // come back in the same pass, in the log's order.
    QString sync()
    {
        const quint32 id = m_Space->getSpaceID();
        // Outgoing first: the rows go once they are in the log.
        QList<QByteArray> records;
        quint32 lastID = 0;
        {
            // The inner block ends this query before the DELETE on the same table runs.
            CDBQuery rows = CDBAPI().getEventsOut(id, 0);
            while (rows.next()) {
                CEvent event;
                // Returning here leaves both the log and the queue as they were, since nothing is
                // appended until all rows have been read.
                if (!event.deserialize(rows.getByteArray(QStringLiteral("Event"))))
                    return QStringLiteral("error outgoing event");
                records << event.serializeGlobal();
                lastID = rows.getUInt(QStringLiteral("ID"));
            }
        }
        if (!records.isEmpty()) {
            // On failure the rows stay queued, so a later sync offers them again.
            if (!m_Log.append(records))
                return QStringLiteral("error log append");
            // Deletes only up to the last row read: after rows 4, 5 and 7 the limit is 7, and an
            // event queued as 8 stays for the next sync. This relies on getEventsOut giving the
            // rows in ascending ID order.
            CDBQuery drop = CDBQuery::makeUncachedQuery(
                QStringLiteral("DELETE FROM tbl_eventout WHERE SpaceID = %1 AND ID <= %2").arg(id).arg(lastID));
            if (!drop.execute())
                return QStringLiteral("error dequeue");
        }

        int applied = 0;
        // readFrom returns a finished list, so raising m_LogPosition inside the loop does not
        // shift it. From position 3 with five records in the log, records 3 and 4 are applied, the
        // answer is "ok 2" and the position becomes 5.
        for (const QByteArray& record : m_Log.readFrom(m_LogPosition)) {
            CEvent event;
            if (!event.deserialize(record))
                return QStringLiteral("error log record %1").arg(m_LogPosition);
            // The position moves only after a record was applied, so a failing one is tried again
            // by the next sync while those before it are not repeated.
            if (!apply(id, event))
                return QStringLiteral("error apply %1").arg(m_LogPosition);
            ++m_LogPosition;
            ++applied;
        }
        // No event loop runs while qmDriverServe waits for input, so queued signals and posted
        // events are delivered here, before the answer goes out.
        QCoreApplication::processEvents();
        return QStringLiteral("ok %1").arg(applied);
    }

    static bool apply(quint32 id, const CEvent& event)
    {
        switch (event.getEventType()) {
        case CEventType::ET_JoinSpace: return userManager()->handleJoinSpace(id, event);
        case CEventType::ET_LeaveSpace: return userManager()->handleLeaveSpace(id, event);
        case CEventType::ET_KickUser: return userManager()->handleKickUser(id, event);
        case CEventType::ET_InviteUser: return userManager()->handleInviteUser(id, event);
        case CEventType::ET_SetUserData: return userManager()->handleSetUserData(id, event);
        // Events of other types count as applied; a false would stop sync at that record for good.
        default: return true;
        }
    }

    QJsonObject state() const
    {
        QJsonObject object;
        object[QStringLiteral("phase")] = int(m_Space->getPhase());
        object[QStringLiteral("owner")] = int(m_Space->getSpaceOwner());
        QJsonObject members;
        const QMap<quint32, CSpaceUser*> users = m_Space->getUsers();
        for (const CSpaceUser* user : users) {
            QJsonObject entry;
            entry[QStringLiteral("id")] = int(user->getID());
            entry[QStringLiteral("status")] = int(user->getUserStatus());
            entry[QStringLiteral("rights")] = int(user->getUserRights());
            entry[QStringLiteral("local")] = user->getID() == m_Space->getLocalUser();
            QJsonArray devices;
            for (const CUserDevice* device : user->getDevices()) {
                QJsonObject d;
                d[QStringLiteral("id")] = device->getDeviceGlobalID();
                d[QStringLiteral("status")] = int(device->getDeviceStatus());
                devices.append(d);
            }
            entry[QStringLiteral("devices")] = devices;
            // A member without a registered name is listed under the e-mail address, so that the
            // entry does not get an empty key.
            members[user->getUserRegName().isEmpty() ? user->getRegEmail() : user->getUserRegName()] = entry;
        }
        object[QStringLiteral("members")] = members;
        return object;
    }

    QString m_User;
    CSharedLog m_Log;
    QSharedPointer<CSpace> m_Space;
    // Index of the next log record to apply. It lives only in memory, so a restarted process
    // begins at the first record again.
    int m_LogPosition = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuillmereMember"));
    const QStringList args = QCoreApplication::arguments();
    // A missing option gives index -1 + 1 = 0, which is the program's path; the check below
    // rejects that case before any of the three values is used.
    const QString dataDir = args.value(args.indexOf(QStringLiteral("--data")) + 1);
    const QString user = args.value(args.indexOf(QStringLiteral("--user")) + 1);
    const QString logPath = args.value(args.indexOf(QStringLiteral("--log")) + 1);
    if (!args.contains(QStringLiteral("--data")) || !args.contains(QStringLiteral("--user"))
        || !args.contains(QStringLiteral("--log"))) {
        std::cerr << "usage: qm_e2e_member --data DIR --user NAME --log FILE" << std::endl;
        return 2;
    }
    if (!qmDriverStartDatabase(dataDir))
        return 1;
    CDriverDirectory directory(user);
    // The hook keeps a pointer to this local object, so it is reset to null below, before
    // directory goes out of scope.
    IUserDirectoryHook::setHook(&directory);
    regServer()->setLogin(kRegistrationID, user, kRegServer, 5);
    userManager()->loadAddressBook();
    // addSpace takes the Space's folder from the current directory, so this must come before the
    // first command. A relative log path would resolve here as well and differ between devices, so
    // --log should be absolute.
    QDir::setCurrent(dataDir);

    {
        // The block releases the driver's hold on the Space before the hook is cleared and the
        // database shuts down.
        CMemberDriver driver(user, logPath);
        qmDriverServe(driver);
    }
    IUserDirectoryHook::setHook(nullptr);
    qmDriverStop();
    return 0;
}
