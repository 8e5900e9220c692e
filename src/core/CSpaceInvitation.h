#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "CTransferUrl.h"

// What an invitation to a Space tells about the Space, as the registration
// client hands it down to the Space layer. The client keeps the whole
// invitation (sender, message, state); the Space layer needs only these.
struct CSpaceInvitation
{
    bool isNull() const { return GlobalSpaceID.isEmpty(); }

    CTransferUrl SpaceURL;
    QByteArray GlobalSpaceID;
    QString SpaceName;
    QString OriginalName;
    QString SpaceKey;
    uint VersionCount = 0xFFFFFFFFu;
    QByteArray GlobalServerID;
    uint LogPageSize = 2000;
    QString SpaceRights; // the rights word as decimal text
    QDateTime CreationTime;
    QString CreatorUserName;
    QString CreatorRegServer;
    uint SpaceServerFlags = 0;
};
