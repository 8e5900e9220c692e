/*
 * Writes a hash as debug text: the entry count, then a line for each key and value.
 */
#include "events/CValueHash.h"

#include "events/CValueText.h"

QString CValueHash::toString() const
{
    QString text;
    {
        // The inner block destroys the stream, which flushes it, before text is returned.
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

QDebug operator<<(QDebug debug, const CValueHash& hash)
{
    return writeValueText(debug, hash.toString());
}
