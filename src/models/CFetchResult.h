#pragma once

#include <QMap>
#include <QMetaType>

#include "models/CFetchInfo.h"
#include "models/CModelData.h"
#include "models/CModelRowOrder.h"

// A fetcher's answer: the complete new list (FullFetch) or, for each asked
// identity, its row as it is now, empty when the row is gone (PartialFetch).
// The default result (NoFetch) means "nothing fetched" and is ignored.
class CFetchResult : public CFetchInfo
{
public:
    CFetchResult() = default;
    CFetchResult(FetchType fetchType, const QVariant& key)
        : CFetchInfo(fetchType, key)
    { }

    void setModelDataList(const CModelDataList& rows);
    CModelDataList modelDataList() const;
    void setPartialModelData(const QMap<QVariant, CModelData>& rows);
    QMap<QVariant, CModelData> partialModelData() const;

private:
    CModelDataList m_Rows;
    QMap<QVariant, CModelData> m_PartialRows;
};

Q_DECLARE_METATYPE(CFetchResult)
