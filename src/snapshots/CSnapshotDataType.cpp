/*
 * Turns record type numbers into texts for messages, using the names Qt keeps for the enumeration.
 */
#include "snapshots/CSnapshotDataType.h"

#include <QMetaEnum>

#include "CValueText.h"

QString snapshotDataTypeToString(quint32 type, bool shortForm)
{
    if (!shortForm)
        return enumValueToString(&CSnapshotDataType::staticMetaObject, "SnapshotDataType", int(type));
    const QMetaObject& meta = CSnapshotDataType::staticMetaObject;
    const QMetaEnum metaEnum = meta.enumerator(meta.indexOfEnumerator("SnapshotDataType"));
    // valueToKey() gives null for a number without a name, so 5 becomes "SDT_FileData" and 13
    // stays "13".
    const char* name = metaEnum.valueToKey(int(type));
    return name ? QString::fromLatin1(name) : QString::number(type);
}

QString snapshotDataTypeText(quint32 type)
{
    // Having a name is not enough here: the markers 12 and 10000 are in the enumeration but give
    // the unknown text. The reader's range includes its begin marker 64535 and excludes its end
    // marker 64540.
    if (CSnapshotDataType::isValidSnapshotDataType(type)
        || (type >= CSnapshotDataType::SDT_InternalBegin && type < CSnapshotDataType::SDT_InternalEnd))
        return snapshotDataTypeToString(type);
    return QStringLiteral("Unknown Type - (CSnapshotDataType::SnapshotDataType) %1").arg(type);
}
