// The room of a segmented picker in a settings row: a fixed width, the picker at its right end.
import QtQuick

Row {
    required property real slotWidth

    width: slotWidth
    layoutDirection: Qt.RightToLeft
}
