#pragma once

#include <QDir>
#include <QString>

#include "QmTestUtil.h"

// A session bus of a test's own: `dbus-daemon --session --config-file` with
// this configuration listens on the socket and starts services only from the
// test's own folder, never from the machine's (whose file manager, for one,
// would start on the first call to its well-known name and outlive the test).
// Writes the configuration into the folder and makes the service folder
// beside it; the configuration's path, empty when it could not be written.
inline QString qmWriteSessionBusConfig(const QString& folder, const QString& socket)
{
    const QString services = folder + QStringLiteral("/services");
    if (!QDir().mkpath(services))
        return QString();
    const QString config = folder + QStringLiteral("/session.conf");
    const QString text = QStringLiteral(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <keep_umask/>\n"
        "  <listen>unix:path=%1</listen>\n"
        "  <servicedir>%2</servicedir>\n"
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n")
                             .arg(socket.toHtmlEscaped(), services.toHtmlEscaped());
    return qmWriteFile(config, text.toUtf8()) ? config : QString();
}
