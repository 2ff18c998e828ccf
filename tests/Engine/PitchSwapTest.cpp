// A live pitch change on the real libmpv (vo=null, ao=null plays in real time): the playback
// position goes on from where it was, with no jump back.

#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "Engine/MPVEngine.h"
#include "Engine/TestSupport.h"
#include "PlayerCore/Audio/SpeedPitch.h"

using namespace quarl;
using namespace quarl::test;

TEST(PitchSwap, PositionStaysContinuousAcrossALivePitchChange) {
    const std::string file = tone(60, 44100, 2);
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const std::string up = SpeedPitch::filter(2, 0).value();
    const std::string down = SpeedPitch::filter(-3, 25).value();
    const Case cases[] = {
        {"no pitch → +2 semitones", "", up},
        {"+2 semitones → −3 semitones +25 cents", up, down},
        {"−3 semitones +25 cents → no pitch", down, ""},
    };
    for (const Case& c : cases) {
        MPVEngine::Settings settings;
        settings.extraOptions = {{"vo", "null"}, {"ao", "null"}};
        MPVEngine engine(settings);
        std::vector<double> positions;
        engine.onEvent = [&](const MPVEvent& event) {
            if (event.kind == MPVEvent::Kind::property && event.name() == "time-pos" && event.value.asDouble()) {
                positions.push_back(*event.value.asDouble());
            }
        };
        engine.setString("af", c.before);
        engine.load(Url::fromFilePath(file), 30.0, "replace");
        ASSERT_TRUE(waitFor([&] { return engine.getDouble("time-pos").value_or(0) > 30.5; }, 15000)) << c.name;
        const double atSwap = engine.getDouble("time-pos").value_or(0);
        const size_t from = positions.size();
        ASSERT_TRUE(engine.setString("af", c.after)) << c.name;
        // Playback goes on past the swap by a second.
        ASSERT_TRUE(waitFor([&] { return engine.getDouble("time-pos").value_or(0) > atSwap + 1.0; }, 15000))
                << c.name << ": stuck at " << engine.getDouble("time-pos").value_or(-1);
        // A chain change may drop the little audio the old chain held; it never goes back seconds.
        double lowest = atSwap;
        for (size_t i = from; i < positions.size(); ++i) {
            lowest = std::min(lowest, positions[i]);
        }
        EXPECT_GT(lowest, atSwap - 0.3) << c.name << ": position went back from " << atSwap << " to " << lowest;
    }
}
