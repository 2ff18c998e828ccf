// Tests of ChannelMode.
#include "PlayerCore/Audio/ChannelMode.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace quarl;

// Holds each channel mode to one table that ties together its stored text, menu title, FFmpeg pan
// graph and JSON form, then checks how the mode joins the equalizer in one audio filter string.
// The equalizer's own text comes first and the channel graph follows after a comma. Stereo adds
// nothing, so with the equalizer off the whole string is empty.
TEST(ChannelMode, CasesTitlesAndGraphs) {
    struct Case {
        ChannelMode mode;
        const char* raw;
        const char* title;
        const char* pan;
    };
    const Case cases[] = {
        {ChannelMode::stereo, "stereo", "立体声（原样）", nullptr},
        {ChannelMode::swap, "swap", "左右互换", "pan=stereo|c0=c1|c1=c0"},
        {ChannelMode::leftOnly, "leftOnly", "仅左声道", "pan=stereo|c0=c0|c1=c0"},
        {ChannelMode::rightOnly, "rightOnly", "仅右声道", "pan=stereo|c0=c1|c1=c1"},
        {ChannelMode::mono, "mono", "单声道混合", "pan=stereo|c0=0.5*c0+0.5*c1|c1=0.5*c0+0.5*c1"},
    };
    const auto all = ChannelMode::allCases();
    // The loop below indexes cases by position, so the size is asserted first and the table must
    // keep the order of allCases().
    ASSERT_EQ(all.size(), 5u);
    for (size_t i = 0; i < all.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(all[i], c.mode);
        EXPECT_EQ(toString(c.mode), c.raw);
        EXPECT_EQ(c.mode.title(), c.title);
        EXPECT_EQ(fromString<ChannelMode>(c.raw), c.mode);
        if (c.pan) {
            EXPECT_EQ(c.mode.panGraph(), c.pan);
        } else {
            // Stereo has no graph at all, so callers must test the result before dereferencing it.
            EXPECT_FALSE(c.mode.panGraph());
        }
        EXPECT_EQ(nlohmann::json(c.mode), c.raw);
        EXPECT_EQ(nlohmann::json(c.raw).get<ChannelMode>(), c.mode);
    }
    // Raw texts match by exact case: "mono" is a mode, "Mono" is not.
    EXPECT_FALSE(fromString<ChannelMode>("Mono"));
    EXPECT_FALSE(fromString<ChannelMode>(""));
    EXPECT_THROW(nlohmann::json("MONO").get<ChannelMode>(), nlohmann::json::exception);
}

TEST(ChannelMode, AudioFilterAppendsTheChannelGraph) {
    EQState eq(true, EQBandCount::thirtyTwo, std::nullopt, -1, std::nullopt);
    // A non-zero gain and preamp make base differ from a flat equalizer's text, so a lost setting
    // would show.
    eq.gains[4] = 3;
    for (const auto form : {MPVEqualizerGraph::Form::singleGraph, MPVEqualizerGraph::Form::perStage}) {
        const std::string base = MPVEqualizerGraph::filterString(eq, form);
        EXPECT_EQ(ChannelMode::audioFilter(eq, ChannelMode::stereo, form), base);
        EXPECT_EQ(ChannelMode::audioFilter(eq, ChannelMode::swap, form),
                  base + ",@kelmoch:lavfi=[pan=stereo|c0=c1|c1=c0]:o=[threads=1]");
        for (const ChannelMode mode : ChannelMode::allCases()) {
            if (mode == ChannelMode::stereo) {
                // panGraph() is empty for stereo, and the dereference below needs a value.
                continue;
            }
            EXPECT_EQ(ChannelMode::audioFilter(eq, mode, form),
                      base + ",@kelmoch:lavfi=[" + std::string(*mode.panGraph()) + "]:o=[threads=1]");
        }
        // The equalizer off: the channel graph alone, or nothing at all.
        EQState off = eq;
        off.enabled = false;
        EXPECT_EQ(ChannelMode::audioFilter(off, ChannelMode::stereo, form), "");
        EXPECT_EQ(ChannelMode::audioFilter(off, ChannelMode::mono, form),
                  "@kelmoch:lavfi=[pan=stereo|c0=0.5*c0+0.5*c1|c1=0.5*c0+0.5*c1]:o=[threads=1]");
    }
}
