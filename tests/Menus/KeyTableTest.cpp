// The key table against the shortcuts panel, the menus and the cover viewer: the panel lists
// exactly the table's keys, each once; every key a menu shows is on the panel; no sequence is
// claimed twice; and the rows the table lets past the viewer are the keys the viewer hands on.
#include "Menus/KeyTable.h"

#include "Menus/ActionTable.h"
#include "Menus/MenuCatalog.h"
#include "Menus/ShortcutRegistry.h"
#include "Menus/ShortcutsPanel.h"
#include "PlayerCore/ViewMath/Viewer/ViewerKeys.h"

#include "MenuTestSupport.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Every key of the panel, as it writes them, with how often it lists each.
std::map<std::string, int> panelKeys() {
    std::map<std::string, int> keys;
    for (const ShortcutsPanel::ShownGroup& group : ShortcutsPanel::shown(15)) {
        for (const ShortcutsPanel::Row& row : group.rows) {
            if (row.commands.empty()) {
                continue; // a pointer gesture
            }
            // The keys text joins the keys by " " and the alternatives by " / "; a trailing
            // gesture ("单击") is no key.
            std::istringstream words(row.keys);
            std::string word;
            while (words >> word) {
                if (word != "/" && word != "单击") {
                    ++keys[word];
                }
            }
        }
    }
    return keys;
}

} // namespace

TEST(KeyTable, ThePanelListsExactlyTheTableEachKeyOnce) {
    std::map<std::string, int> expected;
    for (const KeyBinding& row : KeyTable::rows()) {
        ++expected[shortcutGlyphs(row.key, row.mods)];
    }
    for (const auto& [keys, count] : expected) {
        EXPECT_EQ(count, 1) << keys << " is more than one row of the table";
    }
    const std::map<std::string, int> shown = panelKeys();
    for (const auto& [keys, count] : shown) {
        EXPECT_EQ(count, 1) << keys << " is listed " << count << " times";
        EXPECT_TRUE(expected.count(keys)) << keys << " is listed but is no key of the table";
    }
    for (const auto& [keys, count] : expected) {
        EXPECT_TRUE(shown.count(keys)) << keys << " is a key of the table the panel leaves out";
    }
    // The faults the hand-written panel had: Escape twice, the pitch and speed-card keys missing.
    for (const char* keys : {"Esc", "Alt+=", "Alt+-", "Alt+\\", "Ctrl+Alt+K", "回车"}) {
        EXPECT_EQ(shown.count(keys) ? shown.at(keys) : 0, 1) << keys;
    }
}

TEST(KeyTable, EveryKeyAMenuShowsIsOnThePanel) {
    Harness h;
    h.window = std::make_shared<FakeWindow>();
    auto& c = h.make();
    openAndWait(c, {h.file("a.mp3"), h.file("b.mkv")}, true);
    const std::map<std::string, int> shown = panelKeys();
    int keyed = 0;
    for (const auto& [title, nodes] : everyMenu(c)) {
        for (const auto& [path, node] : flatten(nodes, title)) {
            if (node->key) {
                ++keyed;
                EXPECT_TRUE(shown.count(shortcutGlyphs(node->key, node->mods))) << path;
            }
        }
    }
    EXPECT_GT(keyed, 30);
}

TEST(KeyTable, EachRowIsOneSequenceTheRegistryServesWithItsCommand) {
    Harness h;
    auto& c = h.make();
    ShortcutRegistry registry(c);
    std::set<int> seen;
    for (const KeyBinding& row : KeyTable::rows()) {
        SCOPED_TRACE(row.command);
        ASSERT_NE(ActionTable::find(row.command), nullptr) << "a key for no command";
        const QKeyCombination keys = ShortcutRegistry::keysOf(row);
        ASSERT_NE(keys.key(), Qt::Key(0));
        EXPECT_TRUE(seen.insert(keys.toCombined()).second) << "two rows claim one sequence";
        const ShortcutRegistry::Entry* entry = registry.find(keys);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->command, row.command);
        EXPECT_EQ(row.hold == KeyHold::scan, row.down != nullptr && row.up != nullptr);
        // A single key does not act while typing; Escape is the one a field may give up.
        if (row.mods == MenuModifiers() && row.command != "escape") {
            EXPECT_FALSE(row.places.contains(KeyPlace::fields));
        }
    }
}

// The viewer decides its own keys (PlayerCore's ViewerKeys); the table's viewer place says which
// of its rows still reach the table while the viewer shows. The two agree on every row.
TEST(KeyTable, TheRowsPastTheViewerAreTheKeysItHandsOn) {
    for (const KeyBinding& row : KeyTable::rows()) {
        SCOPED_TRACE(row.command);
        ViewerKeys::Key key = ViewerKeys::Key::other;
        std::string characters;
        switch (row.key.named) {
        case MenuKey::Named::space: key = ViewerKeys::Key::space; break;
        case MenuKey::Named::leftArrow: key = ViewerKeys::Key::left; break;
        case MenuKey::Named::rightArrow: key = ViewerKeys::Key::right; break;
        case MenuKey::Named::upArrow: key = ViewerKeys::Key::up; break;
        case MenuKey::Named::downArrow: key = ViewerKeys::Key::down; break;
        case MenuKey::Named::escape: key = ViewerKeys::Key::escape; break;
        case MenuKey::Named::character: characters = row.key.character; break;
        case MenuKey::Named::deleteKey:
        case MenuKey::Named::returnKey: break;
        }
        const ViewerKeys::Modifiers mods{row.mods.contains(MenuModifier::shift),
                                         row.mods.contains(MenuModifier::command),
                                         row.mods.contains(MenuModifier::option),
                                         row.mods.contains(MenuModifier::control)};
        const bool handedOn = !ViewerKeys::decide(key, characters, mods).consumed();
        EXPECT_EQ(row.places.contains(KeyPlace::viewer), handedOn);
    }
}
