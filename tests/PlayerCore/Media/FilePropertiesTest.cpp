// Tests of the properties card's rows: the audio line, bit rate, video, duration, sizes and home paths.

#include "PlayerCore/Media/FileProperties.h"

#include <gtest/gtest.h>

namespace quarl {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The fields are codec, sample rate, channels, bit depth and bit rate. A zero means unknown and
// its part is left out, so the last case shrinks to the codec name. One and two channels have
// words of their own; other counts are written as numbers.
TEST(FileProperties, AudioLineTable) {
    const std::vector<std::pair<ProbeAudioInfo, std::string>> cases = {
        {{"flac", 44100, 2, 16, 0}, "FLAC · 44.1 kHz · 16 bit · 立体声"},
        {{"flac", 48000, 2, 24, 0}, "FLAC · 48 kHz · 24 bit · 立体声"},
        {{"mp3", 44100, 1, 0, 0}, "MP3 · 44.1 kHz · 单声道"},
        {{"aac", 48000, 6, 0, 0}, "AAC · 48 kHz · 6 声道"},
        {{"opus", 0, 0, 0, 0}, "OPUS"},
    };
    for (const auto& [audio, line] : cases) {
        EXPECT_EQ(FileProperties::audioLine(audio), line);
    }
}

TEST(FileProperties, StreamRowsInOrder) {
    ProbeResult result;
    result.audio = ProbeAudioInfo{"aac", 48000, 2, 0, 320000};
    result.video = ProbeVideoInfo{"h264", 1280, 720};
    // 3725.9 seconds is 1 hour, 2 minutes and 5.9 seconds; the fraction is cut off, not rounded up
    // to 6.
    result.duration = 3725.9;
    EXPECT_EQ(FileProperties::streamRows(result), (Rows{{"音频", "AAC · 48 kHz · 立体声"},
                                                        {"码率", "320 kbps"},
                                                        {"视频", "H264 · 1280×720"},
                                                        {"时长", "1:02:05"}}));
    // 999 / 1000 is cut to 0, but the row stays because a rate is known.
    result.audio->bitRate = 999;
    EXPECT_EQ(FileProperties::streamRows(result)[1], (std::pair<std::string, std::string>{"码率", "0 kbps"}));
    // Zero means an unknown rate, so the row disappears and the video row moves up to index 1.
    result.audio->bitRate = 0;
    EXPECT_EQ(FileProperties::streamRows(result)[1].first, "视频");
    EXPECT_TRUE(FileProperties::streamRows(ProbeResult{}).empty());
}

TEST(FileProperties, ByteCountsInDecimalUnits) {
    EXPECT_EQ(FileProperties::byteCountText(0), "0 字节");
    EXPECT_EQ(FileProperties::byteCountText(999), "999 字节");
    EXPECT_EQ(FileProperties::byteCountText(1000), "1 KB");
    EXPECT_EQ(FileProperties::byteCountText(34'400), "34 KB");
    // 999,600 bytes would round to 1000 KB, so the text moves on to the next unit. KB has no
    // decimals, MB has one and GB has two.
    EXPECT_EQ(FileProperties::byteCountText(999'600), "1.0 MB");
    EXPECT_EQ(FileProperties::byteCountText(3'450'000), "3.5 MB");
    EXPECT_EQ(FileProperties::byteCountText(1'250'000'000), "1.25 GB");
}

TEST(FileProperties, HomeFolderBecomesTilde) {
    EXPECT_EQ(FileProperties::abbreviatingHome("/home/u/Music", "/home/u"), "~/Music");
    // A trailing slash on the home folder is ignored, and home itself becomes a bare tilde.
    EXPECT_EQ(FileProperties::abbreviatingHome("/home/u", "/home/u/"), "~");
    // "/home/user2" begins with the text "/home/u", but only whole path components count as a
    // match.
    EXPECT_EQ(FileProperties::abbreviatingHome("/home/user2/Music", "/home/u"), "/home/user2/Music");
    // With an empty home folder the path must come back unchanged.
    EXPECT_EQ(FileProperties::abbreviatingHome("/srv/a", ""), "/srv/a");
}

} // namespace
} // namespace quarl
