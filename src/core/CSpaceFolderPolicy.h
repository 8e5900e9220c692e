#pragma once

#include <QCoreApplication>
#include <QString>

#include "CPath.h"

// Where a Space folder may be made, moved or restored to, whoever asks (the
// local API or the screens): never the file-system root, the home folder or
// a folder holding it, a system folder, or anything in or holding the data
// directory and the program's other reserved folders.
class CSpaceFolderPolicy
{
    Q_DECLARE_TR_FUNCTIONS(CSpaceFolderPolicy)

public:
    // Why the Space folder "name" in parent may not be used; empty when it may.
    // An empty parent stands for the Spaces folder of the settings.
    static QString refusal(const CPath& parent, const QString& name);
    // Why the text may not be a Space's name: a single folder name that
    // passes the Space-name check; empty when it may.
    static QString nameRefusal(const QString& name);
    // Whether a user keeps files at the path: below the home folder, on
    // removable media, or in a folder of the user's own outside the system's.
    static bool isUserPlace(const QString& path);
};
