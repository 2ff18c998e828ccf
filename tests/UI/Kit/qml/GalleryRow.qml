// One row of the kit gallery: a known striped background (or the ambient background), the three
// surface variants over it and the kit controls, all in one look.
import QtQuick
import QuarlPlayer

Item {
    id: row

    required property KitLook look
    required property string label
    // Draw the ambient background of the look instead of the stripes.
    property bool ambient: false

    width: 1400
    height: 128

    // Stripes 120 points wide: red, green, blue, yellow.
    Item {
        id: stripes
        objectName: "stripes"
        anchors.fill: parent
        visible: !row.ambient
        Repeater {
            model: Math.ceil(row.width / 120)
            Rectangle {
                required property int index
                x: index * 120
                width: 120
                height: row.height
                color: ["#E02020", "#20C040", "#2040E0", "#E0C020"][index % 4]
            }
        }
    }
    AmbientBackground {
        id: ambientLayer
        anchors.fill: parent
        visible: row.ambient
        look: row.look
        drifting: false
    }

    FrostBackdrop {
        id: frost
        source: row.ambient ? ambientLayer : stripes
    }

    Text {
        x: 12
        y: 6
        text: row.label
        color: "white"
        style: Text.Outline
        styleColor: "black"
        font.pixelSize: 13
        font.bold: true
    }

    Row {
        x: 12
        y: 30
        spacing: 14

        Repeater {
            model: ["regular", "clear", "floating"]
            QuarlSurface {
                id: sample
                required property string modelData
                objectName: row.label + "-" + modelData
                look: row.look
                backdrop: frost
                variant: modelData
                tint: row.look.tint
                amount: 0.07
                elevated: true
                interactive: true
                tracksPointer: true
                radius: 22
                width: 170
                height: 84
                Text {
                    anchors.centerIn: parent
                    text: sample.modelData
                    color: row.look.ink
                    font.pixelSize: 14
                    textFormat: Text.PlainText
                }
            }
        }

        QuarlSurface {
            objectName: row.label + "-controls"
            look: row.look
            backdrop: frost
            variant: "regular"
            tint: row.look.tint
            amount: 0.07
            elevated: true
            radius: 22
            width: 760
            height: 84

            Row {
                anchors.centerIn: parent
                spacing: 12
                QuarlIconButton { objectName: row.label + "-play"; anchors.verticalCenter: parent.verticalCenter; look: row.look; symbol: "play.fill"; size: 44; prominent: true; help: "播放 / 暂停（空格）" }
                QuarlIconButton { objectName: row.label + "-shuffle"; anchors.verticalCenter: parent.verticalCenter; look: row.look; symbol: "shuffle"; size: 32 }
                QuarlIconButton { anchors.verticalCenter: parent.verticalCenter; look: row.look; symbol: "repeat"; size: 32; active: true }
                QuarlChip { objectName: row.label + "-chip"; anchors.verticalCenter: parent.verticalCenter; look: row.look; text: "播放列表" }
                QuarlChip { anchors.verticalCenter: parent.verticalCenter; look: row.look; text: "历史"; selected: true }
                QuarlSwitch {
                    id: switchOn
                    objectName: row.label + "-switchOn"
                    anchors.verticalCenter: parent.verticalCenter
                    look: row.look
                    isOn: true
                    onToggled: requested => isOn = requested
                }
                QuarlSwitch {
                    objectName: row.label + "-switchOff"
                    anchors.verticalCenter: parent.verticalCenter
                    look: row.look
                    isOn: false
                    onToggled: requested => isOn = requested
                }
                QuarlSegmented {
                    objectName: row.label + "-tabs"
                    anchors.verticalCenter: parent.verticalCenter
                    look: row.look
                    backdrop: frost
                    selection: "nowPlaying"
                    compact: true
                    options: [
                        QuarlSegmentOption { value: "nowPlaying"; title: "正在播放"; symbol: "music.note" },
                        QuarlSegmentOption { value: "playlist"; title: "播放列表"; symbol: "music.note.list" },
                        QuarlSegmentOption { value: "history"; title: "历史"; symbol: "clock" }
                    ]
                    onOptionSelected: value => selection = value
                }
            }
        }
    }
}
