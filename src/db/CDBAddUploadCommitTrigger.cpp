/*
 * Passes the values captured at construction to the upload registry when run; a zero row or space
 * id makes the trigger invalid, so it is deleted instead of registered.
 */
#include "CDBAddUploadCommitTrigger.h"

#include "db/IUploadRegistry.h"

CDBAddUploadCommitTrigger::CDBAddUploadCommitTrigger(quint32 rowId, quint32 spaceId, const QByteArray& globalId,
                                                     double createTime)
    : m_RowID(rowId)
    , m_SpaceID(spaceId)
    , m_GlobalID(globalId)
    , m_CreateTime(createTime)
{
}

void CDBAddUploadCommitTrigger::run()
{
    IUploadRegistry::hook()->addUpload(m_RowID, m_SpaceID, m_GlobalID, m_CreateTime);
}

bool CDBAddUploadCommitTrigger::isValid() const
{
    return m_RowID != 0 && m_SpaceID != 0;
}

bool CDBAddUploadCommitTrigger::equals(const CDBCommitTrigger& other) const
{
    // Only the row id counts: a second trigger for row 7 is dropped even if its other values
    // differ.
    const auto* upload = dynamic_cast<const CDBAddUploadCommitTrigger*>(&other);
    return upload && upload->m_RowID == m_RowID;
}
