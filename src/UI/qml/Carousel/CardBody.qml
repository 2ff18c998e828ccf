// CardBody: the frosted body of a cover card: the cover's frosted picture (or the theme's gradient),
// its tint, a gloss and film grain, clipped to the card's rounded shape.
import QtQuick
import Qt5Compat.GraphicalEffects
import QuarlPlayer

Item {
    id: body

    // The card it belongs to (its measures, colours and flags).
    required property Item card

    layer.enabled: true
    layer.effect: OpacityMask {
        maskSource: Rectangle {
            width: body.width
            height: body.height
            radius: body.card.radius
        }
    }

    // The base: the frosted cover, or the theme's gradient without art.
    Rectangle {
        anchors.fill: parent
        visible: !body.card.hasArt
        gradient: Gradient {
            GradientStop { position: 0; color: body.card.bodyTop }
            GradientStop { position: 1; color: body.card.bodyBottom }
        }
    }

    Image {
        anchors.fill: parent
        visible: body.card.hasArt
        source: body.card.frostedSource
        sourceSize: Qt.size(160, 188)
        fillMode: Image.PreserveAspectCrop
        smooth: true
        cache: true
        opacity: 0.88
    }

    Rectangle {
        anchors.fill: parent
        visible: body.card.hasArt
        color: Qt.rgba(1, 1, 1, 0.1)
    }

    Rectangle {
        anchors.fill: parent
        color: body.card.tint
        opacity: 0.12
    }

    // The gloss from the top-leading corner.
    LinearGradient {
        anchors.fill: parent
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.12) }
            GradientStop { position: 0.35; color: Qt.rgba(1, 1, 1, 0.03) }
            GradientStop { position: 0.6; color: "transparent" }
        }
    }

    GrainOverlay {
        anchors.fill: parent
        opacity: 0.05
    }
}
