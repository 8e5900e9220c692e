import QtQuick 2.15
import QtQuick.Window 2.15

Window {
    id: mainWindow
    objectName: "mainWindow"
    width: 480
    height: 555
}
