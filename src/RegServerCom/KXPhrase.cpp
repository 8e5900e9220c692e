#include "KXPhrase.h"

QString KXPhrase::text() const
{
    QString result;
    switch (id) {
    case eFailedToReadRegistration: result = QStringLiteral("Failed to read registration information"); break;
    case eFailedToDecryptRegistration:
        result = QStringLiteral("Failed to read or decrypt registration information");
        break;
    case ePleaseLoginAs: result = QStringLiteral("Please login as user: %1").arg(argument); break;
    case eAlreadyRegisteredAs: result = QStringLiteral("Already registered as user: %1").arg(argument); break;
    case eFailedToAddRegistration: result = QStringLiteral("Failed to add registration data to database"); break;
    default: return QString();
    }
    if (trailingPeriod)
        result += QLatin1Char('.');
    return result;
}
