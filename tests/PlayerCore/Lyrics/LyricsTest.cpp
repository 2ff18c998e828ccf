// Tests of LyricsTimed and Lyrics.
#include "PlayerCore/Lyrics/Lyrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using quarl::Lyrics;

namespace {

// Checks how lyric text becomes lines with start times, and how a playback position finds its
// line. A TimedCase pairs an input with the lines expected after sorting; the instantiated suite
// feeds these cases one by one to the parameterised test. The later tests cover text without time
// tags, which is kept as plain lines, and the lookup by time. One usable time tag is enough to
// make the whole text synced.
struct TimedCase {
    const char* input;
    std::vector<Lyrics::Line> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TimedCase. Failures then show the lyric text instead of the raw bytes of the struct.
void PrintTo(const TimedCase& c, std::ostream* os) { *os << c.input; }

class LyricsTimed : public testing::TestWithParam<TimedCase> {};

TEST_P(LyricsTimed, ParsesTagsOffsetsAndOrder) {
    const Lyrics lyrics = Lyrics::parse(GetParam().input);
    EXPECT_TRUE(lyrics.isSynced);
    // An assertion, so that the loop below cannot index past the end of the expected lines.
    ASSERT_EQ(lyrics.lines.size(), GetParam().lines.size());
    for (size_t i = 0; i < lyrics.lines.size(); ++i) {
        // Times are sums of minutes, seconds, fractions and offsets, so they are compared with a
        // tolerance instead of exactly.
        EXPECT_NEAR(lyrics.lines[i].time, GetParam().lines[i].time, 1e-9) << "line " << i;
        EXPECT_EQ(lyrics.lines[i].text, GetParam().lines[i].text) << "line " << i;
    }
}

// Offsets are in milliseconds and are subtracted: 500 moves 1.0 s to 0.5 s, and -500 moves it to
// 1.5 s. An offset that is not a finite number resets the shift to 0, and a time that would fall
// below 0 is held there. Several tags on one line repeat the text that follows the last of them,
// so words between tags are lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, LyricsTimed,
    testing::Values(TimedCase{"[00:12.34]Hello", {{12.34, "Hello"}}}, TimedCase{"[01:02:5]x", {{62.5, "x"}}},
                    TimedCase{"[1:2]x", {{62, "x"}}}, TimedCase{"[00:75.00]x", {{75, "x"}}},
                    TimedCase{"[123:00]x", {{7380, "x"}}},
                    TimedCase{"[00:01.05]a\n[00:01.050]b", {{1.05, "a"}, {1.05, "b"}}},
                    TimedCase{"[00:10.00][00:20.00]Chorus", {{10, "Chorus"}, {20, "Chorus"}}},
                    TimedCase{"Intro [00:05.00]Hi", {{5, "Hi"}}},
                    TimedCase{"[00:05.00]Hi [00:06.00]there", {{5, "there"}, {6, "there"}}},
                    TimedCase{"[00:07.00]", {{7, ""}}},
                    // Blanks of any kind around the line and the words are trimmed, the ideographic one too.
                    TimedCase{"\t\u3000[00:01.00]\u3000 a b \t", {{1, "a b"}}},
                    // Offsets apply to the lines after them, until the next offset line.
                    TimedCase{"[00:02.00]before\n[offset:500]\n[00:01.00]a", {{0.5, "a"}, {2, "before"}}},
                    TimedCase{"[OFFSET: -500 ]\n[00:01.00]a", {{1.5, "a"}}},
                    TimedCase{"[offset:500]\n[offset:abc]\n[00:01.00]a", {{1, "a"}}},
                    TimedCase{"[offset:1e3]\n[00:02.00]a", {{1, "a"}}},
                    TimedCase{"[offset:nan]\n[00:02.00]a", {{2, "a"}}},
                    TimedCase{"[offset:inf]\n[00:02.00]a", {{2, "a"}}},
                    TimedCase{"[offset:2000]\n[00:01.00]a", {{0, "a"}}},
                    // Stable: equal times keep file order; CR, CRLF and U+2028 all end lines.
                    TimedCase{"[00:20.00]c\r\n[00:10.00]a\r[00:10.00]b", {{10, "a"}, {10, "b"}, {20, "c"}}},
                    TimedCase{"[ti:Title]\u2028[00:03.00]x", {{3, "x"}}}));

// The four-digit fraction does not form a time tag, so nothing here is timed. Each line that is
// not blank is kept, trimmed and at time 0, even the title tag that synced text would drop.
// Without synced times, index finds no line at any position.
TEST(Lyrics, TextWithoutTimeTagsIsPlain) {
    const Lyrics lyrics = Lyrics::parse("[ti:Title]\n  first words \n\n\u3000second\t\n[0:00.1234]x");
    EXPECT_FALSE(lyrics.isSynced);
    const std::vector<Lyrics::Line> expected{
        {0, "[ti:Title]"}, {0, "first words"}, {0, "second"}, {0, "[0:00.1234]x"}};
    EXPECT_EQ(lyrics.lines, expected);
    EXPECT_FALSE(lyrics.index(100));
}

// An offset line is an instruction only in synced text; in plain text it remains a visible line.
TEST(Lyrics, PlainTextKeepsOffsetLines) {
    const Lyrics lyrics = Lyrics::parse("[offset:100]\nwords");
    EXPECT_FALSE(lyrics.isSynced);
    ASSERT_EQ(lyrics.lines.size(), 2u);
    EXPECT_EQ(lyrics.lines[0].text, "[offset:100]");
}

TEST(Lyrics, EmptyTextHasNoLines) {
    const Lyrics lyrics = Lyrics::parse("");
    EXPECT_FALSE(lyrics.isSynced);
    EXPECT_TRUE(lyrics.lines.empty());
    EXPECT_FALSE(lyrics.index(0));
}

// The result is missing before the first start. NaN also gives no line, while infinity gives the
// last one.
TEST(Lyrics, IndexFindsTheLastLineStartedAtOrBefore) {
    const Lyrics lyrics = Lyrics::parse("[00:00.00]a\n[00:10.00]b\n[00:20.00]c");
    struct Case {
        double at;
        std::optional<size_t> index;
    };
    for (const Case c : {Case{9.99, 0}, Case{10, 1}, Case{100, 2}, Case{0, 0}, Case{-1, std::nullopt},
                         Case{std::numeric_limits<double>::quiet_NaN(), std::nullopt},
                         Case{std::numeric_limits<double>::infinity(), 2}}) {
        EXPECT_EQ(lyrics.index(c.at), c.index) << c.at;
    }
    // The first line starts at 5, so at 4 no line is current yet.
    EXPECT_FALSE(Lyrics::parse("[00:05.00]a").index(4));
    // Among equal times the last one is current.
    EXPECT_EQ(Lyrics::parse("[00:05.00]a\n[00:05.00]b\n[00:09.00]c").index(6), 1u);
}

} // namespace
