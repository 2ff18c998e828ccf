// Offline renders on generated tones, run on worker threads as the player runs them; the written
// WAV files are checked with ffprobe.

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <QFileInfo>

#include <gtest/gtest.h>

#include "Engine/FilterSwapSchedule.h"
#include "Engine/MPVEngine.h"
#include "Engine/TestSupport.h"
#include "PlayerCore/Audio/SpeedPitch.h"

using namespace quarl;
using namespace quarl::test;

namespace {

template <typename Job> auto onWorker(Job job) { return std::async(std::launch::async, std::move(job)).get(); }

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// A source that decodes for hours: cancels and time limits are what end these renders.
const std::string kEndless = "av://lavfi:sine=frequency=300:sample_rate=48000:duration=36000";

} // namespace

TEST(OfflineRender, WritesFloatWavByDefault) {
    const std::string input = tone(1.0, 44100, 2);
    const std::string output = scratchPath("float.wav");
    ASSERT_TRUE(onWorker([&] { return MPVEngine::renderOffline(input, output, {}, 20); }));
    const auto facts = probeAudio(output);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->codec, "pcm_f32le");
    EXPECT_EQ(facts->channels, 2);
    EXPECT_EQ(facts->rate, 44100);
    const auto wav = readFloatWav(output);
    ASSERT_TRUE(wav);
    EXPECT_NEAR(double(wav->samples.size()) / (2 * 44100), 1.0, 0.05);
    EXPECT_GT(rms(*wav, 0.2, 0.8), 0.05);
}

TEST(OfflineRender, CallerOptionsReplaceTheFixedOnes) {
    const std::string input = tone(1.0, 44100, 2);
    // The speech recogniser's input: 16 kHz mono 16-bit.
    const std::string speech = scratchPath("speech.wav");
    ASSERT_TRUE(onWorker([&] {
        return MPVEngine::renderOffline(
            input, speech, {{"audio-format", "s16"}, {"audio-channels", "mono"}, {"audio-samplerate", "16000"}}, 20);
    }));
    auto facts = probeAudio(speech);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->codec, "pcm_s16le");
    EXPECT_EQ(facts->channels, 1);
    EXPECT_EQ(facts->rate, 16000);

    // The chorus analysis: mono 22050 Hz floats without any filter.
    const std::string sections = scratchPath("sections.wav");
    ASSERT_TRUE(onWorker([&] {
        return MPVEngine::renderOffline(input, sections,
                                        {{"audio-channels", "mono"}, {"audio-samplerate", "22050"}, {"af", ""}}, 20);
    }));
    facts = probeAudio(sections);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->codec, "pcm_f32le");
    EXPECT_EQ(facts->channels, 1);
    EXPECT_EQ(facts->rate, 22050);

    // A window of the file.
    const std::string window = scratchPath("window.wav");
    ASSERT_TRUE(onWorker([&] {
        return MPVEngine::renderOffline(input, window, {{"start", "0.250000"}, {"length", "0.500000"}}, 20);
    }));
    const auto wav = readFloatWav(window);
    ASSERT_TRUE(wav);
    EXPECT_NEAR(double(wav->samples.size()) / (2 * 44100), 0.5, 0.03);
}

TEST(OfflineRender, MissingInputFailsAndNoStaleOutputRemains) {
    const std::string output = scratchPath("stale.wav");
    ASSERT_TRUE(onWorker([&] { return MPVEngine::renderOffline(tone(0.5), output, {}, 20); }));
    ASSERT_TRUE(exists(output));
    // The earlier output must not pass for the result of a render that found no input.
    EXPECT_FALSE(onWorker([&] { return MPVEngine::renderOffline(scratchPath("missing.flac"), output, {}, 20); }));
    EXPECT_FALSE(exists(output));
    // A file that is no media fails the same way.
    const std::string junk = scratchPath("junk.mp3");
    std::ofstream(junk) << "not audio at all";
    EXPECT_FALSE(onWorker([&] { return MPVEngine::renderOffline(junk, output, {}, 20); }));
    EXPECT_FALSE(exists(output));
}

TEST(OfflineRender, NeverOverwritesItsInput) {
    const std::string input = scratchPath("keep.wav");
    std::filesystem::copy_file(tone(0.5), input, std::filesystem::copy_options::overwrite_existing);
    const auto size = std::filesystem::file_size(input);
    EXPECT_FALSE(onWorker([&] { return MPVEngine::renderOffline(input, input, {}, 20); }));
    ASSERT_TRUE(exists(input));
    EXPECT_EQ(std::filesystem::file_size(input), size);
}

TEST(OfflineRender, CancelStopsWithinOnePoll) {
    const std::string output = scratchPath("cancelled.wav");
    CancelToken token;
    auto render = std::async(std::launch::async, [&] { return MPVEngine::renderOffline(kEndless, output, {}, 600, &token); });
    ASSERT_TRUE(waitFor([&] { return exists(output); }, 10000)); // it is running
    const auto cancelled = std::chrono::steady_clock::now();
    token.cancel();
    // One poll is 0.5 s; the generous bound only tells a stopped render from one that runs on.
    ASSERT_EQ(render.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(render.get());
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(5));
    EXPECT_FALSE(exists(output));
}

