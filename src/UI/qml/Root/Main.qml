// The main window until the full root view arrives: the video picture, a plain status line
// (title, time, the HUD message) and the window-wide drop target for files.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Window {
    id: mainWindow
    objectName: "main"
    title: "丹霓"
    width: 1540
    height: 660
    visible: true
    color: "#000000"
    flags: Qt.Window | Qt.FramelessWindowHint

    required property PlayerController player

    // Ties the shared frame clock to this window's frames, again whenever it moves to another screen.
    FrameClockAnchor {}

    VideoSurfaceRepresentable {
        id: videoSlot
        objectName: "videoSlot"
        anchors.fill: parent
        visible: mainWindow.player.isVideo
        surface: mainWindow.player.videoSurface
    }

    // The top strip moves the frameless window; the cross closes it (by the close setting).
    MouseArea {
        id: dragStrip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 36
        onPressed: mainWindow.startSystemMove()
    }

    Text {
        anchors { right: parent.right; top: parent.top; margins: 10 }
        text: "×"
        color: "#c8c8d0"
        font.pixelSize: 18
        textFormat: Text.PlainText
        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            onClicked: mainWindow.close()
        }
    }

    Rectangle {
        id: statusBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 44
        color: "#cc101014"

        Row {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 16
            spacing: 18

            Text {
                objectName: "statusTitle"
                text: mainWindow.player.title.length > 0 ? mainWindow.player.title : "丹霓"
                color: "#f0f0f4"
                font.pixelSize: 15
                textFormat: Text.PlainText
                elide: Text.ElideRight
                width: Math.min(implicitWidth, mainWindow.width * 0.5)
            }
            Text {
                objectName: "statusTime"
                text: mainWindow.player.timeText
                color: "#a8a8b4"
                font.pixelSize: 15
                textFormat: Text.PlainText
            }
            Text {
                objectName: "statusHud"
                text: mainWindow.player.hudText
                color: "#ffd27a"
                font.pixelSize: 15
                textFormat: Text.PlainText
            }
        }
    }

    // The one handler of dropped files: they open and play at once. Over the video it also marks
    // the video as the drop target.
    FileDropArea {
        objectName: "fileDrop"
        anchors.fill: parent
        onHoveringChanged: mainWindow.player.setVideoDropTargeted(hovering && mainWindow.player.isVideo)
        onDropped: function (urls) {
            mainWindow.player.openUrls(urls, true)
        }
    }
}
