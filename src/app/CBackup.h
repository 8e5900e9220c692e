#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include "CPath.h"

class CParcel;
class CSpaceInfo;
class QDomElement;

// The encrypted backup files of the user's hosting servers, Spaces (with
// their keys) and address book, in the folder "backup-path". With one a new
// installation, or this one after its database was rebuilt, re-creates its
// Spaces in the archived state. Created on the stack for each operation.
class CBackup : public QObject
{
    Q_OBJECT

public:
    // Answers the automatic backups of the Space and user managers.
    static void registerHook();

    // Backups hold Space keys: a larger file is no backup of ours.
    static constexpr qint64 kMaxBackupFileSize = 64 * 1024 * 1024;

    // Writes a backup file named after the display name and the local time;
    // with reuseLastFile the last file written in this run is rewritten.
    // Space-key parcels of the key repository add the Space records they hold
    // for Spaces that are not here.
    bool backupSpacesAndServers(bool reuseLastFile, const QList<CParcel>& spaceKeyParcels = {});
    // The last backup file written in this run (empty before the first).
    static CPath lastBackupPath();

    bool readBackupFile(const CPath& file, QList<QDomElement>* servers, QHash<QString, CSpaceInfo>* spaces,
                        QList<QDomElement>* users, QString* error);
    bool readBackupFiles(const QList<CPath>& files, QList<QDomElement>* servers, QHash<QString, CSpaceInfo>* spaces,
                         QList<QDomElement>* users, QStringList* errors);
    bool importServers(const QList<QDomElement>& servers, int* imported, QStringList* errors);
    bool importSpaces(const QList<CSpaceInfo>& spaces, int* imported, QStringList* errors);
    bool importUsers(const QList<QDomElement>& users, int* imported, QStringList* errors);
    // Reads one file and imports its servers, Spaces and users;
    // importedSpaces receives the number of Spaces created.
    static bool importBackupFile(const CPath& file, bool backupAfterImport, int* importedSpaces);

    // Whether a Space record from a backup may become a Space here: the
    // record's own checks and a Spaces folder that is an absolute, clean
    // path outside the program's own folders.
    static bool checkImportedSpace(const CSpaceInfo& info, QString* error);
};
