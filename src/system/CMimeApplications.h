#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "system/CDesktopEntry.h"
#include "CPath.h"

// An application of the desktop that can open a file: its desktop-file id and
// its entry.
struct CMimeApplication
{
    QString id;
    CDesktopEntry entry;
};

// What the desktop knows about a file's type: its MIME type, the applications
// whose desktop entries declare it, the default one, and whether the file is
// something that runs rather than a document.
class CMimeApplications
{
public:
    // The MIME type by name and content.
    static QString mimeTypeOf(const CPath& file);
    // The desktop's default application for the type (`xdg-mime query
    // default`), as a desktop-file id; empty when there is none.
    static QString defaultApplicationId(const QString& mimeType);
    // The installed applications that open the type or one it inherits, in
    // the order of the applications folders, each id once, hidden ones left out.
    static QList<CMimeApplication> applicationsFor(const QString& mimeType);
    // The entry of a desktop-file id, looked up in the applications folders.
    static bool findApplication(const QString& id, CMimeApplication* application);
    // Programs, libraries, scripts with an execute bit and desktop entries:
    // opening them runs code rather than showing a document.
    static bool isExecutable(const CPath& file);

private:
    static QStringList applicationFolders();
};
