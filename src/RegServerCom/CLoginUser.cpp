/*
 * Turns stored registration rows into login dialog entries, leaves out rows marked for wiping or
 * unreadable, and counts the entries without the authentication service.
 */
#include "CLoginUser.h"

#include "RegServerCom/CRegistrationData.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

CLoginUser::CLoginUser()
    : m_Data(QSharedPointer<CLoginData>::create())
{ }

bool CLoginUser::load(const CDBQuery& query)
{
    if (query.getUInt(QStringLiteral("Current")) & CRegistrationData::eWipeOut)
        return false;
    m_ID = query.getUInt(QStringLiteral("ID"));
    return m_Data->unpackLoginData(query.getByteArray(QStringLiteral("LoginData")), nullptr);
}

void CLoginUserList::load()
{
    m_Users.clear();
    m_OwnLoginCount = 0;
    CDBQuery rows = CDBAPI().getRegistrations(0);
    while (rows.isActive() && rows.next()) {
        // Made anew per row: copies share their record, so a reused object would give every entry
        // the last row's data.
        CLoginUser user;
        if (!user.load(rows))
            continue;
        m_Users.append(user);
        if (!user.usesAuthService())
            ++m_OwnLoginCount;
    }
}
