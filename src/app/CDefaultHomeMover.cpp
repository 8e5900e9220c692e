#include "CDefaultHomeMover.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

#include "CGlobal.h"
#include "CSettings.h"
#include "IDefaultHomeHook.h"
#include "IniFile/CIniFile.h"
#include "cryptography/CEncryptedXMLReader.h"
#include "cryptography/CStaticMasterCrypter.h"
#include "fs/CDir.h"

namespace {

QMutex& homeMoverHookMutex()
{
    static QMutex s_Mutex;
    return s_Mutex;
}

std::function<void(int)>& homeMoverHook()
{
    static std::function<void(int)> s_Hook;
    return s_Hook;
}

QStringList homeMoverSplit(const QString& text)
{
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
}

} // namespace

CDefaultHomeMover::CDefaultHomeMover(const CPath& defaultHome, const QString& wantedRegServer)
    : m_DefaultHome(defaultHome)
    , m_WantedRegServer(wantedRegServer)
{
}

QStringList CDefaultHomeMover::movedEntries()
{
    const QString registration = CSettings::registrationFileName();
    const QString database = CSettings::databaseFileName();
    return QStringList {QStringLiteral("media"), QStringLiteral("XRGM.keys"), QStringLiteral("reg-server-list.ini"),
        QStringLiteral("transferIn"), QStringLiteral("transferOut"), QStringLiteral("versionCache"),
        QStringLiteral("sqltemp"), database, database + QStringLiteral("-shm"), database + QStringLiteral("-wal"),
        CSettings::settingsFileName(), registration + QStringLiteral("-tmp"), registration};
}

QString CDefaultHomeMover::journalFileName()
{
    return QStringLiteral("home-move.journal");
}

namespace {
class CDefaultHomeMoverHook final : public IDefaultHomeHook
{
public:
    void moveDefaultHome(const CPath& defaultHome, const QString& wantedRegServer) override
    {
        CDefaultHomeMover(defaultHome, wantedRegServer).run();
    }
};
} // namespace

void CDefaultHomeMover::registerHook()
{
    static CDefaultHomeMoverHook* const s_Hook = new CDefaultHomeMoverHook();
    IDefaultHomeHook::setHook(s_Hook);
}

void CDefaultHomeMover::setStepHook(const std::function<void(int)>& hook)
{
    QMutexLocker locker(&homeMoverHookMutex());
    homeMoverHook() = hook;
}

CPath CDefaultHomeMover::child(const CPath& folder, const QString& name)
{
    CPath path(folder);
    path.append(name);
    return path;
}

bool CDefaultHomeMover::writeJournal(EPhase phase, const CPath& alternative, const CPath& parking,
    const QStringList& parked, const QStringList& incoming) const
{
    const CPath path = child(m_DefaultHome, journalFileName());
    CIniFile journal(QByteArray(), path, false, false);
    // A path the journal cannot hold (a line break, blanks at its end) would
    // be read back as another path, and an interrupted move could not be
    // undone: such a move does not start.
    const bool recorded = journal.setValue(QStringLiteral("phase"), QString::number(static_cast<int>(phase)))
        && journal.setValue(QStringLiteral("alternative"), alternative.toString())
        && journal.setValue(QStringLiteral("parking"), parking.toString())
        && journal.setValue(QStringLiteral("parked"), parked.join(QLatin1Char('|')))
        && journal.setValue(QStringLiteral("incoming"), incoming.join(QLatin1Char('|')));
    if (!recorded) {
        LOG_CRITICAL << "cannot record the paths of the home move in its journal, nothing is moved:" << path.toString();
        return false;
    }
    QSaveFile file(path.toString());
    if (!file.open(QIODevice::WriteOnly) || file.write(journal.getBytes()) < 0 || !file.commit()) {
        LOG_CRITICAL << "cannot write the journal of the home move" << path.toString() << file.errorString();
        return false;
    }
    return true;
}

bool CDefaultHomeMover::removeJournal() const
{
    const QString path = child(m_DefaultHome, journalFileName()).toString();
    if (!QFile::exists(path) || QFile::remove(path))
        return true;
    LOG_CRITICAL << "cannot remove the journal of the home move" << path;
    return false;
}

bool CDefaultHomeMover::move(const CPath& from, const CPath& to)
{
    CDir dir;
    if (!dir.rename(from, to))
        return false;
    ++m_Steps;
    std::function<void(int)> hook;
    {
        QMutexLocker locker(&homeMoverHookMutex());
        hook = homeMoverHook();
    }
    if (hook)
        hook(m_Steps);
    return true;
}

bool CDefaultHomeMover::moveBack(const QStringList& names, const CPath& from, const CPath& to, const char* failureText)
{
    bool ok = true;
    for (const QString& name : names) {
        const CPath source = child(from, name);
        const CPath target = child(to, name);
        // An entry that is not where the move left it, or whose place is
        // taken again, has nothing to go back.
        if (!QFile::exists(source.toString()) || QFile::exists(target.toString()))
            continue;
        CDir dir;
        if (!dir.rename(source, target)) {
            LOG_WARNING << failureText << source.toString();
            ok = false;
        }
    }
    return ok;
}

void CDefaultHomeMover::undo(
    const CPath& alternative, const CPath& parking, const QStringList& parked, const QStringList& incoming)
{
    LOG_INFO << "UNDOING...";
    bool ok = moveBack(incoming, m_DefaultHome, alternative, "Restore failed move back out file");
    if (!parking.isEmpty())
        ok = moveBack(parked, parking, m_DefaultHome, "Restore failed to move back in file") && ok;
    if (ok)
        removeJournal();
}

