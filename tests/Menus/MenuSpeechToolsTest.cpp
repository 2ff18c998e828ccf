// The subtitle-tools submenu's speech-recognition rows against a stand-in recognizer: enabled for a
// local file with the recognizer installed, showing the progress while a job runs, and cancelling it.
#include "Menus/MenuCatalog.h"

#include "Menus/MenuTestSupport.h"
#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"
#include "Support/SpeechStandIns.h"
#include "Support/WaitFor.h"

#include "Player/Online/SpeechControl.h"
#include "Player/Hud/HudControl.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Copies the HUD text into a std::string so that it compares directly with the UTF-8 literals
// below.
std::string hudText(const PlayerController& c) {
    return c.hud()->text().toStdString();
}

// Rows are read by position: children[0] starts the job or shows its progress, children[1] cancels
// it. A node tree is a snapshot of the controller's state, so the submenu is fetched again after
// each change instead of reusing the earlier one.
TEST(MenuSpeechTools, RecognitionRowsFollowTheJob) {
    Harness h;
    const test::RecognizerFolder recognizer{h.path("runtime")};
    auto& c = h.make();
    const std::filesystem::path song = h.path("song.flac");
    ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "flac", song.string()}));
    openAndWait(c, {Url::fromFilePath(song.string())}, true);

    // Not installed: the row is there but greyed.
    EXPECT_FALSE(MenuCatalog::subtitleToolsMenu(c).children[0].enabled);

    recognizer.install(test::StandIn::hangs);
    MenuNode tools = MenuCatalog::subtitleToolsMenu(c);
    ASSERT_EQ(titles(tools.children)[0], "本地识别生成歌词");
    EXPECT_TRUE(tools.children[0].enabled);
    EXPECT_FALSE(tools.children[1].enabled) << "nothing to cancel";
    tools.children[0].action();
    // Progress arrives asynchronously; fetching the submenu before this status is set could miss
    // the 10% title.
    ASSERT_TRUE(waitFor([&] { return c.speechControl()->asrStatus() == "正在识别… 10%"; }));

    tools = MenuCatalog::subtitleToolsMenu(c);
    EXPECT_EQ(tools.children[0].title, "正在识别… 10%");
    EXPECT_FALSE(tools.children[0].enabled);
    EXPECT_EQ(tools.children[1].title, "取消识别");
    ASSERT_TRUE(tools.children[1].enabled);
    tools.children[1].action();
    // Cancelling also ends asynchronously, so the HUD and the rows are checked only once the job
    // is gone.
    ASSERT_TRUE(waitFor([&] { return !c.speechControl()->asrJob(); }));
    EXPECT_EQ(hudText(c), "已取消识别");

    tools = MenuCatalog::subtitleToolsMenu(c);
    EXPECT_EQ(tools.children[0].title, "本地识别生成歌词");
    EXPECT_TRUE(tools.children[0].enabled);
    EXPECT_FALSE(tools.children[1].enabled);
}

} // namespace
