// A playlist's name field in the main window under openbox, typed into with real keys: Escape
// drops the typed name and leaves only the field (the playlist stays shown, the tab stays the
// playlist tab), Return keeps the typed name.
#include "Support/MenuServicesFixture.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "App/KeyMonitor.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "Support/ControllerHarness.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct NameFieldCase {
    const char* name;
    const char* key;
    // The playlist's name after the key, given the name it was made with and the typed one.
    std::string (*expected)(const std::string& made, const std::string& typed);
};

const NameFieldCase nameFieldCases[] = {
    {"Escape drops the typed name", "Escape", [](const std::string& made, const std::string&) { return made; }},
    {"Return keeps the typed name", "Return", [](const std::string&, const std::string& typed) { return typed; }},
};

} // namespace

TEST(NameFieldKeysWindow, TheKeyThatEndsANewPlaylistsNameLeavesOnlyTheField) {
    if (!ShellDisplay::available()) {
        GTEST_SKIP() << "needs Xvfb and openbox (tools/deps.sh installs them)";
    }
    for (const NameFieldCase& test : nameFieldCases) {
        SCOPED_TRACE(test.name);
        MainWindowStage w(QPoint(40, 40));
        ASSERT_NE(w.window, nullptr);
        (new KeyMonitor(*w.player, quarl::testing::shortcuts(*w.player), w.player))->install();
        xdotool({QStringLiteral("windowactivate"), QString::number(w.window->winId())});
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == w.window; }))
            << "the window never took the focus";
        LibraryControl& library = *w.player->library();
        w.player->window()->selectTab(MainTab::playlist);
        const std::string id = library.createPlaylist(std::vector<MediaItem>{});
        const std::string made = library.library().list(id)->name;
        QQuickItem* field = waitShown(w.window->contentItem(), QStringLiteral("renameField"));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); })) << "the name field never took the focus";
        // The field selects its text on focus: the typed text replaces it.
        xdotool({QStringLiteral("type"), QStringLiteral("Run")});
        ASSERT_TRUE(waitUntil([&] { return field->property("text").toString() == QStringLiteral("Run"); }))
            << "the typing did not reach the field";
        xdotool({QStringLiteral("key"), QString::fromLatin1(test.key)});
        ASSERT_TRUE(waitUntil([&] { return !library.renamingPlaylistID().has_value(); }))
            << "the key did not end the renaming";
        EXPECT_EQ(library.library().list(id)->name, test.expected(made, "Run"));
        EXPECT_EQ(library.viewingPlaylistID(), std::optional<std::string>(id)) << "the key also left the playlist";
        EXPECT_EQ(w.player->window()->tab(), MainTab::playlist) << "the key also left the playlist tab";
    }
}
