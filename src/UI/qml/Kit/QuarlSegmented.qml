// The segmented control: options in a row on a clear frosted capsule, the selection marked by a
// pill that slides from the old option to the new one.
import QtQuick
import QuarlPlayer

QuarlSurface {
    id: control

    property list<QuarlSegmentOption> options
    property string selection
    property bool compact: false
    signal optionSelected(string value)

    // The option under the pointer; an exit clears it only while it still names that option.
    property string hoveredValue

    tint: "white"
    amount: 0.05
    elevated: true
    interactive: false
    variant: "clear"
    tracksPointer: true
    capsule: true
    implicitWidth: row.implicitWidth + 6
    implicitHeight: row.implicitHeight + 6
    width: implicitWidth
    height: implicitHeight

    readonly property Item selectedItem: {
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (item && item.value === control.selection)
                return item
        }
        return null
    }

    // The pill of the selected option.
    Rectangle {
        id: pill
        visible: control.selectedItem !== null
        x: control.selectedItem ? row.x + control.selectedItem.x : 0
        y: row.y
        width: control.selectedItem ? control.selectedItem.width : 0
        height: row.height
        radius: height / 2
        color: control.look.inkFill
        opacity: 0.18
        Behavior on x { enabled: pill.visible; NumberAnimation { duration: Motion.tabDuration; easing: Motion.tab } }
        Behavior on width { enabled: pill.visible; NumberAnimation { duration: Motion.tabDuration; easing: Motion.tab } }
    }

    Row {
        id: row
        x: 3
        y: 3
        spacing: 2

        Repeater {
            id: repeater
            model: control.options

            delegate: Item {
                id: option
                required property QuarlSegmentOption modelData
                readonly property string value: modelData.value
                readonly property bool selected: value === control.selection
                readonly property bool hovered: control.hoveredValue === value

                width: label.implicitWidth + (control.compact ? 20 : 28)
                height: control.compact ? 26 : 30

                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.title
                Accessible.selected: selected

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: control.look.inkFill
                    opacity: !option.selected && option.hovered ? 0.06 : 0
                    Behavior on opacity { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
                }

                Row {
                    id: label
                    anchors.centerIn: parent
                    spacing: 6
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: option.modelData.symbol.length > 0
                        name: option.modelData.symbol
                        size: 13
                        color: control.look.ink
                        opacity: title.opacity
                    }
                    Text {
                        id: title
                        anchors.verticalCenter: parent.verticalCenter
                        text: option.modelData.title
                        textFormat: Text.PlainText
                        color: control.look.ink
                        opacity: option.selected ? 1 : option.hovered ? 0.9 : 0.62
                        font.pixelSize: control.compact ? 12 : 13
                        font.weight: option.selected ? Font.DemiBold : Font.Medium
                    }
                }

                HoverHandler {
                    onHoveredChanged: {
                        if (hovered)
                            control.hoveredValue = option.value
                        else if (control.hoveredValue === option.value)
                            control.hoveredValue = ""
                    }
                }
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: control.optionSelected(option.value)
                }
            }
        }
    }
}
