// Tests of the format line: video and audio summaries, codec display names, lossy and lossless parts.

#include "PlayerCore/Media/FormatLine.h"

#include <gtest/gtest.h>

namespace quarl {
namespace {

// Leaves the video part unset, which is what makes formatLine choose the audio form of the line.
ProbeResult audioOnly(std::string codec, int rate, int channels, int depth, int64_t bitRate) {
    ProbeResult result;
    result.audio = ProbeAudioInfo{std::move(codec), rate, channels, depth, bitRate};
    return result;
}

// The file name is part of a case because formatLine takes the URL as well as the probe result. A
// missing line means there is nothing to show, as for a result with neither audio nor video.
struct LineCase {
    const char* file;
    ProbeResult result;
    std::optional<std::string> line;
};

// With video the line holds codec, frame size and audio codec only. Without it, lossy codecs show
// their bit rate and lossless ones their bit depth, each left out when zero. DSD is named by its
// multiple of 44.1 kHz: 352800 bytes per second are 8 bits each, and 352800 * 8 / 44100 = 64.
// Channels appear only above two. A sample rate of 0 is still written as "0 kHz", unlike in
// FileProperties::audioLine.
TEST(FormatLine, Table) {
    ProbeResult video;
    video.video = ProbeVideoInfo{"h264", 1920, 1080};
    video.audio = ProbeAudioInfo{"aac", 48000, 2, 0, 128000};
    ProbeResult hevc;
    hevc.video = ProbeVideoInfo{"hevc", 3840, 2160};
    ProbeResult opusVideo;
    opusVideo.video = ProbeVideoInfo{"vp9", 640, 360};
    opusVideo.audio = ProbeAudioInfo{"opus", 48000, 2, 0, 0};
    const std::vector<LineCase> cases = {
        {"a.mkv", video, "H264 · 1920×1080 · AAC"},
        {"a.mkv", hevc, "HEVC · 3840×2160"},
        {"a.webm", opusVideo, "VP9 · 640×360 · OPUS"},
        {"a.mp3", audioOnly("mp3", 44100, 2, 32, 320000), "MP3 · 320 kbps · 44.1 kHz"},
        {"a.mp3", audioOnly("mp3float", 48000, 2, 0, 999), "MP3 · 0 kbps · 48 kHz"},
        {"a.flac", audioOnly("flac", 96000, 2, 24, 2000000), "FLAC · 24 bit / 96 kHz"},
        {"a.flac", audioOnly("flac", 88200, 1, 0, 0), "FLAC · 88.2 kHz"},
        {"a.dsf", audioOnly("dsd_lsbf", 352800, 2, 0, 0), "DSD · DSD64"},
        {"a.dsf", audioOnly("dsd_msbf_planar", 705600, 2, 8, 0), "DSD · DSD128"},
        {"a.wav", audioOnly("pcm_s16le", 44100, 2, 16, 1411200), "PCM · 16 bit / 44.1 kHz"},
        {"a.aif", audioOnly("pcm_s16be", 44100, 2, 16, 0), "AIFF · 16 bit / 44.1 kHz"},
        {"a.AIFF", audioOnly("pcm_s16be", 44100, 2, 16, 0), "AIFF · 16 bit / 44.1 kHz"},
        {"a.AiF", audioOnly("pcm_s16be", 44100, 2, 16, 0), "AIFF · 16 bit / 44.1 kHz"},
        {"a.ogg", audioOnly("opus", 48000, 2, 0, 0), "Opus · 48 kHz"},
        {"a.ogg", audioOnly("vorbis", 44100, 2, 0, 160000), "Vorbis · 160 kbps · 44.1 kHz"},
        {"a.wma", audioOnly("wmalossless", 44100, 2, 16, 900000), "WMA · 900 kbps · 44.1 kHz"},
        {"a.ac3", audioOnly("ac3", 48000, 6, 32, 0), "AC3 · 32 bit / 48 kHz · 6 声道"},
        {"a.m4a", audioOnly("alac", 44100, 3, 0, 0), "ALAC · 44.1 kHz · 3 声道"},
        {"a.ape", audioOnly("ape", 0, 2, 0, 0), "APE · 0 kHz"},
        {"a.aac", audioOnly("aac", 0, 1, 0, 0), "AAC · 0 kHz"},
        {"a.mka", ProbeResult{}, std::nullopt},
    };
    for (const LineCase& c : cases) {
        // The folder is only there to make the path absolute.
        EXPECT_EQ(formatLine(c.result, Url::fromFilePath(std::string("/m/") + c.file)), c.line)
            << c.file << " " << (c.line ? *c.line : "none");
    }
}

// Hertz are divided by 1000 and written without trailing zeros, so 48000 gives "48" and not
// "48.0", while 11025 keeps all three decimals.
TEST(FormatLine, KilohertzTextIsGeneralForm) {
    EXPECT_EQ(kilohertzText(44100), "44.1");
    EXPECT_EQ(kilohertzText(48000), "48");
    EXPECT_EQ(kilohertzText(22050), "22.05");
    EXPECT_EQ(kilohertzText(11025), "11.025");
    EXPECT_EQ(kilohertzText(0), "0");
}

} // namespace
} // namespace quarl
