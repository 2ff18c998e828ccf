// The about window "关于丹霓": the player's icon, name and version (the updater's current one, with
// the build number when the build has one) and what it is built on. Its close button closes it,
// and so does Escape (the key monitor closes the application's auxiliary windows).
import QtQuick
import QtQuick.Window
import QuarlPlayer

Window {
    id: window
    objectName: "about"
    title: "关于丹霓"

    width: 320
    height: 250
    minimumWidth: 320
    maximumWidth: 320
    minimumHeight: 250
    maximumHeight: 250
    // Titled and closable; no minimise button, not resizable.
    flags: Qt.Dialog | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    visible: false
    color: "#1c1c21"

    // The HUD-window material of the update window: a dark, slightly lifted field.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#2a2a31" }
            GradientStop { position: 1.0; color: "#1a1a1f" }
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 28
        width: parent.width - 40
        spacing: 8

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            source: "qrc:/QuarlPlayer/icons/app/com.kelmo.quarlplayer.svg"
            sourceSize: Qt.size(144, 144)
            fillMode: Image.PreserveAspectFit
        }
        Text {
            objectName: "aboutName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "丹霓"
            textFormat: Text.PlainText
            color: "#f2f2f5"
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "aboutVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            // The build number only when the build has one.
            text: "版本 " + UpdateModel.currentVersion
                  + (UpdateModel.currentBuild !== "" && UpdateModel.currentBuild !== "?"
                     ? "（构建 " + UpdateModel.currentBuild + "）" : "")
            textFormat: Text.PlainText
            color: Qt.rgba(0.92, 0.92, 0.96, 0.72)
            font.pixelSize: 12
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "aboutSummary"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "本地音乐与视频播放器\n基于 Qt、mpv 与 FFmpeg"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.3
            color: Qt.rgba(0.92, 0.92, 0.96, 0.6)
            font.pixelSize: 12
        }
    }
}
