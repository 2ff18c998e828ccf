// The headphone-correction card in the main window, open: at rest with the music paused the window
// draws no frame; playing, it draws with the drift clock's steps only.
#include "UI/Equalizer/EqualizerStage.h"

#include "UI/Items/Kit/DriftClock.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Transport/TransportControl.h"

#include <filesystem>
#include <fstream>

using namespace quarl;
using namespace quarl::testing;

namespace {

const char* const autoEqIndex =
    "# Index\n"
    "- [Sony WH-1000XM4](./oratory1990/over-ear/Sony%20WH-1000XM4) by oratory1990\n"
    "- [Sennheiser HD 650](./oratory1990/over-ear/Sennheiser%20HD%20650) by oratory1990\n"
    "- [AKG K371](./crinacle/over-ear/AKG%20K371) by crinacle\n";

// The main window on the now-playing tab with the card open over an item, settled; its frames
// are counted in `swaps`.
struct OpenCard {
    Harness h;
    PlayerController* player = nullptr;
    EqualizerStage stage;
    int swaps = 0;

    bool open(bool playing) {
        std::filesystem::create_directories(h.path("runtime/autoeq"));
        std::ofstream(h.path("runtime/autoeq/INDEX.md")) << autoEqIndex;
        player = &h.make();
        const Url file = h.file("song.flac");
        openAndWait(*player, {file}, true);
        h.engine->doubles["duration"] = 4000;
        h.engine->doubles["time-pos"] = 0;
        h.send(fileLoaded(file.path()));
        if (!playing) {
            h.send(flagProperty("pause", true));
        }
        if (player->transport()->isPlaying() != playing || !stage.show(*player, MainTab::nowPlaying)) {
            return false;
        }
        QObject::connect(stage.window, &QQuickWindow::frameSwapped, [this] { ++swaps; });
        // The pointer away from the card: no hover of its own.
        EqualizerStage::xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
        player->audio()->toggleAutoEqPanel();
        const bool shown = waitFor([&] {
            QQuickItem* slot = stage.item(QStringLiteral("autoEqCardSlot"));
            QQuickItem* browser = stage.item(QStringLiteral("autoEqBrowser"));
            return slot && slot->opacity() == 1 && browser && browser->isVisible();
        });
        // The card's entrance, the blur behind it and the HUD are over by then, the current cover
        // is made and no image still loads (each arrival, late on a busy machine, is a frame).
        const auto loading = [this] {
            for (QObject* o : stage.window->findChildren<QObject*>()) {
                if (o->inherits("QQuickImageBase") && o->property("status").toInt() == 2) { // Loading
                    return true;
                }
            }
            return false;
        };
        const auto coverPending = [this] {
            const MediaItem* item = player->current();
            return item && player->covers()->store().peek(item->id()) == nullptr;
        };
        do {
            runFrames(h, 120);
        } while (!player->hud()->id().isEmpty() || stage.window->findChild<QObject*>(QStringLiteral("hud")) ||
                 stage.window->findChild<QObject*>(QStringLiteral("hudLeaving")) || loading() || coverPending());
        return shown && player->cards()->cardOpen();
    }
};

} // namespace

TEST(AutoEqCardFrames, NoneWhileTheOpenCardIsAtRest) {
    OpenCard c;
    ASSERT_TRUE(c.open(false));
    c.stage.keepShot(QStringLiteral("autoeq-at-rest"));
    c.swaps = 0;
    runFrames(c.h, 240);
    EXPECT_EQ(c.swaps, 0) << c.swaps << " frames drawn while nothing changed";
}

// The open card and the blur of the content behind it add no frames of their own between the
// drift clock's steps (a blur that followed every step of the content drew about two frames per
// step), beyond its refresh now and then.
TEST(AutoEqCardFrames, PlayingTheOpenCardDrawsOnlyWithTheDriftClock) {
    OpenCard c;
    ASSERT_TRUE(c.open(true));
    c.stage.keepShot(QStringLiteral("autoeq-playing"));
    const DriftClock& drift = DriftClock::shared();
    ASSERT_TRUE(drift.running());
    c.swaps = 0;
    const long long before = drift.ticks();
    runFrames(c.h, 240);
    const long long ticks = drift.ticks() - before;
    EXPECT_GE(c.swaps, 1) << "the motion was drawn";
    EXPECT_LE(c.swaps, ticks + ticks / 10 + 3) << c.swaps << " frames for " << ticks << " drift ticks";
}
