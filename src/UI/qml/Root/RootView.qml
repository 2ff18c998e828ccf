// The main window's one view. Back to front: the ambient background, black under a showing video
// stage, the frame-clock anchor, the blank-area catcher, the video host with the layout of the
// window's mode (mini player, video stage, or top bar + tab content + play bar), the HUD, the drop
// overlay, the shortcuts overlay, the tag editor, the theme button and the cover-viewer layer.
// The views other parts of the player fill are empty frames at their place, size and layer.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Item {
    id: root

    required property PlayerController player
    // Escape's key as the key table writes it, for the tooltips that name it.
    TableAction { id: escapeAction; player: root.player; command: "escape" }

    // Derived again from the controller and the size offered, on every change.
    readonly property bool compact: width < 860
    readonly property bool nowPlaying: player.window.tabName === "nowPlaying"
    readonly property bool queueEmpty: player.queueCount === 0
    readonly property bool stageShowing: player.isVideo && !player.window.videoStageDismissed && nowPlaying && !player.window.isPinnedMini
    readonly property bool chromeHidden: player.isVideo && !player.window.videoStageDismissed && nowPlaying && !player.window.chromeVisible
    readonly property bool ambientHidden: stageShowing || (player.window.isPinnedMini && !player.isVideo)
    readonly property string mode: player.window.isPinnedMini ? "mini" : (stageShowing ? "stage" : "normal")
    readonly property real playBarHeight: 64
    // The playlist panel is on show (it takes the file drops over it itself).
    readonly property bool playlistShown: mode === "normal" && !player.history.showPlayHistory && player.window.tabName === "playlist"

    // The theme in effect for the content; `look.chrome` is the same look in the dark chrome.
    KitLook {
        id: contentLook
        objectName: "rootLook"
        theme: root.player.theme.lookName
        coverPalette: root.player.covers.coverPaletteColors
    }
    readonly property KitLook chromeLook: contentLook.chrome

    // The window's scene is drawn back to front without a depth buffer.
    FlatScene {
        objectName: "flatScene"
    }

    // 1. Ambient background; it drifts only while something plays.
    AmbientBackground {
        id: ambient
        objectName: "ambient"
        anchors.fill: parent
        look: contentLook
        drifting: root.player.transport.isPlaying
        opacity: root.ambientHidden ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
    }
    FrostBackdrop {
        id: frostCopy
        source: ambient
        refreshKey: ambient.revision
    }

    // 2. Black under the video stage, over the ambient background while that fades out; once it
    // has gone the window's own black shows, and nothing is drawn under the video.
    Rectangle {
        objectName: "stageBlack"
        anchors.fill: parent
        color: "black"
        visible: root.stageShowing && ambient.visible
    }

    // 3. The frame clock follows this window's frames.
    FrameClockAnchor {
        width: 1
        height: 1
        enabled: false
    }

    // 4. Blank-area catcher: a click nothing in front takes leaves the video stage.
    MouseArea {
        objectName: "blankCatcher"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton // Context menus: right opens the empty-area menu
        onClicked: mouse => { if (mouse.button === Qt.LeftButton) root.player.window.blankAreaClicked() }
        onPressed: mouse => { if (mouse.button === Qt.RightButton) rootMenus.popupBlank() }
    }
    // Context menus
    ContextMenus {
        id: rootMenus
        player: root.player
    }

    // 5. The video host behind the mode layout, then the layout of the window's mode.
    VideoSurfaceHost {
        id: videoHost
        objectName: "videoHost"
        anchors.fill: parent
        player: root.player
    }

    Loader {
        id: miniLayout
        objectName: "miniLayout"
        anchors.fill: parent
        active: root.mode === "mini"
        sourceComponent: MiniPlayer {
            player: root.player
            host: videoHost
            look: contentLook
            frost: frostCopy
        }
    }

    // Video stage: the stage fills the window, the play bar over its bottom edge hides with the chrome.
    Item {
        id: stageLayout
        objectName: "stageLayout"
        anchors.fill: parent
        visible: root.mode === "stage"

        Item {
            id: stageContent
            anchors.fill: parent
            layer.enabled: root.player.cards.cardOpen
            Loader {
                anchors.fill: parent
                active: stageLayout.visible
                sourceComponent: VideoStage {
                    player: root.player
                    host: videoHost
                    mini: false
                }
            }
        }

        // The stage's top-left row, shown and hidden with the chrome: the window's buttons (none in
        // full screen) and 「返回」, which leaves the stage for the carousel.
        Row {
            objectName: "stageTopRow"
            x: 14
            y: 14
            spacing: 12
            enabled: !root.chromeHidden
            opacity: root.chromeHidden ? 0 : 1
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }

            WindowButtons {
                anchors.verticalCenter: parent.verticalCenter
                look: root.chromeLook
                window: root.Window.window
                visible: !root.player.window.windowFullScreen
            }
            QuarlSurface {
                anchors.verticalCenter: parent.verticalCenter
                look: root.chromeLook
                tint: "black"
                amount: 0.45
                elevated: true
                variant: "clear"
                capsule: true
                width: stageBack.width + 6
                height: stageBack.height + 6
                QuarlChip {
                    id: stageBack
                    objectName: "stageBackButton"
                    anchors.centerIn: parent
                    look: root.chromeLook
                    text: "返回"
                    help: escapeAction.withKeys("返回卡片模式")
                    Accessible.name: "返回卡片模式"
                    onClicked: root.player.window.exitVideoStage()
                }
            }
        }
    }

    // Normal: the top bar, the tab content and the play bar.
    Item {
        id: normalLayout
        objectName: "normalLayout"
        anchors.fill: parent
        visible: root.mode === "normal"

        Item {
            id: upper
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: bar.y

            // The top bar: the tab segment centred; its background moves the window.
            Item {
                id: topBar
                objectName: "topBar"
                anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 14 }
                height: segment.height

                MouseArea {
                    anchors.fill: parent
                    anchors.topMargin: -14
                    onPressed: if (root.Window.window) root.Window.window.startSystemMove()
                }
                WindowButtons {
                    id: windowButtons
                    anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                    look: root.chromeLook
                    backdrop: frostCopy
                    window: root.Window.window
                }
                TopMenuBar {
                    objectName: "topMenuBar"
                    anchors { left: windowButtons.right; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    player: root.player
                    look: root.chromeLook
                    backdrop: frostCopy
                    visible: !root.compact
                }
                QuarlSegmented {
                    id: segment
                    objectName: "tabSegment"
                    anchors.horizontalCenter: parent.horizontalCenter
                    look: root.chromeLook
                    backdrop: frostCopy
                    compact: root.compact
                    selection: root.player.window.tabName
                    options: [
                        QuarlSegmentOption { value: "nowPlaying"; title: "正在播放" },
                        QuarlSegmentOption { value: "playlist"; title: "播放列表" }
                    ]
                    onOptionSelected: function (value) { root.player.window.chooseTab(value) }
                }
            }

            // The tab content: exactly one child shows.
            Item {
                id: content
                objectName: "tabContent"
                anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: parent.bottom
                          leftMargin: root.nowPlaying ? 0 : 28; rightMargin: root.nowPlaying ? 0 : 28
                          topMargin: 12; bottomMargin: 12 }

                Item {
                    objectName: "historyFrame"
                    anchors.centerIn: parent
                    width: Math.min(parent.width, 1240)
                    height: parent.height
                    visible: root.player.history.showPlayHistory
                    Loader {
                        anchors.fill: parent
                        active: parent.visible
                        sourceComponent: PlayHistoryView {
                            objectName: "playHistoryView"
                            player: root.player
                            look: contentLook
                            backdrop: frostCopy
                        }
                    }
                }
                Item {
                    objectName: "emptyLibraryFrame"
                    anchors.fill: parent
                    visible: !root.player.history.showPlayHistory && root.nowPlaying && root.queueEmpty
                    Loader {
                        anchors.fill: parent
                        active: parent.visible
                        sourceComponent: EmptyLibraryView {
                            objectName: "emptyLibraryView"
                            player: root.player
                            look: contentLook
                        }
                    }
                }
                Item {
                    objectName: "carouselFrame"
                    anchors.fill: parent
                    visible: !root.player.history.showPlayHistory && root.nowPlaying && !root.queueEmpty
                    CoverCarousel {
                        anchors.fill: parent
                        player: root.player
                    }
                    // The lyrics toggle's corner: 96 points from the trailing edge (44 compact), 4 from the bottom.
                    Item {
                        id: lyricsToggleFrame
                        objectName: "lyricsToggleFrame"
                        anchors { right: parent.right; bottom: parent.bottom
                                  rightMargin: root.compact ? 44 : 96; bottomMargin: 4 }
                        width: lyricsToggle.width
                        height: lyricsToggle.height
                        LyricsToggle {
                            id: lyricsToggle
                            objectName: "lyricsToggle"
                            player: root.player
                            look: contentLook
                        }
                    }
                }
                Item {
                    objectName: "playlistFrame"
                    anchors.centerIn: parent
                    width: Math.min(parent.width, 1240)
                    height: parent.height
                    visible: root.playlistShown
                    Loader {
                        anchors.fill: parent
                        active: parent.visible
                        sourceComponent: PlaylistView {
                            player: root.player
                            look: contentLook
                            backdrop: frostCopy
                        }
                    }
                }
                Item {
                    objectName: "equalizerFrame"
                    anchors.centerIn: parent
                    width: Math.min(parent.width, 1400)
                    height: Math.min(parent.height, 540)
                    visible: !root.player.history.showPlayHistory && root.player.window.tabName === "equalizer"
                    Loader {
                        anchors.fill: parent
                        active: parent.visible
                        sourceComponent: EqualizerView {
                            player: root.player
                            look: contentLook
                            backdrop: frostCopy
                        }
                    }
                }
            }
        }
    }

    // While a card is open the content behind it blurs (radius 5, 0.28 s); the card stack and its
    // scrim fill the window above the layout.
    CardBlur {
        id: cardBlur
        anchors.fill: parent
        source: root.mode === "stage" ? stageContent : upper
        active: root.player.cards.cardOpen && root.mode !== "mini"
        refreshKey: ambient.drifting ? ambient.revision : undefined
    }
    Item {
        objectName: "cardStackFrame"
        anchors.fill: parent
        visible: root.mode !== "mini"
        // The open card sits just above the play bar, which stays outside the stack to keep its clicks.
        ParameterCardStack {
            id: cardStack
            anchors { fill: parent; bottomMargin: 18 + root.playBarHeight + 10 }
            player: root.player
            backdrop: frostCopy
            coverPalette: root.player.covers.coverPaletteColors
        }
    }

    // The play bar, over the bottom edge in both the normal and the stage layout; it hides with the
    // chrome on a playing video's stage.
    PlayBarFrame {
        id: bar
        compact: root.compact
        barHeight: root.playBarHeight
        hidden: root.chromeHidden
        // Once it has faded out it leaves the scene: its seek bar and time text then stop
        // following playback, which would make the window draw frames that show none of it.
        visible: root.mode !== "mini" && opacity > 0
        // The bar and the column above it wear the dark chrome in every theme.
        PlayBar {
            anchors.fill: parent
            player: root.player
            look: root.chromeLook
            compact: root.compact
            backdrop: frostCopy
            cardHeight: cardStack.shownCardHeight
        }
    }

    // While the play bar (and a card above it) stand over the video stage, the subtitles rise above
    // them; with the chrome hidden they go back to their place.
    readonly property real subtitleClearance: stageShowing && !bar.hidden
        ? 18 + playBarHeight + (cardStack.shownCardHeight > 0 ? 10 + cardStack.shownCardHeight : 0) : 0
    function placeSubtitles() { player.window.setSubtitleClearance(subtitleClearance, height) }
    onSubtitleClearanceChanged: placeSubtitles()
    onHeightChanged: placeSubtitles()

    // When the chrome over a playing video hides, the pointer hides with it until the mouse moves.
    VideoPointerHider {
        id: pointerHider
        objectName: "pointerHider"
        hide: root.player.isVideo && root.player.transport.isPlaying && !root.player.window.chromeVisible
    }

    // 6. HUD: a new message is a new card, and one card shows at a time. The card a new message
    // replaces goes at once, so two texts never lie over each other; the last one, once its
    // message has timed out, leaves by scaling to 0.82 and fading, then is destroyed. Each card
    // keeps the message it was made for.
    Item {
        id: hudLayer
        objectName: "hudLayer"
        anchors.fill: parent
        enabled: false
        // Over the tag editor's sheet, whose save failures it reports; under the confirmation.
        z: 55

        property HudCapsule current: null
        readonly property string messageId: root.player.hud.id

        function replaceCard() {
            if (messageId.length > 0) {
                // Every card shown or still leaving is hidden before the new one is drawn.
                for (let i = hudLayer.children.length - 1; i >= 0; --i) {
                    const gone = hudLayer.children[i]
                    gone.objectName = "hudGone"
                    gone.visible = false
                    gone.destroy()
                }
            } else if (current) {
                current.leave()
            }
            current = null
            if (messageId.length > 0) {
                current = hudCard.createObject(hudLayer, { symbol: root.player.hud.symbol, text: root.player.hud.text })
            }
        }
        onMessageIdChanged: replaceCard()
        Component.onCompleted: replaceCard()

        Component {
            id: hudCard
            HudCapsule {
                id: card
                objectName: "hud"
                anchors.centerIn: parent
                look: contentLook
                frost: frostCopy
                opacity: 0
                scale: 0.82
                Component.onCompleted: { opacity = 1; scale = 1 }
                Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
                Behavior on scale { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }

                property bool leaving: false
                function leave() {
                    objectName = "hudLeaving"
                    leaving = true
                    opacity = 0
                    scale = 0.82
                    removal.start()
                }
                // Destroyed once the exit has played, so nothing is left to draw. The fade's spring
                // reaches 0 about a third of the way through and swings below it (held at 0) for most
                // of the rest: from then on the card shows nothing, and the frames its scale would
                // still ask for would draw the window for nothing.
                onOpacityChanged: if (leaving && opacity <= 0) gone()
                function gone() {
                    visible = false
                    destroy()
                }
                Timer {
                    id: removal
                    interval: Motion.toggleDuration
                    onTriggered: card.gone()
                }
            }
        }
    }

    // 7. Drop overlay.
    Loader {
        id: dropOverlayLayer
        objectName: "dropOverlayLayer"
        anchors.fill: parent
        active: root.player.window.isDropTargeted || root.player.window.videoDropTargeted
        sourceComponent: DropOverlay {
            objectName: "dropOverlay"
            look: contentLook
            frost: frostCopy
            mini: root.player.window.isPinnedMini
        }
    }

    // 8. Shortcuts overlay.
    Item {
        objectName: "shortcutsFrame"
        anchors.fill: parent
        // The panel shows and hides itself (with its fade) by the controller's state.
        ShortcutsOverlay {
            id: shortcutsOverlay
            anchors.fill: parent
            player: root.player
            backdrop: frostCopy
            coverPalette: root.player.covers.coverPaletteColors
        }
    }

    // 9. Tag editor: the scrim (a click closes the editor) and the sheet's frame.
    Item {
        id: tagEditorLayer
        anchors.fill: parent
        visible: root.player.library.tagEditorItemID.length > 0 && root.player.hasItemWithID(root.player.library.tagEditorItemID)
        z: 50
        Rectangle {
            objectName: "tagEditorScrim"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.42)
            MouseArea {
                anchors.fill: parent
                onClicked: root.player.library.closeTagEditor()
            }
        }
        Item {
            objectName: "tagEditorFrame"
            anchors.fill: parent
            // A sheet per item and showing: closing drops it with everything typed into it.
            Repeater {
                model: parent.parent.visible ? [root.player.library.tagEditorItemID] : []
                delegate: TagEditorSheet {
                    required property string modelData
                    anchors.centerIn: parent
                    player: root.player
                    look: root.chromeLook
                    itemID: modelData
                    Component.onCompleted: forceActiveFocus()
                }
            }
        }
    }

    // 10. The theme button, top-trailing, while the normal layout shows.
    ThemeButton {
        id: themeButton
        objectName: "themeButtonHolder"
        anchors { right: parent.right; top: parent.top; rightMargin: 18; topMargin: 6 }
        player: root.player
        backdrop: frostCopy
        coverPalette: root.player.covers.coverPaletteColors
        visible: root.mode === "normal"
    }

    // 11. Cover-viewer layer.
    CoverViewerLayer {
        id: viewerLayer
        objectName: "viewerFrame"
        anchors.fill: parent
        player: root.player
        look: root.chromeLook
    }

    // The clear-history confirmation.
    ClearHistoryAlert {
        id: clearHistoryAlert
        anchors.fill: parent
        player: root.player
        look: root.chromeLook
        frost: frostCopy
        visible: root.player.history.asksClearPlayHistory
        z: 60
    }

    // The window-wide drop target: dropped files open and play at once.
    FileDropArea {
        objectName: "fileDrop"
        anchors.fill: parent
        // Over the playlist panel the panel takes the drop (into the queue at its marker).
        enabled: !root.playlistShown
        onHoveringChanged: {
            root.player.window.isDropTargeted = hovering
            root.player.window.setVideoDropTargeted(hovering && videoHost.surfaceVisible)
        }
        onDropped: function (urls) { root.player.queueing.openUrls(urls, true) }
    }

    // A motion window (the playing card's breath) is made for the carousel in the normal window;
    // whether anything lies over it there (a bar, a layer, a sheet, a popup, another window) it
    // asks the scene itself.
    Binding {
        target: MotionWindowGate
        property: "open"
        value: root.mode === "normal" && root.nowPlaying && !root.player.history.showPlayHistory && !root.queueEmpty
    }

    Component.onCompleted: {
        root.player.covers.prefetchAroundCurrent()
        root.player.window.syncWindowFullScreen()
    }
}