TEST(OfflineRender, TimeLimitFails) {
    const std::string output = scratchPath("timeout.wav");
    EXPECT_FALSE(onWorker([&] { return MPVEngine::renderOffline(kEndless, output, {}, 0.7); }));
    EXPECT_FALSE(exists(output));
}

TEST(OfflineRender, RefusedOnTheGuiThread) {
    const std::string output = scratchPath("gui.wav");
    EXPECT_FALSE(MPVEngine::renderOffline(tone(0.5), output, {}, 20));
    EXPECT_FALSE(exists(output));
}

TEST(OfflineRender, FilterSwapsNeverLandBeforeTheirTime) {
    const std::string input = tone(3.0, 8000, 1);
    const std::string output = scratchPath("swaps.wav");
    const std::vector<std::pair<double, std::string>> swaps{{2.0, "lavfi=[volume=1]"}, {1.5, "lavfi=[volume=0.5]"}};
    ASSERT_TRUE(onWorker(
        [&] { return MPVEngine::renderOfflineAFSwap(input, output, 0, 3.0, "lavfi=[volume=0]", swaps); }));
    const auto facts = probeAudio(output);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->codec, "pcm_f32le");
    const auto wav = readFloatWav(output);
    ASSERT_TRUE(wav);
    EXPECT_NEAR(double(wav->samples.size()) / wav->rate, 3.0, 0.05);
    // The initial filter holds until the first swap's time. (PCM output runs far ahead of real
    // time, so libmpv reports the playback time late and swaps land late, sometimes after the end.)
    EXPECT_LT(rms(*wav, 0.0, 1.45), 1e-6);
}

TEST(OfflineRender, FilterSwapsThatChangeTheRateStillReachTheEnd) {
    // A 44.1 kHz input swapped to a pitch graph that puts out 48 kHz and back: each render ends
    // with the file, in one rate, however the swaps fall against the draining audio.
    const std::string input = tone(4.5, 44100, 1);
    const std::vector<std::pair<double, std::string>> swaps{
        {1.5, "lavfi=[aresample=48000,asetrate=53878,aresample=48000,atempo=0.89090166]"},
        {2.5, "lavfi=[aresample=48000,asetrate=40366,aresample=48000,atempo=1.18911956]"},
        {3.5, ""}};
    for (int run = 0; run < 8; ++run) {
        const std::string output = scratchPath("swap-rate-" + std::to_string(run) + ".wav");
        ASSERT_TRUE(onWorker([&] { return MPVEngine::renderOfflineAFSwap(input, output, 0.5, 4.0, "", swaps); }))
                << "render " << run;
        const auto wav = readFloatWav(output);
        ASSERT_TRUE(wav) << run;
        EXPECT_EQ(wav->rate, 48000) << run;
    }
}

namespace {

// The tone's frequency in [from, to) seconds of the first channel, from its upward zero crossings.
double frequency(const FloatWav& wav, double from, double to) {
    const size_t c = static_cast<size_t>(wav.channels);
    const size_t first = static_cast<size_t>(from * wav.rate);
    const size_t last = std::min(static_cast<size_t>(to * wav.rate), wav.samples.size() / c);
    int crossings = 0;
    for (size_t m = first + 1; m < last; ++m) {
        crossings += wav.samples[(m - 1) * c] < 0 && wav.samples[m * c] >= 0 ? 1 : 0;
    }
    return last > first ? crossings / (double(last - first) / wav.rate) : 0;
}

} // namespace

TEST(OfflineRender, FilterSwapsLandMidStreamAtTheirTimes) {
    // The pitch swaps of a 4 s window of a 440 Hz tone, as the speed and pitch check renders them:
    // each must be heard in its second, and the window must keep its length (a swap that lands
    // after the input was all decoded drops the audio still buffered, or starts the chain again).
    const std::string mp3 = media("tone-6s-44100.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=6",
                                                        "-c:a", "libmp3lame", "-b:a", "96k"});
    const std::vector<std::pair<double, std::string>> swaps{
        {1.5, SpeedPitch::filter(2, 0).value()}, {2.5, SpeedPitch::filter(-3, 25).value()}, {3.5, ""}};
    for (const std::string& input : {tone(6.0, 48000, 2), mp3}) {
        const std::string output = scratchPath("swap-pitch.wav");
        ASSERT_TRUE(onWorker([&] { return MPVEngine::renderOfflineAFSwap(input, output, 0.5, 4.0, "", swaps); }))
                << input;
        const auto wav = readFloatWav(output);
        ASSERT_TRUE(wav) << input;
        // Each swap drops the little audio its old chain held, no more.
        EXPECT_NEAR(double(wav->samples.size()) / wav->channels / wav->rate, 4.0, 0.15) << input;
        // The end of each second (a swap lands at or after its time, a little late).
        EXPECT_NEAR(frequency(*wav, 0.2, 0.95), 440.0, 5) << input;
        EXPECT_NEAR(frequency(*wav, 1.6, 1.95), 440.0 * std::pow(2.0, 2.0 / 12), 6) << input;
        EXPECT_NEAR(frequency(*wav, 2.6, 2.95), 440.0 * std::pow(2.0, -2.75 / 12), 5) << input;
        EXPECT_NEAR(frequency(*wav, 3.6, 3.85), 440.0, 5) << input;
    }
}

