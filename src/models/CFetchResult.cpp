/*
 * Keeps the two kinds of fetched rows in separate members, each accessor asserting the fetch type
 * it belongs to.
 */
#include "CFetchResult.h"

#include "kernel/CAssertText.h"

void CFetchResult::setModelDataList(const CModelDataList& rows)
{
    KX_ASSERT_TEXT(fetchType() == FullFetch, "fetchType() == FullFetch");
    m_Rows = rows;
}

// A default result is NoFetch and fails this assertion, so test fetchType() before reading rows.
CModelDataList CFetchResult::modelDataList() const
{
    KX_ASSERT_TEXT(fetchType() == FullFetch, "fetchType() == FullFetch");
    return m_Rows;
}

void CFetchResult::setPartialModelData(const QMap<QVariant, CModelData>& rows)
{
    KX_ASSERT_TEXT(fetchType() == PartialFetch, "fetchType() == PartialFetch");
    m_PartialRows = rows;
}

QMap<QVariant, CModelData> CFetchResult::partialModelData() const
{
    KX_ASSERT_TEXT(fetchType() == PartialFetch, "fetchType() == PartialFetch");
    return m_PartialRows;
}
