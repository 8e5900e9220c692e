/*
 * Keeps a to-do list of key changes and works it off against the registration server's key
 * repository. Changes made here and parcel keys reported by other devices are merged under a lock,
 * stored as an XML document with the registration, and the task is woken. synchronize() then takes
 * its steps in a fixed order: switch the repository on or off, settle the user's key, compare all
 * Spaces, send changes, announce them, fetch what others changed. Requests run with the locks
 * released, so the steps work on copies and afterwards remove the entries they have dealt with.
 */
#include "CRegRepository.h"

#include <QDateTime>
#include <QDomElement>
#include <QSet>
#include <QXmlStreamWriter>

#include "CGlobal.h"
#include "CLocking.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CXMLReader.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegistration.h"
#include "RegServerCom/CTransactionGuard.h"
#include "RegServerCom/ISpaceAdmission.h"
#include "core/CSpace.h"
#include "core/CSpaceInfo.h"
#include "core/CSpaceManager.h"
#include "cryptography/XRGMStore.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/IKeyChangeRecorder.h"

namespace {

// Codes of the parcel and capability requests.
constexpr int kRepositoryMissing = -1014;
// For sendParcels() this is as final as a missing repository; toggleEnabled() instead leaves the
// wish pending and asks again in a later run.
constexpr int kRepositoryDisabled = -1020;
constexpr int kBadPublicKey = -1021;
// Parcel keys of other devices: "type:globalid", nothing longer.
constexpr int kMaxParcelKeyLength = 256;

QString repoBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Empty parts are dropped, so an empty element yields an empty list and not a list with one empty
// key.
QStringList repoSplit(const QString& text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Compares the low 16 bits only, so 0x10000 + P_DELETED counts as deleted too, as do the phases
// numbered above P_DELETED.
bool repoIsDeleted(const CSpace& space)
{
    return (space.getPhase() & 0xFFFFu) >= CSpace::P_DELETED;
}

} // namespace

// Takes the database write lock first and m_Mutex second, and gives them back in reverse. The
// to-do document is written to the database while m_Mutex is held, so a thread that took the mutex
// first and then waited for the database could deadlock with one that came the other way round.
class CRegRepository::CLocker
{
public:
    explicit CLocker(const CRegRepository* repository)
        : m_Mutex(repository->m_Mutex)
    {
        CLocking::lockDatabaseForWrite();
        m_Mutex.lock();
    }
    ~CLocker()
    {
        m_Mutex.unlock();
        CLocking::unlockDatabase();
    }
    CLocker(const CLocker&) = delete;
    CLocker& operator=(const CLocker&) = delete;

private:
    QRecursiveMutex& m_Mutex;
};

CRegRepository::CRegRepository(CRegServer* regServer)
    : m_RegServer(regServer)
{
    KX_ASSERT(m_RegServer);
}

// The result of regServer() is used unchecked, so a registration server has to exist before the
// first change is recorded through the hook.
CRegRepository* CRegRepository::instance()
{
    return regServer()->repository();
}

// ---- The to-do document

QByteArray CRegRepository::toDoDocument() const
{
    // The mutex is recursive, so saveLocked() and getRepoData() can come here with it already
    // held. The announce mark of a change, the time of the last run and the running mark are not
    // written and so do not survive a restart.
    QMutexLocker locker(&m_Mutex);
    QStringList entries;
    // An entry has the form "g1:2:0", for global ID, kind and status; loadToDo() takes it apart
    // the same way and skips an entry without exactly three parts.
    for (const Change& change : m_Changes)
        entries.append(QStringLiteral("%1:%2:%3").arg(change.m_GlobalID).arg(change.m_Kind).arg(change.m_Status));
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Repository"));
    writer.writeTextElement(QStringLiteral("Enabled"), repoBool(m_Enabled));
    writer.writeTextElement(QStringLiteral("ToggleEnabled"), repoBool(m_ToggleEnabled));
    writer.writeTextElement(QStringLiteral("Synchronize"), repoBool(m_Synchronize));
    writer.writeTextElement(QStringLiteral("ParcelsChanged"), entries.join(QLatin1Char(',')));
    writer.writeTextElement(QStringLiteral("NotifyParcels"), m_NotifyParcels.join(QLatin1Char(',')));
    writer.writeTextElement(QStringLiteral("ChangedParcels"), m_ChangedParcels.join(QLatin1Char(',')));
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

bool CRegRepository::loadToDo(const QByteArray& document)
{
    // Through the project's reader: no document type, no entities, bounded.
    CXMLReader reader;
    if (!reader.loadInXMLByByteArray(document) || reader.getDocument().documentElement().tagName()
                                                      != QLatin1String("Repository")) {
        LOG_CRITICAL << "Invalid Reg Server repository data" << QString::fromUtf8(document.left(200));
        return false;
    }
    // Parsed into a local map before the lock is taken, and a document refused above leaves the
    // present state alone. Of two entries with the same global ID the later one wins.
    QMap<QString, Change> changes;
    for (const QString& entry : repoSplit(reader.getString(QStringLiteral("ParcelsChanged")))) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        bool kindOk = false;
        bool statusOk = false;
        Change change;
        change.m_GlobalID = parts.value(0);
        change.m_Kind = parts.value(1).toInt(&kindOk);
        change.m_Status = parts.value(2).toInt(&statusOk);
        if (parts.size() != 3 || change.m_GlobalID.isEmpty() || !kindOk || !statusOk) {
            LOG_WARNING << "Reg Server repository entry skipped" << entry.left(100);
            continue;
        }
        changes.insert(change.m_GlobalID, change);
    }
    CLocker lock(this);
    m_ToggleEnabled = reader.getString(QStringLiteral("ToggleEnabled")) == QLatin1String("true");
    // Any text but "false" counts as enabled, whereas the other two flags need an exact "true".
    m_Enabled = reader.getString(QStringLiteral("Enabled")) != QLatin1String("false");
    m_Synchronize = reader.getString(QStringLiteral("Synchronize")) == QLatin1String("true");
    m_Changes = changes;
    m_NotifyParcels = repoSplit(reader.getString(QStringLiteral("NotifyParcels")));
    m_ChangedParcels = repoSplit(reader.getString(QStringLiteral("ChangedParcels")));
    return true;
}

// Supplies the document for a registration that has no row yet. The flag set here makes the first
// run compare all Spaces, whatever was recorded before.
QByteArray CRegRepository::getRepoData()
{
    CLocker lock(this);
    m_Synchronize = true;
    return toDoDocument();
}

bool CRegRepository::saveToDo()
{
    CLocker lock(this);
    return saveLocked();
}

// The caller holds CLocker, so the database is locked and the document matches the state just
// changed. With registration ID 0 success is reported although nothing was written.
bool CRegRepository::saveLocked()
{
    const quint32 registrationID = m_RegServer->registrationID();
    // Without a row yet the document goes in with the row (getRepoData).
    if (registrationID == 0)
        return true;
    if (!CDBAPI().setRegistrationRepoData(registrationID, toDoDocument())) {
        LOG_CRITICAL << "Unable to store Reg Server repository data";
        return false;
    }
    return true;
}

// ---- Recording work

void CRegRepository::addChange(const QString& globalID, int kind, int status, bool announce)
{
    if (globalID.isEmpty())
        return;
    {
        CLocker lock(this);
        // A full synchronisation that has not begun sends every Space anyway.
        if (m_Synchronize && !m_SyncRunning)
            return;
        // Merges with the change already waiting under this global ID, so there is one entry per
        // ID. An insert followed by a status update stays an insert with the new status; a content
        // update followed by a delete becomes a delete; a delete followed by an insert becomes an
        // insert.
        auto it = m_Changes.find(globalID);
        if (it == m_Changes.end()) {
            m_Changes.insert(globalID, Change{globalID, kind, status, announce});
        } else {
            Change& stored = *it;
            // Status 0 leaves the stored status in place. The announce mark below works in a
            // similar way: once set, a later quiet change does not take it back.
            if (status != 0)
                stored.m_Status = status;
            if (!stored.m_Announce)
                stored.m_Announce = announce;
            switch (stored.m_Kind) {
            case eInsert:
                // The Space never reached the server: nothing to tell it.
                if (kind == eDelete)
                    m_Changes.erase(it);
                break;
            case eUpdateStatus: stored.m_Kind = kind; break;
            case eDelete:
                // An update that follows a delete is dropped here; only an insert turns the entry
                // round.
                if (kind == eInsert)
                    stored.m_Kind = eInsert;
                break;
            case eUpdateContent:
                // The new status was taken over above, so a status update leaves the content
                // update as it is; a change of kind would lose the content.
                if (kind != eUpdateStatus)
                    stored.m_Kind = kind;
                break;
            default: stored.m_Kind = kind; break;
            }
        }
        saveLocked();
    }
    wakeTask();
}

// Only records a wish; toggleEnabled() carries it to the server. Asking for the state already in
// force withdraws a pending wish: with m_Enabled true, a call with false sets the flag and a
// following call with true clears it.
void CRegRepository::setEnabled(bool enabled)
{
    {
        CLocker lock(this);
        m_ToggleEnabled = enabled != m_Enabled;
        saveLocked();
    }
    wakeTask();
}

void CRegRepository::addParcelList(const QString& parcelList)
{
    {
        CLocker lock(this);
        // As in addChange(), a full comparison that has not begun makes the single keys needless;
        // once it is running, new ones have to be kept.
        if (m_Synchronize && !m_SyncRunning)
            return;
        // From "a:1,b" the key a:1 is kept and b refused. Splitting at commas also means that no
        // key stored here contains one, which would break the joined list in the document.
        for (const QString& key : repoSplit(parcelList)) {
            // From another device through the server: only plain parcel keys.
            if (key.size() > kMaxParcelKeyLength || !key.contains(QLatin1Char(':'))) {
                LOG_WARNING << "Parcel key refused" << key.left(64);
                continue;
            }
            if (!m_ChangedParcels.contains(key))
                m_ChangedParcels.append(key);
        }
        saveLocked();
    }
    wakeTask();
}

// Changes the flag in memory alone: it is stored with the next save of the document, and the task
// is not woken.
void CRegRepository::setSynchronize(bool synchronize)
{
    CLocker lock(this);
    m_Synchronize = synchronize;
}

void CRegRepository::wakeTask()
{
    m_RegServer->task(CRegServer::eRegRepoTask).scheduleAsap(0);
}

// Call with CLocker held, as saveLocked() needs it. Pending work is dropped because the full
// comparison requested here takes its place once the repository can be used again.
void CRegRepository::reset()
{
    m_Enabled = false;
    m_Synchronize = true;
    m_NotifyParcels.clear();
    m_ChangedParcels.clear();
    m_Changes.clear();
    saveLocked();
}

// ---- State

bool CRegRepository::isEnabled() const
{
    // The getters take m_Mutex alone and hand out copies, so they do not ask for the database lock
    // and their results can be used after the mutex is released.
    QMutexLocker locker(&m_Mutex);
    return m_Enabled;
}

bool CRegRepository::isToggleEnabled() const
{
    QMutexLocker locker(&m_Mutex);
    return m_ToggleEnabled;
}

bool CRegRepository::isSynchronize() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Synchronize;
}

