// Tests of SRT → LRC: cue times, text joining and markup removal, malformed blocks, and the LRC
// read back by ffprobe.
#include "PlayerCore/Lyrics/SRT.h"

#include "PlayerCore/Lyrics/Lyrics.h"
#include "Support/ChildProcess.h"
#include "Support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

using quarl::SRT;

namespace {

// Checks the conversion of SRT subtitles to LRC text, where each cue becomes one line tagged with
// its start time and the end time is dropped. Text lines of a cue are joined by a blank, and
// markup is removed. Most tests compare the exact output, which has no final line feed. The last
// one passes the result through the project's lyrics parser and then through ffprobe, so both must
// agree on the times.
TEST(SRTToLRC, CueBecomesOneTimedLine) {
    EXPECT_EQ(SRT::toLRC("1\n00:01:02,345 --> 00:01:04,000\nHello\n<i>world</i>\n"), "[01:02.34]Hello world");
}

// Hours fold into minutes, which may pass 59: 1 * 60 + 2 = 62. Digits beyond hundredths are cut,
// not rounded, so .999 becomes .99 and cannot carry into the seconds.
TEST(SRTToLRC, TimesCountAllMinutesAndReadShortFractionsAsTenths) {
    const struct {
        const char* time;
        const char* tag;
    } cases[] = {
            {"01:02:03.5", "[62:03.50]"},  // one digit: tenths
            {"00:00:07,05", "[00:07.05]"},
            {"00:00:07,123456", "[00:07.12]"},
            {"00:00:07.999", "[00:07.99]"},
            {"02:00:00,000", "[120:00.00]"},
            {"0:0:5,1", "[00:05.10]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SRT::toLRC(std::string("1\n") + c.time + " --> 00:00:09,000\nx"), std::string(c.tag) + "x") << c.time;
    }
}

// A run of blank lines separates cues just as one does. The cue without text still yields its bare
// tag, and blanks around the words are kept, as in " c ".
TEST(SRTToLRC, LineEndsBlankRunsMarkupAndEmptyCues) {
    const std::string lf = "1\n00:00:01,000 --> 00:00:02,000\n{\\an8}<font color=\"red\">a</font> b\n\n\n\n"
                           "2\n00:00:03,000 --> 00:00:04,000\n\n"
                           "3\n00:00:05,500 --> 00:00:06,000\n c \n";
    std::string crlf;
    // Builds the same subtitles with CRLF line ends, which must convert to identical text.
    for (char ch : lf) {
        if (ch == '\n') {
            crlf += '\r';
        }
        crlf += ch;
    }
    const std::string expected = "[00:01.00]a b\n[00:03.00]\n[00:05.50] c ";
    EXPECT_EQ(SRT::toLRC(lf), expected);
    EXPECT_EQ(SRT::toLRC(crlf), expected);
}

// A bad block costs only itself: the third cue is still converted after two unreadable ones.
// Full-width digits do not count as digits in a time.
TEST(SRTToLRC, MalformedBlocksAreSkipped) {
    EXPECT_EQ(SRT::toLRC(""), "");
    EXPECT_EQ(SRT::toLRC("no timing here\n\nstill none"), "");
    // A block whose first "-->" line has no readable start time yields nothing, even when a later
    // line of it would.
    EXPECT_EQ(SRT::toLRC("1\nxx --> yy\n00:00:01,000 --> 00:00:02,000\ntext\n\n"
                         "2\n００:00:01,000 --> 00:00:02,000\nfull-width digits\n\n"
                         "3\n00:00:04,000 --> 00:00:05,000\nkept"),
              "[00:04.00]kept");
}

TEST(SRTToLRC, ResultParsesAsSyncedLyricsAndReadsBackInFFprobe) {
    const std::string lrc = SRT::toLRC("1\n00:00:01,000 --> 00:00:02,000\none\n\n2\n00:00:02,5 --> 00:00:03,000\ntwo\n");
    const quarl::Lyrics lyrics = quarl::Lyrics::parse(lrc);
    ASSERT_TRUE(lyrics.isSynced);
    ASSERT_EQ(lyrics.lines.size(), 2u);
    // The start 00:00:02,5 has one fraction digit, so it means 2.5 s and not 2.005 s.
    EXPECT_DOUBLE_EQ(lyrics.lines[1].time, 2.5);

    const quarl::test::TempFolder folder("quarl-srt");
    const auto file = folder / "song.lrc";
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // ffprobe opens it.
    std::ofstream(file, std::ios::binary) << lrc << "\n";
    const quarl::test::ChildResult result = quarl::test::runChild(
            {"ffprobe", "-v", "error", "-of", "json", "-show_packets", "-show_streams", file.string()});
    ASSERT_TRUE(result.ok()) << result.errors;
    // With exceptions off, broken output gives a discarded value, which the next assertion reports
    // as a test failure.
    const nlohmann::json json = nlohmann::json::parse(result.output, nullptr, false);
    ASSERT_TRUE(json.is_object());
    ASSERT_EQ(json["streams"].size(), 1u);
    EXPECT_EQ(json["streams"][0].value("codec_type", ""), "subtitle");
    ASSERT_EQ(json["packets"].size(), 2u);
    // A packet without a time reads as NaN, which equals nothing, so the comparison fails instead
    // of std::stod throwing.
    EXPECT_DOUBLE_EQ(std::stod(json["packets"][0].value("pts_time", "nan")), 1.0);
    EXPECT_DOUBLE_EQ(std::stod(json["packets"][1].value("pts_time", "nan")), 2.5);
}

} // namespace
