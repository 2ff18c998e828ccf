// Exact seeks into an MP3 land where they were asked to, with sound: an A-B loop that returns to A,
// rendered offline and played by the live engine into a PCM file, never pads a return with silence.

#include <algorithm>
#include <cmath>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include "Engine/MPVEngine.h"
#include "Engine/TestSupport.h"

using namespace quarl;
using namespace quarl::test;

namespace {

// 30 s of a steady 440 Hz tone as a 32 kbit/s MP3, like the songs of the self-test's media.
std::string mp3Tone() {
    return media("tone-440-32k.mp3",
                 {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=30", "-b:a", "32k"});
}

// The longest run of frames whose every sample is silent (a steady tone has none beyond a sample).
size_t longestSilence(const FloatWav& wav) {
    size_t longest = 0;
    size_t run = 0;
    const size_t channels = static_cast<size_t>(std::max(wav.channels, 1));
    for (size_t frame = 0; frame < wav.samples.size() / channels; ++frame) {
        bool silent = true;
        for (size_t c = 0; c < channels; ++c) {
            silent = silent && std::fabs(wav.samples[frame * channels + c]) < 1e-6f;
        }
        run = silent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The loop 12.345 → 15.678 s played once and then on to 15.878 s, from 12.145 s.
const MPVEngine::OptionList loopOnce{{"start", "12.145"},
                                     {"ab-loop-a", "12.345"},
                                     {"ab-loop-b", "15.678"},
                                     {"ab-loop-count", "1"},
                                     {"end", "15.878"}};

} // namespace

TEST(ExactSeek, AnOfflineLoopOverAnMP3HasNoSilentGap) {
    const std::string input = mp3Tone();
    const std::string output = scratchPath("mp3-loop-offline.wav");
    ASSERT_TRUE(std::async(std::launch::async, [&] {
                    return MPVEngine::renderOffline(input, output, loopOnce, 20);
                }).get());
    const auto wav = readFloatWav(output);
    ASSERT_TRUE(wav);
    // The lead-in, the loop twice and the tail: 0.2 + 2 × 3.333 + 0.2 s.
    EXPECT_NEAR(double(wav->samples.size()) / (wav->channels * wav->rate), 7.066, 0.05);
    EXPECT_LT(longestSilence(*wav), 8u);
}

TEST(ExactSeek, ThePlayingEngineLoopsAnMP3WithoutASilentGap) {
    const std::string input = mp3Tone();
    const std::string output = scratchPath("mp3-loop-live.wav");
    MPVEngine::Settings settings;
    settings.extraOptions = {{"vo", "null"},           {"ao", "pcm"},           {"ao-pcm-file", output},
                             {"ao-pcm-waveheader", "yes"}, {"audio-format", "float"}};
    settings.extraOptions.insert(settings.extraOptions.end(), loopOnce.begin(), loopOnce.end());
    bool ended = false;
    {
        MPVEngine engine(settings);
        engine.onEvent = [&](const MPVEvent& event) { ended = ended || event.kind == MPVEvent::Kind::endFile; };
        engine.load(Url::fromFilePath(input), std::nullopt, "replace");
        ASSERT_TRUE(waitFor([&] { return ended; }, 30000));
        engine.shutdown(); // closes the PCM output, which completes its header
    }
    const auto wav = readFloatWav(output);
    ASSERT_TRUE(wav);
    EXPECT_NEAR(double(wav->samples.size()) / (wav->channels * wav->rate), 7.066, 0.1);
    EXPECT_LT(longestSilence(*wav), 8u);
}