QList<CRegRepository::Change> CRegRepository::changes() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Changes.values();
}

QStringList CRegRepository::notifyParcels() const
{
    QMutexLocker locker(&m_Mutex);
    return m_NotifyParcels;
}

QStringList CRegRepository::changedParcels() const
{
    QMutexLocker locker(&m_Mutex);
    return m_ChangedParcels;
}

qint64 CRegRepository::lastRun() const
{
    QMutexLocker locker(&m_Mutex);
    return m_LastRun;
}

void CRegRepository::setLastRun(qint64 msSinceEpoch)
{
    QMutexLocker locker(&m_Mutex);
    m_LastRun = msSinceEpoch;
}

// Empties the list in memory; the stored document keeps the old entries until the next save.
void CRegRepository::clearChanges()
{
    QMutexLocker locker(&m_Mutex);
    m_Changes.clear();
}

// Goes back to the starting state in memory only. Unlike reset() it leaves the repository enabled,
// asks for no full comparison and does not touch the stored document.
void CRegRepository::forget()
{
    QMutexLocker locker(&m_Mutex);
    m_LastRun = 0;
    m_Enabled = true;
    m_ToggleEnabled = false;
    m_Synchronize = false;
    m_NotifyParcels.clear();
    m_ChangedParcels.clear();
    m_Changes.clear();
}

