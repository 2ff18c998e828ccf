#pragma once
// ChorusDetector: finds the repeated sections of a song, the chorus above all, from its audio alone.

#include "PlayerCore/Analysis/LoopSeam.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Finds the repeated sections of a song, the chorus above all, from its audio alone: 12-bin
// pitch-class profiles (chroma) of 0.1 s frames are compared with themselves at every time lag;
// the stretches where a passage returns are collected, merged, scored by length, number of
// returns, similarity and loudness, labelled, and their starts moved to the nearest strong rise
// in loudness. Pure and synchronous; callers run it in a background task.
namespace quarl::ChorusDetector {

inline constexpr int sampleRate = 22050; // Hz that `features` assumes
inline constexpr int hop = 2205;         // samples between frames (0.1 s)
inline constexpr int fftSize = 4096;     // samples per analysis window
// The lag scan is quadratic in the number of frames: at most this much audio is analysed (the
// first 20 minutes), so that a long file cannot take minutes and gigabytes.
inline constexpr double maxAnalysedSeconds = 20 * 60;

using Chroma = std::array<float, 12>; // index = pitch class (0 = C … 11 = B)

struct Features {
    std::vector<Chroma> chroma; // one per frame
    std::vector<float> energy;  // RMS level per frame
};

struct Section {
    double start = 0;  // seconds
    double end = 0;    // seconds
    int repeats = 0;   // distinct occurrences of the passage
    double score = 0;  // ranking score, larger is better
    std::string label; // "副歌", "副歌 <n>" for the chorus, "重复段 <n>" for other repeats

    bool operator==(const Section&) const = default;
};

// Chroma and energy of mono samples at 22050 Hz: frames of 4096 samples every 2205, Hann window,
// bins 60 … 5000 Hz folded to pitch classes, log-compressed and normalised. Empty for 4096 samples
// or fewer; at most the first `maxAnalysedSeconds` are analysed.
Features features(std::span<const float> mono);

// The repeated sections, best first, at most 6. Lengths in seconds; `duration` caps the ends.
// Empty when the track is too short or nothing repeats; at most `maxAnalysedSeconds` of frames are
// compared.
std::vector<Section> detect(const std::vector<Chroma>& chroma, const std::vector<float>& energy,
                            double frameSec, double minLen, double maxLen, std::optional<double> duration);

// The whole analysis of an offline render, from its WAV data to the sections.
enum class Failure {
    unreadableAudio, // no WAV data the reader accepts
    wrongRate,       // not rendered at 22050 Hz
    noAudio,         // the render holds no samples
};

struct Analysis {
    std::optional<Failure> failure; // set when the audio could not be analysed at all
    std::vector<Section> sections;  // empty without failure: nothing repeats
    bool failed() const { return failure.has_value(); }
};

// Reads the WAV data, mixes it to mono, and runs `features` and `detect` with 0.1 s frames, 8 s to
// 40 s sections and the given duration.
Analysis analyzeWAV(std::span<const uint8_t> wav, std::optional<double> duration);

// Each whole frame becomes the mean of its channels; an incomplete last frame is dropped. Mono
// samples are handed on as they are (moved, when the audio is passed as an rvalue).
std::vector<float> mixDown(LoopSeam::Audio audio);

// Steps of `detect`, open for tests.
namespace internal {

struct Hit {
    int i = 0;      // start of the earlier occurrence
    int len = 0;    // length in frames
    int lag = 0;    // frames from the earlier to the later occurrence
    float mean = 0; // mean similarity of the matching frames
};

// The chroma summed over frames t−2 … t+2 and normalised, stored channel-major: value c of frame
// t at [c × X + t].
std::vector<float> smooth(const std::vector<Chroma>& chroma, size_t frames);

// The repetition runs at one lag over the smoothed chroma (X frames), appended to `hits`; `sim` is
// scratch space.
void runsAtLag(const std::vector<float>& smoothed, size_t frames, int lag, int minF, std::vector<float>& sim,
               std::vector<Hit>& hits);

} // namespace internal

} // namespace quarl::ChorusDetector
