#pragma once

#include <QString>

#include "CPath.h"

// Starts the program when the user logs on, through a desktop entry in the
// user's autostart folder that runs this very executable with the word
// "autostart". The entry alone decides; a portable installation never gets
// one. The name is the entry's file name without ".desktop"; isActive()
// replaces it with the name of the entry it finds, so that remove() deletes
// that very file even when it was made under another name.
class CAutoStart
{
public:
    static bool isActive(QString& name);
    // Makes sure an entry exists; true unless the name cannot be a file name.
    static bool add(QString& name);
    // Makes sure none exists; false only when deleting it failed.
    static bool remove(QString& name);

    // The name the settings give the entry.
    static QString defaultName();

private:
    static CPath folder();
    static QString canonicalExecutable();
    static CPath entryPath(const QString& name);
    static bool isOurEntry(const CPath& entry, const QString& executable);
};
