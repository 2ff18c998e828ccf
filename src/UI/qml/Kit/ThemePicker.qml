// The theme picker: a grid of swatches in the user's order. A click chooses a theme; a long press
// starts reorder mode, where the swatches wobble and are dragged onto one another; "完成" or
// Escape ends it. All state beyond the pointer's lives in the controller.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: picker

    required property PlayerController player
    required property KitLook look
    property int columns: 5
    property list<color> coverPalette

    // The theme being dragged in reorder mode, the one under the pointer, and the swallowed click
    // that ends a long press.
    property string dragging
    property string hovered
    property bool suppressTap: false

    readonly property bool reorder: player.theme.isReorderingThemes

    implicitWidth: stack.implicitWidth + 36
    implicitHeight: stack.implicitHeight + 36
    width: implicitWidth
    height: implicitHeight

    Component.onDestruction: player.theme.endThemeReorder()

    // The grid's own copy of the order, moved row by row so that the cells (and a running drag)
    // survive a reorder.
    ListModel { id: cells }
    function syncCells() {
        const order = player.theme.themeOrderNames
        if (cells.count !== order.length) {
            cells.clear()
            for (const name of order)
                cells.append({ theme: name })
            return
        }
        for (let i = 0; i < order.length; ++i) {
            if (cells.get(i).theme === order[i])
                continue
            for (let j = i + 1; j < cells.count; ++j) {
                if (cells.get(j).theme === order[i]) {
                    cells.move(j, i, 1)
                    break
                }
            }
        }
    }
    Component.onCompleted: syncCells()
    Connections {
        target: picker.player.theme
        function onThemeOrderChanged() { picker.syncCells() }
    }
    Timer {
        id: releaseTap
        interval: 250
        onTriggered: picker.suppressTap = false
    }

    Column {
        id: stack
        x: 18
        y: 18
        spacing: 14

        Item {
            id: header
            width: grid.width
            height: Math.max(titles.height, done.height)

            Column {
                id: titles
                spacing: 3
                Text {
                    text: "配色主题"
                    textFormat: Text.PlainText
                    color: picker.look.ink
                    font.pixelSize: 15
                    font.bold: true
                }
                Text {
                    id: subtitle
                    objectName: "pickerSubtitle"
                    width: header.width - done.width - 8
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    color: picker.look.ink
                    opacity: 0.6
                    font.pixelSize: 12 // 11.5 points, to the nearest pixel
                    text: picker.reorder ? "拖动排序"
                                         : ThemeCatalog.name(picker.player.theme.themeName) + " · " + ThemeCatalog.subtitle(picker.player.theme.themeName)
                    Behavior on text {
                        SequentialAnimation {
                            NumberAnimation { target: subtitle; property: "opacity"; to: 0; duration: Math.round(Motion.toggleDuration / 3) }
                            PropertyAction {}
                            NumberAnimation { target: subtitle; property: "opacity"; to: 0.6; duration: Motion.toggleDuration; easing: Motion.toggle }
                        }
                    }
                }
            }

            QuarlChip {
                id: done
                objectName: "pickerDone"
                anchors.right: parent.right
                anchors.top: parent.top
                look: picker.look
                text: "完成"
                selected: true
                fontSize: 11.5
                visible: picker.reorder || opacity > 0
                opacity: picker.reorder ? 1 : 0
                scale: picker.reorder ? 1 : 0.9
                Behavior on opacity { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
                Behavior on scale { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
                onClicked: picker.player.theme.endThemeReorder()
            }
            Shortcut {
                sequence: "Escape"
                // Only a picker on screen: a closed pop-over keeps its picker, hidden.
                enabled: picker.reorder && picker.visible
                onActivated: picker.player.theme.endThemeReorder()
            }
        }

        Grid {
            id: grid
            columns: picker.columns
            columnSpacing: 12
            rowSpacing: 14

            move: Transition {
                NumberAnimation { properties: "x,y"; duration: Motion.panelDuration; easing: Motion.panel }
            }

            Repeater {
                model: cells
                delegate: Item {
                    id: cell
                    required property string theme
                    required property int index
                    readonly property bool selected: theme === picker.player.theme.themeName
                    readonly property bool isDragged: picker.dragging === theme

                    objectName: "swatch-" + theme
                    // Wide enough for the whole name on one line ("默认（跟随系统）"), at least 64.
                    width: Math.max(64, Math.ceil(nameMetrics.advanceWidth) + 2)
                    height: body.height
                    TextMetrics {
                        id: nameMetrics
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        text: ThemeCatalog.name(cell.theme)
                    }
                    z: isDragged ? 10 : 0

                    ToolTip.text: picker.reorder ? ThemeCatalog.name(theme)
                                                 : ThemeCatalog.name(theme) + "：" + ThemeCatalog.subtitle(theme) + "（长按可拖动排序）"
                    ToolTip.visible: hoverArea.hovered && !drag.active
                    ToolTip.delay: 900

                    // The swatch and its name; it follows the pointer while dragged.
                    Column {
                        id: body
                        width: cell.width
                        spacing: 6
                        opacity: cell.isDragged ? 0.35 : 1
                        Drag.active: drag.active
                        Drag.keys: ["text/plain"]
                        Drag.mimeData: { "text/plain": cell.theme }
                        Drag.hotSpot: Qt.point(width / 2, 29)

                        Item {
                            id: disc
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 58
                            height: 58
                            scale: picker.hovered === cell.theme && !picker.reorder ? 1.08 : 1
                            Behavior on scale { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }

                            // The selection glow.
                            Image {
                                anchors.centerIn: parent
                                width: 72
                                height: 72
                                source: KitAssets.blob(picker.look.accent)
                                opacity: cell.selected ? 0.42 : 0
                                Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
                            }
                            ThemeSwatch {
                                anchors.centerIn: parent
                                width: 44
                                height: 44
                                theme: cell.theme
                                coverPalette: picker.coverPalette
                                scale: cell.selected ? 1.06 : 1
                                Behavior on scale { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
                            }
                        }
                        Text {
                            objectName: "swatchName"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: cell.width
                            horizontalAlignment: Text.AlignHCenter
                            text: ThemeCatalog.name(cell.theme)
                            textFormat: Text.PlainText
                            color: picker.look.ink
                            opacity: cell.selected ? 1 : 0.7
                            font.pixelSize: 11
                            font.weight: cell.selected ? Font.DemiBold : Font.Normal
                        }
                    }

                    Jiggle {
                        target: body
                        on: picker.reorder && !cell.isDragged
                        phase: cell.index % 3
                    }

                    HoverHandler {
                        id: hoverArea
                        onHoveredChanged: {
                            if (hovered)
                                picker.hovered = cell.theme
                            else if (picker.hovered === cell.theme)
                                picker.hovered = ""
                        }
                    }
                    TapHandler {
                        enabled: !picker.reorder
                        longPressThreshold: 0.38
                        onTapped: {
                            if (picker.suppressTap) {
                                picker.suppressTap = false
                                return
                            }
                            picker.player.theme.chooseTheme(cell.theme)
                        }
                        onLongPressed: {
                            picker.suppressTap = true
                            picker.player.theme.beginThemeReorder()
                            releaseTap.restart()
                        }
                    }
                    // Reorder mode: the swatch is dragged by hand; its body keeps its offset from the
                    // pointer even while the grid moves the cell under it.
                    DragHandler {
                        id: drag
                        enabled: picker.reorder
                        target: null
                        property point grab
                        onActiveChanged: {
                            if (active) {
                                grab = Qt.point(centroid.pressPosition.x, centroid.pressPosition.y)
                                picker.dragging = cell.theme
                            } else {
                                body.Drag.drop()
                                picker.dragging = ""
                                body.x = 0
                                body.y = 0
                            }
                        }
                        onCentroidChanged: if (active) cell.follow()
                    }
                    onXChanged: if (drag.active) follow()
                    onYChanged: if (drag.active) follow()
                    function follow() {
                        const p = cell.mapFromItem(null, drag.centroid.scenePosition.x, drag.centroid.scenePosition.y)
                        body.x = p.x - drag.grab.x
                        body.y = p.y - drag.grab.y
                    }

                    // A dragged swatch entering this one takes its place at once.
                    DropArea {
                        anchors.fill: parent
                        keys: ["text/plain"]
                        onEntered: drop => {
                            if (picker.dragging.length > 0 && picker.dragging !== cell.theme)
                                picker.player.theme.moveTheme(picker.dragging, cell.theme)
                        }
                        onDropped: drop => {
                            picker.dragging = ""
                            drop.accept()
                        }
                    }
                }
            }
        }
    }
}
