// Turns the navigation signals of an object (the local API, an activity
// model) into the window's navigation functions of the same names.
import QtQuick 2.15

Connections {
    property QtObject source: null

    target: source
    ignoreUnknownSignals: true

    function onCreateSpace(path) { applicationWindow.createSpace(path) }
    function onShowInvitations() { applicationWindow.showInvitations() }
    function onShowActivities() { applicationWindow.showActivities() }
    function onInviteMember(spaceID) { applicationWindow.inviteMember(spaceID) }
    function onShowUser(spaceID, isInactiveScreen, userID) {
        applicationWindow.showUser(spaceID, isInactiveScreen, userID)
    }
    function onShowSpaceComment(spaceID, isInactiveScreen, isInTrash, commentID) {
        applicationWindow.showSpaceComment(spaceID, isInactiveScreen, isInTrash, commentID)
    }
    function onShowSpaceInfo(spaceID, isInactiveScreen, isInTrash) {
        applicationWindow.showSpaceInfo(spaceID, isInactiveScreen, isInTrash)
    }
    function onShowFileVersion(spaceID, isInactiveScreen, isInTrash, fileID, versionID, pathComponents) {
        applicationWindow.showFileVersion(spaceID, isInactiveScreen, isInTrash, fileID, versionID, pathComponents)
    }
    function onShowFileVersions(spaceID, isInactiveScreen, isInTrash, fileID, pathComponents) {
        applicationWindow.showFileVersions(spaceID, isInactiveScreen, isInTrash, fileID, pathComponents)
    }
    function onPublishRecentFileVersion(spaceID, isInactiveScreen, isInTrash, fileID, pathComponents) {
        applicationWindow.publishRecentFileVersion(spaceID, isInactiveScreen, isInTrash, fileID, pathComponents)
    }
    function onShowFileVersionComment(spaceID, isInactiveScreen, isInTrash, fileID, versionID, commentID, pathComponents) {
        applicationWindow.showFileVersionComment(spaceID, isInactiveScreen, isInTrash, fileID, versionID, commentID,
                                                 pathComponents)
    }
    function onShowFileVersionInformation(spaceID, isInactiveScreen, isInTrash, fileID, versionID, pathComponents) {
        applicationWindow.showFileVersionInformation(spaceID, isInactiveScreen, isInTrash, fileID, versionID,
                                                     pathComponents)
    }
    function onShowFileInfo(spaceID, isInactiveScreen, isInTrash, fileID, pathComponents) {
        applicationWindow.showFileInfo(spaceID, isInactiveScreen, isInTrash, fileID, pathComponents)
    }
}
