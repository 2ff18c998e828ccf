// The style kit's gallery: the three surface variants and the controls in five looks.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Window {
    id: gallery
    objectName: "kitGallery"
    title: "丹霓 kit gallery"
    width: 1400
    height: 5 * 128 + 4 * 4
    visible: true
    color: "#808080"

    KitLook { id: blackLook; theme: "black" }
    KitLook { id: whiteLook; theme: "white" }
    KitLook { id: midnightLook; theme: "midnight" }
    KitLook { id: varelLook; theme: "varel" }
    KitLook { id: obsidianBase; theme: "white" }

    Column {
        spacing: 4
        GalleryRow { objectName: "row-black"; look: blackLook; label: "black" }
        GalleryRow { objectName: "row-white"; look: whiteLook; label: "white" }
        GalleryRow { objectName: "row-midnight"; look: midnightLook; label: "midnight"; ambient: true }
        GalleryRow { objectName: "row-varel"; look: varelLook; label: "varel" }
        GalleryRow { objectName: "row-obsidian"; look: obsidianBase.chrome; label: "obsidian" }
    }
}
