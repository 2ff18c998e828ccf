// One option of the segmented control: its value, title and optional symbol.
import QtQml

QtObject {
    property string value
    property string title
    property string symbol
}