TEST(FilterSwapSchedule, TimeOrderOneSwapPerTurn) {
    FilterSwapSchedule schedule({{2.0, "c"}, {1.0, "a"}, {1.0, "b"}, {0.5, "first"}});
    EXPECT_EQ(schedule.takeDue(0.4), std::nullopt);
    EXPECT_EQ(schedule.takeDue(5.0), "first"); // one per turn, even when several are due
    EXPECT_EQ(schedule.takeDue(5.0), "a");     // equal times keep their given order
    EXPECT_EQ(schedule.takeDue(1.0), "b");
    EXPECT_EQ(schedule.takeDue(1.9), std::nullopt);
    EXPECT_EQ(schedule.takeDue(std::nan("")), std::nullopt);
    EXPECT_FALSE(schedule.empty());
    EXPECT_EQ(schedule.takeDue(2.0), "c");
    EXPECT_TRUE(schedule.empty());
    EXPECT_EQ(schedule.takeDue(9.0), std::nullopt);
}

TEST(OfflineRender, FilterSwapRenderFailsForAMissingInputAndOnCancel) {
    const std::string output = scratchPath("swap-missing.wav");
    EXPECT_FALSE(onWorker([&] {
        return MPVEngine::renderOfflineAFSwap(scratchPath("missing.wav"), output, 0, 1, "", {});
    }));
    EXPECT_FALSE(exists(output));
    CancelToken token;
    token.cancel();
    EXPECT_FALSE(onWorker([&] { return MPVEngine::renderOfflineAFSwap(kEndless, output, 0, 600, "", {}, &token); }));
    EXPECT_FALSE(exists(output));
}

namespace {

// Runs `job` with the system's temporary folder pointed at a fresh private folder, and returns
// what is left in that folder afterwards.
template <typename Job> std::vector<std::string> leftoversOf(Job job) {
    const std::string tmp = scratchPath("tmp-" + std::to_string(std::rand()));
    std::filesystem::create_directories(tmp);
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(tmp));
    job();
    qputenv("TMPDIR", previous);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp)) {
        left.push_back(entry.path().filename().string());
    }
    return left;
}

} // namespace

TEST(ExtractPCM, DecodesAWindowAndLeavesNothingBehind) {
    const std::string input = tone(2.0, 48000, 2);
    std::optional<LoopSeam::Audio> audio;
    EXPECT_TRUE(leftoversOf([&] { audio = onWorker([&] { return MPVEngine::extractPCM(input, 0.5, 0.25); }); })
                    .empty());
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_EQ(audio->rate, 48000);
    EXPECT_NEAR(double(audio->samples.size()) / (2 * 48000), 0.25, 0.01);

    // A negative start, or one that is not a number, decodes from the beginning.
    for (double start : {-3.0, std::nan("")}) {
        const auto fromStart = onWorker([&] { return MPVEngine::extractPCM(input, start, 0.1); });
        ASSERT_TRUE(fromStart) << start;
        EXPECT_NEAR(double(fromStart->samples.size()) / (2 * 48000), 0.1, 0.01);
        // The sine starts at phase 0: the very first sample is silent.
        EXPECT_NEAR(fromStart->samples[0], 0.0f, 0.01f);
    }
}

TEST(ExtractPCM, FailuresAndCancelLeaveNothingBehind) {
    std::optional<LoopSeam::Audio> audio = LoopSeam::Audio{};
    EXPECT_TRUE(leftoversOf([&] {
                    audio = onWorker([&] { return MPVEngine::extractPCM(scratchPath("missing.wav"), 0, 1); });
                }).empty());
    EXPECT_FALSE(audio);

    CancelToken token;
    token.cancel();
    audio = LoopSeam::Audio{};
    EXPECT_TRUE(leftoversOf([&] { audio = onWorker([&] { return MPVEngine::extractPCM(kEndless, 0, 600, &token); }); })
                    .empty());
    EXPECT_FALSE(audio);

    EXPECT_FALSE(onWorker([&] { return MPVEngine::extractPCM(tone(0.5), 0, 0); }));
    EXPECT_FALSE(onWorker([&] { return MPVEngine::extractPCM(tone(0.5), 0, std::nan("")); }));
}
