#pragma once

// The 4-minute track of the audio analysis benchmarks: a generated song (verses, a repeated
// chorus, a bridge) encoded to MP3 by FFmpeg, decoded by FFmpeg to the analyses' inputs, and the
// time FFmpeg takes to decode the same 4 minutes to PCM, against which each analysis is measured.

#include "Support/ChildProcess.h"
#include "Support/TempFolder.h"
#include "PlayerCore/Analysis/WAVWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarl::benchtrack {

inline constexpr double trackSeconds = 240;

// Runs FFmpeg with an argument list and returns what it wrote to standard error; throws with that
// text when it fails.
inline std::string ffmpeg(std::vector<std::string> args, const std::string& what) {
    args.insert(args.begin(), {"ffmpeg", "-nostdin"});
    const test::ChildResult result = test::runChild(std::move(args));
    if (!result.ok()) {
        throw std::runtime_error("ffmpeg " + what + " failed: " + result.errors);
    }
    return result.errors;
}

struct Track {
    std::vector<float> mono22050;  // the whole track, as the chorus and spectrum analyses read it
    std::vector<uint8_t> excerptA; // 26 ms of 48 kHz stereo float WAV before the loop start
    std::vector<uint8_t> excerptB; // and before the loop end
    double decodeSeconds = 0;      // FFmpeg decoding the 4 minutes to PCM (median of 3)
};

// Verse, chorus and bridge melodies of 0.25 s notes with harmonics, a bass line and a kick drum.
inline std::vector<float> generateSong(int rate) {
    std::mt19937 rng(2024);
    auto melody = [&](size_t notes) {
        std::vector<int> m(notes);
        for (auto& n : m) {
            n = 57 + static_cast<int>(rng() % 19);
        }
        return m;
    };
    const auto chorus = melody(96);
    std::vector<std::pair<std::vector<int>, float>> parts;
    parts.push_back({melody(32), 0.15f}); // intro 8 s
    for (int k = 0; k < 3; ++k) {
        parts.push_back({melody(96), 0.2f}); // verse 24 s
        parts.push_back({chorus, 0.35f});    // chorus 24 s
    }
    parts.push_back({melody(96), 0.25f}); // bridge
    parts.push_back({chorus, 0.35f});
    parts.push_back({chorus, 0.35f});
    parts.push_back({melody(64), 0.15f}); // outro 16 s
    const size_t noteLength = static_cast<size_t>(rate / 4);
    std::vector<float> stereo;
    stereo.reserve(static_cast<size_t>(trackSeconds * rate) * 2);
    size_t t = 0;
    for (const auto& [notes, level] : parts) {
        for (size_t i = 0; i < notes.size(); ++i) {
            const double f = 440 * std::pow(2.0, (notes[i] - 69) / 12.0);
            const double bass = 440 * std::pow(2.0, (notes[i - i % 4] - 69 - 24) / 12.0);
            for (size_t k = 0; k < noteLength; ++k, ++t) {
                const double time = static_cast<double>(t) / rate;
                const double envelope = std::exp(-3.0 * static_cast<double>(k) / rate);
                double v = envelope * (std::sin(2 * M_PI * f * time) + 0.4 * std::sin(4 * M_PI * f * time) +
                                       0.2 * std::sin(6 * M_PI * f * time));
                v += 0.5 * std::sin(2 * M_PI * bass * time);
                // A kick on every beat, below the pitch classes' 60 Hz floor.
                const size_t beat = t % (noteLength * 2);
                const double kick = 0.6 * std::exp(-30.0 * static_cast<double>(beat) / rate) *
                                    std::sin(2 * M_PI * 50 * static_cast<double>(beat) / rate);
                const auto sample = static_cast<float>(level * (v + kick) / 2);
                stereo.push_back(sample);
                stereo.push_back(sample * 0.9f);
            }
        }
    }
    return stereo;
}

inline std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline double decodeSeconds(const std::filesystem::path& mp3) {
    std::vector<double> times;
    for (int k = 0; k < 3; ++k) {
        const std::string log = ffmpeg({"-hide_banner", "-nostats", "-v", "info", "-benchmark", "-i",
                                        mp3.string(), "-f", "f32le", "-y", "/dev/null"},
                                       "decode");
        // "bench: utime=…s stime=…s rtime=…s": the wall time of the decoding itself, without start-up.
        const size_t at = log.find("rtime=");
        if (at == std::string::npos) {
            throw std::runtime_error("no ffmpeg benchmark line");
        }
        times.push_back(std::strtod(log.c_str() + at + 6, nullptr));
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

// Generates and encodes the song and decodes the analyses' inputs; the intermediate files live in a
// private folder that is removed once the inputs are in memory.
inline Track prepareTrack() {
    const test::TempFolder work("quarl-bench");
    Track t;
    const auto wav = work / "song.wav";
    {
        const auto bytes = WAVWriter::pcm16(generateSong(44100), 2, 44100);
        std::ofstream out(wav, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const auto mp3 = work / "song.mp3";
    ffmpeg({"-v", "error", "-i", wav.string(), "-c:a", "libmp3lame", "-b:a", "192k", "-y", mp3.string()},
           "encode");
    const auto raw = work / "mono.f32";
    ffmpeg({"-v", "error", "-i", mp3.string(), "-ac", "1", "-ar", "22050", "-f", "f32le", "-y", raw.string()},
           "decode");
    const auto bytes = readBytes(raw);
    t.mono22050.resize(bytes.size() / 4);
    std::memcpy(t.mono22050.data(), bytes.data(), t.mono22050.size() * 4);
    for (const auto& [start, out] : {std::pair{"60", &t.excerptA}, std::pair{"120", &t.excerptB}}) {
        const auto excerpt = work / "excerpt.wav";
        ffmpeg({"-v", "error", "-ss", start, "-t", "0.026", "-i", mp3.string(), "-ar", "48000", "-ac", "2",
                "-c:a", "pcm_f32le", "-y", excerpt.string()},
               "excerpt");
        *out = readBytes(excerpt);
    }
    t.decodeSeconds = decodeSeconds(mp3);
    std::fprintf(stderr, "FFmpeg decodes the %.0f s MP3 to PCM in %.1f ms\n", trackSeconds,
                 t.decodeSeconds * 1000);
    return t;
}

inline const Track& track() {
    static const Track shared = prepareTrack();
    return shared;
}

} // namespace quarl::benchtrack
