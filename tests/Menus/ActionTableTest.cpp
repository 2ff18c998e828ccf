// The action table against the menus, the shortcut registry, the shortcuts panel and the tooltips:
// every key shown anywhere is one the registry serves with the command it names, no sequence is
// claimed twice, the keys of commands not in the player yet show nowhere, and commands chosen from
// a stale menu look at the player again.
#include "Menus/ActionTable.h"
#include "Menus/KeyTable.h"
#include "Menus/MenuCatalog.h"
#include "Menus/ShortcutRegistry.h"
#include "Menus/ShortcutsPanel.h"

#include "MenuTestSupport.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Queue/QueueControl.h"

#include <QDirIterator>
#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct MenuHarness : Harness {
    MenuHarness() { window = std::make_shared<FakeWindow>(); }
};

QKeyCombination sequence(const std::string& text) {
    return QKeySequence::fromString(QString::fromStdString(text), QKeySequence::PortableText)[0];
}

} // namespace

TEST(ActionTable, EveryKeyOfThePanelIsServedByTheCommandItNames) {
    MenuHarness h;
    auto& c = h.make();
    ShortcutRegistry registry(c);
    int lines = 0;
    for (const ShortcutsPanel::ShownGroup& group : ShortcutsPanel::shown(15)) {
        for (const ShortcutsPanel::Row& row : group.rows) {
            for (const std::string& command : row.commands) {
                SCOPED_TRACE(group.title + " · " + row.description + " · " + command);
                const std::string keys = ActionTable::keyText(command);
                ASSERT_FALSE(keys.empty()) << "a shown line names a command without a working key";
                const ShortcutRegistry::Entry* entry = registry.find(sequence(keys));
                ASSERT_NE(entry, nullptr) << keys << " is shown but nothing serves it";
                const ActionRow& shown = ActionTable::row(command);
                const ActionRow& served = ActionTable::row(entry->command);
                // The registry may serve the key through another row of the same command (the
                // video and window menus' mini-window items are one row).
                EXPECT_EQ(served.name, shown.name) << keys << " runs " << entry->path;
            }
            ++lines;
        }
    }
    EXPECT_GT(lines, 25);
}

TEST(ActionTable, PanelTextsAreTheTablesKeysInTheirGlyphs) {
    std::map<std::string, std::string> keysOf;
    for (const auto& group : ShortcutsPanel::shown(15)) {
        for (const auto& row : group.rows) {
            keysOf[row.description] = row.keys;
        }
    }
    EXPECT_EQ(keysOf["播放 / 暂停"], "空格");
    EXPECT_EQ(keysOf["上一首 / 下一首"], "Ctrl+← Ctrl+→");
    EXPECT_EQ(keysOf["减速 / 加速 / 正常"], "[ ] \\");
    EXPECT_EQ(keysOf["音量"], "↑ ↓ / Ctrl+↑ Ctrl+↓");
    EXPECT_EQ(keysOf["移除当前 / 清空"], "Ctrl+Backspace / Ctrl+Shift+Backspace");
    EXPECT_EQ(keysOf["添加歌曲 / 文件夹"], "Ctrl+Alt+O / Ctrl+Alt+Shift+O");
    EXPECT_EQ(keysOf["翻转中心卡片（右下角铅笔编辑 ID3）"], "回车 / 单击");
    EXPECT_EQ(keysOf["升高 / 降低 1 半音"], "Alt+= Alt+-");
    EXPECT_EQ(keysOf["轮播左右翻"], ", .");
    EXPECT_EQ(keysOf["卡片模式 ↔ 全屏模式一键往返"], "点底栏封面");
    EXPECT_EQ(keysOf["观赏封面（双击专辑卡；观赏里单击即退）"], "Ctrl+Y");
    EXPECT_EQ(keysOf["正在播放 / 列表 / 均衡器"], "Ctrl+1 Ctrl+2 Ctrl+3");
    EXPECT_EQ(keysOf["均衡器 / 播放列表"], "E / L");
}

TEST(ActionTable, NoSequenceIsClaimedByTwoCommands) {
    // Built rows: one command per sequence, so no shown key is silently dead behind another.
    std::map<std::string, std::string> owner;
    for (const ActionRow& row : ActionTable::rows()) {
        const std::string keys = ActionTable::keyText(row.name);
        if (keys.empty()) {
            continue;
        }
        const auto [at, fresh] = owner.emplace(keys, row.name);
        EXPECT_TRUE(fresh) << keys << " is both " << at->second << " and " << row.name;
    }
    // The registry's entries are unique too, whatever order the menus list them in.
    MenuHarness h;
    auto& c = h.make();
    std::set<int> seen;
    const ShortcutRegistry registry(c); // named: the loop reads its entries in place
    for (const auto& entry : registry.entries()) {
        EXPECT_TRUE(seen.insert(entry.keys.toCombined()).second) << entry.path;
    }
}

TEST(ActionTable, EveryKeyAMenuShowsIsTheTablesAndServed) {
    MenuHarness h;
    auto& c = h.make();
    openAndWait(c, {h.file("a.mp3"), h.file("b.mkv")}, true);
    ShortcutRegistry registry(c);
    for (const auto& [title, nodes] : everyMenu(c)) {
        for (const auto& [path, node] : flatten(nodes, title)) {
            if (!node->key) {
                continue;
            }
            SCOPED_TRACE(path);
            ASSERT_FALSE(node->command.empty()) << "a key that is not an action-table row";
            const std::string shown = shortcutText(node->key, node->mods);
            EXPECT_EQ(shown, ActionTable::keyText(node->command));
            const ShortcutRegistry::Entry* entry = registry.find(sequence(shown));
            ASSERT_NE(entry, nullptr) << shown;
            EXPECT_EQ(entry->command, node->command) << shown << " runs " << entry->path;
        }
    }
}

