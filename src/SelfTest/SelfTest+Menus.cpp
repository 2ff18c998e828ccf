// SelfTest: state snapshots and their diff, firing menu items with undo, the menu sweeps and the
// way back to a neutral state between groups.
#include "SelfTest/SelfTest.h"

#include "Menus/MenuCatalog.h"
#include "Menus/QMenuBuilder.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/PlayerController.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Media/RepeatMode.h"
#include "SelfTest/CheckText.h"
#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/Prefs.h"
#include "Update/UpdateModel.h"

#include <QGuiApplication>
#include <QMenu>
#include <QQuickWindow>

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdio>

namespace quarl {

using selftest::Task;

namespace {

const char* yesNo(bool on) {
    return on ? "是" : "否";
}

const char* onOff(bool on) {
    return on ? "开" : "关";
}

// Accepts a text only if the whole of it is a finite number: "12" gives 12, while "-" and "12 s"
// give none.
std::optional<double> decimal(const std::string& text) {
    char* end = nullptr;
    // Without this test an empty text would pass as 0, since strtod stops at its start, which is
    // also its end.
    if (text.empty()) {
        return std::nullopt;
    }
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string joined(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        out += (i ? sep : "") + parts[i];
    }
    return out;
}


// The command of every action of `menus` by its title path ("播放 ▸ 快退 15 秒"), each menu's
// title first when `titled`.
std::map<std::string, std::string> commandsByPath(const std::vector<std::pair<std::string, std::vector<MenuNode>>>& menus,
                                                  bool titled) {
    std::map<std::string, std::string> commands;
    for (const auto& [title, nodes] : menus) {
        for (const auto& [path, node] : flatten(nodes, "")) {
            // The command is copied, so the map may outlive the nodes. When two entries share a
            // path, the first one keeps it.
            commands.emplace(titled ? title + " ▸ " + path : path, node->command);
        }
    }
    return commands;
}

// The path the action made from `command` has now, none when no action has it.
std::optional<std::string> pathOfCommand(const std::map<std::string, std::string>& commands, const std::string& command) {
    // Entries without a command would all match one another, so an empty command finds nothing.
    if (command.empty()) {
        return std::nullopt;
    }
    // When several entries share the command, the one whose path sorts first is returned.
    for (const auto& [path, made] : commands) {
        if (made == command) {
            return path;
        }
    }
    return std::nullopt;
}

// Undoes the joining in fireMain, so a renamed path can be handed to resolve() again title by
// title. A path without a separator gives one part.
std::vector<std::string> splitTitles(const std::string& path) {
    std::vector<std::string> parts;
    const std::string separator = " ▸ ";
    size_t start = 0;
    for (size_t at = path.find(separator); at != std::string::npos; at = path.find(separator, start)) {
        parts.push_back(path.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(path.substr(start));
    return parts;
}

// A greyed entry passes when it says why it is greyed (the tip shown on it); one greyed without a
// word leaves the user guessing.
std::string greyedLine(const std::string& name, const QAction* item) {
    // A submenu carries its tip as its tooltip, a plain entry in the property "menuTip".
    const QString tip = item->menu() ? item->toolTip() : item->property("menuTip").toString();
    // Qt answers with the entry's own text when no tooltip was set, so a tip equal to the text
    // explains nothing and counts as missing.
    if (tip.trimmed().isEmpty() || tip == item->text()) {
        return "✗ " + name + "（灰显，但没有说明为什么不可用）";
    }
    return "✓ " + name + "（灰显，说明：" + tip.toStdString() + "）";
}

// The commands of the menu-bar sweep's paths as they were collected, to find an item the sweep
// renamed on the way (a toggle's title follows its state).
std::map<std::string, std::string>& sweptCommands() {
    // Filled by sweepMainMenu before its first firing and read by fireMain. Until a sweep has run
    // it is empty, and a renamed entry cannot be traced.
    static std::map<std::string, std::string> commands;
    return commands;
}

} // namespace

// Puts the state into text under fixed keys, so diff() can compare values of every kind alike. The
// same keys are written each time, with "-" or a similar mark for what is absent; diff() depends
// on that, as it walks the keys of the earlier snapshot only.
SelfTest::Snapshot SelfTest::snapshot() const {
    Snapshot s;
    const PlayQueue& queue = p.queue();
    s["播放"] = yesNo(p.transport()->isPlaying());
    // The rounding sets what counts as a change: a volume going from 50.2 to 50.4 reads "50" both
    // times.
    s["位置"] = selftest::printfText("%.0f", p.transport()->position());
    s["音量"] = selftest::printfText("%.0f", p.transport()->volume());
    s["静音"] = yesNo(p.transport()->muted());
    s["倍速"] = selftest::printfText("%.2f", p.transport()->speed());
    s["音调"] = std::to_string(p.audio()->pitchSemitones()) + "/" + std::to_string(p.audio()->pitchCents());
    s["变速面板"] = onOff(p.cards()->activeCard() == ParamCard::speedPitch);
    s["无缝接缝"] = onOff(p.loop()->loopSeamAlign());
    s["循环"] = std::string(label(queue.repeatMode()));
    s["随机"] = yesNo(queue.shuffle());
    s["页"] = std::string(title(p.window()->tab()));
    s["主题"] = std::string(p.theme()->theme().name());
    const EQState& eq = p.audio()->eq();
    s["均衡器"] = onOff(eq.enabled);
    s["预设"] = eq.presetID.value_or("-");
    s["段数"] = std::to_string(eq.bandCount.rawValue());
    s["前级"] = selftest::printfText("%.1f", eq.preamp);
    s["列表"] = std::to_string(queue.items().size());
    std::vector<std::string> firstTitles;
    // Four titles are enough to show a shuffle or sort at the head of the list; a move further
    // down goes unnoticed.
    for (size_t i = 0; i < queue.items().size() && i < 4; ++i) {
        firstTitles.push_back(queue.items()[i].title);
    }
    s["列表顺序"] = joined(firstTitles, "/");
    const MediaItem* current = p.current();
    s["当前"] = current ? current->title : "-";
    s["迷你窗"] = yesNo(p.window()->isPinnedMini());
    s["置顶"] = yesNo(p.window()->isFloating());
    s["抬起"] = yesNo(p.window()->isLifted());
    s["快捷键帮助"] = onOff(p.window()->showShortcuts());
    s["最近"] = std::to_string(p.history()->recent().size());
    QQuickWindow* window = mainWindow();
    s["全屏"] = yesNo(window && window->visibility() == QWindow::FullScreen);
    // Text marks for three cases: "3" for a window that stays on top, "0" for an ordinary one,
    // "-1" when mainWindow() finds none.
    s["窗口层级"] = window ? (window->flags().testFlag(Qt::WindowStaysOnTopHint) ? "3" : "0") : "-1";
    s["定位"] = std::to_string(p.queueing()->locateToken());
    s["自定义预设"] = std::to_string(p.audio()->customPresets().size());

    // Every mpv value is read through this helper, which answers "-" when there is no engine, no
    // handle or no value for the property, so a snapshot can be taken at any time.
    PlaybackEngine* engine = engine_;
    auto prop = [engine](const char* name) -> std::string {
        if (!engine || !engine->hasHandle()) {
            return "-";
        }
        return engine->getString(name).value_or("-");
    };
    // The snapshot key comes first, the mpv property second. A new row is picked up by the loop
    // below and by diff() with no other change.
    static const std::vector<std::pair<const char*, const char*>> properties{
        {"mpv.speed", "speed"},
        {"mpv.volume", "volume"},
        {"mpv.mute", "mute"},
        {"mpv.audio-delay", "audio-delay"},
        {"mpv.sub-delay", "sub-delay"},
        {"mpv.aspect", "video-aspect-override"},
        {"mpv.zoom", "video-zoom"},
        {"mpv.panscan", "panscan"},
        {"mpv.rotate", "video-rotate"},
        {"mpv.sid", "sid"},
        {"mpv.aid", "aid"},
        {"mpv.ab-a", "ab-loop-a"},
        {"mpv.ab-b", "ab-loop-b"},
        {"mpv.loop-file", "loop-file"},
        {"mpv.audio-device", "audio-device"},
        {"mpv.pause", "pause"},
    };
    for (const auto& [key, name] : properties) {
        s[key] = prop(name);
    }
    const std::string af = prop("af");
    // Reduced to whether the filter is in the chain; other changes to the chain do not show in a
    // diff.
    s["mpv.af含声道"] = af.find("kelmoch") != std::string::npos ? "是" : "否";
    const std::string path = prop("path");
    // Keeps the part after the last slash, so "/music/a.flac" reads "a.flac"; a path without a
    // slash stays whole.
    s["mpv.path"] = path == "-" ? path : path.substr(path.find_last_of('/') == std::string::npos
                                                          ? 0
                                                          : path.find_last_of('/') + 1);
    s["字幕轨数"] = std::to_string(p.transport()->subtitleTracks().size());
    if (const auto& message = p.hud()->message()) {
        std::string text = message->text;
        // Line breaks become blanks so that a diff stays on one log line.
        std::replace(text.begin(), text.end(), '\n', ' ');
        s["HUD"] = text;
    } else {
        s["HUD"] = "-";
    }
    return s;
}

// Returns an empty text when nothing worth reporting changed, which perform() takes as "no visible
// change". Otherwise each change reads "key: old→new".
std::string SelfTest::diff(const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> entries;
    for (const auto& [key, old] : before) { // a std::map walks its keys in ascending order
        const auto found = after.find(key);
        const std::optional<std::string> now =
            found == after.end() ? std::nullopt : std::optional<std::string>(found->second);
        if (now && *now == old) {
            continue;
        }
        // A message that has gone is not an effect of the command; one that has appeared or
        // changed is still reported.
        if (key == "HUD" && now == std::string("-")) {
            continue;
        }
        if (key == "位置" && now) {
            const auto a = decimal(old);
            const auto b = decimal(*now);
            // Playback moves the position by itself while perform() waits. Whole seconds going
            // from 10 to 11 are ignored, while 10 to 12 is a jump, as 2 is not below 1.5.
            if (a && b && std::fabs(*a - *b) < 1.5) {
                continue;
            }
        }
        entries.push_back(key + ": " + old + "→" + now.value_or(""));
    }
    return joined(entries, "；");
}

// Fires one command between two snapshots, logs the difference and, for toggles, fires it again to
// restore the state. The arguments are taken by value because the coroutine is suspended in
// between and must not depend on the caller's temporaries.
Task<> SelfTest::perform(std::string label, std::function<void()> action, std::string title) {
    // The HUD counts from a clear start: a message still showing from the command before reads as
    // none in every snapshot of this firing, as if it had been taken away before the action.
    const QString shownBefore = p.hud()->id();
    auto seen = [this, shownBefore] {
        Snapshot s = snapshot();
        if (!p.hud()->message() || p.hud()->id() == shownBefore) {
            s["HUD"] = "-";
        }
        return s;
    };
    const Snapshot before = seen();
    action();
    const bool fullScreen = title == "全屏";
    // The effects may come after the action has returned, so the second snapshot waits for them;
    // the change to full screen gets longer.
    co_await sleep(fullScreen ? 1.8 : 0.55);
    const Snapshot after = seen();
    const std::string d = diff(before, after);
    if (d.empty()) {
        ++unchanged;
        log("○ " + label + "（无可见变化）");
    } else {
        ++changed;
        log("✓ " + label + " → " + d);
    }
    // The undo is the same action run a second time, so it must find its entry afresh on each run.
    // The title checked is the one from before the first firing.
    if (toggleBack.count(title)) {
        action();
        co_await sleep(fullScreen ? 1.8 : 0.9);
        // Compares with the state after the first firing, so a working undo shows the earlier line
        // with its arrows reversed.
        log("  ↺ 已复原：" + diff(after, seen()));
    }
}

std::set<std::string> SelfTest::ourTitles() const {
    std::set<std::string> ours;
    for (const auto& [title, nodes] : MenuCatalog::menuBar(p)) {
        for (const auto& [path, node] : flatten(nodes, "")) {
            ours.insert(path);
        }
    }
    // The catalog holds only the titles that fit the player's present state, so those the entries
    // take on in other states are added by hand.
    static const std::vector<std::string> changing{"播放", "暂停", "设置 A 点", "设置 B 点并开始循环",
                                                   "取消 A-B 循环"};
    ours.insert(changing.begin(), changing.end());
    return ours;
}

// Gathers, in menu order, the paths of the plain entries whose titles are in `ours`. Submenus are
// entered whether or not their own title is in it.
void SelfTest::collectPaths(QMenu* menu, const std::vector<std::string>& prefix,
                            std::vector<std::vector<std::string>>& paths, const std::set<std::string>& ours) {
    for (QAction* item : menu->actions()) {
        if (item->isSeparator()) {
            continue;
        }
        const std::string title = titleOf(item);
        std::vector<std::string> path = prefix;
        path.push_back(title);
        if (QMenu* sub = item->menu()) {
            // A copy, so that the titles let in for one submenu do not also let in entries of its
            // neighbours.
            std::set<std::string> below = ours;
            if (!prefix.empty() && ours.count(title)) {
                for (QAction* child : sub->actions()) {
                    below.insert(titleOf(child));
                }
            }
            collectPaths(sub, path, paths, below);
        } else if (ours.count(title)) {
            paths.push_back(std::move(path));
        }
    }
}

// Finds the entry, logs it as skipped if it is missing or greyed, and otherwise fires it through
// perform(). The path is taken by value because a renamed entry overwrites it.
Task<> SelfTest::fireMain(std::vector<std::string> path) {
    std::string name;
    for (size_t i = 0; i < path.size(); ++i) {
        // Must give exactly the keys that commandsByPath makes with the menu's title in front, or
        // the lookup in the swept commands fails.
        name += (i ? " ▸ " : "") + path[i];
    }
    auto located = resolve(path);
    QAction* item = located ? located->action() : nullptr;
    if (!item) {
        // The menu changed under the sweep: read again, the item is the one made from the same
        // command, under its title of now.
        const auto found = sweptCommands().find(name);
        // A path that was never collected is looked up with an empty command, which pathOfCommand
        // answers with none.
        const auto now = pathOfCommand(commandsByPath(MenuCatalog::menuBar(p), true),
                                       found == sweptCommands().end() ? std::string() : found->second);
        if (now) {
            path = splitTitles(*now);
            name = *now;
            located = resolve(path);
            item = located ? located->action() : nullptr;
        }
    }
    if (!item) {
        ++skipped;
        log("✗ " + name + "（菜单已变化，重读后也找不到这一项）");
        co_return;
    }
    // A greyed entry is never fired and counts as skipped, whether its line is marked as passed or
    // failed for its tip.
    if (!item->isEnabled()) {
        ++skipped;
        log(greyedLine(name, item));
        co_return;
    }
    // The shortcut is read now, because the entry found above is gone once the action calls
    // resolve() again.
    std::string label = name;
    if (const std::string keys = shortcut(item); !keys.empty()) {
        label += "  [" + keys + "]";
    }
    // The menus are rebuilt before each firing, so the undo finds the item afresh by its path.
    {
        auto step1 = perform(label,
                     [this, path] {
                         // Runs for the firing and again for the undo. By then "播放" may read "暂停";
                         // resolve() still finds it through the table of alternative titles.
                         if (const auto again = resolve(path); again && again->action()) {
                             again->action()->trigger();
                         }
                     },
                     path.back());
        co_await step1;
    }
    // The command has emptied the queue, and the entries still to come need something to act on,
    // so the test media is opened again and given time to load.
    if (p.queue().items().empty() && text(prefkeys::testMedia.name)) {
        reopenTestMedia(false);
        co_await sleep(1.5);
    }
}

// Collects the paths of the menu bar first and fires them afterwards. `only` limits the sweep to
// menus with the given titles; without it all but the application menu are swept.
Task<> SelfTest::sweepMainMenu(std::string label, std::optional<std::set<std::string>> only) {
    log("== 菜单栏（" + label + "状态）");
    const std::set<std::string> ours = ourTitles();
    // Called for its side effect: it rebuilds mainMenu_, whose entries are read below. The paths
    // are kept as titles because each firing replaces these menus.
    resolve({});
    std::vector<std::vector<std::string>> paths;
    const QList<QAction*> tops = mainMenu_->actions();
    for (int i = 1; i < tops.size(); ++i) { // the application menu "丹霓" comes first
        QMenu* sub = tops[i]->menu();
        const std::string title = titleOf(tops[i]);
        if (!sub || (only && !only->count(title))) {
            continue;
        }
        collectPaths(sub, {title}, paths, ours);
    }
    std::set<std::string> firsts;
    for (const auto& path : paths) {
        firsts.insert(path.front());
    }
    log("共 " + std::to_string(paths.size()) + " 项：" + joined({firsts.begin(), firsts.end()}, "、"));
    // Has to be taken before the first firing, while the titles still agree with the collected
    // paths.
    sweptCommands() = commandsByPath(MenuCatalog::menuBar(p), true);
    auto emptiesQueue = [](const std::vector<std::string>& path) {
        return path.back() == "清空播放列表" || path.back() == "移除当前曲目";
    };
    // Entries that take tracks out of the queue are held back for a second pass, so that the
    // others run with the queue filled.
    for (const auto& path : paths) {
        if (!emptiesQueue(path)) {
            {
                auto step2 = fireMain(path);
                co_await step2;
            }
        }
    }
    for (const auto& path : paths) {
        if (emptiesQueue(path)) {
            {
                auto step3 = fireMain(path);
                co_await step3;
            }
        }
    }
    // The last pass may have left two tracks or fewer; reopening the test media gives the next
    // group a full queue.
    if (p.queue().items().size() <= 2 && text(prefkeys::testMedia.name)) {
        reopenTestMedia(false);
        co_await sleep(1.5);
    }
}

// Fires each entry of one right-click menu, chosen by its label. Unlike the menu-bar sweep it
// keeps the order of the menu and tops up the queue before each entry where needed.
Task<> SelfTest::sweepContext(std::string label) {
    log("== 右键菜单：" + label);
    // Builds the nodes anew on every call, so they follow the player's state. A label that no
    // context has gives an empty list, and the sweep then fires nothing.
    auto nodesOf = [this, label]() -> std::vector<MenuNode> {
        for (auto& [title, nodes] : MenuCatalog::allContexts(p)) {
            if (title == label) {
                return std::move(nodes);
            }
        }
        return {};
    };
    std::vector<std::string> paths;
    std::map<std::string, std::string> commands;
    // The nodes are held while their flattened pointers are read.
    const std::vector<MenuNode> first = nodesOf();
    for (const auto& [path, node] : flatten(first, "")) {
        paths.push_back(path);
        commands.emplace(path, node->command);
    }
    // A copy, as a renamed entry overwrites the path with its present one.
    for (std::string path : paths) {
        if (p.queue().items().size() <= 2 && text(prefkeys::testMedia.name)) {
            reopenTestMedia(false);
            co_await sleep(1.5);
        }
        // Shared because the action below replaces the menu on each firing while this coroutine
        // still holds it. The entry found here belongs to the first menu and dies with it.
        auto menu = std::make_shared<std::unique_ptr<QMenu>>(QMenuBuilder::build(nodesOf(), QString()));
        auto located = find(path, menu->get());
        QAction* item = located ? located->action() : nullptr;
        if (!item) {
            // Read again: the item made from the same command, under its title of now.
            std::map<std::string, std::string> now;
            const std::vector<MenuNode> again = nodesOf();
            for (const auto& [title, node] : flatten(again, "")) {
                now.emplace(title, node->command);
            }
            // Looked up while `path` is still the collected one, since the commands are filed
            // under the titles of that time.
            if (const auto renamed = pathOfCommand(now, commands[path])) {
                path = *renamed;
                located = find(path, menu->get());
                item = located ? located->action() : nullptr;
            }
        }
        if (!item) {
            ++skipped;
            log("✗ " + label + " ▸ " + path + "（菜单已变化，重读后也找不到这一项）");
            continue;
        }
        if (!item->isEnabled()) {
            ++skipped;
            log(greyedLine(label + " ▸ " + path, item));
            continue;
        }
        // Copied before the firing, which destroys the menu this entry belongs to; perform() needs
        // the title afterwards to decide on the undo.
        const std::string own = titleOf(item);
        {
            auto step4 = perform(label + " ▸ " + path,
                         [this, path, nodesOf, menu] {
                             // Each firing uses a menu built from the state of that moment.
                             *menu = QMenuBuilder::build(nodesOf(), QString());
                             if (const auto again = find(path, menu->get()); again && again->action()) {
                                 again->action()->trigger();
                             }
                         },
                         own);
            co_await step4;
        }
    }
}

// Brings the player back to a neutral state between groups. Most steps act only on what is out of
// place, so calling it twice does no more than wait again.
Task<> SelfTest::closeOverlays(bool keepLoopEditor) {
    for (const ParamCardRow& card : paramCards) {
        // With keepLoopEditor the loop card is left as it is: it is not closed, but not opened
        // either.
        if (card.card != ParamCard::loop || !keepLoopEditor) {
            p.cards()->cardFlag(card.card, false);
        }
    }
    // The stored search preference is cleared only together with lyrics that were on; with lyrics
    // already off it stays as it was.
    if (p.lyricsControl()->lyricsEnabled()) {
        p.lyricsControl()->setLyricsEnabled(false, true);
        Prefs::store().set(PrefValue(false), "lyricsAutoSearch");
    }
    // For online covers the neutral state is on, unlike the other switches here.
    if (!p.covers()->onlineCoversEnabled()) {
        p.covers()->setOnlineCoversEnabled(true, true);
    }
    if (UpdateModel::shared().phase().kind != UpdatePhase::Kind::idle) {
        UpdateModel::shared().dismiss();
    }
    // The update window may stay shown in the idle phase (a check that found nothing): it is closed
    // as its close button closes it.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QStringLiteral("update") && window->isVisible()) {
            window->close();
        }
    }
    // Acts only on a stored value that is a true boolean; a missing value or one of another type
    // is left alone.
    if (const auto iTunes = Prefs::store().object("onlineCoversITunes");
        iTunes && std::holds_alternative<bool>(*iTunes) && std::get<bool>(*iTunes)) {
        p.covers()->setITunesCovers(false, true);
    }
    // Gives the closing half a second, so that it does not show up as a change in the next group's
    // snapshots.
    co_await sleep(0.5);
}

} // namespace quarl
