/*
 * Writes a map as debug text: the entry count, then a line for each key and value.
 */
#include "events/CValueMap.h"

#include "events/CValueText.h"

QString CValueMap::toString() const
{
    QString text;
    {
        // The stream must be gone, and so flushed, before text is returned.
        QDebug debug(&text);
        debug << "[ Entries:" << size() << "\n";
        for (auto it = constBegin(); it != constEnd(); ++it) {
            debug.space() << it.key();
            debugVariant(debug, it.value()) << "\n";
        }
        debug.space() << "]";
    }
    return text;
}

QDebug operator<<(QDebug debug, const CValueMap& map)
{
    return writeValueText(debug, map.toString());
}
