// The exit-table audit's pure parts: the choice of states and the report text.
#include "SelfTest/Audits/ClosureReport.h"

#include <QTimeZone>

namespace quarl::closure {

// Turns a typed list of state names into a filter and writes audit rows out as a Markdown table.
// Names are gathered in a set, so duplicates and order do not matter, and an empty set lets each
// state through. The report takes its time stamp as text, which keeps its output dependent on its
// arguments and the state descriptions alone.
std::set<std::string> selection(std::string_view text) {
    std::set<std::string> names;
    std::string piece;
    auto keep = [&] {
        // Neighbouring separators leave an empty piece: "a, b" meets a comma and then a blank, yet
        // yields just two names.
        if (!piece.empty()) {
            names.insert(piece);
        }
        piece.clear();
    };
    for (const char c : text) {
        if (c == ',' || c == ' ' || c == '\t' || c == '\n') {
            keep();
        } else {
            piece.push_back(c);
        }
    }
    // The last name has no separator after it and would be lost without this call.
    keep();
    return names;
}

bool selected(const std::set<std::string>& chosen, std::string_view rawValue) {
    return chosen.empty() || chosen.count(std::string(rawValue)) > 0;
}

std::string utcStamp(const QDateTime& at) {
    // The offset is appended as fixed text, so the conversion to UTC must come before formatting.
    return at.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString() + " +0000";
}

std::string mark(bool passed) {
    return passed ? "✓" : "✗";
}

namespace {

std::string escapeBars(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '|') {
            out += "\\|";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

std::string report(const std::vector<ClosureRow>& rows, const std::string& stamp) {
    std::string text = "# 有进就有出：状态 → 进入方式 → 退出方式\n\n";
    text += "由自测程序按 ExitState 生成（" + stamp + "）。最后一列是这次自测实际进一次、退一次的结果。\n\n";
    text += "| 状态 | 进入方式 | 退出方式（看得见的 / 键盘） | 自测 |\n";
    text += "|---|---|---|---|\n";
    for (const ClosureRow& row : rows) {
        // Only the note is escaped; a bar in the state's own texts would open an extra column.
        text += "| " + std::string(name(row.state)) + " | " + std::string(enter(row.state)) + " | " +
                std::string(exits(row.state)) + " | " + mark(row.passed) + " " + escapeBars(row.note) + " |\n";
    }
    text += "| 对话框（打开网址、跳转到、存为预设…） | 菜单里带「…」的项 | 「取消」按钮；Esc | "
            "取消键已设成 Esc（系统对话框，自测里用预设答案，不弹） |\n";
    text += "| 选择文件对话框（添加歌曲 / 文件夹） | 右键最顶上两项；Ctrl+Alt+O | 「取消」；Esc | "
            "见「添加歌曲」自测：取消后列表不变 |\n";
    text += "| 右键菜单、主题小面板、均衡器存预设小面板 | 右键；点按钮 | 点外面；Esc | 系统自带 |\n";
    return text;
}

} // namespace quarl::closure
