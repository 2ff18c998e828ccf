// The audio concern built alone over its named dependencies (the queue model, a transport over the
// fake engine, the cards, the runtime folder, the clock, the frames and in-memory preferences): the
// speed and pitch reset it asks of the transport, and its card.
#include "Player/ConcernParts.h"

#include "Player/Audio/AudioControl.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct Alone {
    ConcernParts parts;
    std::unique_ptr<CoverControl> covers = parts.makeCovers();
    std::unique_ptr<TransportControl> transport = parts.makeTransport(*covers);
    std::unique_ptr<CardControl> cards = parts.makeCards();
    AudioControl audio{parts.queue,
                       *transport,
                       *cards,
                       parts.runtime,
                       parts.clock,
                       parts.frames,
                       parts.prefs,
                       parts.hud,
                       parts.analysis,
                       &parts.engine,
                       &parts.panels,
                       MPVEqualizerGraph::Form::singleGraph,
                       AudioControl::restoredEqualizer(EQState{}),
                       {}};
};

} // namespace

TEST(AudioAlone, TheResetBringsTheTransportsSpeedAndThePitchBackAndSaysWhetherTheyDiffered) {
    Alone a;
    a.parts.playSong(*a.transport, "song.flac", 200, 10);
    a.transport->setSpeed(1.5, false);
    a.audio.setPitch(2, 0, false);
    a.audio.resetSpeedPitch();
    EXPECT_DOUBLE_EQ(a.transport->speed(), 1.0);
    EXPECT_EQ(a.audio.pitchSemitones(), 0);
    ASSERT_TRUE(a.parts.hud.message().has_value());
    EXPECT_EQ(a.parts.hud.message()->text, "已恢复：100% 速度、原调");
    a.audio.resetSpeedPitch();
    EXPECT_EQ(a.parts.hud.message()->text, "已是 100% 速度、原调");
}

TEST(AudioAlone, ItsPanelIsTheSpeedAndPitchCard) {
    Alone a;
    a.audio.toggleSpeedPitchPanel();
    EXPECT_EQ(a.cards->activeCard(), std::optional(ParamCard::speedPitch));
    a.audio.toggleSpeedPitchPanel();
    EXPECT_EQ(a.cards->activeCard(), std::nullopt);
}
