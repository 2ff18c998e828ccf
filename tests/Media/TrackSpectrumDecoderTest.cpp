// The whole-track spectrum measured part by part as the decoder gives it, against the analysis of
// the whole decoded signal, on files generated with ffmpeg.
#include "Media/TrackSpectrumDecoder.h"
#include "Media/PCMDecoder.h"

#include "Support/ChildProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>

using namespace quarl;

namespace {

void makeFile(const std::filesystem::path& out, const std::string& source,
              const std::vector<std::string>& extra) {
    std::vector<std::string> args{"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", source};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"-y", out.string()});
    ASSERT_TRUE(test::runChild(args).ok()) << source;
}

// Keeps copies of what it is given, part by part, with where each part's pieces said they start.
class RecordingSink final : public PCMDecoder::PartSink {
public:
    struct Given {
        size_t first = 0;
        std::vector<float> samples;
        bool gap = false; // a piece did not start where the part's previous one ended
    };
    void begin(size_t parts) override {
        const std::lock_guard lock(mutex);
        given.clear();
        expectedParts = parts;
    }
    void samples(size_t index, size_t first, std::span<const float> samples) override {
        const std::lock_guard lock(mutex);
        auto [at, fresh] = given.try_emplace(index, Given{first, {}, false});
        Given& part = at->second;
        if (!fresh && first != part.first + part.samples.size()) {
            part.gap = true;
        }
        part.samples.insert(part.samples.end(), samples.begin(), samples.end());
    }
    void end(size_t total) override { endTotal = total; }

    std::mutex mutex;
    size_t expectedParts = 0;
    std::map<size_t, Given> given;
    size_t endTotal = 0;
};

struct Case {
    std::string name;
    std::string source;
    std::vector<std::string> extra;
    double limit;
};

// A sweep with a second voice, long enough to be split, and short files decoded in one part.
const std::string sweep = "aevalsrc=0.4*sin(2*PI*(200+20*t)*t)+0.2*sin(2*PI*3000*t)*sin(t):duration=110";
const std::vector<Case> cases{
    {"long.mp3", sweep + ":sample_rate=44100", {"-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k"}, 900},
    {"long.m4a", sweep + ":sample_rate=48000", {"-ac", "2", "-c:a", "aac", "-b:a", "96k"}, 900},
    {"limited.mp3", sweep + ":sample_rate=44100", {"-ac", "1", "-c:a", "libmp3lame", "-b:a", "64k"}, 61.5},
    {"short.flac", "sine=frequency=440:sample_rate=44100:duration=4", {"-ac", "2"}, 900},
};

} // namespace

// The pieces handed to a sink follow one another within each part, the parts lie one after the
// other, and together they are the whole decode (under the length limit too).
TEST(TrackSpectrumDecoder, SinkPartsTileTheWholeDecode) {
    test::TempFolder folder("quarl-spectrum-parts");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto file = folder / k.name;
        makeFile(file, k.source, k.extra);
        const auto whole = PCMDecoder::decodeMonoInParts(file.string(), 22050, k.limit, {}, 4);
        ASSERT_TRUE(whole);
        RecordingSink sink;
        int used = 0;
        ASSERT_TRUE(PCMDecoder::decodeMonoInParts(file.string(), 22050, k.limit, {}, 4, sink, &used));
        EXPECT_EQ(sink.given.size(), static_cast<size_t>(used));
        EXPECT_EQ(sink.expectedParts, static_cast<size_t>(used));
        std::vector<float> joined;
        for (const auto& [index, part] : sink.given) {
            EXPECT_EQ(part.first, joined.size()) << "part " << index;
            EXPECT_FALSE(part.gap) << "part " << index;
            joined.insert(joined.end(), part.samples.begin(), part.samples.end());
        }
        EXPECT_EQ(joined, *whole);
        EXPECT_EQ(sink.endTotal, whole->size());
    }
}

// Measured part by part, including the frames across part boundaries, the spectrum is exactly the
// analysis of the whole decoded signal, split or not.
TEST(TrackSpectrumDecoder, EqualsTheAnalysisOfTheWholeSignal) {
    test::TempFolder folder("quarl-spectrum-same");
    for (const Case& k : cases) {
        const auto file = folder / k.name;
        makeFile(file, k.source, k.extra);
        for (const int parts : {1, 4}) {
            SCOPED_TRACE(k.name + " in " + std::to_string(parts));
            const auto whole = PCMDecoder::decodeMonoInParts(file.string(), 22050, k.limit, {}, parts);
            ASSERT_TRUE(whole);
            const AudioSpectrum expected = AudioSpectrum::analyze(*whole, 22050, AudioSpectrum::defaultFPS);
            const auto spectrum = TrackSpectrumDecoder::decode(file.string(), 22050,
                                                               AudioSpectrum::defaultFPS, k.limit, {}, parts);
            ASSERT_TRUE(spectrum);
            EXPECT_GT(spectrum->frameCount, 100);
            EXPECT_TRUE(*spectrum == expected);
        }
    }
}

TEST(TrackSpectrumDecoder, NothingWhereTheDecodeGivesNothing) {
    test::TempFolder folder("quarl-spectrum-none");
    const auto text = folder / "notes.mp3";
    { std::ofstream(text) << "not audio at all"; }
    const auto file = folder / "long.mp3";
    makeFile(file, "sine=frequency=440:sample_rate=44100:duration=110",
             {"-c:a", "libmp3lame", "-b:a", "64k"});
    EXPECT_FALSE(TrackSpectrumDecoder::decode(text.string(), 22050, 120, 900));
    EXPECT_FALSE(TrackSpectrumDecoder::decode((folder / "missing.mp3").string(), 22050, 120, 900));
    std::atomic<int> asked{0};
    const auto late = [&asked] { return asked.fetch_add(1) > 5000; };
    EXPECT_FALSE(TrackSpectrumDecoder::decode(file.string(), 22050, 120, 900, late, 4)) << "cancelled";
    EXPECT_GT(asked.load(), 5000);
}
