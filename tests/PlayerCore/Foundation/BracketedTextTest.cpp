// Tests of the bracketed-part removal the lyrics and cover lookups build their keys with.
#include "PlayerCore/Foundation/BracketedText.h"

#include <gtest/gtest.h>

#include <array>

using namespace quarl;

TEST(BracketedText, DropsEveryClosedPartOfEachPairInOrder) {
    constexpr std::array<text::BracketPair, 4> all{{{"(", ")"}, {"（", "）"}, {"[", "]"}, {"【", "】"}}};
    constexpr std::array<text::BracketPair, 1> round{{{"(", ")"}}};
    const struct {
        const char* input;
        bool roundOnly;
        const char* expected;
    } cases[] = {
        {"Song (Live) [2019 Remaster]", false, "Song  "},
        {"歌（现场版）【伴奏】", false, "歌"},
        {"a(b)c(d)e", false, "ace"},
        // An opening bracket that nothing closes stays, and so does a lone closing one.
        {"open (ended", false, "open (ended"},
        {"close) only", false, "close) only"},
        // The part runs to the first closing bracket: a nested opening one goes with it.
        {"x (a (b) c) y", false, "x  c) y"},
        // A pair closes only its own kind.
        {"x (a] y", false, "x (a] y"},
        {"Song (Live) [Demo]", true, "Song  [Demo]"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        const std::string result = c.roundOnly ? text::withoutBracketed(c.input, round)
                                               : text::withoutBracketed(c.input, all);
        EXPECT_EQ(result, c.expected) << c.input;
    }
}
