// Tests of the speech-to-text clean-up: junk phrases, comparison keys, repeats, renumbering, and the
// cleaned SRT read back by ffprobe.
#include "PlayerCore/Lyrics/ASRCleanup.h"

#include "Support/ChildProcess.h"
#include "Support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

using quarl::ASRCleanup;

namespace {

// Checks the clean-up of speech recognition output, from its parts to whole files. isJunk finds
// stock phrases and blank text, and norm gives the key by which lines count as equal. The cleanSRT
// and cleanLRC tests then expect junk to go and a run of equal lines to shrink to two, together
// with a count of what was removed. The last test has ffprobe read a cleaned file to confirm that
// the kept cues still have their own times.
TEST(SpeechCleanup, JunkPhrasesAreFoundAnywhereAndOrdinaryWordsAreNot) {
    // The cases come in near pairs that mark the edge of a phrase: the Chinese word for subtitles
    // is junk with a colon after it but not alone, and the dot in amara.org must be a real dot, so
    // amaraxorg passes. Latin phrases match in any letter case, and empty text counts as junk.
    const struct {
        const char* text;
        bool junk;
    } cases[] = {
            {"本视频中文字幕由某某提供", true},
            {"字幕：张三", true},
            {"字幕:张三", true},
            {"字幕由志愿者翻译", true},
            {"字幕", false},
            {"这是字幕组的作品", true},
            {"感谢字幕志愿者", true},
            {"请不吝点赞 订阅 转发 打赏支持明镜与点点栏目", true},
            {"订阅加转发", true},
            {"订阅我们的频道然后再转发", false}, // more than four characters between
            {"明镜与点点", true},
            {"Subtitles by the Amara.org community", true},
            {"see AMARA.ORG", true},
            {"amaraxorg", false},
            {"SUBTITLE BY someone", true},
            {"Transcribed by ESO", true},
            {"transcription by x", true},
            {"Thanks for watching!", true},
            {"THANK FOR WATCHING", true},
            {"Please Subscribe", true},
            {"   \t\n ", true},
            {"", true},
            {"今天天气很好", false},
            {"Hello world", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ASRCleanup::isJunk(c.text), c.junk) << c.text;
    }
}

// Blanks, punctuation and symbols are dropped, so lines that differ only in these share a key.
// Lower-casing reaches beyond ASCII, as with Ç and À, and ½ stays because it counts as a number.
// Text made of symbols alone has an empty key.
TEST(SpeechCleanup, KeyKeepsLettersAndNumbersLowerCased) {
    EXPECT_EQ(ASRCleanup::norm("Hello."), ASRCleanup::norm("hello,"));
    EXPECT_EQ(ASRCleanup::norm("你好！"), "你好");
    EXPECT_EQ(ASRCleanup::norm("  Ça va? 2 ½ "), "çava2½");
    EXPECT_EQ(ASRCleanup::norm("ÀB c-3"), "àbc3");
    EXPECT_EQ(ASRCleanup::norm("♪ ... ♪"), "");
    EXPECT_NE(ASRCleanup::norm("hello"), ASRCleanup::norm("hallo"));
}

// The first three cues have the same key despite the added mark and the inner blank, so the third
// goes. The last cue is renumbered from 6 to 3 but keeps its times. Its text is trimmed at the
// outer ends only, which leaves the blanks around the inner line break, and CRLF becomes a plain
// line feed.
TEST(SpeechCleanup, SrtRepeatsKeepTwoAndJunkGoesAnywhere) {
    const std::string srt =
            "1\r\n00:00:01,000 --> 00:00:02,000\r\n谢谢大家\r\n\r\n"
            "2\r\n00:00:02,000 --> 00:00:03,000\r\n谢谢大家！\r\n\r\n"
            "3\r\n00:00:03,000 --> 00:00:04,000\r\n谢谢 大家\r\n\r\n"
            "4\r\n00:00:04,000 --> 00:00:05,000\r\nTHANKS FOR WATCHING\r\n\r\n"
            "5\r\n00:00:05,000 --> 00:00:06,000\r\n   \r\n\r\n"
            "stray words without timing\r\n\r\n"
            "6\r\n00:00:06,000 --> 00:00:07,000\r\n  Hello.  \r\n  second line\t\r\n";
    const auto [cleaned, removed] = ASRCleanup::cleanSRT(srt);
    EXPECT_EQ(removed, 3); // the third 谢谢大家, the sign-off, the blank cue; the stray block is not counted
    EXPECT_EQ(cleaned,
              "1\n00:00:01,000 --> 00:00:02,000\n谢谢大家\n\n"
              "2\n00:00:02,000 --> 00:00:03,000\n谢谢大家！\n\n"
              "3\n00:00:06,000 --> 00:00:07,000\nHello.  \n  second line\n");
}

// The junk cue neither counts towards the run nor ends it, so the fourth cue is the third "a" and
// goes. The "b" starts a new run, after which two more "a" cues are allowed. Cues 1, 2, 5, 6 and 7
// remain, renumbered 1 to 5 with their original times.
TEST(SpeechCleanup, SrtRunContinuesAcrossRemovedCuesAndRestartsOnNewText) {
    std::string srt;
    const char* texts[] = {"a", "a", "junk: thanks for watching", "a", "b", "a", "a", "a"};
    int n = 0;
    for (const char* t : texts) {
        ++n;
        // The fixed leading zero gives two-digit seconds only while n is below 10; eight texts
        // stay within that.
        srt += std::to_string(n) + "\n00:00:0" + std::to_string(n) + ",000 --> 00:00:0" + std::to_string(n) +
               ",500\n" + t + "\n\n";
    }
    const auto [cleaned, removed] = ASRCleanup::cleanSRT(srt);
    EXPECT_EQ(removed, 3); // the junk, the third "a" of the first run, the third "a" of the second
    EXPECT_EQ(cleaned,
              "1\n00:00:01,000 --> 00:00:01,500\na\n\n2\n00:00:02,000 --> 00:00:02,500\na\n\n"
              "3\n00:00:05,000 --> 00:00:05,500\nb\n\n4\n00:00:06,000 --> 00:00:06,500\na\n\n"
              "5\n00:00:07,000 --> 00:00:07,500\na\n");
}

// Blocks without timing are dropped but not counted as removed, so the count stays 0 even when no
// text is left.
TEST(SpeechCleanup, SrtWithoutTimingGivesALineFeed) {
    EXPECT_EQ(ASRCleanup::cleanSRT(""), (ASRCleanup::Cleaned{"\n", 0}));
    EXPECT_EQ(ASRCleanup::cleanSRT("just words\n\nmore words"), (ASRCleanup::Cleaned{"\n", 0}));
}

TEST(SpeechCleanup, LrcDropsEmptyTagsJunkAndRepeatsButKeepsUntimedLines) {
    const std::string lrc =
            "[by:whisper.cpp]\r\n"
            "[00:01.00] 你好\r\n"
            "plain words in between\r\n"
            "[00:02.00]你好！\r\n"
            "[00:03.00]  \r\n"
            "[00:04.00] 你 好\r\n"
            "[00:05.00] Please subscribe to my channel\r\n"
            "[00:06.00] 再见\r\n"
            "[broken line without close\r\n";
    const auto [cleaned, removed] = ASRCleanup::cleanLRC(lrc);
    // The four are the [by:] line, which has no text after its tag, the blank 3 s line, the third
    // greeting and the subscribe request. The untimed line between the greetings does not
    // interrupt their run.
    EXPECT_EQ(removed, 4);
    EXPECT_EQ(cleaned,
              "[00:01.00] 你好\nplain words in between\n[00:02.00]你好！\n[00:06.00] 再见\n"
              "[broken line without close\n");
}

// The blank after each tag and the final line feed must survive, so text with nothing to remove
// comes back unchanged.
TEST(SpeechCleanup, NothingRemovedLeavesTheLinesAsTheyWere) {
    const std::string lrc = "[00:01.00] one\n[00:02.00] two\n";
    EXPECT_EQ(ASRCleanup::cleanLRC(lrc), (ASRCleanup::Cleaned{lrc, 0}));
}

// ffprobe's subtitle packets of a file: their start times in seconds.
std::vector<double> packetTimes(const std::filesystem::path& file) {
    // The stream selection limits the packets to the first subtitle stream.
    const quarl::test::ChildResult result = quarl::test::runChild(
            {"ffprobe", "-v", "error", "-of", "json", "-show_packets", "-select_streams", "s:0", file.string()});
    // EXPECT is needed here, since the ASSERT macros return without a value and do not compile in
    // a function that returns one.
    EXPECT_TRUE(result.ok()) << result.errors;
    const nlohmann::json json = nlohmann::json::parse(result.output, nullptr, false);
    std::vector<double> times;
    // Unreadable output leaves the list empty, and the caller's check of the size then fails.
    if (json.is_object() && json.contains("packets")) {
        for (const auto& packet : json["packets"]) {
            // A packet without a time is stored as NaN, so it still counts but equals no expected
            // time.
            times.push_back(std::stod(packet.value("pts_time", "nan")));
        }
    }
    return times;
}

// The middle cue is junk, so two packets must remain. The second starts at 4.25 s, which shows
// that renumbering from 3 to 2 did not shift the cue into the gap.
TEST(SpeechCleanup, CleanedSrtReadsBackInFFprobe) {
    const quarl::test::TempFolder folder("quarl-speech");
    const std::string srt =
            "1\n00:00:01,000 --> 00:00:02,000\nfirst\n\n"
            "2\n00:00:02,500 --> 00:00:03,000\nSubtitles by someone\n\n"
            "3\n00:00:04,250 --> 00:00:05,000\nsecond\n";
    const auto [cleaned, removed] = ASRCleanup::cleanSRT(srt);
    ASSERT_EQ(removed, 1);
    const auto file = folder / "clean.srt";
    // The stream is a temporary, so the file is flushed and closed before packetTimes reads it.
    std::ofstream(file, std::ios::binary) << cleaned;
    const std::vector<double> times = packetTimes(file);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_DOUBLE_EQ(times[0], 1.0);
    EXPECT_DOUBLE_EQ(times[1], 4.25);
}

} // namespace