// ---- Requests

bool CRegRepository::buildParcelList(const QList<CParcel>& parcels, const QString& keyOwner, QByteArray* out) const
{
    // Cleared first, so a failure further down hands out an empty list and not an old one.
    out->clear();
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartElement(QStringLiteral("list"));
    for (const CParcel& parcel : parcels) {
        // One parcel that cannot be protected keeps the whole list back.
        if (!parcel.toXML(writer, keyOwner, *m_RegServer))
            return false;
        // Checked after each parcel to stop early, and once more after the end tag, which can
        // itself push the size over the limit.
        if (bytes.size() > kMaxParcelListSize)
            break;
    }
    writer.writeEndElement();
    if (bytes.size() > kMaxParcelListSize) {
        LOG_CRITICAL << "Parcel list refused, larger than" << kMaxParcelListSize << "bytes";
        return false;
    }
    *out = bytes;
    return true;
}

// Sends the list and replaces it with the reply. After a failed get the list is empty; after a
// failed set it still holds the request. failed is raised only for a missing or disabled
// repository and is never lowered here, so callers start it at false.
bool CRegRepository::sendParcels(bool get, QList<CParcel>& parcels, const QString& keyOwner, bool* failed,
                                 bool strict)
{
    QByteArray fragment;
    if (!buildParcelList(parcels, keyOwner, &fragment)) {
        if (get)
            parcels.clear();
        return false;
    }
    // The second round is for strict requests whose reply held an unreadable parcel: the whole
    // list is asked for again, and what is still unreadable then is left out. A set is not sent
    // twice for that reason.
    for (int attempt = 0; attempt < 2; ++attempt) {
        CRegistration registration;
        registration.setRegServerOfLogin(m_RegServer);
        CXMLReader reader;
        const int code = get ? registration.getParcels(fragment, &reader) : registration.setParcels(fragment, &reader);
        if (code != 0) {
            if (get)
                parcels.clear();
            if (code == kRepositoryMissing || code == kRepositoryDisabled) {
                if (failed)
                    *failed = true;
            } else if (code == kBadPublicKey) {
                LOG_CRITICAL << (get ? "getParcels(), bad public key" : "setParcels(), bad public key")
                             << m_RegServer->data()->m_UserPublicKeyID << m_RegServer->getUserKeyGlobalID()
                             << CParcel::getRepositoryID(*m_RegServer) << keyOwner;
                // The next run creates the repository again.
                CTransactionGuard guard(m_RegServer);
                if (guard.begin()) {
                    // synchronize() calls createRepository() when it finds this ID at 0.
                    m_RegServer->setUserPublicKeyID(0);
                    if (m_RegServer->saveRegistrationData(false)) {
                        guard.savedWith([this] { return m_RegServer->saveRegistrationData(false); });
                        guard.commit();
                    }
                }
            } else {
                LOG_CRITICAL << (get ? "Unable to get parcels from Reg Server" : "Unable to set parcels on Reg Server")
                             << code;
            }
            return false;
        }
        QList<CParcel> reply;
        bool unreadable = false;
        const QDomElement list = reader.getNode(QStringLiteral("list")).toElement();
        for (QDomElement element = list.firstChildElement(QStringLiteral("parcel")); !element.isNull();
             element = element.nextSiblingElement(QStringLiteral("parcel"))) {
            CParcel parcel;
            if (parcel.fromXML(element, keyOwner, *m_RegServer)) {
                reply.append(parcel);
                continue;
            }
            unreadable = true;
            if (strict && attempt == 0)
                break;
        }
        if (unreadable && strict && attempt == 0) {
            LOG_WARNING << "Unreadable parcel in reply, asking once more";
            continue;
        }
        parcels = reply;
        return true;
    }
    return false;
}

