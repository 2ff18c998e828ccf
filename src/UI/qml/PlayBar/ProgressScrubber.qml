// The seek bar: progress, section marks, the loop range (or its editor with handles), the start
// marker, the hover line and the thumb. Places come from SeekBarItem on the pixel grid, so the
// bar redraws only when a pixel changes; presses seek, or edit the loop while its card is open.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

SeekBarItem {
    id: bar

    required property KitLook look
    readonly property color accent: look.accent
    readonly property color rangeColor: PlayBarMath.rangeColor(accent)
    readonly property real midY: height / 2

    implicitHeight: 14
    height: 14

    ToolTip.text: helpText
    ToolTip.visible: barHover.hovered && !editing
    ToolTip.delay: 900
    HoverHandler { id: barHover }

    ContextMenus {
        id: seekMenus
        player: bar.player
    }

    // Track.
    Rectangle {
        width: bar.width
        height: bar.trackHeight
        y: bar.midY - height / 2
        radius: height / 2
        color: bar.look.inkFill
        opacity: 0.16
        Behavior on height { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
    }

    // Progress.
    Rectangle {
        objectName: "progress"
        width: bar.progressWidth
        height: bar.trackHeight
        y: bar.midY - height / 2
        radius: height / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(bar.accent.r, bar.accent.g, bar.accent.b, 0.85) }
            GradientStop { position: 1; color: bar.look.ink }
        }
        Behavior on height { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
    }

    // Section marks, 2 pt under the track.
    Repeater {
        model: bar.marks
        Rectangle {
            required property seekMark modelData
            x: modelData.x
            y: bar.midY + bar.trackHeight / 2 + 2
            width: modelData.width
            height: 2
            radius: 1
            color: modelData.chorus ? bar.accent : bar.look.ink
            opacity: modelData.chorus ? (bar.expanded ? 0.75 : 0.45) : (bar.expanded ? 0.28 : 0.14)
        }
    }

    // The loop range while the card is closed.
    Rectangle {
        objectName: "loopRange"
        visible: bar.showsRange
        x: bar.rangeX
        width: bar.rangeWidth
        height: bar.trackHeight
        y: bar.midY - height / 2
        radius: height / 2
        color: bar.rangeColor
        opacity: 0.55
    }

    // The loop range editor while the card is open or a range is drawn.
    LoopRangeView {
        objectName: "loopRangeView"
        visible: bar.showsRangeView
        x: bar.rangeViewX
        width: bar.rangeViewWidth
        height: bar.rangeViewHeight
        y: bar.midY - height / 2
        accent: bar.rangeColor
        editing: bar.editing
    }

    // Where A lies while only A is set and the card is open.
    Rectangle {
        objectName: "startMarker"
        visible: bar.showsStartMarker
        x: bar.startMarkerX
        width: 2
        height: bar.trackHeight + 10
        y: bar.midY - height / 2
        radius: 1
        color: bar.accent
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.7)
    }

    // Hover line under the pointer.
    Rectangle {
        visible: bar.showsHoverLine
        x: bar.hoverX - 1
        width: 2
        height: bar.trackHeight + 6
        y: bar.midY - height / 2
        radius: 1
        color: bar.look.ink
        opacity: 0.55
    }

    // Thumb.
    Rectangle {
        objectName: "thumb"
        x: bar.thumbX
        y: bar.midY - 6
        width: 12
        height: 12
        radius: 6
        color: "white"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.15)
        visible: opacity > 0
        opacity: bar.thumbShown ? 1 : 0
        scale: bar.thumbShown ? 1 : 0.01
        Behavior on opacity { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
        Behavior on scale { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
    }

    // A secondary click: the seek bar's menu (presses of the primary button still seek).
    MouseArea {
        objectName: "seekBarMenuCatcher"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: seekMenus.popupProgressBar()
    }
}
