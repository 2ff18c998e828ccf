// A bundled symbol drawn in one colour; `size` is its side in points.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Image {
    id: symbol

    property string name
    property color color: "white"
    property real size: 16

    width: size
    height: size
    sourceSize: Qt.size(Math.ceil(size * Screen.devicePixelRatio), Math.ceil(size * Screen.devicePixelRatio))
    source: name.length > 0 ? KitAssets.symbol(name, color) : ""
    smooth: true
    asynchronous: false
}
