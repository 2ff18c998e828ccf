// The main window's look for measuring its rendering cost: the drifting ambient background at
// 1540 × 660 with two frosted surfaces over it sharing one blurred copy.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Window {
    width: 1540
    height: 660
    visible: true
    color: "black"

    KitLook { id: costLook; theme: Qt.application.arguments.length > 2 ? Qt.application.arguments[2] : "celadon" }

    AmbientBackground { id: ambient; anchors.fill: parent; look: costLook }
    FrostBackdrop { id: frost; source: ambient; refreshKey: ambient.revision }

    QuarlSurface {
        x: 40; y: 520; width: 1460; height: 100
        look: costLook; backdrop: frost; tint: costLook.tint; amount: 0.07
        elevated: true; variant: "regular"; radius: 26
    }
    QuarlSurface {
        x: 1100; y: 60; width: 380; height: 380
        look: costLook; backdrop: frost; tint: costLook.tint; amount: 0.07
        elevated: true; variant: "floating"; radius: 22
    }
}
