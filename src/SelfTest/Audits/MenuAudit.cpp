/*
 * Checks menu trees held as data and writes the results as verdict lines and Markdown tables.
 * Flattened trees supply the counts, the repeat check and the paths that are searched, while
 * recursive walks collect titles and describe nested items. The slimming line and the slimming
 * report both go through the same record table: the line asks whether a title beginning with the
 * record's current text exists, and the report also shows where. The functions build their results
 * from their arguments and that table, and change no menu.
 */
#include "SelfTest/Audits/MenuAudit.h"

#include "PlayerCore/Foundation/AsciiText.h"
#include "SelfTest/Audits/MenuSlimming.h"

#include <algorithm>
#include <map>
#include <set>

namespace quarl::menuaudit {

namespace {

// Shared by splitting and joining: splitPath() can only take apart paths that flatten() joined
// with this same text.
const std::string pathSeparator = " ▸ ";

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        out += (i ? separator : "") + parts[i];
    }
    return out;
}

// Gives at least one piece, even for an empty path. "A ▸ B" becomes "A" and "B"; a title that
// itself held the separator would be split as well.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = path.find(pathSeparator, start);
        if (at == std::string::npos) {
            parts.push_back(path.substr(start));
            return parts;
        }
        parts.push_back(path.substr(start, at - start));
        // Skips the separator by its length in bytes, matching the byte offsets that find()
        // returns.
        start = at + pathSeparator.size();
    }
}

// A table cell keeps its columns: "|" is written "\|".
std::string cell(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '|') {
            out += "\\|";
        } else {
            out += c;
        }
    }
    return out;
}

// Titles listed here are left out of the repeat count, so they may occur several times in one
// menu. The last is a prefix test, since the text after it can vary.
bool mayRepeat(const std::string& title) {
    return title == "提前 0.1 秒" || title == "推迟 0.1 秒" || text::startsWith(title, "恢复（当前");
}

std::string mark(bool passed) {
    return passed ? "✓" : "✗";
}

} // namespace

bool isParamCard(const std::string& area) {
    return text::startsWith(area, "参数卡片");
}

bool carriesAddGroup(const std::vector<MenuNode>& nodes, const std::vector<MenuNode>& group) {
    const auto held = flatten(nodes, "");
    const auto wanted = flatten(group, "");
    // all_of() is true for an empty range, so without this test a menu would be said to carry a
    // group that has no items.
    if (wanted.empty()) {
        return false;
    }
    return std::all_of(wanted.begin(), wanted.end(), [&held](const auto& want) {
        return std::any_of(held.begin(), held.end(), [&want](const auto& have) {
            // The command identifies an item, so a renamed one still matches; the title is
            // compared only when the wanted item has no command. Position and order play no part.
            return want.second->command.empty() ? have.second->title == want.second->title
                                                : have.second->command == want.second->command;
        });
    });
}

int firstLevelCount(const std::vector<MenuNode>& nodes) {
    return static_cast<int>(std::count_if(nodes.begin(), nodes.end(), [](const MenuNode& node) {
        // Headers and dividers are not counted, and a submenu counts as one whatever it contains.
        return node.kind == MenuNode::Kind::action || node.kind == MenuNode::Kind::submenu;
    }));
}

int allItemsCount(const std::vector<MenuNode>& nodes) {
    return static_cast<int>(flatten(nodes, "").size());
}

// Lists titles depth first, each submenu's own title ahead of those inside it. Headers and
// dividers are skipped.
std::vector<std::string> allTitles(const std::vector<MenuNode>& nodes) {
    std::vector<std::string> titles;
    for (const MenuNode& node : nodes) {
        if (node.kind == MenuNode::Kind::action) {
            titles.push_back(node.title);
        } else if (node.kind == MenuNode::Kind::submenu) {
            titles.push_back(node.title);
            // The loop keeps the returned vector alive until it ends, so its strings can be moved
            // out instead of copied.
            for (std::string& child : allTitles(node.children)) {
                titles.push_back(std::move(child));
            }
        }
    }
    return titles;
}

