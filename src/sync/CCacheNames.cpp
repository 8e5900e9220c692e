#include "sync/CCacheNames.h"

QByteArray CCacheNames::pathID(const QByteArray& globalID)
{
    if (globalID.size() != 32)
        return QByteArray();
    const QByteArray upper = globalID.toUpper();
    for (const char c : upper) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = c >= 'A' && c <= 'Z';
        if (!digit && !letter)
            return QByteArray();
    }
    return upper;
}

bool CCacheNames::isValidFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0)
            return false;
    }
    return true;
}
