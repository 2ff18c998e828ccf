#pragma once
// ShortcutsTable: the fixed keys and gestures the keyboard-shortcuts panel lists, in its five groups.

#include <span>
#include <string_view>

namespace quarl {

// One line of the panel: the keys (or gesture) and what they do, shown as they stand.
struct ShortcutRow {
    std::string_view keys;
    std::string_view description;
};

// One column of the panel: its title and its lines in order.
struct ShortcutGroup {
    std::string_view title;
    std::span<const ShortcutRow> rows;
};

// The panel's groups in order: "播放", "音频", "视频", "文件与列表", "显示与窗口". Key names are the
// Linux ones ("Ctrl+O"); the table is fixed text, not read from the menus.
std::span<const ShortcutGroup> shortcutGroups();

} // namespace quarl
