// The key monitor's Space and Return: the controller commands they give and whether the key is
// swallowed.
#include "App/KeyMonitor.h"

#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace quarl;
using namespace quarl::testing;

namespace {

// One item loaded and playing, a song or a film.
struct Keys {
    Harness h;
    std::unique_ptr<KeyMonitor> monitor;
    explicit Keys(const std::string& name) {
        h.make();
        monitor = std::make_unique<KeyMonitor>(c());
        const Url file = h.file(name);
        openAndWait(c(), {file}, true);
        h.engine->doubles["duration"] = 200;
        h.send(fileLoaded(file.path()));
        h.send(flagProperty("pause", false));
    }
    PlayerController& c() { return *h.controller; }
    bool press(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        return monitor->keyDown(&event, nullptr);
    }
    // The last "pause" the engine was told, if any since the records were cleared.
    std::optional<bool> pauseWrite() const {
        const auto written = h.engine->lastWrite("pause");
        return written ? std::optional<bool>(std::get<bool>(*written)) : std::nullopt;
    }
};

struct KeyCase {
    const char* name;
    const char* file;
    std::function<void(Keys&)> before;
    int key;
    bool swallowed;
    std::function<void(Keys&)> check;
};

const KeyCase cases[] = {
    {"space while playing pauses the engine; the playing state waits for its report", "song.flac",
     [](Keys&) {}, Qt::Key_Space, true,
     [](Keys& k) {
         EXPECT_EQ(k.pauseWrite(), std::optional<bool>(true));
         EXPECT_TRUE(k.c().isPlaying());
     }},
    {"space while paused resumes", "song.flac", [](Keys& k) { k.h.send(flagProperty("pause", true)); },
     Qt::Key_Space, true,
     [](Keys& k) {
         EXPECT_EQ(k.pauseWrite(), std::optional<bool>(false));
         EXPECT_TRUE(k.h.engine->loads.empty());
     }},
    {"return on a song lifts its card", "song.flac", [](Keys&) {}, Qt::Key_Return, true,
     [](Keys& k) {
         EXPECT_TRUE(k.c().window()->isLifted());
         EXPECT_TRUE(k.press(Qt::Key_Enter));
         EXPECT_FALSE(k.c().window()->isLifted()) << "a second press puts it down";
     }},
    {"return on a paused film whose stage was left brings the stage back and plays", "film.mkv",
     [](Keys& k) {
         k.c().window()->exitVideoStage();
         k.h.send(flagProperty("pause", true));
         k.h.engine->clearRecords();
     },
     Qt::Key_Return, true,
     [](Keys& k) {
         EXPECT_FALSE(k.c().window()->videoStageDismissed());
         EXPECT_EQ(k.pauseWrite(), std::optional<bool>(false));
     }},
    {"return on a film on its stage goes on", "film.mkv", [](Keys&) {}, Qt::Key_Return, false,
     [](Keys& k) {
         EXPECT_FALSE(k.pauseWrite());
         EXPECT_FALSE(k.c().window()->isLifted());
     }},
    {"return on another tab goes on", "song.flac",
     [](Keys& k) { k.c().window()->setTab(MainTab::equalizer); }, Qt::Key_Return, false,
     [](Keys& k) { EXPECT_FALSE(k.c().window()->isLifted()); }},
};

} // namespace

TEST(KeyMonitor, SpaceAndReturnGiveTheControllersCommands) {
    for (const KeyCase& test : cases) {
        SCOPED_TRACE(test.name);
        Keys k(test.file);
        test.before(k);
        k.h.engine->clearRecords();
        EXPECT_EQ(k.press(test.key), test.swallowed);
        test.check(k);
    }
}