bool CRegRepository::getParcels(QList<CParcel>& parcels, const QString& keyOwner, bool* failed)
{
    return sendParcels(true, parcels, keyOwner, failed, true);
}

bool CRegRepository::setParcels(QList<CParcel>& parcels, const QString& keyOwner, bool* failed)
{
    return sendParcels(false, parcels, keyOwner, failed, false);
}

// These parcels are asked for under the repository ID and not under the user's key ID, so
// createRepository() can make this request before a user key is known.
bool CRegRepository::getRepositoryParcels(QList<CParcel>& parcels, bool* failed)
{
    CParcel request;
    request.initRepositoryRequest(*m_RegServer);
    parcels = {request};
    return getParcels(parcels, CParcel::getRepositoryID(*m_RegServer), failed);
}

bool CRegRepository::getSpaceKeyParcels(const QList<int>& statuses, QList<CParcel>& parcels, bool* failed)
{
    CParcel request;
    request.initSpaceKeyRequest(statuses, *m_RegServer);
    parcels = {request};
    return getParcels(parcels, m_RegServer->getUserKeyGlobalID(), failed);
}

// The owner and key ID are passed in because createRepository() reads with the old key while it is
// moving to a new one.
bool CRegRepository::getAllParcels(const QString& keyOwner, quint64 publicKeyID, QList<CParcel>& parcels,
                                   bool* failed)
{
    CParcel request;
    request.setPublicKeyID(publicKeyID);
    parcels = {request};
    return getParcels(parcels, keyOwner, failed);
}

void CRegRepository::addNotifyParcels(const QList<CParcel>& reply, const QList<Change>& sentChanges)
{
    // CLocker must be held. A parcel the server did not mark as found is new there and is
    // announced, unless the change it was sent for is a quiet one. With an empty sentChanges
    // nothing is held back.
    for (const CParcel& parcel : reply) {
        if (parcel.isFound())
            continue;
        bool quiet = false;
        for (const Change& change : sentChanges) {
            if (change.m_GlobalID == parcel.getGlobalID() && !change.m_Announce)
                quiet = true;
        }
        const QString key = parcel.parcelKey();
        if (!quiet && !m_NotifyParcels.contains(key))
            m_NotifyParcels.append(key);
    }
}

