#pragma once

// A user who never ran the desktop program, for the scenarios under a
// virtual X server: the window's settings as the screenshots use them, and
// the registration test server's first answer naming its server list.
#include <QByteArray>
#include <QDir>
#include <QString>

#include "QmTestUtil.h"

// The window in its upright form, a little wider than its smallest size.
inline void qmGuiUprightWindow(const QString& home)
{
    QDir().mkpath(home + QStringLiteral("/.config/quillmere"));
    qmWriteFile(home + QStringLiteral("/.config/quillmere/Quillmere.conf"),
        "[qml]\nlandscapeMode=false\nwindowGeometry=@Rect(300 24 420 720)\n");
}

// The control command that makes the registration server's pre-login answer
// carry the server list, as the real service answers it.
inline QByteArray qmGuiPreloginReply(const QByteArray& list)
{
    return "reply prelogin "
        + QByteArray("<intresult>0</intresult><regserverlist>" + QString::fromUtf8(list).toHtmlEscaped().toUtf8()
              + "</regserverlist>")
              .toBase64();
}
