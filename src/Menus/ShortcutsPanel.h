#pragma once
// ShortcutsPanel: the keyboard-shortcuts panel's groups, made from the key table: each key once,
// on the line its row names, and the pointer gestures that are no key.

#include <string>
#include <vector>

namespace quarl::ShortcutsPanel {

// One shown line: its keys text and description.
struct Row {
    std::string keys;
    std::string description;
    // The commands the keys belong to, in the order of the keys (empty for a gesture).
    std::vector<std::string> commands;
};
struct ShownGroup {
    std::string title;
    std::vector<Row> rows;
};

// The groups as the panel shows them, in the key table's order: "播放", "音频", "视频",
// "文件与列表", "显示与窗口". The keys are written as the tooltips write them; a line that names
// the seek step names `seekStepSeconds`; a line any of whose commands is not built yet is left
// out (it would show a key that does nothing).
std::vector<ShownGroup> shown(double seekStepSeconds);

} // namespace quarl::ShortcutsPanel
