#pragma once
// ShortcutsPanel: the keyboard-shortcuts panel's five groups, each row naming the action-table rows
// whose keys it shows (or a fixed gesture text for what is not a key of a command).

#include <string>
#include <string_view>
#include <vector>

namespace quarl::ShortcutsPanel {

// One line of the panel as the table writes it.
struct Line {
    std::string description;
    // Alternatives, shown joined by " / "; each a list of commands whose keys are shown joined by
    // a space ("Ctrl+← Ctrl+→").
    std::vector<std::vector<std::string>> commands;
    // A gesture or fixed key text instead of commands ("Esc", "点底栏封面").
    std::string gesture;
    // Whether the description names the seek step: "{step}" in it stands for the step's seconds.
    bool namesSeekStep = false;
};

struct Group {
    std::string title;
    std::vector<Line> lines;
};

// The table: "播放", "音频", "视频", "文件与列表", "显示与窗口".
const std::vector<Group>& table();

// One shown line: its keys text and description.
struct Row {
    std::string keys;
    std::string description;
    // The commands the keys belong to (empty for a gesture).
    std::vector<std::string> commands;
};
struct ShownGroup {
    std::string title;
    std::vector<Row> rows;
};

// The groups as the panel shows them: the keys are the action table's, a line that names the seek
// step names `seekStepSeconds`, and a line any of whose commands is not built yet is left out (it
// would show a key that does nothing).
std::vector<ShownGroup> shown(double seekStepSeconds);

} // namespace quarl::ShortcutsPanel