TEST(ActionTable, CommandsNotInThePlayerShowNoKeyAndAreGreyed) {
    MenuHarness h;
    auto& c = h.make();
    openAndWait(c, {h.file("a.mp3")}, true);
    std::set<std::string> unbuilt;
    for (const ActionRow& row : ActionTable::rows()) {
        if (!row.built) {
            unbuilt.insert(row.name);
            EXPECT_EQ(ActionTable::keyText(row.name), "") << row.name;
            EXPECT_FALSE(ActionTable::fire(c, row.name)) << row.name;
            for (const KeyBinding& key : KeyTable::rows()) {
                if (key.command == row.name) {
                    const auto* entry = ShortcutRegistry(c).find(ShortcutRegistry::keysOf(key));
                    EXPECT_TRUE(!entry || entry->command != row.name) << row.name;
                }
            }
        }
    }
    for (const auto& [title, nodes] : everyMenu(c)) {
        for (const auto& [path, node] : flatten(nodes, title)) {
            if (unbuilt.count(node->command)) {
                EXPECT_FALSE(node->enabled) << path;
                EXPECT_FALSE(node->key) << path;
            }
        }
    }
}

// The tooltips name keys in their texts ("全屏（F）", "上一首（Ctrl+←）"), always from the row of
// their command: no view spells a key by hand, every row a view names is in the table, and each
// such row's key is one the registry serves with that command.
TEST(ActionTable, EveryKeyATooltipNamesIsTheTablesAndServed) {
    MenuHarness h;
    auto& c = h.make();
    ShortcutRegistry registry(c);
    std::map<std::string, std::string> served; // key glyphs -> command
    for (const auto& entry : registry.entries()) {
        if (!entry.command.empty()) {
            served.emplace(ActionTable::keyGlyphs(entry.command), entry.command);
        }
    }
    // Key texts inside the quoted texts of the views: chords, and single keys in full-width brackets.
    const QRegularExpression chord(QStringLiteral("((?:Ctrl|Alt|Shift|Meta)\\+)+[^\\s）)；;，,、或\"]+"));
    const QRegularExpression single(QStringLiteral("（([A-Z]|空格|↑↓|← →|[\\[\\]\\\\=-]|\\\\\\\\)）"));
    // The rows the views' buttons read.
    const QRegularExpression command(QStringLiteral("TableAction \\{[^}]*command: \"([A-Za-z]+)\""));
    std::set<std::string> named;
    QDirIterator files(QStringLiteral(QUARL_SOURCE_DIR "/src/UI/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = command.globalMatch(text); match.hasNext();) {
            named.insert(match.next().captured(1).toStdString());
        }
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (!line.contains(QLatin1Char('"')) || line.trimmed().startsWith(QStringLiteral("//"))) {
                continue;
            }
            for (auto match = chord.globalMatch(line); match.hasNext();) {
                ADD_FAILURE() << file.fileName().toStdString() << " spells a key: " << match.next().captured(0).toStdString();
            }
            for (auto match = single.globalMatch(line); match.hasNext();) {
                ADD_FAILURE() << file.fileName().toStdString() << " spells a key: " << match.next().captured(1).toStdString();
            }
        }
    }
    EXPECT_GT(named.size(), 20u) << "the views' actions were not read";
    int keyed = 0;
    for (const std::string& name : named) {
        ASSERT_NE(ActionTable::find(name), nullptr) << name << " is not a row of the table";
        const std::string keys = ActionTable::keyGlyphs(name);
        if (keys.empty()) {
            continue;
        }
        ++keyed;
        const auto found = served.find(keys);
        ASSERT_NE(found, served.end()) << name << ": " << keys << " is not served";
        EXPECT_EQ(found->second, name) << keys << " runs another command";
    }
    EXPECT_GT(keyed, 15);
}

TEST(ActionTable, ACommandFromAStaleMenuLooksAgain) {
    MenuHarness h;
    auto& c = h.make();
    const std::vector<Url> files{h.file("a.mp3"), h.file("b.mp3")};
    openAndWait(c, files, true);
    h.engine->doubles["duration"] = 200;
    h.send(fileLoaded(files[0].path()));
    const auto menu = MenuCatalog::playback(c);
    ASSERT_TRUE(node(menu, "下一首").enabled);
    // The queue empties while the menu is open.
    c.queueing()->clearQueue(false);
    h.engine->clearRecords();
    fire(menu, "下一首");
    fire(menu, "快进 15 秒");
    EXPECT_TRUE(h.engine->loads.empty());
    EXPECT_TRUE(h.engine->asyncCommands.empty());
}

TEST(ActionTable, ACardMenuActsOnTheItemItWasOpenedFor) {
    MenuHarness h;
    auto& c = h.make();
    const std::vector<Url> files{h.file("a.mp3"), h.file("b.mp3"), h.file("c.mp3")};
    openAndWait(c, files, true);
    // The menu of "b.mp3", then "a.mp3" leaves the queue while it is open: b is row 0 now.
    const auto menu = MenuCatalog::card(c, 1);
    c.queueing()->remove(0);
    fire(menu, "从播放列表移除");
    ASSERT_EQ(c.queue().count(), 1);
    EXPECT_EQ(c.queue().items()[0].url.lastPathComponent(), "c.mp3");
    // Once its item is gone the menu's commands do nothing.
    fire(menu, "从播放列表移除");
    EXPECT_EQ(c.queue().count(), 1);
}
