#pragma once

#include <QObject>
#include <QString>

#include "CPath.h"

// Hands local files and folders to the desktop: opens a file with its
// application, offers "Open with", shows an item in the file manager and
// names a file's application. Made on the spot for one request, on any
// thread; the desktop is reached on the GUI thread (CDesktopLauncher).
// Failures are logged and reported as false; callers decide what to show.
class CFileBrowser : public QObject
{
    Q_OBJECT

public:
    // How a window should appear; the desktop decides here, so callers'
    // values are accepted and otherwise ignored.
    enum ShowMode {
        Hide = 0,
        Maximize,
        Minimize,
        Restore,
        Show,
        ShowDefault,
        ShowMaximized,
        ShowMinimized,
        ShowMinNoActive,
        ShowNA,
        ShowNoActivate,
        ShowNormal
    };
    Q_ENUM(ShowMode)
    enum DisplayMode { SelectItem = 0, OpenDir = 1 };
    Q_ENUM(DisplayMode)

    explicit CFileBrowser(QObject* parent = nullptr);

    bool openFile(const CPath& pathAndName, bool readOnly, int showMode = ShowNormal);
    // Without an application the desktop's "Open with" choice is offered;
    // with one the file opens with its own application.
    bool openFileWithApplication(
        const CPath& pathAndName, const QString& application, bool readOnly, int showMode = ShowNormal);
    bool showInFileSystem(const CPath& pathAndName, int displayMode, int showMode = ShowNormal);
    // The program of the file type's default application; empty when none.
    QString getAssociatedApplication(const CPath& pathAndName);
    // Raised rights are not given to opened files here.
    bool openFileElevated(const CPath& pathAndName, int showMode = ShowNormal);

public slots:
    bool showInFileSystem(const QString& pathAndName);
    bool openInFileSystem(const QString& pathAndName);

private:
    static bool makeReadOnly(const CPath& pathAndName);
};
