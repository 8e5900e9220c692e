#pragma once

#include <QDateTime>

#include "RegServerCom/CInvitation.h"

// Values of an invitation as another user wrote them, read defensively.

// A count or size: what does not parse, or is negative, is 0.
inline qulonglong invitationPeerCount(qint64 value)
{
    return value > 0 ? qulonglong(value) : 0;
}

// The invite time (local); none when the document holds no usable time.
inline QDateTime invitationPeerTime(const CInvitation& invitation)
{
    bool ok = false;
    const qulonglong msecs = invitation.value(QStringLiteral("InviteTime")).trimmed().toULongLong(&ok);
    return ok && msecs > 0 ? invitation.getInviteTime() : QDateTime();
}
