#include "core/CSpace.h"

#include "core/CSpaceRecord.h"

// stub: replaced by the implementation

bool CSpace::setSpaceMetaData(const QString& metaName, const QString& metaValue)
{
    Q_UNUSED(metaName);
    Q_UNUSED(metaValue);
    return false;
}

bool CSpace::deleteSpaceMetaData(const QString& metaName)
{
    Q_UNUSED(metaName);
    return false;
}

void CSpace::setHostQuotaInfo(const CHostQuotaInfo& info)
{
    Q_UNUSED(info);
}
