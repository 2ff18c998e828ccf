// One band's fader: a capsule track, a level bar from the zero line to the knob, the knob and the
// frequency caption. A press or drag reports the pointer's height to the card's model, which turns
// it into a gain; a double click sets 0 dB.
import QtQuick
import QuarlPlayer

Item {
    id: fader

    required property KitLook look
    required property EqualizerModel eq
    required property int band
    required property real value
    required property color color
    required property color lowColor
    property bool narrow: false
    property bool showLabel: true
    property string caption
    property real trackHeight: 200
    property bool focused: false
    signal pointerOver(bool on)
    signal dragged(bool on)

    property bool dragging: false

    Accessible.role: Accessible.Slider
    Accessible.name: caption + "：" + (value >= 0 ? "+" : "") + value.toFixed(1) + " dB"

    readonly property real knobY: trackHeight * (1 - (value + 12) / 24)
    readonly property real zeroY: trackHeight * 0.5
    Behavior on value { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }

    Item {
        id: track
        objectName: "track"
        width: parent.width
        height: fader.trackHeight

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: fader.narrow ? 4 : 5
            height: parent.height
            radius: width / 2
            color: fader.look.inkFill
            opacity: fader.focused ? 0.14 : 0.08
        }
        // The level bar: pale at the zero line, full colour at the knob.
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 5
            height: Math.max(Math.abs(fader.knobY - fader.zeroY), 2)
            y: Math.min(fader.knobY, fader.zeroY)
            radius: width / 2
            gradient: Gradient {
                GradientStop { position: 0; color: fader.value >= 0 ? fader.color : Qt.rgba(fader.lowColor.r, fader.lowColor.g, fader.lowColor.b, 0.45) }
                GradientStop { position: 1; color: fader.value >= 0 ? Qt.rgba(fader.lowColor.r, fader.lowColor.g, fader.lowColor.b, 0.45) : fader.color }
            }
        }
        // The knob's glow and the knob.
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: knob.width + 8
            height: knob.height + 8
            y: knob.y - 4
            radius: height / 2
            color: fader.color
            opacity: (fader.focused ? 0.95 : 0.72) * 0.3
        }
        Rectangle {
            id: knob
            objectName: "knob"
            anchors.horizontalCenter: parent.horizontalCenter
            width: fader.narrow ? (fader.dragging ? 13 : 10) : (fader.dragging ? 24 : 20)
            height: fader.narrow ? width : 10
            y: fader.knobY - height / 2
            radius: height / 2
            color: fader.color
            Behavior on width { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }
        }

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
            onEntered: fader.pointerOver(true)
            onExited: fader.pointerOver(false)
            onPressed: (mouse) => {
                fader.dragging = true
                fader.dragged(true)
                fader.eq.dragBand(fader.band, mouse.y, fader.trackHeight)
            }
            onPositionChanged: (mouse) => {
                if (pressed) {
                    fader.eq.dragBand(fader.band, mouse.y, fader.trackHeight)
                }
            }
            onReleased: {
                fader.eq.endDrag()
                fader.dragging = false
                fader.dragged(false)
            }
            onCanceled: {
                fader.eq.endDrag()
                fader.dragging = false
                fader.dragged(false)
            }
            onDoubleClicked: fader.eq.resetBand(fader.band)
        }
    }
    Item {
        y: fader.trackHeight
        width: parent.width
        height: 24
        Text {
            anchors.centerIn: parent
            text: fader.showLabel ? fader.caption : " "
            textFormat: Text.PlainText
            color: fader.look.ink
            opacity: 0.55
            font.pixelSize: fader.narrow ? 10 : 11
            font.weight: Font.Medium
        }
    }
}
