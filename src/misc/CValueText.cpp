#include "CValueText.h"

#include <cstring>

#include <QMetaEnum>
#include <QMetaObject>

#include "CMetaData.h"
#include "CMetaDataList.h"
#include "CValueHash.h"
#include "CValueList.h"
#include "CValueMap.h"

namespace {

// The container text of one of the value types, or a null text for others.
QString valueTextOfContainer(const QVariant& value)
{
    const int type = value.userType();
    if (type == qMetaTypeId<CValueList>())
        return value.value<CValueList>().toString();
    if (type == qMetaTypeId<CValueMap>())
        return value.value<CValueMap>().toString();
    if (type == qMetaTypeId<CValueHash>())
        return value.value<CValueHash>().toString();
    if (type == qMetaTypeId<CMetaData>())
        return CMetaData::fromVariant(value).toString();
    if (type == qMetaTypeId<CMetaDataList>())
        return value.value<CMetaDataList>().toString();
    return QString();
}

} // namespace

QDebug debugVariant(QDebug debug, const QVariant& value)
{
    const char* typeName = value.typeName();
    if (!typeName) {
        debug.nospace() << "Invalid";
        return debug;
    }
    debug.nospace() << typeName << ' ';
    if (value.userType() >= QMetaType::User) {
        const QString container = valueTextOfContainer(value);
        if (!container.isNull())
            debug << container;
        else
            debug << value;
    } else {
        debug << value.toString();
    }
    debug.nospace();
    return debug;
}

QString variantToString(const QVariant& value)
{
    QString text;
    {
        QDebug debug(&text);
        debugVariant(debug, value);
    }
    return text;
}

QString enumValueToString(const QMetaObject* metaObject, const char* enumName, int value)
{
    QString name;
    if (metaObject) {
        const int index = metaObject->indexOfEnumerator(enumName);
        if (index >= 0) {
            const QMetaEnum metaEnum = metaObject->enumerator(index);
            // valueToKey gives the first declared name of a value.
            if (const char* key = metaEnum.valueToKey(value))
                name = QString::fromLatin1(key);
        }
    }
    if (name.isEmpty())
        name = QString::number(value);
    return QStringLiteral("%1::%2 (%3)")
        .arg(QString::fromLatin1(metaObject ? metaObject->className() : ""), QString::fromLatin1(enumName), name);
}

QDebug writeValueText(QDebug debug, const QString& text)
{
    debug.nospace() << text << ' ';
    debug.space();
    return debug;
}