void CRegRepository::recordAnnouncements(const QStringList& keys)
{
    // Stored before the request: the server may store the new parcels and the
    // process die before it hears so. The request sent again then finds them
    // ("found") and would announce nothing, so the other devices never learnt
    // of them.
    if (keys.isEmpty())
        return;
    // Keys already listed are passed over here and in addNotifyParcels(), so a request that is
    // sent again, or its reply, adds no second entry.
    CLocker lock(this);
    for (const QString& key : keys) {
        if (!m_NotifyParcels.contains(key))
            m_NotifyParcels.append(key);
    }
    saveLocked();
}

// ---- Importing Spaces

void CRegRepository::handleParcels(const QList<CParcel>& parcels)
{
    // The result of importSpace() is not looked at: a Space that cannot be imported does not hold
    // up the ones after it.
    for (const CParcel& parcel : parcels) {
        if (parcel.isFound() && parcel.getType() == QLatin1String(CParcel::kSpaceKey))
            importSpace(parcel);
    }
}

// True means that the Space has been created or was known already, false that the content was
// refused or the creation failed. Space manager and database are asked before anything is created,
// so receiving the same parcel again does no harm.
bool CRegRepository::importSpace(const CParcel& parcel)
{
    // Another device wrote the content: the project's reader, no entities.
    CXMLReader reader;
    if (!reader.loadInXMLByByteArray(parcel.getContent())) {
        LOG_CRITICAL << "Unable to parse parcel contents" << parcel.getGlobalID() << parcel.getStatus()
                     << parcel.getAction();
        return false;
    }
    const QDomElement element = reader.getNode(QStringLiteral("Space")).toElement();
    if (element.isNull()) {
        LOG_CRITICAL << "Parcel XML does not contain Space element" << parcel.getGlobalID() << parcel.getStatus()
                     << parcel.getAction();
        return false;
    }
    CSpaceInfo info;
    info.readFromXml(element);
    // Names are someone else's: folder-safe as for invitations. The Space
    // goes into the Spaces folder, wherever the other device kept it.
    info.SpaceName = CInvitation::sanitizeSpaceName(info.SpaceName);
    info.OriginalName = CInvitation::sanitizeSpaceName(info.OriginalName);
    info.SpacePath = CPath();
    QString error;
    // Checked after the names and the path were replaced, so the check sees the values that
    // createArchiveSpace() gets.
    if (!info.checkReceived(&error)) {
        LOG_CRITICAL << "Failed to import Space:" << info.SpaceName << error;
        return false;
    }
    if (QSharedPointer<CSpace> local = spaceManager()->getSpaceByGlobalID(info.GlobalSpaceID)) {
        // A run killed between the import and the invitation's removal finds
        // the archived Space here already: its invitation goes now.
        if ((local->getPhase() & 0xFFFFu) == CSpace::P_ARCHIVED)
            removeInvitationTo(info.GlobalSpaceID);
        return true;
    }
    // Catches a Space the database lists for this registration although the space manager returned
    // none, so that it is not created a second time.
    CDBQuery known = CDBAPI().getSpaceIDsOfRegistration(m_RegServer->registrationID());
    while (known.next()) {
        if (known.getByteArray(QStringLiteral("GlobalID")) == info.GlobalSpaceID)
            return true;
    }
    if (!ISpaceAdmission::hook()->createArchiveSpace(info, &error)) {
        LOG_CRITICAL << "Failed to import Space:" << info.SpaceName << error;
        return false;
    }
    // Comes after the import: when that fails, the invitation is still there.
    removeInvitationTo(info.GlobalSpaceID);
    return true;
}

void CRegRepository::removeInvitationTo(const QByteArray& globalSpaceID)
{
    QSharedPointer<CInvitation> invitation;
    if (m_RegServer->findInvitationByGlobalSpaceID(globalSpaceID, invitation) && invitation)
        m_RegServer->removeInvitation(invitation->m_ID, true);
}

// ---- One run

