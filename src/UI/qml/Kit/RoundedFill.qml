// A rounded rectangle of one colour drawn as a single quad, its edge smoothed over a pixel like a
// Rectangle's. A rounded Rectangle is drawn as a strip of thin bands across its whole width, and
// the software renderer shades the pixel blocks along each band's diagonal once per triangle, so a
// wide rounded fill costs over twice its area each frame; this one costs its area once.
import QtQuick

ShaderEffect {
    property color color: "transparent"
    property real radius: 0

    readonly property real cornerRadius: Math.max(0, Math.min(radius, width / 2, height / 2))
    property size size: Qt.size(width, height)

    visible: color.a > 0 && width > 0 && height > 0
    fragmentShader: "qrc:/QuarlPlayer/qml/Kit/shaders/roundedfill.frag.qsb"
}
