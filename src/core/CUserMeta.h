#pragma once

#include <QString>

class CDBQuery;

// One contact entry that a member publishes inside a Space (name, e-mail,
// phone ...), a row of tbl_usermeta.
class CUserMeta
{
public:
    CUserMeta() = default;
    CUserMeta(quint32 id, quint32 metaUserID, quint32 spaceID, const QString& name, const QString& value);
    virtual ~CUserMeta();

    void loadFromDB(const CDBQuery& row, quint32 spaceID);

    quint32 getID() const { return m_ID; }
    quint32 getSpaceID() const { return m_SpaceID; }
    QString getUserMetaName() const { return m_UserMetaName; }
    QString getUserMetaValue() const { return m_UserMetaValue; }
    void setUserMetaValue(const QString& value) { m_UserMetaValue = value; }

private:
    quint32 m_ID = 0;
    quint32 m_MetaUserID = 0;
    quint32 m_SpaceID = 0; // not stored in the row
    QString m_UserMetaName;
    QString m_UserMetaValue;
};
