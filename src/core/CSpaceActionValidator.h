#pragma once

#include <QSharedPointer>

class CDBFile;
class CSpace;

// Whether the local member may do an action on one Space now, from the
// Space's phase, the network state, its error flags, its hosting-server
// status words and the local member's rights. Only reads: made on the stack
// for one question or a batch, it keeps the Space alive without locking it,
// so each answer describes the moment of its check. Without a Space (ID 0 or
// not held by the Space manager) every check answers false.
class CSpaceActionValidator
{
public:
    explicit CSpaceActionValidator(quint32 spaceID);
    ~CSpaceActionValidator();
    CSpaceActionValidator(const CSpaceActionValidator&) = delete;
    CSpaceActionValidator& operator=(const CSpaceActionValidator&) = delete;

    bool hasSpace() const { return !m_Space.isNull(); }

    // Phase 5 or 23.
    bool isSpaceActive() const;
    // The ORed status words are 0, or hold 0x8 or 0x10.
    bool hasTolerableServerStatus() const;
    bool rightFileDeleteFinally() const;
    bool rightSpaceDeleteFinally() const;
    bool rightFilePublishVersion() const;
    // Nobody removes himself or a Master-User.
    bool rightMemberRemove(quint32 memberID) const;
    bool canInviteMember() const;
    bool canPublish() const;
    bool canCreateFolder() const;
    // Active, at most offline, a tolerable server status and the right to
    // change files.
    bool canChangeFiles() const;
    // Active or being restored into its folder, without the first error flag
    // (no right is needed to keep or drop local copies).
    bool canChangeLocalCopies() const;
    bool canMoveFile() const;
    bool canSetTrashed() const;
    // file: the file's record; it must be valid with its ID, belong to this
    // Space and be in the trash.
    bool canDeleteFileFromTrash(const CDBFile& file) const;
    // Reads the record of fileID from the database (0 gives the empty record).
    bool canDeleteFileFromTrashByID(quint32 fileID) const;

    // Whether any kind of server to make Spaces on is enabled.
    static bool canCreateSpace();

private:
    bool isActiveOrRestoring() const;
    bool isOnline() const;
    bool isTransferring() const;
    bool hasNoErrorFlags() const;
    bool isAtMostOffline() const;
    bool hasClearServerStatus() const;
    quint32 serverStatus() const;
    bool hasRight(quint32 right) const;

    QSharedPointer<CSpace> m_Space;
};
