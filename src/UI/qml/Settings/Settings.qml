// The settings window: a fixed panel 460 wide and as tall as its four sections of rows, over the
// ambient background; every row binds a setting of the controller and changes it through the
// controller's command.
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QuarlPlayer

Window {
    id: window
    objectName: "settings"
    title: "设置"

    required property PlayerController player

    // Every row shows at the size the window opens with: its height is that of the sections with
    // their insets (a screen too short for it gets the window at its own height, and the rows scroll).
    readonly property int fittedHeight: Math.ceil(sections.height + 40)
    width: 460
    height: fittedHeight
    minimumWidth: 460
    maximumWidth: 460
    minimumHeight: fittedHeight
    maximumHeight: fittedHeight
    visible: false
    color: "black"

    // The options of a picker whose values come from its setting.
    Component {
        id: segmentOption
        QuarlSegmentOption {}
    }
    // The options for a setting's `choices` (each with a value and a title), made once: the choices
    // are constant.
    function optionsOf(picker, choices) {
        return choices.map((choice) => segmentOption.createObject(picker, { value: choice.value, title: choice.title }))
    }

    // The theme in effect for the window; the section cards wear its dark chrome.
    KitLook {
        id: windowLook
        theme: window.player.theme.lookName
        coverPalette: window.player.covers.coverPaletteColors
    }
    readonly property KitLook chrome: windowLook.chrome

    AmbientBackground {
        id: ambient
        anchors.fill: parent
        look: windowLook
        drifting: window.visible
    }
    FrostBackdrop {
        id: frost
        source: ambient
        refreshKey: ambient.revision
    }

    // The rows scroll, without a scroll bar, only on a screen too short for the whole window.
    Flickable {
        id: scroller
        objectName: "settingsScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: sections.height + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: sections
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 14

            SettingsSection {
                width: parent.width
                title: "窗口与外观"
                look: windowLook
                backdrop: frost

                SettingsRow {
                    title: "启动时"
                    look: window.chrome
                    PickerSlot {
                        slotWidth: 158
                        QuarlSegmented {
                            id: startupModePicker
                            objectName: "startupModePicker"
                            look: window.chrome
                            backdrop: frost
                            compact: true
                            selection: window.player.settings.startupModeChoice.selection
                            options: window.optionsOf(startupModePicker, window.player.settings.startupModeChoice.options)
                            onOptionSelected: (value) => window.player.settings.startupModeChoice.choose(value)
                        }
                    }
                }
                SettingsRow {
                    title: "关闭窗口时"
                    look: window.chrome
                    PickerSlot {
                        slotWidth: 158
                        QuarlSegmented {
                            id: closeActionPicker
                            objectName: "closeActionPicker"
                            look: window.chrome
                            backdrop: frost
                            compact: true
                            selection: window.player.settings.closeActionChoice.selection
                            options: window.optionsOf(closeActionPicker, window.player.settings.closeActionChoice.options)
                            onOptionSelected: (value) => window.player.settings.closeActionChoice.choose(value)
                        }
                    }
                }
                SettingsRow {
                    title: "窗口始终置顶"
                    look: window.chrome
                    QuarlSwitch {
                        objectName: "floatingSwitch"
                        look: window.chrome
                        isOn: floatingAction.checked
                        // The command toggles: it runs only when the switch asks for the other value.
                        onToggled: (requested) => {
                            if (requested !== floatingAction.checked)
                                floatingAction.trigger()
                        }
                        TableAction { id: floatingAction; player: window.player; command: "floating" }
                    }
                }
                SettingsRow {
                    title: "配色主题"
                    look: window.chrome
                    SettingsPicker {
                        id: themePicker
                        objectName: "themePicker"
                        look: window.chrome
                        width: 158
                        height: 26
                        model: window.player.theme.themeOrderNames.map((name) => ThemeCatalog.name(name))
                        currentIndex: window.player.theme.themeOrderNames.indexOf(window.player.theme.themeName)
                        displayText: ThemeCatalog.name(window.player.theme.themeName)
                        onActivated: (index) => window.player.theme.chooseTheme(window.player.theme.themeOrderNames[index])
                    }
                }
            }

            SettingsSection {
                width: parent.width
                title: "播放与音效"
                look: windowLook
                backdrop: frost

                SettingsRow {
                    title: "循环模式"
                    look: window.chrome
                    PickerSlot {
                        slotWidth: 158
                        QuarlSegmented {
                            objectName: "repeatPicker"
                            look: window.chrome
                            backdrop: frost
                            compact: true
                            selection: window.player.repeatModeName
                            options: [
                                QuarlSegmentOption { value: "off"; title: "关闭" },
                                QuarlSegmentOption { value: "all"; title: "列表" },
                                QuarlSegmentOption { value: "one"; title: "单曲" }
                            ]
                            onOptionSelected: (value) => window.player.transport.chooseRepeatMode(value)
                        }
                    }
                }
                SettingsRow {
                    title: "随机播放"
                    look: window.chrome
                    QuarlSwitch {
                        objectName: "shuffleSwitch"
                        look: window.chrome
                        isOn: window.player.shuffle
                        // The command toggles: it runs only when the switch asks for the other value.
                        onToggled: (requested) => {
                            if (requested !== window.player.shuffle)
                                window.player.transport.toggleShuffle()
                        }
                    }
                }
                SettingsRow {
                    title: "均衡器"
                    look: window.chrome
                    QuarlSwitch {
                        objectName: "equalizerSwitch"
                        look: window.chrome
                        isOn: window.player.audio.eqEnabled
                        onToggled: (requested) => window.player.audio.setEQEnabled(requested, false)
                    }
                }
                SettingsRow {
                    title: "区间循环无缝接缝"
                    look: window.chrome
                    QuarlSwitch {
                        objectName: "loopSeamSwitch"
                        look: window.chrome
                        isOn: window.player.loop.loopSeamAlign
                        onToggled: (requested) => window.player.loop.setLoopSeamAlign(requested)
                    }
                }
                SettingsRow {
                    title: "快进 / 快退步长"
                    look: window.chrome
                    PickerSlot {
                        slotWidth: 210
                        QuarlSegmented {
                            id: seekStepPicker
                            objectName: "seekStepPicker"
                            look: window.chrome
                            backdrop: frost
                            compact: true
                            selection: window.player.settings.seekStepChoice.selection
                            options: window.optionsOf(seekStepPicker, window.player.settings.seekStepChoice.options)
                            // The row sets only the steps it offers (the setter itself takes any number).
                            onOptionSelected: (value) => window.player.settings.seekStepChoice.choose(value)
                        }
                    }
                }
            }

            SettingsSection {
                width: parent.width
                title: "封面与歌词"
                look: windowLook
                backdrop: frost

                SettingsRow {
                    title: "联网匹配官方封面"
                    look: window.chrome
                    QuarlSwitch {
                        objectName: "onlineCoversSwitch"
                        look: window.chrome
                        isOn: window.player.covers.onlineCoversEnabled
                        // The cover and lyrics switches are quiet: no HUD.
                        onToggled: (requested) => window.player.covers.setOnlineCoversEnabled(requested, true)
                    }
                }
                SettingsRow {
                    title: "iTunes 封面补充"
                    look: window.chrome
                    // Shows its stored value, but cannot change while online covers are off.
                    QuarlSwitch {
                        objectName: "iTunesCoversSwitch"
                        look: window.chrome
                        enabled: window.player.covers.onlineCoversEnabled
                        opacity: enabled ? 1 : 0.4
                        isOn: window.player.covers.iTunesCoversEnabled
                        onToggled: (requested) => {
                            if (window.player.covers.onlineCoversEnabled)
                                window.player.covers.setITunesCovers(requested, true)
                        }
                    }
                }
                SettingsRow {
                    title: "自动搜索歌词"
                    look: window.chrome
                    QuarlSwitch {
                        objectName: "lyricsSwitch"
                        look: window.chrome
                        isOn: window.player.lyricsControl.lyricsEnabled
                        onToggled: (requested) => window.player.lyricsControl.setLyricsEnabled(requested, true)
                    }
                }
                SettingsRow {
                    title: "封面与歌词缓存"
                    look: window.chrome
                    SettingsButton {
                        objectName: "clearCacheButton"
                        look: window.chrome
                        text: "清除"
                        onClicked: window.player.covers.clearOnlineCache()
                    }
                }
            }

            SettingsSection {
                width: parent.width
                title: "软件"
                look: windowLook
                backdrop: frost

                SettingsRow {
                    objectName: "versionRow"
                    // A missing application version shows as "?".
                    title: "版本 " + (Qt.application.version || "?")
                    look: window.chrome
                    SettingsButton {
                        objectName: "checkUpdatesButton"
                        look: window.chrome
                        text: "检查更新"
                        onClicked: UpdateModel.checkNow()
                    }
                }
                SettingsRow {
                    title: "键盘快捷键"
                    look: window.chrome
                    SettingsButton {
                        objectName: "viewShortcutsButton"
                        look: window.chrome
                        text: "查看"
                        onClicked: window.player.showShortcutsInMainWindow()
                    }
                }
            }
        }
    }
}
