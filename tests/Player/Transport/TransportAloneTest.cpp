// The transport concern built alone over its named dependencies (the clock, the frames, the queue
// model, the HUD, the covers, the resume book and the fake engine): the restored volume a new
// engine is given, and the order of what it tells the others when an item is started.
#include "Player/ConcernParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace quarl;
using namespace quarl::testing;

TEST(TransportAlone, ANewEngineIsGivenTheRestoredVolumeAndMute) {
    ConcernParts parts;
    std::unique_ptr<CoverControl> covers = parts.makeCovers();
    TransportControl::Restored restored;
    restored.volume = 35;
    restored.muted = true;
    TransportControl transport(parts.clock, parts.frames, parts.queue, parts.hud, *covers, parts.resume,
                               &parts.engine, nullptr, nullptr, &parts.panels, restored);
    EXPECT_EQ(parts.engine.lastWrite("volume"), std::optional<FakeEngine::Written>(35.0));
    EXPECT_EQ(parts.engine.lastWrite("mute"), std::optional<FakeEngine::Written>(true));
    EXPECT_DOUBLE_EQ(transport.volume(), 35);
    EXPECT_TRUE(transport.muted());
}

TEST(TransportAlone, AStartedItemIsLoadedMadeCurrentThenToldStarted) {
    ConcernParts parts;
    std::unique_ptr<CoverControl> covers = parts.makeCovers();
    std::unique_ptr<TransportControl> transport = parts.makeTransport(*covers);
    parts.queue.replace({MediaItem(parts.file("a.flac")), MediaItem(parts.file("b.flac"))}, 0);
    std::vector<std::string> told;
    QObject::connect(transport.get(), &TransportControl::itemBecameCurrent,
                     [&told](int index, const MediaItem&, CurrentLoad load) {
                         told.push_back("current " + std::to_string(index) +
                                        (load == CurrentLoad::play ? " play" : ""));
                     });
    QObject::connect(transport.get(), &TransportControl::itemStarted, [&told](int index, const MediaItem&) {
        told.push_back("started " + std::to_string(index));
    });

    transport->play(1, 12.0);
    transport->play(5, 0.0); // outside the queue: nothing
    EXPECT_EQ(told, std::vector<std::string>({"current 1 play", "started 1"}));
    EXPECT_EQ(parts.queue.queue().currentIndex(), std::optional(1));
    EXPECT_TRUE(transport->hasMedia());
    ASSERT_EQ(parts.engine.loads.size(), 1u);
    EXPECT_EQ(std::filesystem::path(parts.engine.loads[0].target).filename(), "b.flac");
    EXPECT_EQ(parts.engine.loads[0].start, std::optional(12.0));
}
