// The headphone-correction card in the main window, open and at rest with the music paused: once
// it has settled nothing it shows changes, and the window draws no frame.
#include "UI/Equalizer/EqualizerStage.h"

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

} // namespace

TEST(AutoEqCardFrames, NoneWhileTheOpenCardIsAtRest) {
    Harness h;
    std::filesystem::create_directories(h.path("runtime/autoeq"));
    std::ofstream(h.path("runtime/autoeq/INDEX.md")) << autoEqIndex;
    PlayerController& player = h.make();
    const Url file = h.file("song.flac");
    openAndWait(player, {file}, true);
    h.engine->doubles["duration"] = 200;
    h.send(fileLoaded(file.path()));
    h.send(flagProperty("pause", true));
    ASSERT_FALSE(player.isPlaying());

    EqualizerStage stage;
    ASSERT_TRUE(stage.show(player, MainTab::nowPlaying));
    int swaps = 0;
    QObject::connect(stage.window, &QQuickWindow::frameSwapped, [&swaps] { ++swaps; });
    // The pointer away from the card: no hover of its own.
    EqualizerStage::xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});

    player.audio()->toggleAutoEqPanel();
    QQuickItem* slot = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        slot = stage.item(QStringLiteral("autoEqCardSlot"));
        return slot && slot->opacity() == 1 && stage.item(QStringLiteral("autoEqBrowser")) &&
               stage.item(QStringLiteral("autoEqBrowser"))->isVisible();
    }));
    // The card's entrance, the blur behind it and the HUD are over by then.
    do {
        runFrames(h, 120);
    } while (!player.hud()->id().isEmpty() || stage.window->findChild<QObject*>(QStringLiteral("hud")) ||
             stage.window->findChild<QObject*>(QStringLiteral("hudLeaving")));
    stage.keepShot(QStringLiteral("autoeq-at-rest"));

    swaps = 0;
    runFrames(h, 240);
    EXPECT_EQ(swaps, 0) << swaps << " frames drawn while nothing changed";
    EXPECT_TRUE(player.cards()->cardOpen());
}
