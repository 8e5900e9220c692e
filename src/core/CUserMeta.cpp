/*
 * Holds one contact entry whose fields come either from the constructor's arguments or from a
 * query row, where loading overwrites all five.
 */
#include "core/CUserMeta.h"

#include "db/CDBQuery.h"

CUserMeta::CUserMeta(quint32 id, quint32 metaUserID, quint32 spaceID, const QString& name, const QString& value)
    : m_ID(id)
    , m_MetaUserID(metaUserID)
    , m_SpaceID(spaceID)
    , m_UserMetaName(name)
    , m_UserMetaValue(value)
{
}

CUserMeta::~CUserMeta() = default;

void CUserMeta::loadFromDB(const CDBQuery& row, quint32 spaceID)
{
    m_ID = row.getUInt(QStringLiteral("ID"));
    m_MetaUserID = row.getUInt(QStringLiteral("MetaUserID"));
    // Comes from the caller because the row does not carry it, so the ID must match the Space the
    // row was read for.
    m_SpaceID = spaceID;
    m_UserMetaName = row.getString(QStringLiteral("UserMetaName"));
    m_UserMetaValue = row.getString(QStringLiteral("UserMetaValue"));
}
