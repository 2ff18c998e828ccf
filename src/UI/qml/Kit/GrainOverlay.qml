// Film grain over a whole frame: the kit's grain tile repeated at 512 × 512 points, brightening and
// darkening mid tones by `opacity` (an overlay blend); takes no input.
import QtQuick
import QuarlPlayer

Item {
    id: root

    clip: true
    enabled: false

    // The 1024-pixel tile shown at two pixels per point.
    Image {
        width: root.width * 2
        height: root.height * 2
        scale: 0.5
        transformOrigin: Item.TopLeft
        source: KitAssets.grain
        fillMode: Image.Tile
        horizontalAlignment: Image.AlignLeft
        verticalAlignment: Image.AlignTop
        smooth: false
        cache: true
    }
}
