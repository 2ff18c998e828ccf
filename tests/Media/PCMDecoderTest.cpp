// The FFmpeg mono decoder against FFmpeg's own command-line decode of the same generated files.
#include "Media/PCMDecoder.h"

#include "Support/ChildProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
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

// A long file decoded in several parts at once gives the samples of one continuous decode: the
// parts meet without a gap, an overlap or a shifted sample, for an input rate that is a whole
// multiple of the output's and for one that is not, and under the length limit.
TEST(PCMDecoder, PartsGiveTheContinuousDecode) {
    test::TempFolder folder("quarl-pcm-parts");
    struct Case {
        std::string name;
        std::string source;
        std::vector<std::string> extra;
        double limit;
    };
    // A sweep with a second voice, so that a shifted or repeated stretch cannot match by chance.
    const std::string sweep = "aevalsrc=0.4*sin(2*PI*(200+20*t)*t)+0.2*sin(2*PI*3000*t)*sin(t):duration=110";
    const std::vector<Case> cases{
            {"long.mp3", sweep + ":sample_rate=44100", {"-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k"}, 900},
            {"long.m4a", sweep + ":sample_rate=48000", {"-ac", "2", "-c:a", "aac", "-b:a", "96k"}, 900},
            {"limited.mp3", sweep + ":sample_rate=44100", {"-ac", "1", "-c:a", "libmp3lame", "-b:a", "64k"}, 61.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto file = folder / k.name;
        makeFile(file, k.source, k.extra);
        int oneUsed = 0;
        int manyUsed = 0;
        const auto one = PCMDecoder::decodeMonoInParts(file.string(), 22050, k.limit, {}, 1, &oneUsed);
        const auto many = PCMDecoder::decodeMonoInParts(file.string(), 22050, k.limit, {}, 4, &manyUsed);
        ASSERT_TRUE(one);
        ASSERT_TRUE(many);
        EXPECT_EQ(oneUsed, 1);
        EXPECT_GT(manyUsed, 1) << "long enough to be split";
        ASSERT_EQ(many->size(), one->size());
        if (k.limit < 100) {
            EXPECT_EQ(one->size(), static_cast<size_t>(k.limit * 22050));
        }
        size_t worst = 0;
        for (size_t i = 0; i < one->size(); ++i) {
            if (std::fabs((*many)[i] - (*one)[i]) > std::fabs((*many)[worst] - (*one)[worst])) {
                worst = i;
            }
        }
        EXPECT_LE(std::fabs((*many)[worst] - (*one)[worst]), 1e-4) << "at sample " << worst;
        EXPECT_GT(rms(*one), 0.1);
    }
}

// Cancelling while the parts decode stops them all and gives nothing.
TEST(PCMDecoder, CancellingStopsEveryPart) {
    test::TempFolder folder("quarl-pcm-cancel");
    const auto file = folder / "long.mp3";
    makeFile(file, "sine=frequency=440:sample_rate=44100:duration=110", {"-c:a", "libmp3lame", "-b:a", "64k"});
    std::atomic<int> asked{0};
    int used = 0;
    // Cancelled once the decoding is under way (the demuxing asks first, once per packet).
    const auto late = [&asked] { return asked.fetch_add(1) > 5000; };
    EXPECT_FALSE(PCMDecoder::decodeMonoInParts(file.string(), 22050, 900, late, 4, &used));
    EXPECT_GT(asked.load(), 5000);
}
