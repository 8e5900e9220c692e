/*
 * Builds named values, unwraps them from variants and renders them as text.
 */
#include "CMetaData.h"

#include "CValueText.h"

CMetaData::CMetaData(const QString& key, const QVariant& value)
    : m_Key(key)
    , m_Value(value)
{ }

CMetaData::~CMetaData() = default;

CMetaData CMetaData::fromVariant(const QVariant& variant)
{
    if (variant.userType() == qMetaTypeId<CMetaData>())
        return *static_cast<const CMetaData*>(variant.constData());
    return variant.value<CMetaData>();
}

QString CMetaData::toString() const
{
    QString text;
    {
        // The inner scope matters: QDebug buffers its output and flushes it into text when
        // destroyed, so it has to end before text is returned.
        QDebug debug(&text);
        debug << "CMetaData" << m_Key;
        debugVariant(debug, m_Value);
    }
    return text;
}

QDebug operator<<(QDebug debug, const CMetaData& metaData)
{
    return writeValueText(debug, metaData.toString());
}