bool CDefaultHomeMover::recover()
{
    const CPath path = child(m_DefaultHome, journalFileName());
    if (!QFile::exists(path.toString()))
        return true;
    CIniFile journal(true, path, false, false);
    const int phase = journal.value(QStringLiteral("phase")).toInt();
    const CPath alternative(journal.value(QStringLiteral("alternative")));
    const CPath parking(journal.value(QStringLiteral("parking")));
    LOG_WARNING << "an earlier move of the default home was interrupted, undoing it:" << path.toString();
    if ((phase != static_cast<int>(EPhase::eParking) && phase != static_cast<int>(EPhase::eMovingIn))
        || alternative.isEmpty()) {
        LOG_CRITICAL << "the journal of the home move is unreadable, nothing undone" << path.toString();
        return removeJournal();
    }
    const QStringList parked = homeMoverSplit(journal.value(QStringLiteral("parked")));
    const QStringList incoming = phase == static_cast<int>(EPhase::eMovingIn)
        ? homeMoverSplit(journal.value(QStringLiteral("incoming")))
        : QStringList();
    undo(alternative, parking, parked, incoming);
    if (QFile::exists(path.toString())) {
        LOG_CRITICAL << "the interrupted move of the default home could not be fully undone" << path.toString();
        return false;
    }
    return true;
}

void CDefaultHomeMover::run()
{
    if (!recover())
        return;

    const QString reg_server_name = m_WantedRegServer;
    // An installation without a DISTRIBUTOR file names no server: the home
    // stays as it is.
    if (reg_server_name.isEmpty()) {
        LOG_INFO << "No registration server named by the DISTRIBUTOR file: the default home stays";
        return;
    }

    const CPath alternative = child(m_DefaultHome, reg_server_name);
    if (!QFile::exists(alternative.toString()))
        return;
    LOG_INFO << "Found alternative installation:" << alternative.toString();

    const QStringList registrationOrder {
        CSettings::registrationFileName(), CSettings::registrationFileName() + QStringLiteral("-tmp")};
    CPath alternativeRegistration;
    for (const QString& name : registrationOrder) {
        if (QFile::exists(child(alternative, name).toString())) {
            alternativeRegistration = child(alternative, name);
            break;
        }
    }
    if (alternativeRegistration.isEmpty()) {
        LOG_WARNING << "Alternative registration file not found:"
                    << child(alternative, registrationOrder.first()).toString();
        return;
    }
    LOG_INFO << "Found alternative registration file:" << alternativeRegistration.toString();

    CPath defaultRegistration;
    for (const QString& name : registrationOrder) {
        if (QFile::exists(child(m_DefaultHome, name).toString())) {
            defaultRegistration = child(m_DefaultHome, name);
            break;
        }
    }

    const QStringList entries = movedEntries();
    CPath parking;
    QStringList parked;
    if (defaultRegistration.isEmpty()) {
        LOG_WARNING << "Default registration not found:"
                    << child(m_DefaultHome, registrationOrder.first()).toString();
        for (const QString& name : entries) {
            if (QFile::exists(child(m_DefaultHome, name).toString())) {
                LOG_CRITICAL << "Cannot copy installation, file in the way:" << child(m_DefaultHome, name).toString();
                return;
            }
        }
        LOG_INFO << "Default Quillmere home is empty";
    } else {
        LOG_INFO << "Default registration found:" << defaultRegistration.toString();
        CStaticMasterCrypter crypter;
        CEncryptedXMLReader reader(&crypter);
        if (!reader.readEncrypted(defaultRegistration, &crypter))
            return;
        const QString occupant = reader.getValue(QStringLiteral("RegServerName"), QString());
        if (occupant.isEmpty()) {
            LOG_WARNING << "Default registration does not contain Reg Server Name";
            return;
        }
        if (occupant.compare(reg_server_name, Qt::CaseInsensitive) == 0) {
            LOG_WARNING << "Installations use the same Reg Server" << occupant;
            return;
        }
        LOG_INFO << "Copying default registration to:" << occupant;
        parking = child(m_DefaultHome, occupant);
        for (const QString& name : entries) {
            if (QFile::exists(child(m_DefaultHome, name).toString()))
                parked.append(name);
        }
        // The journal comes first: a move it cannot record leaves the home
        // untouched, not even with an empty parking folder.
        if (!writeJournal(EPhase::eParking, alternative, parking, parked, QStringList()))
            return;
        if (!QFile::exists(parking.toString())) {
            CDir dir;
            if (!dir.mkdir(parking)) {
                LOG_WARNING << "Failed to created directory" << parking.toString();
                removeJournal();
                return;
            }
        }
        QStringList moved;
        for (const QString& name : qAsConst(parked)) {
            if (!move(child(m_DefaultHome, name), child(parking, name))) {
                LOG_WARNING << "Failed to move file" << child(m_DefaultHome, name).toString();
                undo(alternative, parking, moved, QStringList());
                return;
            }
            moved.append(name);
        }
    }

    LOG_INFO << "Copying alternative registration to default:" << alternative.toString();
    QStringList incoming;
    for (const QString& name : entries) {
        if (QFile::exists(child(alternative, name).toString()))
            incoming.append(name);
    }
    if (!writeJournal(EPhase::eMovingIn, alternative, parking, parked, incoming)) {
        undo(alternative, parking, parked, QStringList());
        return;
    }
    QStringList movedIn;
    for (const QString& name : qAsConst(incoming)) {
        if (!move(child(alternative, name), child(m_DefaultHome, name))) {
            LOG_WARNING << "Failed to move file" << child(alternative, name).toString();
            undo(alternative, parking, parked, movedIn);
            return;
        }
        movedIn.append(name);
    }
    removeJournal();
    LOG_INFO << "Starting alternative registration in default home";
}