bool CRegRepository::synchronize(bool* worked)
{
    // The result steers CRegRepoTask: false brings the next run after two minutes, true with work
    // done after ten seconds, true without work after ten minutes.
    bool workedHere = false;
    bool& didWork = worked ? *worked : workedHere;
    didWork = false;
    // With the setting off, one last round switches the repository off: setEnabled(false) leaves a
    // toggle, toggleEnabled() sends "unset" and, when that succeeds, returns eStopFailed, and the
    // reset below ends in true. From then on isEnabled() is false and the run stops here.
    if (!settings()->getBool(static_cast<int>(ESetting::EnableKeyRepository))) {
        if (!isEnabled())
            return true;
        setEnabled(false);
    }
    EStep step = toggleEnabled(&didWork);
    bool wasEnabled = true;
    if (step == eGoOn) {
        CLocker lock(this);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // While disabled, a run goes through only once per kDisabledIntervalMs. It tries the
        // normal steps, and if they all succeed the repository is marked as enabled at the end.
        if (!m_Enabled && now - m_LastRun < kDisabledIntervalMs)
            return true;
        m_LastRun = now;
        wasEnabled = m_Enabled;
    }
    if (step == eGoOn && (m_RegServer->data()->m_UserPublicKeyID == 0 || m_RegServer->data()->m_SecretChanged)) {
        didWork = true;
        step = createRepository();
    }
    if (step == eGoOn)
        step = synchronizeAll(&didWork);
    if (step == eGoOn)
        step = sendChanges(&didWork);
    // Has to follow the sending steps: keys are noted before their parcels go out, and a failed
    // send ends the run before other devices are told of parcels the server may not hold.
    if (step == eGoOn)
        step = notifyOtherDevices(&didWork);
    if (step == eGoOn)
        step = fetchChangedParcels(&didWork);
    // eStopFailed means that there is no repository to work with, so the state is reset and the
    // run counts as done. eStop keeps the remaining work and reports a failure, which brings an
    // earlier retry.
    if (step == eStopFailed) {
        CLocker lock(this);
        reset();
        return true;
    }
    if (step == eStop)
        return false;
    if (!wasEnabled) {
        CLocker lock(this);
        m_Enabled = true;
        saveLocked();
    }
    return true;
}

CRegRepository::EStep CRegRepository::toggleEnabled(bool* worked)
{
    // The present state is read under the lock, the opposite is requested without it, and the
    // flags change only after the answer. A successful switch-off returns eStopFailed, so
    // synchronize() clears the state and takes no further step.
    bool enabled = true;
    {
        CLocker lock(this);
        if (!m_ToggleEnabled)
            return eGoOn;
        enabled = m_Enabled;
    }
    *worked = true;
    CRegistration registration;
    registration.setRegServerOfLogin(m_RegServer);
    quint64 capability = 0;
    quint64 serverCapability = 0;
    const int code = registration.queryCapability(enabled ? QStringLiteral("unset") : QStringLiteral("set"), 1,
                                                  &capability, &serverCapability);
    CLocker lock(this);
    if (code == 0) {
        m_ToggleEnabled = false;
        m_Enabled = !enabled;
        saveLocked();
        return m_Enabled ? eGoOn : eStopFailed;
    }
    if (code == kRepositoryMissing) {
        m_ToggleEnabled = false;
        m_Enabled = false;
        saveLocked();
        return eStopFailed;
    }
    // m_ToggleEnabled stays set here, so the next run repeats the request.
    if (code == kRepositoryDisabled) {
        if (!enabled)
            LOG_WARNING << "Try to enable key repository, but is disabled on server";
        return eStop;
    }
    LOG_CRITICAL << "Unable to enable/disable Registration key repository" << code;
    return eStop;
}

