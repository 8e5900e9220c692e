#pragma once

#include <QSharedPointer>
#include <QString>

#include "CPath.h"

class CSpace;

// The folder work of the Space phases: removing a Space's transfer folders,
// its folder and the link to it in the Spaces folder, and renaming folders
// and files to backup names. Every operation may be repeated: what is
// already gone counts as done (true). With the file-system features off the
// Space folder is never touched.
class CSpacePhaseUtils
{
public:
    static bool deleteTransferFolders(CSpace& space);
    // Removes the link to a Space root outside the Spaces folder that has the
    // root's name in the Spaces folder: a symbolic link (unlinked) or a folder
    // that holds only the link file. Anything else there is left alone.
    static bool removeSpaceLinkFolder(const CPath& root);
    // Renames the Space folder (and an earlier one) to a backup name and
    // records it as PreviousSpaceRoot (and BackupSpaceRoot when none is set).
    static bool backupSpaceInFS(CSpace& space);
    static bool backupSpaceFolders(const CPath& root, const CPath& previous, CPath* backup);
    // Deletes the Space folder, unless it is a folder that must never go
    // with a Space (see isDeletableSpaceRoot): such a folder stays, recorded
    // as PreviousSpaceRoot.
    static bool deleteSpaceInFS(CSpace& space);
    static bool renameFolderToBackup(const CPath& folder, CPath* backup);
    static bool renameFileToBackup(const CPath& file, CPath* backup);
    // The name of the n-th copy of a file kept beside it: "a.tar.gz" gives
    // "a_copy_2.tar.gz" for n = 2. One rule for every copy the program keeps
    // so that the user's file stays in place (backups, name conflicts).
    static QString copyName(const QString& fileName, int n);
    // "Docs" with tag "backup": Docs_backup, then Docs_backup_2, _3, ...
    static CPath makeBackupPath(const CPath& path, const QString& tag);
    static void resetFolderDecoration(const CPath& folder);
    static bool removeFile(const CPath& file);

    // Whether a Space folder may be deleted: never an empty, relative or
    // top-level path, the user's home, the Spaces folder, the program's
    // home or data folder or a folder holding one of them, nor a folder that
    // is or holds another Space's folder. The reason on refusal.
    static bool isDeletableSpaceRoot(const CPath& root, quint32 spaceID, QString* reason);
    // Deletes a folder; a symbolic link is unlinked, never followed. A
    // missing folder counts as gone.
    static bool getRidOfDirectory(const CPath& folder);

    // The name of the link file in a link folder.
    static QString linkFileName() { return QStringLiteral("target.lnk"); }
};
