/*
 * Decides which scan kinds are urgent and turns kinds into text.
 */
#include "core/CScanJob.h"

#include <QMetaEnum>

bool CScanJob::isUrgent(int type)
{
    // Urgency does not follow the numbers: ST_Initial (5) is larger than ST_FSChange (2) yet not
    // urgent.
    return type == ST_FSChange || type == ST_APIChange || type == ST_Error || type == ST_Manual;
}

QString CScanJob::toString(int type)
{
    const QMetaEnum meta = QMetaEnum::fromType<ScanType>();
    const char* key = meta.valueToKey(type);
    return QStringLiteral("%1::%2 (%3)")
        .arg(QLatin1String("CScanJob"), QLatin1String(meta.enumName()),
             key ? QString::fromLatin1(key) : QString::number(type));
}
