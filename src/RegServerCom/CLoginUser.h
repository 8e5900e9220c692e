#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>

#include "RegServerCom/CLoginData.h"

class CDBQuery;

// One stored registration as the login dialog lists it. Copies share the
// record.
class CLoginUser
{
public:
    CLoginUser();

    // Reads a row; false for a row marked to be wiped out or unreadable.
    bool load(const CDBQuery& query);

    quint32 id() const { return m_ID; }
    QString getDistributor() const { return m_Data->getDistributor(); }
    QString getRegServerName() const { return m_Data->getRegServerName(); }
    QString getVisibleUserName() const { return m_Data->getVisibleUserName(); }
    QString getDisplayName() const { return m_Data->getDisplayName(false); }
    QString getEffectiveEmail() const { return m_Data->getEffectiveEmail(); }
    QString getAuthServiceCookie() const { return m_Data->getAuthServiceCookie(); }
    bool usesAuthService() const { return m_Data->data()->m_UseAuthService; }

private:
    quint32 m_ID = 0;
    QSharedPointer<CLoginData> m_Data;
};

// The users of the login dialog: every stored registration that is not to be
// wiped out, in the order of the table.
class CLoginUserList
{
public:
    void load();
    const QList<CLoginUser>& users() const { return m_Users; }
    // How many of them log in without the authentication service.
    int ownLoginCount() const { return m_OwnLoginCount; }

private:
    QList<CLoginUser> m_Users;
    int m_OwnLoginCount = 0;
};
