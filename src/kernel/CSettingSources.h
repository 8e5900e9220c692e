#pragma once

#include <QString>
#include <QStringList>

// Which sources may set a setting: bit n set for the source n of
// CSettings::ESource.
int settingAllowedSources(int id);

// The program option that names the registration server a device without a
// login logs in with: "--registration-server=<address>". It is no setting:
// the address is asked for its server list at the login.
inline constexpr const char kRegistrationServerOption[] = "--registration-server";

// The address the arguments give with the option (the last one wins), empty
// without one.
inline QString registrationServerArgument(const QStringList& arguments)
{
    const QString prefix = QLatin1String(kRegistrationServerOption) + QLatin1Char('=');
    QString address;
    for (const QString& argument : arguments)
        if (argument.startsWith(prefix))
            address = argument.mid(prefix.size()).trimmed();
    return address;
}
