#pragma once

#include <QDebug>
#include <QString>
#include <QVariant>

struct QMetaObject;

// Text forms of values and enumerations for the log.

// Writes the type name and the value of a variant into a debug stream and
// leaves the stream without blank separation.
QDebug debugVariant(QDebug debug, const QVariant& value);

// The text that debugVariant writes, on its own.
QString variantToString(const QVariant& value);

// "Class::Enum (Name)", or the number in place of the name when the
// enumeration has none for it.
QString enumValueToString(const QMetaObject* metaObject, const char* enumName, int value);

// Writes a container text as one string item with no blank before and one
// after, and leaves the stream separating items by blanks.
QDebug writeValueText(QDebug debug, const QString& text);

// The text of values by integer key: the number of entries, then one line a
// key and its value, in the container's own order.
template <typename Container> QString keyedValuesToString(const Container& values)
{
    QString text;
    {
        QDebug debug(&text);
        debug << "[ Entries:" << values.size() << "\n";
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            debug.space() << it.key();
            debugVariant(debug, it.value()) << "\n";
        }
        debug.space() << "]";
    }
    return text;
}
