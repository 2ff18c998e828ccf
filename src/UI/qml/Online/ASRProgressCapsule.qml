// The speech-recognition progress capsule over the play bar: a frosted 38-pt capsule with the
// recognizer's symbol, the job's status text, its progress and a button that cancels it. It reads
// everything from the controller's speech concern and keeps nothing of its own; the play bar shows
// it while a job runs.
import QtQuick
import QuarlPlayer

QuarlSurface {
    id: capsuleView

    required property PlayerController player
    readonly property SpeechControl speech: player.speechControl
    readonly property real progress: speech.asrProgress

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 38
    capsule: true
    tint: Qt.rgba(look.tint.r, look.tint.g, look.tint.b, 1)
    amount: 0.06
    elevated: true
    interactive: true
    variant: "floating"
    tracksPointer: true

    Row {
        id: row
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        // The symbol, its waveform bars lit one after another while the job runs (the variable
        // colour effect): stepped, not faded, so the window draws three frames a second for it.
        Item {
            id: icon
            objectName: "asrIcon"
            readonly property real side: 15
            readonly property real unit: side / 24
            property int lit: 0
            anchors.verticalCenter: parent.verticalCenter
            width: side
            height: side

            Timer {
                interval: 300
                repeat: true
                running: capsuleView.visible
                onTriggered: icon.lit = (icon.lit + 1) % 3
            }
            // The microphone: the symbol's right half.
            Item {
                x: 12 * icon.unit
                width: icon.side - x
                height: icon.side
                clip: true
                Symbol {
                    x: -parent.x
                    name: "waveform.badge.mic"
                    size: icon.side
                    color: capsuleView.look.accent
                }
            }
            // The waveform's three bars (centre x and half-length in the symbol's 24-unit box).
            Repeater {
                model: ListModel {
                    ListElement { centre: 3; half: 2 }
                    ListElement { centre: 6.5; half: 5 }
                    ListElement { centre: 10; half: 8 }
                }
                delegate: Rectangle {
                    required property real centre
                    required property real half
                    required property int index
                    x: (centre - 1) * icon.unit
                    y: (12 - half - 1) * icon.unit
                    width: 2 * icon.unit
                    height: (2 * half + 2) * icon.unit
                    radius: width / 2
                    color: capsuleView.look.accent
                    opacity: icon.lit === index ? 1 : 0.35
                }
            }
        }

        // The status text in its 150-pt box; a new text rises in while the old one leaves upwards.
        Item {
            objectName: "asrStatusBox"
            anchors.verticalCenter: parent.verticalCenter
            width: 150
            height: 16
            clip: true

            property string shownText: capsuleView.speech.asrStatus
            property string lastText
            Component.onCompleted: lastText = shownText
            onShownTextChanged: {
                leavingText.text = lastText
                lastText = shownText
                statusChange.restart()
            }

            component StatusText: Text {
                width: 150
                height: 16
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: capsuleView.look.ink
                font.pixelSize: 12
                font.weight: Font.Medium
            }
            StatusText {
                id: leavingText
                opacity: 0
            }
            StatusText {
                id: statusText
                objectName: "asrStatus"
                text: parent.shownText
            }
            ParallelAnimation {
                id: statusChange
                NumberAnimation { target: statusText; property: "y"; from: 6; to: 0; duration: Motion.symbolDuration; easing: Motion.symbol }
                NumberAnimation { target: statusText; property: "opacity"; from: 0; to: 1; duration: Motion.symbolDuration; easing: Motion.symbol }
                NumberAnimation { target: leavingText; property: "y"; from: 0; to: -6; duration: Motion.symbolDuration; easing: Motion.symbol }
                NumberAnimation { target: leavingText; property: "opacity"; from: 1; to: 0; duration: Motion.symbolDuration; easing: Motion.symbol }
            }
        }

        // The progress: a 160 x 4 track with the fill, at least a 4-pt dot.
        Item {
            objectName: "asrProgressTrack"
            anchors.verticalCenter: parent.verticalCenter
            width: 160
            height: 4
            Rectangle {
                anchors.fill: parent
                radius: 2
                color: capsuleView.look.inkFill
                opacity: 0.16
            }
            Rectangle {
                objectName: "asrProgressFill"
                width: Math.max(160 * Math.min(Math.max(capsuleView.progress, 0), 1), 4)
                height: 4
                radius: 2
                color: capsuleView.look.accent
            }
        }

        QuarlIconButton {
            objectName: "asrCancel"
            anchors.verticalCenter: parent.verticalCenter
            look: capsuleView.look
            symbol: "xmark"
            size: 24
            accent: "white"
            help: "取消识别"
            // The job notices the cancel, ends its recognizer and its end removes the capsule.
            onClicked: capsuleView.speech.cancelRecognition()
        }
    }
}
