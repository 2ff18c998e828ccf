// ShortcutsPanel: the key table's rows gathered into the panel's lines, and its gestures.
#include "Menus/ShortcutsPanel.h"

#include "Menus/ActionTable.h"
#include "Menus/KeyTable.h"

#include <algorithm>
#include <string_view>

namespace quarl::ShortcutsPanel {

namespace {

// A pointer gesture the panel explains beside the keys, first in its group.
struct Gesture {
    // Must equal a key table group title exactly, since a gesture joins only the group whose title
    // matches.
    std::string_view group;
    std::string_view text;
    std::string_view description;
};

constexpr Gesture gestures[] = {
    {"显示与窗口", "点底栏封面", "卡片模式 ↔ 全屏模式一键往返"},
};

// Only the first "{step}" is replaced; a line without it comes back unchanged.
std::string described(const std::string& line, double seekStepSeconds) {
    std::string text = line;
    constexpr std::string_view mark = "{step}";
    if (const size_t at = text.find(mark); at != std::string::npos) {
        text.replace(at, mark.size(), ActionTable::seekStepText(seekStepSeconds));
    }
    return text;
}

// One group while its keys are still being collected. Index i means the same line in all four
// lists, so whatever adds a row must add to the other three too.
struct Building {
    ShownGroup shown;
    // The rows' own line texts, parallel to `shown.rows` (the gestures' are empty).
    std::vector<std::string> lines;
    // Whether a line lost a key to a command that is not built.
    std::vector<bool> partial;
    std::vector<std::string> gestureAfter;
};

} // namespace

std::vector<ShownGroup> shown(double seekStepSeconds) {
    std::vector<Building> groups;
    for (const KeyBinding& key : KeyTable::rows()) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Building& g) { return g.shown.title == key.group; });
        if (group == groups.end()) {
            Building fresh;
            fresh.shown.title = key.group;
            // Gestures go in when the group is created, before its first key row, which puts them
            // at the top.
            for (const Gesture& gesture : gestures) {
                if (gesture.group == key.group) {
                    fresh.shown.rows.push_back({std::string(gesture.text), std::string(gesture.description), {}});
                    fresh.lines.emplace_back();
                    fresh.partial.push_back(false);
                    fresh.gestureAfter.emplace_back();
                }
            }
            groups.push_back(std::move(fresh));
            group = groups.end() - 1;
        }
        // Compared with the table's raw text, before "{step}" is filled in, so keys that share a
        // line land in one row.
        const auto at = std::find(group->lines.begin(), group->lines.end(), key.line);
        size_t index = static_cast<size_t>(at - group->lines.begin());
        if (at == group->lines.end()) {
            group->shown.rows.push_back({{}, described(key.line, seekStepSeconds), {}});
            group->lines.push_back(key.line);
            group->partial.push_back(false);
            group->gestureAfter.emplace_back();
            index = group->lines.size() - 1;
        }
        Row& row = group->shown.rows[index];
        const ActionRow* action = ActionTable::find(key.command);
        if (!action || !action->built) {
            // The row stays for now, so that later keys of the same line still find it and don't
            // start a second, incomplete one.
            group->partial[index] = true;
            continue;
        }
        // Keys A, B and C, with C starting an alternative, read "A B / C"; the flag has no effect
        // on a row's first key.
        if (!row.keys.empty()) {
            row.keys += key.startsAlternative ? " / " : " ";
        }
        row.keys += shortcutGlyphs(key.key, key.mods);
        row.commands.push_back(key.command);
        if (!key.orGesture.empty()) {
            group->gestureAfter[index] = key.orGesture;
        }
    }
    std::vector<ShownGroup> out;
    for (Building& group : groups) {
        ShownGroup done{group.shown.title, {}};
        for (size_t i = 0; i < group.shown.rows.size(); ++i) {
            if (group.partial[i]) {
                continue;
            }
            Row row = std::move(group.shown.rows[i]);
            // Added after all keys are in, so the gesture ends the text whichever key named it.
            if (!group.gestureAfter[i].empty()) {
                row.keys += " / " + group.gestureAfter[i];
            }
            done.rows.push_back(std::move(row));
        }
        // A group whose rows were all left out is still returned, with its title and no rows.
        out.push_back(std::move(done));
    }
    return out;
}

} // namespace quarl::ShortcutsPanel
