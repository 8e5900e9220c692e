#include "CAccountTasks.h"

#include <QStringList>

#include "CGlobal.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CWipeOutTask.h"

CAccountTasks* CAccountTasks::instance()
{
    static CAccountTasks s_Instance;
    return &s_Instance;
}

void CAccountTasks::scheduleSetUserInfo()
{
    {
        QMutexLocker locker(&m_Mutex);
        ++m_SetUserInfo;
    }
    // Outside the record's mutex: the task takes its own locks.
    if (regServerExists())
        regServer()->task(CRegServer::eSetUserInfoTask).scheduleAsap(0);
}

void CAccountTasks::scheduleRegRepo()
{
    {
        QMutexLocker locker(&m_Mutex);
        ++m_RegRepo;
    }
    if (regServerExists())
        regServer()->task(CRegServer::eRegRepoTask).scheduleAsap(0);
}

void CAccountTasks::addWipeOut(int registrationID)
{
    {
        QMutexLocker locker(&m_Mutex);
        if (!m_WipeOut.contains(registrationID))
            m_WipeOut.append(registrationID);
        ++m_WipeOutScheduled;
    }
    // A wipe-out begun before a restart goes on (outside the record's mutex:
    // the task takes its own locks).
    if (registrationID > 0 && regServerExists()) {
        regServer()->wipeOutTask()->addRegistration(quint32(registrationID));
        regServer()->wipeOutTask()->scheduleAsap(0, false);
    }
}

void CAccountTasks::setLanguage(const QString& language)
{
    QMutexLocker locker(&m_Mutex);
    m_Languages.append(language);
}

void CAccountTasks::notifyLoginStatusChanged()
{
    QMutexLocker locker(&m_Mutex);
    ++m_LoginStatusNotices;
}

int CAccountTasks::setUserInfoCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_SetUserInfo;
}

int CAccountTasks::regRepoCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_RegRepo;
}

QList<int> CAccountTasks::wipeOutList() const
{
    QMutexLocker locker(&m_Mutex);
    return m_WipeOut;
}

QStringList CAccountTasks::languages() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Languages;
}

int CAccountTasks::loginStatusNotices() const
{
    QMutexLocker locker(&m_Mutex);
    return m_LoginStatusNotices;
}

void CAccountTasks::reset()
{
    QMutexLocker locker(&m_Mutex);
    m_SetUserInfo = 0;
    m_RegRepo = 0;
    m_WipeOutScheduled = 0;
    m_WipeOut.clear();
    m_Languages.clear();
    m_LoginStatusNotices = 0;
}