std::string topItemsLine(const std::string& area, const std::vector<MenuNode>& nodes) {
    std::vector<std::string> top;
    // Stops early for a menu with fewer than two nodes; the shorter list then fails the comparison
    // below. Headers and dividers are not skipped, so one at the top also fails it.
    for (size_t i = 0; i < nodes.size() && i < 2; ++i) {
        top.push_back(nodes[i].title);
    }
    const bool passed = top == std::vector<std::string>{"添加歌曲…", "添加文件夹…"};
    return mark(passed) + " " + area + "：最顶上是 " + joined(top, " / ");
}

std::string repeatsLine(const std::string& area, const std::vector<MenuNode>& nodes) {
    // An ordered map makes the repeated titles come out in sorted order, the same on each run.
    std::map<std::string, int> seen;
    for (const auto& [path, node] : flatten(nodes, "")) {
        if (!mayRepeat(node->title)) {
            ++seen[node->title];
        }
    }
    std::vector<std::string> repeated;
    for (const auto& [title, count] : seen) {
        if (count > 1) {
            repeated.push_back(title);
        }
    }
    // The closing words state what is expected and are printed either way; the mark and the list
    // added below tell whether it held.
    std::string line = mark(repeated.empty()) + " " + area + "：第一层 " + std::to_string(firstLevelCount(nodes)) +
                       " 项，全部可点 " + std::to_string(allItemsCount(nodes)) + " 项，没有重复";
    if (!repeated.empty()) {
        line += "；重复：" + joined(repeated, "、");
    }
    return line;
}

std::string slimmingLine(const Menus& areas, const Menus& menuBar) {
    // Titles from both sources are pooled, so a record is satisfied by either the menu bar or a
    // context menu.
    std::set<std::string> titles;
    for (const Menus* menus : {&menuBar, &areas}) {
        for (const auto& [title, nodes] : *menus) {
            for (std::string& one : allTitles(nodes)) {
                titles.insert(std::move(one));
            }
        }
    }
    std::vector<std::string> missing;
    for (const MenuSlimming& record : MenuSlimming::table()) {
        const bool found = std::any_of(titles.begin(), titles.end(),
                                       [&](const std::string& title) { return text::startsWith(title, record.current); });
        if (!found) {
            missing.push_back(record.before + " → " + record.current);
        }
    }
    std::string line = mark(missing.empty()) + " 精简不删功能：对照表 " +
                       std::to_string(MenuSlimming::table().size()) + " 条，去处全都找得到";
    if (!missing.empty()) {
        line += "；找不到：" + joined(missing, "、");
    }
    return line;
}

std::vector<std::string> locate(const std::string& key, const Menus& areas, const Menus& menuBar) {
    // Holds pointers to the callers' node lists, not copies, so both arguments must outlive the
    // search. Context menus are entered first and hence lead the results.
    std::vector<std::pair<std::string, const std::vector<MenuNode>*>> searched;
    for (const auto& [title, nodes] : areas) {
        searched.emplace_back("右键·" + title, &nodes);
    }
    for (const auto& [title, nodes] : menuBar) {
        searched.emplace_back("菜单栏·" + title, &nodes);
    }
    std::vector<std::string> places;
    for (const auto& [where, nodes] : searched) {
        for (const auto& [path, node] : flatten(*nodes, "")) {
            const std::vector<std::string> parts = splitPath(path);
            // Finds the first path piece that begins with the key and cuts the path there. For key
            // "B", "A ▸ B ▸ C" gives the area followed by "A ▸ B".
            for (size_t i = 0; i < parts.size(); ++i) {
                if (!text::startsWith(parts[i], key)) {
                    continue;
                }
                std::vector<std::string> place{where};
                // The end of the range is exclusive, so the extra 1 takes in the matching piece
                // itself.
                place.insert(place.end(), parts.begin(), parts.begin() + static_cast<long>(i) + 1);
                std::string text = joined(place, pathSeparator);
                // Items under one matching submenu all shorten to the same place, which is listed
                // once.
                if (std::find(places.begin(), places.end(), text) == places.end()) {
                    places.push_back(std::move(text));
                }
                break;
            }
        }
    }
    return places;
}

