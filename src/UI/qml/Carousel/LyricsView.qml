// LyricsView: the synced lyrics list: the current line (0.15 s ahead of its time stamp) bold and
// springing to the middle of the list, the others dimmer and softer; a tap on a line of synced
// lyrics seeks there.
import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import QuarlPlayer

Item {
    id: view

    required property PlayerController player
    // The look of the surface the lines sit on: they are drawn in its ink.
    required property KitLook look
    property real fontSize: 14
    property bool centered: false
    // The opacity of the lines other than the current one; a surface that sets its veil for
    // quieter text raises it.
    property real restOpacity: 0.38

    LyricsLinesModel {
        id: lines
        player: view.player
    }

    layer.enabled: true
    layer.effect: OpacityMask {
        maskSource: Rectangle {
            width: view.width
            height: view.height
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.15; color: "white" }
                GradientStop { position: 0.85; color: "white" }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }

    LyricsScrollSpring {
        id: scroll
        objectName: "lyricsScroll"
        onOffsetChanged: list.contentY = offset
    }
    // Steps the spring on each frame while it moves; nothing runs once it rests.
    FrameAnimation {
        running: scroll.moving && view.visible
        onTriggered: scroll.step(frameTime)
    }

    ListView {
        id: list
        objectName: "lyricsList"
        anchors.fill: parent
        model: lines
        spacing: view.fontSize * 0.7
        topMargin: view.fontSize * 3
        bottomMargin: view.fontSize * 3
        clip: true
        interactive: true
        boundsBehavior: Flickable.StopAtBounds
        // The user's own scrolling takes the list from the spring.
        onMovementStarted: scroll.jump(contentY)

        // The offset that centres row `row` (the list clamps it to its ends).
        function centredOffset(row: int): real {
            const before = contentY
            positionViewAtIndex(row, ListView.Center)
            const centred = contentY
            contentY = before
            return centred
        }
        // A new current line springs to the middle; on coming on screen it is there at once.
        function follow(animated: bool) {
            if (lines.currentIndex < 0 || count === 0 || height <= 0)
                return
            const target = centredOffset(lines.currentIndex)
            if (animated)
                scroll.moveTo(target)
            else {
                scroll.jump(target)
                contentY = target
            }
        }
        Connections {
            target: lines
            function onCurrentIndexChanged() { list.follow(list.visible) }
        }
        onCountChanged: follow(false)
        onHeightChanged: follow(false)
        Component.onCompleted: follow(false)

        delegate: Text {
            textFormat: Text.PlainText
            required property int index
            required property string lineText
            readonly property bool current: lines.currentIndex >= 0 && index === lines.currentIndex
            width: list.width
            horizontalAlignment: view.centered ? Text.AlignHCenter : Text.AlignLeft
            wrapMode: Text.Wrap
            text: lineText
            color: view.look.ink
            font.pixelSize: current ? view.fontSize * 1.12 : view.fontSize
            font.bold: current
            font.weight: current ? Font.Bold : Font.Medium
            opacity: lines.currentIndex < 0 ? 0.8 : (current ? 1 : view.restOpacity)
            // Lines around the current one are blurred by their distance from it: drawn once into a
            // smaller texture that is then shown at full size, again only when the line changes.
            readonly property real blur: lines.lineBlur(index, lines.currentIndex)
            layer.enabled: blur > 0.01
            layer.smooth: true
            layer.textureSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio / (1 + 0.45 * blur)),
                                       Math.ceil(height * Screen.devicePixelRatio / (1 + 0.45 * blur)))
            Behavior on opacity { NumberAnimation { duration: Motion.symbolDuration; easing: Motion.symbol } }
            Behavior on font.pixelSize { NumberAnimation { duration: Motion.symbolDuration; easing: Motion.symbol } }

            TapHandler {
                onTapped: lines.seekToLine(index)
            }
        }
    }
}
