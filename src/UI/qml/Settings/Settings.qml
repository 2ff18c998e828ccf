// The settings window: a fixed 460 × 628 panel over the ambient background with four sections of
// rows; every row shows a setting of the controller and changes it through the controller.
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QuarlPlayer

Window {
    id: window
    objectName: "settings"
    title: "设置"

    required property PlayerController player

    width: 460
    height: 628
    minimumWidth: 460
    maximumWidth: 460
    minimumHeight: 628
    maximumHeight: 628
    visible: false
    color: "black"

    SettingsModel {
        id: settings
        player: window.player
    }

    // The theme in effect for the window; the section cards wear its dark chrome.
    KitLook {
        id: windowLook
        theme: settings.look
        coverPalette: settings.coverPalette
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

    // The rows scroll without a scroll bar: fifteen of them are taller than the window.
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
                            objectName: "startupModePicker"
                            look: window.chrome
                            backdrop: frost
                            compact: true
                            selection: settings.startupMode
                            options: [
                                QuarlSegmentOption { value: "fresh"; title: "全新空白" },
                                QuarlSegmentOption { value: "resume"; title: "延续上次" }
                            ]
                            onOptionSelected: (value) => settings.chooseStartupMode(value)
                        }
                    }
                }
                SettingsRow {
                    title: "关闭窗口时"
                    look: window.chrome
                    PickerSlot {
                        slotWidth: 158
                        QuarlSegmented {
                            objectName: "closeActionPicker"
                            look: window.chrome
                            backdrop: frost
                            compact: true
                            selection: settings.closeAction
                            options: [
                                QuarlSegmentOption { value: "minimize"; title: "最小化" },
                                QuarlSegmentOption { value: "quit"; title: "彻底退出" }
                            ]
                            onOptionSelected: (value) => settings.chooseCloseAction(value)
                        }
                    }
                }
                SettingsRow {
                    title: "窗口始终置顶"
                    look: window.chrome
                    QuarlSwitch {
                        objectName: "floatingSwitch"
                        look: window.chrome
                        isOn: settings.floating
                        onToggled: (requested) => settings.requestFloating(requested)
                    }
                }
                SettingsRow {
                    title: "配色主题"
                    look: window.chrome
                    ComboBox {
                        id: themePicker
                        objectName: "themePicker"
                        width: 158
                        height: 26
                        font.pixelSize: 12
                        model: settings.themeOrder
                        currentIndex: settings.themeOrder.indexOf(settings.theme)
                        displayText: ThemeCatalog.name(settings.theme)
                        delegate: ItemDelegate {
                            required property string modelData
                            required property int index
                            width: themePicker.width
                            text: ThemeCatalog.name(modelData)
                            font.pixelSize: 12
                            highlighted: themePicker.highlightedIndex === index
                        }
                        onActivated: (index) => settings.chooseTheme(settings.themeOrder[index])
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
                            selection: settings.repeatMode
                            options: [
                                QuarlSegmentOption { value: "off"; title: "关闭" },
                                QuarlSegmentOption { value: "all"; title: "列表" },
                                QuarlSegmentOption { value: "one"; title: "单曲" }
                            ]
                            onOptionSelected: (value) => settings.chooseRepeat(value)
                        }
                    }
                }
                SettingsRow {
                    title: "随机播放"
                    look: window.chrome
                    QuarlSwitch {
                        objectName: "shuffleSwitch"
                        look: window.chrome
                        isOn: settings.shuffle
                        onToggled: (requested) => settings.requestShuffle(requested)
                    }
                }
                SettingsRow {
                    title: "均衡器"
                    look: window.chrome
                    QuarlSwitch {
                        objectName: "equalizerSwitch"
                        look: window.chrome
                        isOn: settings.equalizer
                        onToggled: (requested) => settings.requestEqualizer(requested)
                    }
                }
                SettingsRow {
                    title: "区间循环无缝接缝"
                    look: window.chrome
                    QuarlSwitch {
                        objectName: "loopSeamSwitch"
                        look: window.chrome
                        isOn: settings.loopSeamAlign
                        onToggled: (requested) => settings.requestLoopSeamAlign(requested)
                    }
                }
                SettingsRow {
                    title: "快进 / 快退步长"
                    look: window.chrome
                    PickerSlot {
                        slotWidth: 210
                        QuarlSegmented {
                            objectName: "seekStepPicker"
                            look: window.chrome
                            backdrop: frost
                            compact: true
                            selection: String(settings.seekStep)
                            options: [
                                QuarlSegmentOption { value: "5"; title: "5 秒" },
                                QuarlSegmentOption { value: "10"; title: "10 秒" },
                                QuarlSegmentOption { value: "15"; title: "15 秒" },
                                QuarlSegmentOption { value: "30"; title: "30 秒" }
                            ]
                            onOptionSelected: (value) => settings.chooseSeekStep(Number(value))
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
                        isOn: settings.onlineCovers
                        onToggled: (requested) => settings.requestOnlineCovers(requested)
                    }
                }
                SettingsRow {
                    title: "iTunes 封面补充"
                    look: window.chrome
                    // Shows its stored value, but cannot change while online covers are off.
                    QuarlSwitch {
                        objectName: "iTunesCoversSwitch"
                        look: window.chrome
                        enabled: settings.onlineCovers
                        opacity: enabled ? 1 : 0.4
                        isOn: settings.iTunesCovers
                        onToggled: (requested) => settings.requestITunesCovers(requested)
                    }
                }
                SettingsRow {
                    title: "自动搜索歌词"
                    look: window.chrome
                    QuarlSwitch {
                        objectName: "lyricsSwitch"
                        look: window.chrome
                        isOn: settings.lyricsAutoSearch
                        onToggled: (requested) => settings.requestLyricsAutoSearch(requested)
                    }
                }
                SettingsRow {
                    title: "封面与歌词缓存"
                    look: window.chrome
                    Button {
                        objectName: "clearCacheButton"
                        text: "清除"
                        font.pixelSize: 12
                        onClicked: settings.clearCache()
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
                    title: settings.versionTitle
                    look: window.chrome
                }
                SettingsRow {
                    title: "键盘快捷键"
                    look: window.chrome
                    Button {
                        objectName: "viewShortcutsButton"
                        text: "查看"
                        font.pixelSize: 12
                        onClicked: settings.viewShortcuts()
                    }
                }
            }
        }
    }
}