// Settles which user key the repository and this login share, in one of three ways: take over the
// key stored there, store the login's own key again, or register a key for the first time.
// setUserKey() comes last, so a step that fails before it enters no new key in the login.
CRegRepository::EStep CRegRepository::createRepository()
{
    CRegServer& login = *m_RegServer;
    const QString repositoryID = CParcel::getRepositoryID(login);
    if (repositoryID.isEmpty())
        return eStopFailed;
    bool failed = false;
    QList<CParcel> parcels;
    if (!getRepositoryParcels(parcels, &failed))
        return stepOf(false, failed);

    const quint64 ownPublicKeyID = login.data()->m_UserPublicKeyID;
    const QString userKeyGlobalID = login.getUserKeyGlobalID();
    // Points into parcels, so that list must stay unchanged until the last use of stored.
    const CParcel* stored = nullptr;
    for (const CParcel& parcel : qAsConst(parcels)) {
        if (parcel.getType().compare(QLatin1String(CParcel::kUserPrivateKey), Qt::CaseInsensitive) == 0) {
            stored = &parcel;
            break;
        }
    }
    QString keyOwner;
    quint64 publicKeyID = 0;
    if (stored) {
        // The user's key from another device (or an earlier run): install it.
        XRGMStore store;
        CSVarchar name;
        const QByteArray block = stored->getContent();
        // A failed install stops the run only if no name came back, since the name is what the key
        // owner is cut from.
        if (!store.installPrivateKey(block.constData(), name) && name.length() == 0) {
            LOG_CRITICAL << "ERROR"
                         << QStringLiteral("%1:%2").arg(store.error().code()).arg(
                                QString::fromUtf8(store.error().message()));
            return eStop;
        }
        // The part before the first "::" is the owner: "k1::a::b" gives "k1".
        keyOwner = QString::fromUtf8(name.chars(), int(name.length())).section(QStringLiteral("::"), 0, 0);
        publicKeyID = stored->getPublicKeyID();
        if (ownPublicKeyID != 0 && publicKeyID != 0 && ownPublicKeyID != publicKeyID && !userKeyGlobalID.isEmpty()) {
            // Move to the new key: read with the old key pair, write for the new.
            QList<CParcel> old;
            if (!getAllParcels(userKeyGlobalID, ownPublicKeyID, old, &failed))
                return stepOf(false, failed);
            QList<CParcel> moved;
            // A copy of each parcel is turned into a new one for the other key: marked as insert,
            // without an ID, not found. The old private key is left out because the new one is
            // already stored.
            for (CParcel parcel : qAsConst(old)) {
                if (parcel.getType() == QLatin1String(CParcel::kUserPrivateKey))
                    continue;
                parcel.setAction(QStringLiteral("insert"));
                parcel.setID(0);
                parcel.setFound(false);
                parcel.setPublicKeyID(publicKeyID);
                moved.append(parcel);
            }
            if (!moved.isEmpty()) {
                if (!setParcels(moved, keyOwner, &failed))
                    return stepOf(false, failed);
                CLocker lock(this);
                // setParcels() has replaced moved with the server's reply, so its found marks tell
                // which parcels are new there.
                addNotifyParcels(moved, {});
                saveLocked();
            }
        }
    } else if (ownPublicKeyID != 0 && !userKeyGlobalID.isEmpty()) {
        // The repository lost the user's key (or the secret changed): store it again.
        CParcel parcel;
        if (!parcel.initWithPrivateKey(userKeyGlobalID, ownPublicKeyID, login))
            return eStop;
        QList<CParcel> list{parcel};
        if (!setParcels(list, userKeyGlobalID, &failed))
            return stepOf(false, failed);
        keyOwner = userKeyGlobalID;
        publicKeyID = ownPublicKeyID;
    } else {
        // Neither side has a complete key. Both parcels go out under the repository ID, and the
        // key owner and public key ID are then read from the private-key parcel of the reply,
        // which has replaced list.
        CParcel publicParcel;
        CParcel privateParcel;
        if (!publicParcel.initWithPublicKey(login) || !privateParcel.initWithPrivateKey(repositoryID, 0, login))
            return eStop;
        QList<CParcel> list{publicParcel, privateParcel};
        if (!setParcels(list, repositoryID, &failed))
            return stepOf(false, failed);
        bool found = false;
        for (const CParcel& parcel : qAsConst(list)) {
            if (parcel.getType() == QLatin1String(CParcel::kUserPrivateKey)) {
                keyOwner = parcel.getGlobalID();
                publicKeyID = parcel.getPublicKeyID();
                found = true;
                break;
            }
        }
        if (!found) {
            LOG_CRITICAL << "Failed to create parcels";
            return eStop;
        }
    }
    return login.setUserKey(keyOwner, publicKeyID) ? eGoOn : eStop;
}

CRegRepository::EStep CRegRepository::synchronizeAll(bool* worked)
{
    if (!isSynchronize())
        return eGoOn;
    // The run reads the server's parcels and the Spaces once, with the locks
    // released around its requests: a Space made or a parcel list received
    // meanwhile is recorded as a change, so it is not lost.
    setSyncRunning(true);
    // On success m_Synchronize is cleared first and the running mark second. The other way round,
    // addChange() would see a comparison still waiting and drop a change made in between. After a
    // failure m_Synchronize is still set, and the next run covers all Spaces again.
    const EStep step = synchronizeAllRun(worked);
    setSyncRunning(false);
    return step;
}

void CRegRepository::setSyncRunning(bool running)
{
    QMutexLocker locker(&m_Mutex);
    m_SyncRunning = running;
}

CRegRepository::EStep CRegRepository::synchronizeAllRun(bool* worked)
{
    *worked = true;
    bool failed = false;
    QList<CParcel> fetched;
    if (!getSpaceKeyParcels({1, 2}, fetched, &failed))
        return stepOf(false, failed);
    handleParcels(fetched);
    // Taken from the server's reply, so the Spaces just imported from it are not sent back as
    // missing.
    QSet<QString> known;
    for (const CParcel& parcel : qAsConst(fetched))
        known.insert(parcel.getGlobalID());
    QList<CParcel> missing;
    CSpaceIterator spaces = spaceManager()->getSpaceIterator();
    QSharedPointer<CSpace> space;
    while (spaces.next(space)) {
        if (repoIsDeleted(*space) || known.contains(QString::fromLatin1(space->getGlobalID())))
            continue;
        CParcel parcel;
        parcel.initSpaceKey(QStringLiteral("insert"), *space, *m_RegServer);
        missing.append(parcel);
    }
    QStringList announce;
    for (const CParcel& parcel : qAsConst(missing))
        announce.append(parcel.parcelKey());
    recordAnnouncements(announce);
    if (!missing.isEmpty() && !setParcels(missing, m_RegServer->getUserKeyGlobalID(), &failed))
        return stepOf(false, failed);
    // Reached only when the requests succeeded; otherwise the flag stays set and the comparison is
    // repeated. missing now holds the reply, from which the new parcels are picked.
    CLocker lock(this);
    m_Synchronize = false;
    addNotifyParcels(missing, {});
    saveLocked();
    return eGoOn;
}

