#include "CEntryName.h"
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
    return CEntryName::isValid(name);
}
