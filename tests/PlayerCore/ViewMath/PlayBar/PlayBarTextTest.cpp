// Tests of the play bar's texts and small rules.
#include "PlayerCore/ViewMath/PlayBar/PlayBarText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quarl;

TEST(PlayBarText, TheTimeLabelShowsTheTimeLeftOrElapsedAndTotalWhileHovered) {
    struct Case {
        double position;
        std::optional<double> duration;
        bool hover;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Unhovered, the label is duration minus position, so 222 − 65 = 157 s reads -2:37, and a
    // position past the end counts as nothing left rather than a negative time. Hours appear only
    // once there are some: 3725 − 5 = 3720 s is 1:02:00. A missing, infinite or zero duration is
    // unknown and shown as dashes, while the elapsed half of the hovered label still works.
    const Case cases[] = {
        {65, 222, false, "-2:37"},
        {65, 222, true, "1:05 / 3:42"},
        {10, std::nullopt, false, "--:--"},
        {10, std::nullopt, true, "0:10 / --:--"},
        {230, 222, false, "-0:00"},
        {222, 222, false, "-0:00"},
        {5, 3725, false, "-1:02:00"},
        {3725, 4000, true, "1:02:05 / 1:06:40"},
        {1, inf, false, "--:--"},
        {1, 0, false, "--:--"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayBarText::timeLabel(c.position, c.duration, c.hover), c.text) << c.position;
    }
}

TEST(PlayBarText, TheSubtitleJoinsThePresentArtistAndAlbum) {
    using S = std::optional<std::string>;
    // The dash belongs to the join, so it appears only between two present parts. An empty string
    // counts as absent, which keeps a stray dash from leading or trailing the text.
    EXPECT_EQ(PlayBarText::subtitle(S("Ann"), S("Blue")), "Ann — Blue");
    EXPECT_EQ(PlayBarText::subtitle(S("Ann"), std::nullopt), "Ann");
    EXPECT_EQ(PlayBarText::subtitle(std::nullopt, S("Blue")), "Blue");
    EXPECT_EQ(PlayBarText::subtitle(S(""), S("Blue")), "Blue");
    EXPECT_EQ(PlayBarText::subtitle(S("Ann"), S("")), "Ann");
    EXPECT_EQ(PlayBarText::subtitle(std::nullopt, std::nullopt), "");
}

TEST(PlayBarText, ChipsAndHelpTextsFollowTheModes) {
    EXPECT_EQ(PlayBarText::loopChip(false), "A-");
    EXPECT_EQ(PlayBarText::loopChip(true), "A-B");
    EXPECT_EQ(PlayBarText::repeatHelp(RepeatMode::off, "Ctrl+R"), "不循环（点一下切换：不循环 → 列表循环 → 单曲循环；Ctrl+R）");
    // rfind with position 0 can match only at the very start, so this checks the prefix. A plain
    // find would prove nothing, because each mode's name also occurs in the cycle listed inside
    // the brackets.
    EXPECT_EQ(PlayBarText::repeatHelp(RepeatMode::all, "Ctrl+R").rfind("列表循环（", 0), 0u);
    EXPECT_EQ(PlayBarText::repeatHelp(RepeatMode::one, "Ctrl+R").rfind("单曲循环（", 0), 0u);
    // Without a key the text names none.
    EXPECT_EQ(PlayBarText::repeatHelp(RepeatMode::one, ""), "单曲循环（点一下切换：不循环 → 列表循环 → 单曲循环）");

    // The three arguments are neutral at 1.0, 0 and 0. One of them off its neutral value is
    // enough, and a negative one counts too.
    EXPECT_FALSE(PlayBarText::showsSpeedPitch(1.0, 0, 0));
    EXPECT_TRUE(PlayBarText::showsSpeedPitch(1.25, 0, 0));
    EXPECT_TRUE(PlayBarText::showsSpeedPitch(1.0, -1, 0));
    EXPECT_TRUE(PlayBarText::showsSpeedPitch(1.0, 0, 5));

    // Muting wins over the volume, and volume 0 looks the same as muted. Even 0.5 already gets the
    // symbol with waves, so the volume must not be rounded down to a whole number first.
    EXPECT_EQ(PlayBarText::speakerSymbol(true, 50), "speaker.slash.fill");
    EXPECT_EQ(PlayBarText::speakerSymbol(false, 0), "speaker.slash.fill");
    EXPECT_EQ(PlayBarText::speakerSymbol(false, 0.5), "speaker.wave.3.fill");
}

TEST(PlayBarText, TheTrackMenuSpeedsAreSixWithTitlesAndMarks) {
    // Titles are gathered in the array's own order, so this pins the order of the speeds as well
    // as their texts. Speed 1 has a word instead of a number.
    std::vector<std::string> titles;
    for (double v : PlayBarText::trackMenuSpeeds) {
        titles.push_back(PlayBarText::speedItemTitle(v));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"0.5×", "0.75×", "正常", "1.25×", "1.5×", "2×"}));

    // Collects each menu speed that would carry a mark at the given speed, so a test sees both a
    // missing mark and a second one.
    auto marked = [](double speed) {
        std::vector<double> out;
        for (double v : PlayBarText::trackMenuSpeeds) {
            if (PlayBarText::speedItemMarked(speed, v)) {
                out.push_back(v);
            }
        }
        return out;
    };
    EXPECT_EQ(marked(1.0), std::vector<double>{1.0});
    EXPECT_EQ(marked(1.1), std::vector<double>{});
    // Marking allows a small difference: 1.2549 is 0.0049 from 1.25 and still marks it. 1.1 is 0.1
    // from its nearest entry and 1.745 is 0.245 from its own, so neither marks anything.
    EXPECT_EQ(marked(1.2549), std::vector<double>{1.25});
    EXPECT_EQ(marked(1.745), std::vector<double>{});
}

TEST(PlayBarText, TheLyricsStripShowsOnlyWhenEveryConditionHolds) {
    struct Case {
        bool lines, nowPlaying, cardOpen, hasLyrics, shown;
    };
    // The first row meets all the conditions, and each later row breaks exactly one, so a
    // condition dropped from the rule fails its own row. cardOpen is the one that has to be false.
    const Case cases[] = {
        {true, true, false, true, true},
        {false, true, false, true, false},  // switch off, a video, or no lines
        {true, false, false, true, false},  // playlist or equalizer tab
        {true, true, true, true, false},    // a card is open
        {true, true, false, false, false},  // no lyrics
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayBarText::showsLyricsStrip(c.lines, c.nowPlaying, c.cardOpen, c.hasLyrics), c.shown)
                << c.lines << c.nowPlaying << c.cardOpen << c.hasLyrics;
    }
    EXPECT_EQ(PlayBarText::lyricsStripWidth(true), 360);
    EXPECT_EQ(PlayBarText::lyricsStripWidth(false), 440);
    EXPECT_EQ(PlayBarText::lyricsToggleHelp(true), "歌词：开（从 LRCLIB 自动找带时间轴的歌词，找不到就不显示）");
    EXPECT_EQ(PlayBarText::lyricsToggleHelp(false), "歌词：关（点一下自动搜索歌词）");
}
