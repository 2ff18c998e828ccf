// One theme's round swatch: a diagonal gradient of the theme's swatch stops under a soft gloss, both
// as the theme table gives them.
import QtQuick
import Qt5Compat.GraphicalEffects
import QuarlPlayer

Item {
    id: swatch

    required property string theme
    // The current cover's five colours (for the theme that follows the cover).
    property list<color> coverPalette

    readonly property list<swatchStop> stops: ThemeCatalog.swatchStops(theme, coverPalette)

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        visible: false
    }

    LinearGradient {
        anchors.fill: parent
        source: disc
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        cached: true
        gradient: Gradient {
            id: base
        }
        Component.onCompleted: swatch.fill(base)
        Connections {
            target: swatch
            function onStopsChanged() { swatch.fill(base) }
        }
    }

    // The gloss, brighter on some swatches.
    LinearGradient {
        anchors.fill: parent
        source: disc
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        cached: true
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, ThemeCatalog.swatchGloss(swatch.theme)) }
            GradientStop { position: 0.48; color: Qt.rgba(1, 1, 1, 0.02) }
            GradientStop { position: 0.72; color: "transparent" }
        }
    }

    Component {
        id: stop
        GradientStop {}
    }

    function fill(gradient: Gradient) {
        const made = []
        for (const s of stops)
            made.push(stop.createObject(gradient, { position: s.position, color: s.color }))
        gradient.stops = made
    }
}
