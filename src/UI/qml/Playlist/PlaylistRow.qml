// One row of the playlist panel: cover thumbnail with the playing indicator, title with kind icons,
// artist and album, the format line on the current or hovered row, and the duration. A double
// click plays it; a click on the thumbnail or the title turns it over to its file properties; a
// drag moves it to another place in the list.
import QtQuick
import QuarlPlayer

Item {
    id: row

    required property PlayerController player
    required property KitLook look
    required property PlaylistRowsModel rows
    required property string path
    required property string title
    required property string secondary
    required property string durationText
    required property string formatLine
    required property bool isVideo
    required property bool isRemote
    required property bool isCurrent
    required property bool isLocalAudio
    required property string coverSource
    // The panel's shared hover: the path of the row under the pointer.
    property string hoveredPath
    signal hoverChanged(string path, bool inside)
    // A drag of this row: its start, each move (scene y) and its end.
    signal dragMoved(string path, point scene)
    signal dragEnded(string path, point scene)
    // A secondary click: the panel shows the row's menu.
    signal menuRequested(string path)

    readonly property bool hovered: hoveredPath === path
    readonly property bool flipped: rows.flippedRowID === path
    readonly property bool dragging: mouse.dragging

    height: frame.height + 4

    // Whether a point (in `item`'s coordinates) lies on the item's rectangle.
    function flipTarget(p, item) {
        return item.visible && p.x >= 0 && p.y >= 0 && p.x <= item.width && p.y <= item.height
    }

    Rectangle {
        id: frame
        x: 8
        y: 2
        width: parent.width - 16
        height: row.flipped ? Math.max(52, back.implicitHeight + 12) : 52
        radius: 12
        color: row.flipped ? Qt.rgba(0, 0, 0, 0.22)
             : row.isCurrent ? Qt.rgba(row.look.accent.r, row.look.accent.g, row.look.accent.b, 0.24)
             : Qt.rgba(row.look.inkFill.r, row.look.inkFill.g, row.look.inkFill.b, row.hovered ? 0.07 : 0)
        scale: row.hovered && !row.flipped ? 1.006 : 1
        opacity: row.dragging ? 0.6 : 1
        Behavior on scale { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
        Behavior on height { NumberAnimation { duration: Motion.liftDuration; easing: Motion.lift } }

        // Hover, clicks and the drag of the whole row. A click on the thumbnail or the title turns
        // the row over only once the double click has failed to come, so a double click there
        // plays without turning the row first. Presses on the back face reach this area too: they
        // belong to the back, so a press made while the row was turned counts for nothing here.
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            property real pressY: 0
            property bool dragging: false
            property bool dragged: false
            property bool pressFlipped: false
            property bool clickFlipped: false
            onEntered: row.hoverChanged(row.path, true)
            onExited: row.hoverChanged(row.path, false)
            onPressed: event => {
                pressY = event.y
                dragging = false
                dragged = false
                pressFlipped = row.flipped
                if (event.button === Qt.RightButton) row.menuRequested(row.path)
            }
            onPositionChanged: event => {
                if (!pressed || row.flipped || !(pressedButtons & Qt.LeftButton)) return
                if (!dragging && Math.abs(event.y - pressY) > 6) dragging = dragged = true
                if (dragging) row.dragMoved(row.path, mapToItem(null, event.x, event.y))
            }
            onReleased: event => {
                if (dragging) {
                    dragging = false
                    row.dragEnded(row.path, mapToItem(null, event.x, event.y))
                }
            }
            onCanceled: dragging = false
            onClicked: event => {
                clickFlipped = pressFlipped
                if (event.button !== Qt.LeftButton || pressFlipped || dragged) return
                if (row.flipTarget(mapToItem(thumb, event.x, event.y), thumb)
                        || row.flipTarget(mapToItem(titleText, event.x, event.y), titleText))
                    flipLater.restart()
            }
            onDoubleClicked: event => {
                flipLater.stop()
                if (event.button === Qt.LeftButton && !clickFlipped && !row.flipped) row.rows.activate(row.path)
            }
        }
        Timer {
            id: flipLater
            interval: Qt.styleHints.mouseDoubleClickInterval
            onTriggered: if (!row.flipped) row.player.covers.toggleProperties(row.path)
        }

        // The front.
        Item {
            id: front
            objectName: "rowFront"
            anchors { fill: parent; leftMargin: 10; rightMargin: 10; topMargin: 6; bottomMargin: 6 }
            visible: opacity > 0
            opacity: row.flipped ? 0 : 1
            enabled: !row.flipped
            Behavior on opacity { NumberAnimation { duration: Motion.liftDuration; easing: Motion.lift } }

            Item {
                id: thumb
                objectName: "rowThumb"
                width: 40
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                // Hidden while the cover viewer flies from it or shows it.
                opacity: rowHide.hidden ? 0 : 1
                // Where the row's cover sits, for the cover viewer's flights.
                Loader {
                    anchors.fill: parent
                    active: row.visible && !row.flipped
                    sourceComponent: ViewerRectProbe {
                        player: row.player
                        key: "row:" + row.path
                        radius: 8
                    }
                }
                ViewerHide {
                    id: rowHide
                    player: row.player
                    key: "row:" + row.path
                }
                Rectangle {
                    id: thumbClip
                    anchors.fill: parent
                    radius: 8
                    color: Qt.rgba(1, 1, 1, 0.08)
                    clip: true
                    Image {
                        anchors.fill: parent
                        source: row.coverSource
                        sourceSize: Qt.size(80, 80)
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        visible: status === Image.Ready
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: row.isCurrent
                        color: Qt.rgba(0, 0, 0, 0.35)
                    }
                    PlayingBars {
                        objectName: "playingBars"
                        anchors.centerIn: parent
                        visible: row.isCurrent && row.player.transport.isPlaying
                        running: visible
                        color: "white"
                        width: 14
                        height: 12
                    }
                    Symbol {
                        objectName: "pausedIcon"
                        anchors.centerIn: parent
                        visible: row.isCurrent && !row.player.transport.isPlaying
                        name: "pause.fill"
                        color: row.look.ink
                        size: 11
                    }
                }
            }
            Column {
                id: texts
                anchors { left: thumb.right; leftMargin: 12; right: trailing.left; rightMargin: 12
                          verticalCenter: parent.verticalCenter }
                spacing: 2
                Row {
                    spacing: 6
                    width: parent.width
                    Symbol {
                        visible: row.isVideo
                        anchors.verticalCenter: parent.verticalCenter
                        name: "film"
                        color: row.look.ink
                        size: 10
                        opacity: 0.6
                    }
                    Symbol {
                        visible: row.isRemote
                        anchors.verticalCenter: parent.verticalCenter
                        name: "globe"
                        color: row.look.ink
                        size: 10
                        opacity: 0.6
                    }
                    Text {
                        id: titleText
                        objectName: "rowTitle"
                        width: Math.min(implicitWidth, parent.width - (row.isVideo ? 16 : 0) - (row.isRemote ? 16 : 0))
                        text: row.title
                        textFormat: Text.PlainText
                        color: row.look.ink
                        font.pixelSize: 13
                        font.weight: row.isCurrent ? Font.Bold : Font.Medium
                        elide: Text.ElideRight
                    }
                }
                Text {
                    visible: row.secondary.length > 0
                    width: parent.width
                    text: row.secondary
                    textFormat: Text.PlainText
                    color: row.look.ink
                    opacity: 0.58
                    font.pixelSize: 11
                    elide: Text.ElideRight
                }
            }
            Row {
                id: trailing
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 12
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.formatLine.length > 0 && (row.isCurrent || row.hovered)
                    text: row.formatLine
                    textFormat: Text.PlainText
                    color: row.look.ink
                    opacity: 0.55
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.durationText
                    textFormat: Text.PlainText
                    color: row.look.ink
                    opacity: 0.6
                    font.pixelSize: 12
                }
            }
        }

        // The back, only while flipped.
        Loader {
            anchors { fill: parent; leftMargin: 10; rightMargin: 10; topMargin: 6; bottomMargin: 6 }
            active: row.flipped
            sourceComponent: PropertiesBack {
                id: back
                player: row.player
                look: row.look
                rows: row.rows
                path: row.path
                localAudio: row.isLocalAudio
            }
            onLoaded: backHeight.target = item
        }
        QtObject {
            id: backHeight
            property Item target: null
        }
    }
    // The back's height while it is loaded.
    readonly property Item back: backHeight.target ? backHeight.target : dummy
    Item { id: dummy; implicitHeight: 0 }
}
