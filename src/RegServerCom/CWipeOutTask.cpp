#include "RegServerCom/CWipeOutTask.h"

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegistrationData.h"
#include "RegServerCom/CWipeOutFSHelper.h"
#include "RegServerCom/CWipeOutSpaceTask.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CTaskActivity.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "fs/CDir.h"
#include "sync/CArchiveManager.h"

namespace {

bool removeFolder(const CPath& folder)
{
    if (folder.isEmpty())
        return true;
    CDir().rmdir(folder, true);
    return !CDir().exists(folder);
}

} // namespace

CWipeOutTask::CWipeOutTask(CRegServer* regServer)
    : CTask(kTypeCode, QStringLiteral("CWipeOutTask"), QString())
    , m_RegServer(regServer)
{
    const bool connect_result = connect(this, &CWipeOutTask::doDeviceWipeOutFinished, CSwitchBoard::instance(),
                                        &CSwitchBoard::doDeviceWipeOutFinished, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

void CWipeOutTask::addRegistration(quint32 registrationID)
{
    if (registrationID == 0)
        return;
    QMutexLocker locker(&m_Mutex);
    if (!m_Registrations.contains(registrationID))
        m_Registrations.append(registrationID);
}

void CWipeOutTask::dropRegistration(quint32 registrationID)
{
    QMutexLocker locker(&m_Mutex);
    m_Registrations.removeAll(registrationID);
}

QList<quint32> CWipeOutTask::registrations() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Registrations;
}

bool CWipeOutTask::isCurrentLogin(quint32 registrationID) const
{
    return m_RegServer && m_RegServer->registrationID() == registrationID;
}

void CWipeOutTask::performTask()
{
    const QList<quint32> list = registrations();
    if (list.isEmpty() || !checkRunnable(false, false, false))
        return;
    bool allDone = true;
    for (quint32 id : list) {
        if (!checkRunnable(false, false, false))
            return;
        if (!wipeOutRegistration(id))
            allDone = false;
    }
    if (allDone && registrations().isEmpty()) {
        if (!removeLeftovers() && checkRunnable(false, false, false))
            scheduleIn(kRetryMs);
        return;
    }
    if (checkRunnable(false, false, false))
        scheduleIn(kRetryMs);
}

bool CWipeOutTask::removeLeftovers()
{
    CLog* log = CLog::activeLog();
    if (log)
        log->stop();
    const bool versionsGone = removeFolder(archiveManager()->getRestoredVersionsPath(false));
    const bool logsGone = versionsGone && removeFolder(settings()->getLogsPath());
    if (log)
        log->applySettings();
    return versionsGone && logsGone;
}

bool CWipeOutTask::wipeOutRegistration(quint32 registrationID)
{
    if (registrationID == 0) {
        KX_ASSERT(registrationID);
        return false;
    }
    if (!checkRunnable(false, false, false))
        return false;
    const bool current = isCurrentLogin(registrationID);
    CRegistrationData other;
    {
        CDBQuery row = CDBAPI().getRegistrations(registrationID);
        if (row.next()) {
            CPhrase error;
            const bool loaded = current || other.loadRegistrationRow(row, &error);
            const bool marked = current ? m_RegServer->isDeviceWipedOut() : other.data()->m_DeviceWipedOut;
            if (loaded && !marked) {
                LOG_WARNING << "Registration" << registrationID << "is not to be wiped out";
                dropRegistration(registrationID);
                return false;
            }
        }
    }
    if (current) {
        // The Spaces' folders go only while nothing else works on them.
        if (spaceManagerExists() && spaceManager()->isFileSystemWatcherRunning()) {
            spaceManager()->stopFileSystemWatcher(false);
            return false;
        }
        if (isOtherTaskRunning({kPollerTypeCode, kTypeCode, CWipeOutSpaceTask::kTypeCode}))
            return false;
    }
    if (!CDBAPI().deleteRegistration(registrationID, true))
        return false;
    bool allWiped = false;
    if (!wipeOutSpaces(registrationID, allWiped))
        return false;
    if (!allWiped)
        return true;
    const bool reset = current ? m_RegServer->resetDeviceRegistration(true) : m_RegServer->removeRegistration(&other);
    if (!reset)
        return false;
    if (!CDBAPI().deleteRegistration(registrationID, false))
        return false;
    dropRegistration(registrationID);
    if (current)
        emit doDeviceWipeOutFinished();
    return true;
}

bool CWipeOutTask::wipeOutSpaces(quint32 registrationID, bool& allWiped)
{
    if (registrationID == 0) {
        KX_ASSERT(registrationID);
        return false;
    }
    if (!checkRunnable(false, false, false))
        return false;
    if (isCurrentLogin(registrationID))
        return spaceManagerExists() && spaceManager()->wipeOutAllSpaces(&allWiped);

    allWiped = true;
    struct Row
    {
        quint32 id;
        quint32 phase;
        quint32 options;
        QByteArray globalID;
        CPath root;
        CPath previousRoot;
        CPath backupRoot;
    };
    QList<Row> rows;
    {
        CDBQuery query = CDBAPI().getSpacesOfRegistration(registrationID);
        while (query.next()) {
            const quint32 phase = query.getUInt(QStringLiteral("Phase"));
            rows.append(Row{query.getUInt(QStringLiteral("ID")), phase & 0xFFFF, phase >> 16,
                            query.getString(QStringLiteral("GlobalID")).toLatin1(),
                            CPath(query.getString(QStringLiteral("SpaceRoot"))),
                            CPath(query.getString(QStringLiteral("PreviousSpaceRoot"))),
                            CPath(query.getString(QStringLiteral("BackupSpaceRoot")))});
        }
    }
    bool result = true;
    for (const Row& row : qAsConst(rows)) {
        if (!checkRunnable(false, false, false))
            return false;
        if (row.phase == CSpace::P_WIPED_OUT)
            continue;
        if (row.phase != CSpace::P_WIPEING_OUT && !CDBAPI().resetSpace(row.id)) {
            result = false;
            allWiped = false;
            continue;
        }
        CWipeOutFSHelper helper(this, row.id, row.globalID, row.root, row.previousRoot, row.backupRoot);
        if (!helper.wipeOut() || !CDBAPI().setSpacePhase(row.id, CSpace::P_WIPED_OUT, row.options)) {
            result = false;
            allWiped = false;
        }
    }
    return result;
}