CRegRepository::EStep CRegRepository::sendChanges(bool* worked)
{
    QList<Change> sent;
    {
        CLocker lock(this);
        // The entries stay in m_Changes during the request, so a failed or interrupted run finds
        // them again.
        sent = m_Changes.values();
    }
    if (sent.isEmpty())
        return eGoOn;
    *worked = true;
    QList<CParcel> parcels;
    QStringList announce;
    for (const Change& change : qAsConst(sent)) {
        CParcel parcel;
        // A change that yields no parcel remains in sent and is removed below with the others, so
        // it does not come up again in each run.
        if (!parcel.initFromChange(change, *m_RegServer))
            continue;
        parcels.append(parcel);
        if (change.m_Kind == eInsert && change.m_Announce)
            announce.append(QLatin1String(CParcel::kSpaceKey) + QLatin1Char(':') + change.m_GlobalID);
    }
    recordAnnouncements(announce);
    bool failed = false;
    if (!parcels.isEmpty() && !setParcels(parcels, m_RegServer->getUserKeyGlobalID(), &failed))
        return stepOf(false, failed);
    CLocker lock(this);
    for (const Change& change : qAsConst(sent)) {
        // A change recorded meanwhile stays for the next run.
        auto it = m_Changes.find(change.m_GlobalID);
        // If status 1 was sent and status 2 recorded during the request, the entries differ and
        // the one with status 2 remains.
        if (it != m_Changes.end() && it->m_Kind == change.m_Kind && it->m_Status == change.m_Status)
            m_Changes.erase(it);
    }
    addNotifyParcels(parcels, sent);
    saveLocked();
    return eGoOn;
}

CRegRepository::EStep CRegRepository::notifyOtherDevices(bool* worked)
{
    const QStringList announced = notifyParcels();
    if (announced.isEmpty())
        return eGoOn;
    *worked = true;
    // The request uses a copy of the list without the lock. A failure keeps the keys, so the next
    // run that gets this far announces them again.
    if (m_RegServer->notifyParcelChanged(announced.join(QLatin1Char(','))) != 0)
        return eStop;
    CLocker lock(this);
    // Removes just the keys announced above; those added during the request wait for the next run.
    for (const QString& key : announced)
        m_NotifyParcels.removeAll(key);
    saveLocked();
    return eGoOn;
}

CRegRepository::EStep CRegRepository::fetchChangedParcels(bool* worked)
{
    const QStringList keys = changedParcels();
    if (keys.isEmpty())
        return eGoOn;
    *worked = true;
    QList<CParcel> requests;
    for (const QString& key : keys) {
        CParcel request;
        request.initFromKey(key, *m_RegServer);
        // A Space that is here already needs no request, but its key still leaves the list below.
        if (request.getType() == QLatin1String(CParcel::kSpaceKey)
            && spaceManager()->getSpaceIDByGlobalID(request.getGlobalID().toLatin1()) != 0)
            continue;
        requests.append(request);
    }
    if (!requests.isEmpty()) {
        bool failed = false;
        if (!getParcels(requests, m_RegServer->getUserKeyGlobalID(), &failed))
            return stepOf(false, failed);
        handleParcels(requests);
    }
    CLocker lock(this);
    // Done only after the request succeeded, and key by key instead of clearing the list, since
    // addParcelList() may have added others meanwhile.
    for (const QString& key : keys)
        m_ChangedParcels.removeAll(key);
    saveLocked();
    return eGoOn;
}

namespace {
// Passes changes reported through the IKeyChangeRecorder interface on to the repository. It looks
// the repository up at each call and so keeps no pointer that could go stale.
class CRegRepositoryHook final : public IKeyChangeRecorder
{
public:
    void addChange(const QString& name, int kind, int detail, bool flag) override
    {
        CRegRepository::instance()->addChange(name, kind, detail, flag);
    }
};
} // namespace

void CRegRepository::registerHook()
{
    // Created on the first call and never deleted, so the pointer handed to the recorder stays
    // valid until the process ends; a further call sets the same object again.
    static CRegRepositoryHook* const s_Hook = new CRegRepositoryHook();
    IKeyChangeRecorder::setHook(s_Hook);
}