// Describes a node by depth: a top-level submenu spells out its children, while a nested one shows
// only how many it has. Nodes that yield no text return nullopt, and callers leave them out.
std::optional<std::string> describe(const MenuNode& node, int depth) {
    switch (node.kind) {
    case MenuNode::Kind::action:
        return node.title + (node.checked.value_or(false) ? " ✓" : "");
    case MenuNode::Kind::submenu: {
        std::vector<std::string> children;
        for (const MenuNode& child : node.children) {
            // The added depth drops nested headers along with dividers, so a submenu of two
            // actions, a header and a divider counts 2.
            if (auto text = describe(child, depth + 1)) {
                children.push_back(std::move(*text));
            }
        }
        if (depth == 0) {
            return "**" + node.title + "** ▸ " + joined(children, " / ");
        }
        return node.title + " ▸（" + std::to_string(children.size()) + " 项）";
    }
    case MenuNode::Kind::header:
        if (depth == 0) {
            return "〔" + node.title + "〕";
        }
        return std::nullopt;
    case MenuNode::Kind::divider:
        return std::nullopt;
    }
    // Reached only by a kind outside the four cases, as each of those returns.
    return std::nullopt;
}

std::string slimmingReport(const Menus& areas, const Menus& menuBar, const std::string& stamp) {
    std::string text = "# 右键菜单精简：精简前 → 精简后\n\n由自测程序按菜单数据生成（" + stamp +
                       "）。「自测找到的位置」一列是程序在当前菜单数据里实际搜到的路径（最多列 3 处），找不到会写 ✗。"
                       "\n\n| 区域 | 精简前 | 怎么处理的 | 现在的项 | 自测找到的位置 |\n|---|---|---|---|---|\n";
    for (const MenuSlimming& record : MenuSlimming::table()) {
        // Searched by the same prefix rule as slimmingLine(), so a record reported missing there
        // has no place here either.
        const std::vector<std::string> places = locate(record.current, areas, menuBar);
        std::string where;
        if (places.empty()) {
            where = "✗ 找不到";
        } else {
            where = joined(std::vector<std::string>(places.begin(), places.begin() + std::min<size_t>(3, places.size())),
                           "<br>");
            // Only the first three places are written out; with five found, the cell ends in a
            // total of 5.
            if (places.size() > 3) {
                where += "<br>…共 " + std::to_string(places.size()) + " 处";
            }
        }
        // Only the earlier wording is escaped here, so a "|" in the other columns would break the
        // row.
        text += "| " + record.area + " | " + cell(record.before) + " | " + record.how + " | " + record.current + " | " +
                where + " |\n";
    }
    text += "\n## 每个右键菜单的项数\n\n| 区域 | 第一层 | 全部可点项 |\n|---|---|---|\n";
    for (const auto& [title, nodes] : areas) {
        text += "| " + title + " | " + std::to_string(firstLevelCount(nodes)) + " | " +
                std::to_string(allItemsCount(nodes)) + " |\n";
    }
    return text;
}

std::string itemListReport(const Menus& areas) {
    std::string text = "# 区域 → 右键菜单项\n\n由自测程序按当前菜单数据生成（播放中音频状态；视频相关项在视频播放时可用）。"
                       "「▸」是子菜单，括号里是子菜单的项。\n\n| 区域 | 右键菜单项 |\n|---|---|\n";
    for (const auto& [title, nodes] : areas) {
        std::vector<std::string> items;
        for (const MenuNode& node : nodes) {
            if (auto one = describe(node, 0)) {
                // Each item is escaped before joining, so the "<br>" between items stays as markup
                // within the one cell.
                items.push_back(cell(*one));
            }
        }
        text += "| " + title + "（" + std::to_string(allItemsCount(nodes)) + " 个可点项） | " + joined(items, "<br>") +
                " |\n";
    }
    return text;
}

} // namespace quarl::menuaudit
