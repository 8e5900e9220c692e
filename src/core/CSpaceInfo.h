#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "CPath.h"
#include "CTransferUrl.h"

class QDomElement;
struct CSpaceInvitation;

// Describes a Space outside its own database row: a Space to create, join,
// restore, archive or import, and the "Space" element of backups and key
// parcels. A plain value owned by its caller.
class CSpaceInfo
{
public:
    // Join kinds of fromInvitation.
    enum EJoinKind { eJoinAccepted = 0, eJoinAutomatic = 4 };
    static constexpr uint kUnlimitedVersions = 0xFFFFFFFFu;
    static constexpr uint kDefaultLogPageSize = 2000;

    // Fills the record from the children of a "Space" element; an element
    // that is missing leaves its field as it was.
    void readFromXml(const QDomElement& spaceElement);
    // Fills the record from an accepted invitation; the Space goes into the
    // Spaces folder.
    void fromInvitation(int joinKind, bool joinFlag, bool automatic, const CSpaceInvitation& invitation);

    // Whether a record that came from outside (an invitation, a backup, a key
    // parcel) may become a Space: a supported URL, a log page size, a valid
    // name and, for a Space that gets a folder, a usable folder. On failure
    // the error text says why.
    bool checkReceived(QString* error) const;

    // The folder of the Space: SpacePath (the Spaces folder when empty) with
    // the Space name appended.
    CPath spaceRoot() const;

    uint SpaceID = 0;
    CTransferUrl SpaceURL;
    QByteArray GlobalSpaceID;
    QString SpaceName;
    CPath SpacePath;
    QString OriginalName;
    QString SpaceKey;
    uint VersionCount = kUnlimitedVersions;
    QByteArray GlobalServerID;
    uint LogPageSize = kDefaultLogPageSize;
    uint SpaceRights = 0;
    QDateTime CreationTime;
    QString CreatorUserName;
    QString CreatorUserDisplayName;
    QString CreatorRegServer;
    int Mode = 0;
    uint Flags = 0;
    uint SpaceServerFlags = 0;
    QString OwnerRegUserName;
    CPath backupSpaceRoot;
    bool moveFromBackupSpaceRoot = false;
};
