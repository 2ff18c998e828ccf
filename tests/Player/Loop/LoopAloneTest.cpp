// The A-B loop concern built alone over its named dependencies (a transport over the fake engine,
// the cards, the manual clock and in-memory preferences): the loop points it gives the engine from
// the transport's position and length, and the card it opens.
#include "Player/ConcernParts.h"

#include "Player/Loop/LoopControl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Builds the loop control over real transport and card controls and a fake engine, then checks its
// points, the text written to the engine and the seeks sent. The members depend on their order:
// covers, transport and cards come before the loop that refers to them, and are destroyed after
// it. A song has to be started through the transport first, or no point is taken.
struct Alone {
    ConcernParts parts;
    std::unique_ptr<CoverControl> covers = parts.makeCovers();
    std::unique_ptr<TransportControl> transport = parts.makeTransport(*covers);
    std::unique_ptr<CardControl> cards = parts.makeCards();
    LoopControl loop{parts.queue, *transport,     *cards,        parts.clock, parts.prefs,
                     parts.hud,   parts.analysis, &parts.engine, false};

    // Keeps the last of all writes to the property; no value means it was not written at all,
    // which differs from a written "no".
    std::optional<std::string> written(const std::string& property) const {
        std::optional<std::string> last;
        for (const auto& [name, value] : parts.engine.writes) {
            if (name == property) {
                last = std::get<std::string>(value);
            }
        }
        return last;
    }
    int seeks() const {
        int count = 0;
        for (const auto& command : parts.engine.asyncCommands) {
            count += !command.empty() && command[0] == "seek";
        }
        return count;
    }
};

} // namespace

TEST(LoopAlone, PointsComeFromThePositionAndTheEngineLoopsThem) {
    Alone a;
    a.parts.playSong(*a.transport, "song.flac", 200, 100);
    // Without a time, A is taken from the transport's position, here 100 s into a song of 200 s.
    a.loop.setLoopStart(std::nullopt);
    EXPECT_EQ(a.loop.abA(), std::optional(100.0));
    EXPECT_EQ(a.written("ab-loop-a"), std::optional<std::string>("100.000"));
    EXPECT_EQ(a.written("ab-loop-b"), std::optional<std::string>("no"));
    a.loop.setLoopEnd(150);
    EXPECT_EQ(a.loop.abB(), std::optional(150.0));
    EXPECT_EQ(a.written("ab-loop-b"), std::optional<std::string>("150.000"));
    EXPECT_EQ(a.seeks(), 0) << "the position is inside the loop";
}

TEST(LoopAlone, ARangeBeyondTheSongIsCutToItAndPlayJumpsIntoIt) {
    Alone a;
    a.parts.playSong(*a.transport, "song.flac", 200, 100);
    // The end at 260 is cut to 200. The position, 100, lies before A, so one seek goes out and the
    // transport shows 180 at once.
    a.loop.setLoopRange(180, 260, false);
    EXPECT_EQ(a.loop.abA(), std::optional(180.0));
    EXPECT_EQ(a.loop.abB(), std::optional(200.0)) << "cut to the length the transport knows";
    EXPECT_EQ(a.seeks(), 1) << "from outside the loop to its start";
    EXPECT_DOUBLE_EQ(a.transport->position(), 180);
}

TEST(LoopAlone, WithoutMediaNoPointIsTakenAndTheEditorIsTheLoopCard) {
    Alone a;
    a.loop.setLoopStart(10.0);
    a.loop.setLoopRange(10, 20, true);
    EXPECT_FALSE(a.loop.hasLoopA());
    EXPECT_EQ(a.written("ab-loop-a"), std::nullopt);
    a.loop.toggleLoopEditor();
    EXPECT_EQ(a.cards->activeCard(), std::optional(ParamCard::loop));
    a.loop.toggleLoopEditor();
    EXPECT_EQ(a.cards->activeCard(), std::nullopt);
}
