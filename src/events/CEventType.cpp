/*
 * Turns event types and origins into their enumerator names for log texts; a type outside the
 * valid and internal ranges is shown with its number instead.
 */
#include "events/CEventType.h"

#include "CValueText.h"

QString CEventType::eventTypeToString(quint32 type)
{
    if (isValidEventType(type) || (type >= ET_InternalBegin && type < ET_InternalEnd))
        return enumValueToString(&staticMetaObject, "EventType", int(type));
    return QStringLiteral("Unknown Type - (CEventType::EventType) %1").arg(type);
}

QString CEventType::eventOriginToString(quint32 origin)
{
    return enumValueToString(&staticMetaObject, "EventOrigin", int(origin));
}
