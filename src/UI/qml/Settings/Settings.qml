// The settings window; its contents arrive with the settings view.
import QtQuick
import QtQuick.Window

Window {
    objectName: "settings"
    title: "设置"
    width: 560
    height: 420
    visible: false
    color: "#101014"
}
