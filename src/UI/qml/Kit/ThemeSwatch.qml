// One theme's round swatch: a diagonal gradient of the theme's colours (the system theme split
// into a light and a dark half) under a soft gloss.
import QtQuick
import Qt5Compat.GraphicalEffects
import QuarlPlayer

Item {
    id: swatch

    required property string theme
    // The current cover's five colours (for the theme that follows the cover).
    property list<color> coverPalette

    readonly property var colors: ThemeCatalog.swatchColors(theme, coverPalette)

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
            function onColorsChanged() { swatch.fill(base) }
        }
    }

    // The gloss, brighter on the white and midnight swatches.
    LinearGradient {
        anchors.fill: parent
        source: disc
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        cached: true
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, swatch.theme === "white" ? 0.24 : swatch.theme === "midnight" ? 0.18 : 0.14) }
            GradientStop { position: 0.48; color: Qt.rgba(1, 1, 1, 0.02) }
            GradientStop { position: 0.72; color: "transparent" }
        }
    }

    Component {
        id: stop
        GradientStop {}
    }

    function fill(gradient: Gradient) {
        const stops = []
        if (theme === "system") {
            const split = [[0.97, 0], [0.92, 0.485], [0.14, 0.515], [0.07, 1]]
            for (const s of split)
                stops.push(stop.createObject(gradient, { position: s[1], color: Qt.rgba(s[0], s[0], s[0], 1) }))
        } else {
            const n = colors.length
            for (let i = 0; i < n; ++i)
                stops.push(stop.createObject(gradient, { position: n > 1 ? i / (n - 1) : 0, color: colors[i] }))
        }
        gradient.stops = stops
    }
}
