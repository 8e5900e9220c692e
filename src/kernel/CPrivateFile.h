#pragma once

#include <QString>

class QFileDevice;

// Folders and files that hold keys, login data or Space data belong to the
// user alone: folders 0700, files 0600, whatever the umask and whichever of
// them a start happens to create first.
class CPrivateFile
{
public:
    // Creates the folder and every missing parent for the user alone; an
    // existing folder loses the access of group and others. False (and
    // logged) when the folder cannot be made or is not a folder.
    static bool makeFolder(const QString& path);
    // Creates an empty file for the user alone when it is missing (its folder
    // must exist); an existing file loses the access of group and others.
    // False (and logged) when it cannot be made or is not a plain file.
    static bool prepareFile(const QString& path);
    // Restricts a file just opened for writing (such as the temporary file of
    // a QSaveFile) before anything is written into it.
    //
    // Where the file system keeps no modes (vfat on a portable drive) or the
    // entry belongs to someone else, the mode stays as it is with a warning:
    // the folder or file is still usable.
    static void restrict(QFileDevice& file);
};
