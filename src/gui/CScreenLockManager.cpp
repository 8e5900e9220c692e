#include "CScreenLockManager.h"

void CScreenLockManager::setLocked(bool locked)
{
    if (locked == m_Locked)
        return;
    m_Locked = locked;
    emit lockedChanged();
}

void CScreenLockManager::setUsingPassword(bool on)
{
    if (on == m_UsingPassword)
        return;
    m_UsingPassword = on;
    emit usingPasswordChanged();
}

bool CScreenLockManager::validatePIN(const QString& pin)
{
    Q_UNUSED(pin)
    return false;
}

bool CScreenLockManager::validatePassword(const QString& password)
{
    Q_UNUSED(password)
    return false;
}
