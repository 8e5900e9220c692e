#pragma once

#include <QObject>
#include <QString>

#include <QSharedPointer>

#include "CPath.h"

class CSpace;
class CSpaceInfo;
struct CUserContact;

// Turns a description of a Space into a registered, working Space and
// prepares the folders on the user's disk that hold Spaces. Short-lived:
// callers make one on the stack for one operation and read lastError when it
// returns false.
class CCreateNewSpace : public QObject
{
    Q_OBJECT

public:
    CCreateNewSpace();
    ~CCreateNewSpace() override;

    QString lastError() const { return m_LastError; }

    // ---- Creating a Space -----------------------------------------------------
    // Creates a Space on a server (serverID 0: the default server) and then
    // here; a versionCount of 0 keeps every version. Runs on a worker thread:
    // the server request blocks it. When the local part fails, the Space is
    // deleted on the server again.
    bool createSynchronous(const QString& spaceName, bool inviteOwnDevices, bool importExistingFolder, bool unused,
                           bool offlineAvailable, uint versionCount, quint32 serverID, const CPath& parentFolder,
                           quint32* spaceID);
    // Writes the Space row with its creator and local member in one
    // transaction; a new Space also gets its folder and root entry.
    bool createNewSpace(const CSpaceInfo& info, const CUserContact& profile, bool newSpace, bool existingFolder,
                        bool inviteOwnDevices, bool ownInvitationFlag, quint32* spaceID);
    // True when the Space may be added: no Space with its global ID exists.
    bool checkSpaceAlreadyExists(const CSpaceInfo& info, quint32* spaceID);
    // Makes the folder and the root entry of a Space that starts here.
    bool initializeSpace(bool existingFolder, bool addLocalMember, quint32 rights,
                         const QSharedPointer<CSpace>& space);
    void inviteOwnDevices(quint32 spaceID, bool newSpace, bool inviteOwnDevices, bool ownInvitationFlag);
    bool inviteMasterUser(quint32 spaceID);
    bool inviteAutoInviteUsers(quint32 spaceID);
    bool setDatabaseError();

    // ---- Joining and archive Spaces ---------------------------------------------
    // Joins the Space of an accepted invitation (it starts in its first
    // phase) or, for an archive record, creates its inactive record.
    bool acceptInvitation(const CSpaceInfo& info, const CUserContact& profile, bool chooseFreeName, bool unused);
    // The record of an archived Space: row, creator and inactive local member,
    // no folder.
    bool createArchiveSpace(const CSpaceInfo& info, bool unused);
    // Joins the Space of a received invitation into the parent folder under
    // the name (empty texts keep the invitation's), then drops the invitation.
    static bool joinSpaceFromInvitation(quint32 invitationID, bool offlineAvailable, const QString& parentFolder,
                                        const QString& spaceName, const QString& backupRoot, quint32* spaceID,
                                        QString* errorText);

    // ---- Restoring and deleting Spaces -------------------------------------------
    // Puts a Space (back) into a folder: an archived Space is recovered there,
    // an active or joining one moves there. Empty texts keep the Space's name
    // and the Spaces folder.
    static bool restoreSpace(quint32 spaceID, bool offlineAvailable, const QString& parentFolder,
                             const QString& spaceName, const QString& backupRoot, QString* errorText);
    // Stores the new root, mode and flags and moves the Space into the phase
    // that recovers it there; only the link to the old folder is cleaned up,
    // the old folder itself is never touched.
    bool performRestore(const CSpaceInfo& info);
    // Deletes, leaves or removes a Space as its phase and the caller ask.
    static bool deleteSynchronous(quint32 spaceID, bool deleteLocalFiles, bool deleteOnServer);
    // The phase a restore moves a Space to from its phase: refused (false)
    // for phases that are on their way out; *unchanged for unknown phases.
    static bool restorePhase(quint32 phase, quint32* next, bool* unchanged);

    // The Space's root, or beside it the first of "name-2", "name-3", ...
    // that is no folder yet.
    static CPath findFreeSpaceRoot(const CSpace& space);
    bool createSpaceFolder(const CPath& root, bool existingFolder, int mode);

    // ---- The folders that hold Spaces -----------------------------------------
    // Creates the folder for Spaces (empty: the Spaces folder of the settings)
    // with its parents, decorates it and writes its shortcut among the user's
    // bookmarks. Only a folder that cannot be created fails.
    bool createSpaceParentFolder(const CPath& folder);
    static void updateFavoritesShortcut(const CPath& folder);
    // Gives a Space folder its icon; a failure is only logged.
    static bool setFolderDecoration(const CPath& folder, int kind);

    // The name of the shortcut to the Spaces folder, in the user's language.
    static QString favoritesShortcutName();

signals:
    void doSpaceAdded(uint spaceID);

private:
    bool fail(const QString& message);

    QString m_LastError;
};
