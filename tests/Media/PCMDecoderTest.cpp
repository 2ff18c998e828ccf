// The FFmpeg mono decoder against FFmpeg's own command-line decode of the same generated files.
#include "Media/PCMDecoder.h"

#include "Support/ChildProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace quarl;

namespace {

void makeFile(const std::filesystem::path& out, const std::string& source, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", source};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"-y", out.string()});
    ASSERT_TRUE(test::runChild(args).ok()) << source;
}

// What the ffmpeg program gives for the same request: mono float at `rate`.
std::vector<float> ffmpegMono(const std::filesystem::path& in, const std::filesystem::path& raw, int rate) {
    EXPECT_TRUE(test::runChild({"ffmpeg", "-nostdin", "-v", "error", "-i", in.string(), "-ac", "1", "-ar",
                                std::to_string(rate), "-f", "f32le", "-y", raw.string()})
                        .ok());
    std::ifstream file(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

double rms(const std::vector<float>& x) {
    double sum = 0;
    for (float v : x) {
        sum += static_cast<double>(v) * v;
    }
    return x.empty() ? 0 : std::sqrt(sum / static_cast<double>(x.size()));
}

} // namespace

TEST(PCMDecoder, MatchesFFmpegsOwnMonoDecodeForCommonFormats) {
    test::TempFolder folder("quarl-pcm");
    struct Case {
        std::string name;
        std::string source;
        std::vector<std::string> extra;
    };
    const std::vector<Case> cases{
            {"tone.flac", "sine=frequency=440:sample_rate=44100:duration=3", {"-ac", "2"}},
            {"tone.mp3", "sine=frequency=1000:sample_rate=48000:duration=3", {"-ac", "2", "-c:a", "libmp3lame"}},
            {"tone.m4a", "sine=frequency=300:sample_rate=44100:duration=3", {"-c:a", "aac"}},
            {"tone.wav", "sine=frequency=2000:sample_rate=22050:duration=3", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto file = folder / k.name;
        makeFile(file, k.source, k.extra);
        const std::optional<std::vector<float>> mono = PCMDecoder::decodeMono(file.string(), 22050);
        ASSERT_TRUE(mono);
        const std::vector<float> reference = ffmpegMono(file, folder / "ref.f32", 22050);
        ASSERT_FALSE(reference.empty());
        // Same length within a few milliseconds (encoder padding is handled alike), same loudness.
        EXPECT_NEAR(static_cast<double>(mono->size()), static_cast<double>(reference.size()), 22050 * 0.05);
        EXPECT_NEAR(rms(*mono), rms(reference), 0.02 * rms(reference));
    }
}

TEST(PCMDecoder, StopsAtTheLimitAndRefusesWhatIsNotAudio) {
    test::TempFolder folder("quarl-pcm-limit");
    const auto longer = folder / "long.flac";
    makeFile(longer, "sine=frequency=440:sample_rate=44100:duration=5");
    auto first = PCMDecoder::decodeMono(longer.string(), 22050, 2.0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 2u * 22050) << "exactly the first 2 s";

    const auto tiny = folder / "tiny.wav";
    makeFile(tiny, "sine=frequency=440:sample_rate=22050:duration=0.02");
    EXPECT_FALSE(PCMDecoder::decodeMono(tiny.string(), 22050)) << "fewer than 1024 samples";

    const auto text = folder / "notes.mp3";
    std::ofstream(text) << "no audio here";
    EXPECT_FALSE(PCMDecoder::decodeMono(text.string(), 22050));
    EXPECT_FALSE(PCMDecoder::decodeMono((folder / "missing.flac").string(), 22050));

    const auto video = folder / "picture.mp4";
    makeFile(video, "testsrc2=size=64x64:duration=1");
    EXPECT_FALSE(PCMDecoder::decodeMono(video.string(), 22050)) << "no audio stream";

    EXPECT_FALSE(PCMDecoder::decodeMono(longer.string(), 22050, 5, [] { return true; })) << "cancelled";
}
