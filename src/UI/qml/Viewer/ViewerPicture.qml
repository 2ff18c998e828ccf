// One cover picture of the viewer: the image fills `box` like aspect fill and is cut to rounded
// corners of `radius`. It draws only when its source, rectangle or opacity change.
import QtQuick
import QtQuick.Window

ShaderEffect {
    id: effect

    property string pictureSource
    property rect box
    property real radius: 0
    property real aspect: 1

    x: box.x
    y: box.y
    width: Math.max(box.width, 1)
    height: Math.max(box.height, 1)
    visible: pictureSource.length > 0 && opacity > 0.001 && box.width > 0.5
    blending: true

    readonly property real boxAspect: width / Math.max(height, 0.0001)
    property vector4d crop: aspect > boxAspect
        ? Qt.vector4d((1 - boxAspect / aspect) / 2, 0, boxAspect / aspect, 1)
        : Qt.vector4d(0, (1 - aspect / boxAspect) / 2, 1, aspect / boxAspect)
    property size size: Qt.size(width, height)
    property real pixel: 1 / Math.max(Screen.devicePixelRatio, 1)
    property var source: Image {
        source: effect.pictureSource
        visible: false
        cache: false
        asynchronous: false
        smooth: true
        mipmap: true
    }
    fragmentShader: "qrc:/QuarlPlayer/qml/Viewer/shaders/viewerpicture.frag.qsb"
}
