// The keyboard-shortcuts panel as the real main window draws it, opened with its own key (Ctrl+/)
// under openbox: its key caps list every key of the key table once and nothing else, every key a
// menu shows is among them, and the arrows' line names the seek step set now.
#include "Support/MenuServicesFixture.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "App/KeyMonitor.h"
#include "Menus/ActionTable.h"
#include "Menus/KeyTable.h"
#include "Menus/MenuCatalog.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Window/WindowControl.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Every shown item below `from` with this object name.
void shownNamed(QQuickItem* from, const QString& name, std::vector<QQuickItem*>& into) {
    if (!from->isVisible()) {
        return;
    }
    if (from->objectName() == name) {
        into.push_back(from);
    }
    for (QQuickItem* child : from->childItems()) {
        shownNamed(child, name, into);
    }
}

// The keys on the panel's caps, with how often each is shown. A cap joins keys by " " and
// alternatives by " / "; a pointer gesture ("单击", "点底栏封面") is no key.
std::map<std::string, int> capKeys(QQuickItem* panel, std::vector<std::string>& lines) {
    std::vector<QQuickItem*> caps;
    shownNamed(panel, QStringLiteral("keys"), caps);
    std::map<std::string, int> keys;
    for (QQuickItem* cap : caps) {
        const QString text = cap->property("text").toString();
        lines.push_back(text.toStdString());
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word != QStringLiteral("/") && word != QStringLiteral("单击") && word != QStringLiteral("点底栏封面")) {
                ++keys[word.toStdString()];
            }
        }
    }
    return keys;
}

} // namespace

TEST(ShortcutsOverlayWindow, ThePanelShowsEveryKeyOfTheTableOnceAndEveryKeyAMenuShows) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MainWindowStage w(QPoint(40, 40));
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    w.window->resize(1400, 900);
    (new KeyMonitor(*w.player, quarl::testing::shortcuts(*w.player), w.player))->install();
    openAndWait(*w.player, {w.h.file("song.flac"), w.h.file("film.mkv")}, true);
    // A seek step other than the default: the arrows' line names the one set now.
    w.player->settings()->setSeekStepSeconds(5);
    xdotool({QStringLiteral("windowactivate"), QString::number(w.window->winId())});
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == w.window; }));

    const KeyBinding* help = KeyTable::forCommand("shortcutsHelp");
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(shortcutText(help->key, help->mods), "Ctrl+/");
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+slash")});
    ASSERT_TRUE(waitFor([&] { return w.player->window()->showShortcuts(); })) << "Ctrl+/ did not open the panel";
    QQuickItem* panel = waitShown(w.window->contentItem(), QStringLiteral("shortcutsPanel"));
    ASSERT_NE(panel, nullptr);
    std::vector<std::string> lines;
    std::map<std::string, int> shown;
    ASSERT_TRUE(waitFor([&] {
        lines.clear();
        shown = capKeys(panel, lines);
        return !shown.empty();
    })) << "the panel shows no key caps";
    keepShot(w.window, QStringLiteral("shortcuts-panel.png"));

    std::map<std::string, int> table;
    for (const KeyBinding& row : KeyTable::rows()) {
        if (ActionTable::row(row.command).built) {
            ++table[shortcutGlyphs(row.key, row.mods)];
        }
    }
    for (const auto& [keys, count] : shown) {
        EXPECT_EQ(count, 1) << keys << " is on " << count << " caps";
        EXPECT_TRUE(table.count(keys)) << keys << " is on the panel but is no key of the table";
    }
    for (const auto& [keys, count] : table) {
        EXPECT_TRUE(shown.count(keys)) << keys << " is a key of the table the panel leaves out";
    }
    // The menu bar, the application menu and every context menu, as the controller stands now.
    std::vector<std::pair<std::string, std::vector<MenuNode>>> menus = MenuCatalog::menuBar(*w.player);
    menus.emplace_back("丹霓", MenuCatalog::app(*w.player));
    for (auto& context : MenuCatalog::allContexts(*w.player)) {
        menus.push_back(std::move(context));
    }
    int keyed = 0;
    for (const auto& [title, nodes] : menus) {
        for (const auto& [path, node] : flatten(nodes, title)) {
            if (node->key) {
                ++keyed;
                EXPECT_TRUE(shown.count(shortcutGlyphs(node->key, node->mods)))
                    << path << " shows " << shortcutGlyphs(node->key, node->mods) << ", which the panel leaves out";
            }
        }
    }

    EXPECT_GT(keyed, 30) << "the menus show fewer keys than they do";

    // The arrows' line says the step set now, not the default.
    std::vector<QQuickItem*> descriptions;
    shownNamed(panel, QStringLiteral("description"), descriptions);
    bool stepNamed = false;
    for (QQuickItem* description : descriptions) {
        stepNamed = stepNamed || description->property("text").toString().contains(QStringLiteral("5 秒"));
    }
    EXPECT_TRUE(stepNamed) << "no line names the 5-second seek step";
}
