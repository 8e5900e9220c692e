#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

// How the local API asks the user interface to show something: a request
// that needs a screen emits one of these signals, and the QML shell switches
// to the matching screen. Holds no state; signals are emitted on the thread
// of the server that handled the request.
class CHttpApiSignals : public QObject
{
    Q_OBJECT

public:
    CHttpApiSignals() = default;

signals:
    void createSpace(QString path);
    void inviteMember(uint id);
    void showFileVersion(uint spaceID, bool isInactiveScreen, bool isInTrash, uint fileID, uint versionID,
                         QVariantList pathComponents);
    void showFileVersions(uint spaceID, bool isInactiveScreen, bool isInTrash, uint fileID,
                          QVariantList pathComponents);
    void publishRecentFileVersion(uint spaceID, bool isInactiveScreen, bool isInTrash, uint fileID,
                                  QVariantList pathComponents);
    void showFileVersionComment(uint spaceID, bool isInactiveScreen, bool isInTrash, uint fileID, uint versionID,
                                uint commentID, QVariantList pathComponents);
    void showFileVersionInformation(uint spaceID, bool isInactiveScreen, bool isInTrash, uint fileID,
                                    uint versionID, QVariantList pathComponents);
    void showActivities();
    void showInvitations();
    void showFileInfo(uint spaceID, bool isInactiveScreen, bool isInTrash, uint fileID, QVariantList pathComponents);
    void showSpaceInfo(uint spaceID, bool isInactiveScreen, bool isInTrash);
};

// The one instance, made on first use (the program's start makes it on the
// GUI thread before any request arrives); never deleted.
CHttpApiSignals* httpApiSignals();
