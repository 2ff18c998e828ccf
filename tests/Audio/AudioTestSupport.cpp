// Tones, renders through libmpv and the measurements the audio tests use.
#include "Audio/AudioTestSupport.h"

#include "PlayerCore/Analysis/FFT.h"
#include "PlayerCore/Analysis/WAVWriter.h"

#include <gtest/gtest.h>
#include <mpv/client.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace quarl::audiotest {

// Makes test signals, plays them through a real libmpv into a WAV file and measures what comes
// out. A test typically writes a tone to disk, passes its path to renderWithEngine, cuts a steady
// stretch from one channel of the result and takes its level or strongest frequency. Failures come
// back as values, such as an empty optional, an empty vector or not a number, so the calling test
// decides how to report them.
bool writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Only a file that cannot be opened gives nullopt; an empty file gives an empty vector.
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<float> tone(double hz, double seconds, int rate, int channels, float amplitude) {
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> out;
    out.reserve(frames * static_cast<size_t>(channels));
    for (size_t f = 0; f < frames; ++f) {
        const auto v =
            static_cast<float>(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(f) / rate));
        for (int c = 0; c < channels; ++c) {
            out.push_back(v);
        }
    }
    return out;
}

std::vector<float> channel(const LoopSeam::Audio& audio, int c, double fromSeconds, double toSeconds) {
    // Passing this check also means there is at least one channel, so the division below cannot be
    // by zero.
    if (c < 0 || c >= audio.channels) {
        return {};
    }
    const size_t ch = static_cast<size_t>(audio.channels);
    const size_t frames = audio.samples.size() / ch;
    const auto from =
        static_cast<size_t>(std::clamp(fromSeconds * audio.rate, 0.0, static_cast<double>(frames)));
    // The default end of 1e9 seconds is clamped to the frame count and so means "to the end". A
    // start at or past the end yields an empty result.
    const auto to = static_cast<size_t>(std::clamp(toSeconds * audio.rate, 0.0, static_cast<double>(frames)));
    std::vector<float> out;
    for (size_t f = from; f < to; ++f) {
        out.push_back(audio.samples[f * ch + static_cast<size_t>(c)]);
    }
    return out;
}

double levelDb(std::span<const float> mono) {
    double sum = 0;
    for (const float v : mono) {
        sum += static_cast<double>(v) * v;
    }
    // Ten times the log of the mean square equals twenty times the log of the RMS: a sine of
    // amplitude 0.5 has mean square 0.125, about -9.03 dB. The empty case is caught first because
    // 0/0 would give not a number.
    return mono.empty() ? -INFINITY : 10 * std::log10(sum / static_cast<double>(mono.size()));
}

double peakFrequency(std::span<const float> mono, int rate) {
    if (mono.size() < 4) {
        return NAN; // no bin above the first to pick
    }
    // The transform gets the largest power of two that fits, at most 65536; 4800 samples give 4096
    // and the rest is ignored.
    size_t n = 1;
    while (n * 2 <= mono.size() && n < (size_t{1} << 16)) {
        n *= 2;
    }
    std::vector<float> re(n);
    std::vector<float> im(n, 0);
    for (size_t k = 0; k < n; ++k) {
        // The window falls to zero at both ends, which limits how far a tone between two bins
        // leaks into the others.
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(k) / static_cast<double>(n - 1));
        re[k] = static_cast<float>(mono[k] * w);
    }
    FFT::forward(re, im);
    std::vector<double> power(n / 2);
    size_t best = 1;
    // Starts at 1 so that a constant offset in bin 0 cannot win.
    for (size_t k = 1; k < n / 2; ++k) {
        power[k] = static_cast<double>(re[k]) * re[k] + static_cast<double>(im[k]) * im[k];
        if (power[k] > power[best]) {
            best = k;
        }
    }
    double offset = 0;
    // The parabola needs a computed neighbour on both sides; power[0] is never filled in, and
    // nothing is stored past the last bin.
    if (best > 1 && best + 1 < n / 2) {
        const double a = std::log(power[best - 1] + 1e-30);
        const double b = std::log(power[best] + 1e-30);
        const double c = std::log(power[best + 1] + 1e-30);
        // The shift leans to the stronger neighbour: logs of -3, 0 and -1 give 0.5 * -2 / -4 =
        // 0.25 bin upwards.
        offset = 0.5 * (a - c) / (a - 2 * b + c);
    }
    // With 4096 points at 48000 Hz a bin is about 11.72 Hz wide, so 1000 Hz lies at bin 85.33. Bin
    // 85 alone would read 996.1 Hz, outside the 2 Hz the tests allow.
    return (static_cast<double>(best) + offset) * rate / static_cast<double>(n);
}

Render renderWithEngine(const TempDir& dir, const std::filesystem::path& input,
                        const std::vector<EngineOption>& options,
                        const std::function<void(mpv_handle*)>& onStart) {
    // Numbers the output files, so several renders into one folder do not share a name.
    static int counter = 0;
    const auto output = dir / ("render-" + std::to_string(++counter) + ".wav");
    Render render;
    mpv_handle* handle = mpv_create();
    if (!handle) {
        render.log = "mpv_create failed";
        return render;
    }
    std::vector<EngineOption> all = {{"config", "no"},
                                     {"load-scripts", "no"},
                                     {"ytdl", "no"},
                                     {"vo", "null"},
                                     {"vid", "no"},
                                     {"ao", "pcm"},
                                     {"ao-pcm-file", output.string()},
                                     {"audio-format", "float"}};
    // Added after the defaults and set in order, so a caller's option of the same name wins.
    all.insert(all.end(), options.begin(), options.end());
    if (onStart) {
        all.push_back({"pause", "yes"});
    }
    for (const auto& option : all) {
        if (mpv_set_option_string(handle, option.name.c_str(), option.value.c_str()) < 0) {
            render.log += "cannot set " + option.name + "\n";
        }
    }
    // Requested before initialization so that warnings from starting up reach the log as well.
    mpv_request_log_messages(handle, "warn");
    if (mpv_initialize(handle) < 0) {
        render.log += "mpv_initialize failed\n";
        mpv_terminate_destroy(handle);
        return render;
    }
    const std::string path = input.string();
    const char* load[] = {"loadfile", path.c_str(), nullptr};
    mpv_command(handle, load);
    bool started = false;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        // Waits at most a second, so the deadline is checked even when no events come. The event's
        // data is valid only until the next call, hence the log text is copied.
        const mpv_event* event = mpv_wait_event(handle, 1);
        switch (event->event_id) {
        case MPV_EVENT_LOG_MESSAGE: {
            const auto* message = static_cast<const mpv_event_log_message*>(event->data);
            render.log += std::string("[") + message->prefix + "] " + message->text;
            break;
        }
        case MPV_EVENT_PLAYBACK_RESTART:
            // This event also follows a seek, so the flag keeps the callback to one run.
            if (onStart && !started) {
                started = true;
                onStart(handle);
                mpv_set_property_string(handle, "pause", "no");
            }
            break;
        // Also sent when the file fails to load, so a bad input ends the loop early.
        case MPV_EVENT_END_FILE:
            ended = true;
            break;
        default:
            break;
        }
    }
    // The engine must be gone before the file is read: closing the audio output completes the WAV
    // file.
    mpv_terminate_destroy(handle);
    if (!ended) {
        render.log += "timed out\n";
        return render;
    }
    if (const auto bytes = readFile(output)) {
        render.audio = LoopSeam::readWAV(*bytes);
    }
    // The error_code form does not throw if the file cannot be removed.
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
    return render;
}

} // namespace quarl::audiotest
