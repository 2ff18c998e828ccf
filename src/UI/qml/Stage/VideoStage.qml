// The video stage: the picture fitted whole and centred in the space offered, published as the
// video slot the window's host puts the one surface on, with the hairline border of the windowed
// mini stage. The large stage also watches for the trackpad swipe that leaves it.
import QtQuick
import QuarlPlayer

Item {
    id: stage

    required property PlayerController player
    required property VideoHost host
    property bool mini: false

    readonly property real aspect: Math.max(player.window.videoAspect, 0.3)
    readonly property real fittedWidth: height * aspect < width ? height * aspect : width
    readonly property real fittedHeight: fittedWidth / aspect
    readonly property bool rounded: mini && !player.window.windowFullScreen

    VideoSlot {
        id: slot
        objectName: stage.mini ? "miniVideoSlot" : "stageVideoSlot"
        host: stage.host
        mini: stage.mini
        fullScreen: stage.player.window.windowFullScreen
        radius: stage.rounded ? 14 : 0
        width: stage.fittedWidth
        height: stage.fittedHeight
        anchors.centerIn: parent

        // The hairline border of the windowed mini stage.
        Rectangle {
            anchors.fill: parent
            radius: slot.radius
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.24)
            opacity: stage.rounded ? 1 : 0
            visible: opacity > 0
        }
    }

    Loader {
        active: !stage.mini
        sourceComponent: VideoSwipeCatcher { objectName: "videoSwipeCatcher"; player: stage.player }
    }

    Component.onCompleted: player.window.syncWindowFullScreen()
}
