// One palette's ambient field: the primary colour, the enlarged half-transparent backdrop, three
// drifting radial blobs, the vertical shade, the vignette and the grain; or plain black for
// midnight. The soft field is a mesh of vertex colours with the grain laid over it in the same
// pass, opaque unless a picture lies beneath: one full-window pass without blending.
import QtQuick
import QuarlPlayer

Item {
    id: root

    property color primary: "black"
    property color secondary: "black"
    property color tertiary: "black"
    property color accent: "black"
    property bool light: false
    property bool plainBlack: false
    property url backdrop: ""
    // Seconds since the drift started, shared by the three blobs (a resize keeps their phase).
    property real time: 0

    readonly property real side: Math.max(width, height)
    // The film grain's strength over the field.
    readonly property real grainOpacity: 0.055

    // How far the farthest blob moves between two times, in points.
    function largestMove(from: real, to: real): real {
        return field.largestMove(from, to)
    }

    Rectangle {
        anchors.fill: parent
        visible: root.plainBlack
        color: "black"
    }

    readonly property bool hasPicture: root.backdrop.toString().length > 0

    // Under a picture the primary colour is a layer of its own; otherwise the field paints it.
    Rectangle {
        anchors.fill: parent
        visible: !root.plainBlack && root.hasPicture
        color: Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 1)
    }

    Item {
        anchors.fill: parent
        clip: true
        visible: !root.plainBlack && root.hasPicture
        Image {
            anchors.fill: parent
            source: root.backdrop
            fillMode: Image.PreserveAspectCrop
            scale: 1.35
            opacity: 0.5
            smooth: true
            asynchronous: true
        }
    }

    // Everything else: the soft field as a mesh of vertex colours, with the grain over it.
    AmbientField {
        id: field
        objectName: "ambientField"
        anchors.fill: parent
        visible: !root.plainBlack
        primary: root.primary
        secondary: root.secondary
        tertiary: root.tertiary
        accent: root.accent
        light: root.light
        paintsPrimary: !root.hasPicture
        grainOpacity: root.grainOpacity
        time: root.time
    }
}
