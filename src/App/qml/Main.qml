import QtQuick
import QtQuick.Window

Window {
    id: mainWindow
    objectName: "main"
    title: "丹霓"
    width: 1540
    height: 660
    visible: true
    color: "#101014"
}
