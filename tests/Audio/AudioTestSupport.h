#pragma once
// The audio tests' helpers: tones, renders through libmpv and their measurements.

#include "PlayerCore/Analysis/LoopSeam.h"
#include "Support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct mpv_handle;

namespace quarl::audiotest {

// A private temporary folder, removed with everything in it.
using TempDir = test::TempFolder;

bool writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path);

// A sine at `hz` with the given amplitude, the same on every channel, interleaved.
std::vector<float> tone(double hz, double seconds, int rate, int channels, float amplitude = 0.5f);
// One channel of interleaved samples, optionally a range of frames [from, to); empty for a channel
// the audio does not have.
std::vector<float> channel(const LoopSeam::Audio& audio, int c, double fromSeconds = 0,
                           double toSeconds = 1e9);
// RMS level in dB full scale (−inf for silence).
double levelDb(std::span<const float> mono);
// The strongest frequency of a mono signal, from a Hann-windowed FFT with parabolic interpolation;
// not a number for fewer than 4 samples, so that a short render fails its check instead of being
// read past its end.
double peakFrequency(std::span<const float> mono, int rate);

struct EngineOption {
    std::string name;
    std::string value;
};

struct Render {
    std::optional<LoopSeam::Audio> audio; // nothing when the engine failed or wrote no readable WAV
    std::string log;                      // the engine's warnings and errors, one per line
};

// Renders `input` through libmpv with ao=pcm into 32-bit float WAV and reads the result. `options`
// are engine options set before start (af, speed). With `onStart`, the file starts paused, the
// callback runs once playback has started (the audio chain exists), and then playback resumes.
Render renderWithEngine(const TempDir& dir, const std::filesystem::path& input,
                        const std::vector<EngineOption>& options,
                        const std::function<void(mpv_handle*)>& onStart = {});

} // namespace quarl::audiotest
