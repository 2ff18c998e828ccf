// The update window "检查更新": the update model's phase as a title, one line of detail or a
// progress bar, the release notes of a found update and the buttons that fit the phase. Closing
// it (its close button or Escape) dismisses the current result through the model.
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QuarlPlayer

Window {
    id: window
    objectName: "update"
    title: "检查更新"

    width: 420
    height: 230
    minimumWidth: 420
    maximumWidth: 420
    minimumHeight: 230
    maximumHeight: 230
    // Titled and closable; no minimise button, not resizable.
    flags: Qt.Dialog | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    visible: false
    color: "#1c1c21"

    onClosing: UpdateModel.dismiss()

    // Return presses the default button: "检查更新", or "安装并重启" for a found update.
    function pressDefault() {
        if (UpdateModel.showsInstall)
            UpdateModel.install()
        else if (UpdateModel.showsCheck)
            UpdateModel.checkNow()
    }

    // The HUD-window material: a dark, slightly lifted field.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#2a2a31" }
            GradientStop { position: 1.0; color: "#1a1a1f" }
        }
    }

    Item {
        id: content
        anchors.fill: parent
        focus: true
        Keys.onReturnPressed: window.pressDefault()
        Keys.onEnterPressed: window.pressDefault()

        Column {
            id: column
            x: 20
            y: 30
            width: parent.width - 40
            spacing: 12

            Row {
                id: header
                spacing: 12

                Image {
                    width: 48
                    height: 48
                    anchors.verticalCenter: parent.verticalCenter
                    source: "qrc:/QuarlPlayer/icons/app/com.kelmo.quarlplayer.svg"
                    sourceSize: Qt.size(96, 96)
                    fillMode: Image.PreserveAspectFit
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    Text {
                        objectName: "updateTitle"
                        text: UpdateModel.title
                        textFormat: Text.PlainText
                        color: "#f2f2f5"
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "updateCurrentVersion"
                        // The build number only when the build has one.
                        text: "当前版本 " + UpdateModel.currentVersion
                              + (UpdateModel.currentBuild !== "" && UpdateModel.currentBuild !== "?"
                                 ? "（" + UpdateModel.currentBuild + "）" : "")
                        textFormat: Text.PlainText
                        color: Qt.rgba(0.92, 0.92, 0.96, 0.6)
                        font.pixelSize: 11
                    }
                }
            }

            // The middle row: a progress block while work runs, else the detail text.
            Column {
                visible: UpdateModel.showsProgress
                width: column.width
                spacing: 6
                ProgressBar {
                    objectName: "updateProgress"
                    width: parent.width
                    from: 0
                    to: 1
                    indeterminate: UpdateModel.progressIndeterminate
                    value: UpdateModel.progressValue
                }
                Text {
                    text: UpdateModel.progressLabel
                    textFormat: Text.PlainText
                    color: Qt.rgba(0.92, 0.92, 0.96, 0.6)
                    font.pixelSize: 11
                }
            }
            Text {
                objectName: "updateDetail"
                visible: !UpdateModel.showsProgress
                width: column.width
                text: UpdateModel.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Qt.rgba(0.92, 0.92, 0.96, 0.6)
                font.pixelSize: 12
            }

            // Release notes of a found update; long notes scroll.
            ScrollView {
                objectName: "updateNotes"
                visible: UpdateModel.showsNotes
                width: column.width
                // At most 80 points, and never over the bottom row.
                height: Math.max(0, Math.min(80, notesText.implicitHeight, bottom.y - column.y - y - 8))
                clip: true
                ScrollBar.vertical.policy: notesText.implicitHeight > height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                Text {
                    id: notesText
                    width: column.width - 12
                    text: UpdateModel.notes
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: "#f2f2f5"
                    font.pixelSize: 12
                }
            }
        }

        Row {
            id: bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.bottomMargin: 16
            height: 28
            spacing: 8
            layoutDirection: Qt.LeftToRight

            Text {
                id: promise
                objectName: "updatePromise"
                anchors.verticalCenter: parent.verticalCenter
                width: bottom.width - buttons.width - 8
                // The window goes online only for a click on one of its buttons: that is said
                // while such a button shows or its work runs, not in a build without a feed,
                // where the window offers none.
                text: (UpdateModel.showsCheck || UpdateModel.showsInstall || UpdateModel.showsProgress
                       ? "只在你点了以后才联网；" : "") + "不推送、不通知、不收集数据。"
                textFormat: Text.PlainText
                color: Qt.rgba(0.92, 0.92, 0.96, 0.38)
                font.pixelSize: 10
                // Beside two buttons it takes a second line rather than lose its end.
                wrapMode: Text.Wrap
                lineHeight: 0.95
            }
            Row {
                id: buttons
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Button {
                    objectName: "updateLaterButton"
                    visible: UpdateModel.showsLater
                    text: "以后再说"
                    font.pixelSize: 12
                    onClicked: UpdateModel.dismiss()
                }
                Button {
                    objectName: "updateInstallButton"
                    visible: UpdateModel.showsInstall
                    text: "安装并重启"
                    highlighted: true
                    font.pixelSize: 12
                    onClicked: UpdateModel.install()
                }
                Button {
                    objectName: "updateCancelButton"
                    visible: UpdateModel.showsCancel
                    text: "取消"
                    font.pixelSize: 12
                    onClicked: UpdateModel.dismiss()
                }
                Button {
                    objectName: "updateCheckButton"
                    visible: UpdateModel.showsCheck
                    text: "检查更新"
                    highlighted: true
                    font.pixelSize: 12
                    onClicked: UpdateModel.checkNow()
                }
            }
        }
    }
}
