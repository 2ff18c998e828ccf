// Offline runs: private, short-lived libmpv instances that decode audio into WAV files.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include "Engine/AnalysisTempFile.h"
#include "Engine/ExactSeekLeadIn.h"
#include "Engine/FilterSwapSchedule.h"
#include "Engine/MPVEngine.h"
#include "Engine/MPVNames.h"

namespace quarl {

namespace {

enum class Outcome { finished, failed, timedOut, cancelled };

bool onGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Removes a file; true when no file is left at the path.
bool removeFile(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    return !std::filesystem::exists(path, error);
}

std::string fixed6(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

// What every offline render runs with: no configuration, terminal, video, subtitles, scripts or ytdl,
// and the audio written as a float WAV file to `output`.
MPVEngine::OptionList pcmRenderOptions(const std::string& output) {
    return {
            {mpv::option::config, "no"},
            {mpv::option::terminal, "no"},
            {mpv::option::vo, "null"},
            {mpv::option::video, "no"},
            {mpv::option::sub, "no"},
            {mpv::option::loadScripts, "no"},
            {mpv::option::ytdl, "no"},
            {mpv::option::ao, "pcm"},
            {mpv::option::aoPcmFile, output},
            {mpv::option::aoPcmWaveheader, "yes"},
            {mpv::option::audioFormat, "float"},
            // As in playback: exact seeks start early enough that no MP3 lands past its target.
            {mpv::exactSeekLeadInOption, mpv::exactSeekLeadIn},
    };
}

void setOptions(mpv_handle* handle, const MPVEngine::OptionList& options) {
    for (const auto& [name, value] : options) {
        mpv_set_option_string(handle, name.c_str(), value.c_str());
    }
}

// The common frame of both renders: checks, a fresh output, a started instance, the load, the
// caller's wait loop, the teardown and the verdict.
template <typename Wait>
bool runOffline(const char* what, const std::string& input, const std::string& output,
                const MPVEngine::OptionList& options, Wait&& wait) {
    if (onGuiThread()) {
        qWarning("%s: offline renders block; not run on the GUI thread", what);
        return false;
    }
    // The output is removed before rendering, so it must never be the input itself.
    if (input.empty() || output.empty() || sameFile(input, output)) {
        return false;
    }
    if (!removeFile(output)) {
        return false;
    }
    mpv_handle* handle = mpv_create();
    if (handle == nullptr) {
        return false;
    }
    setOptions(handle, options);
    if (mpv_initialize(handle) < 0) {
        mpv_destroy(handle);
        return false;
    }
    const char* load[] = {mpv::command::loadfile, input.c_str(), nullptr};
    mpv_command(handle, load);
    const Outcome outcome = wait(handle);
    // Terminating closes the PCM output, which completes the WAV header.
    mpv_terminate_destroy(handle);

    if (outcome == Outcome::finished && fileExists(output)) {
        return true;
    }
    removeFile(output); // a partial or empty file is no result
    return false;
}

// The outcome of one event, or nothing for events that do not end the run.
std::optional<Outcome> outcomeOf(const mpv_event* event) {
    switch (event->event_id) {
    case MPV_EVENT_SHUTDOWN:
        return Outcome::failed;
    case MPV_EVENT_END_FILE: {
        const auto* record = static_cast<const mpv_event_end_file*>(event->data);
        // Only the real end of the input counts; an error (a missing or unreadable input) does not.
        return MPVEngine::endFileReason(record) == mpv::endFileReason::eof ? Outcome::finished
                                                                             : Outcome::failed;
    }
    default:
        return std::nullopt;
    }
}

// The seconds of audio in a WAV file that the PCM writer is still writing: the file's bytes after
// the header's "data" mark over the frame size and rate of its "fmt " chunk (the sizes in the
// header are only filled in when the writer closes). Nothing before the header is there.
std::optional<double> writtenSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[512];
    in.read(header, sizeof header);
    const auto got = static_cast<size_t>(in.gcount());
    const auto u16 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(header[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(header[at + 1])) << 8;
    };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (got < 12 || std::string_view(header, 4) != "RIFF" || std::string_view(header + 8, 4) != "WAVE") {
        return std::nullopt;
    }
    uint32_t frameBytes = 0;
    uint32_t rate = 0;
    for (size_t at = 12; at + 8 <= got;) {
        const std::string_view id(header + at, 4);
        const uint32_t size = u32(at + 4);
        if (id == "fmt " && at + 24 <= got) {
            rate = u32(at + 12);
            frameBytes = u16(at + 20);
        } else if (id == "data") {
            std::error_code error;
            const auto bytes = std::filesystem::file_size(path, error);
            if (error || frameBytes == 0 || rate == 0 || bytes < at + 8) {
                return std::nullopt;
            }
            return static_cast<double>((bytes - at - 8) / frameBytes) / rate;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return std::nullopt;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

bool MPVEngine::renderOffline(const std::string& input, const std::string& output, const OptionList& options,
                              double timeout, const CancelToken* cancel) {
    OptionList all = pcmRenderOptions(output);
    all.emplace_back(mpv::option::hrSeek, "yes");
    all.insert(all.end(), options.begin(), options.end());
    const double limit = std::isnan(timeout) ? 0.0 : timeout;

    return runOffline("renderOffline", input, output, all, [&](mpv_handle* handle) {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            if (cancel != nullptr && cancel->isCancelled()) {
                return Outcome::cancelled;
            }
            const double elapsed = secondsSince(start);
            if (elapsed >= limit) {
                return Outcome::timedOut;
            }
            const mpv_event* event = mpv_wait_event(handle, std::min(0.5, limit - elapsed));
            if (const auto outcome = outcomeOf(event)) {
                return *outcome;
            }
        }
    });
}

bool MPVEngine::renderOfflineAFSwap(const std::string& input, const std::string& output, double start,
                                    double length, const std::string& initialAF,
                                    std::vector<std::pair<double, std::string>> swaps, const CancelToken* cancel) {
    if (!std::isfinite(start) || !std::isfinite(length)) {
        return false;
    }
    // ao=pcm writes as fast as the input decodes: the whole window would be written before the
    // wait loop first reads the playback time, and every swap would land after the end (dropping
    // the audio still buffered, or starting the chain again on drained input). A real-time pacer
    // at the end of each chain keeps the render at playback speed, so a swap lands at its time.
    const auto paced = [](const std::string& af) {
        static const std::string pacer = "lavfi=[arealtime]";
        return af.empty() ? pacer : af + "," + pacer;
    };
    OptionList all = pcmRenderOptions(output);
    all.emplace_back(mpv::option::start, fixed6(start));
    all.emplace_back(mpv::option::length, fixed6(length));
    all.emplace_back(mpv::property::af, paced(initialAF));
    // One output rate whatever the filters give: a swap that changed it would re-open the PCM
    // writer, and one that lands while the audio drains then leaves the instance without an end of
    // file until the time limit.
    all.emplace_back(mpv::option::audioSamplerate, "48000");
    FilterSwapSchedule schedule(std::move(swaps));

    return runOffline("renderOfflineAFSwap", input, output, all, [&](mpv_handle* handle) {
        constexpr double limit = 20.0;
        const auto begin = std::chrono::steady_clock::now();
        while (secondsSince(begin) < limit) {
            if (cancel != nullptr && cancel->isCancelled()) {
                return Outcome::cancelled;
            }
            const mpv_event* event = mpv_wait_event(handle, 0.002);
            if (const auto outcome = outcomeOf(event)) {
                return *outcome;
            }
            // The rendered time is what the output holds (libmpv's audio time follows the
            // filters' timestamps, which a pitch graph rescales); it never runs ahead of the audio
            // written, so swaps land at or after their times, never before.
            if (!schedule.empty()) {
                if (const auto written = writtenSeconds(output)) {
                    if (const auto filter = schedule.takeDue(start + *written)) {
                        mpv_set_property_string(handle, mpv::property::af, paced(*filter).c_str());
                    }
                }
            }
        }
        return Outcome::timedOut;
    });
}

std::optional<LoopSeam::Audio> MPVEngine::extractPCM(const std::string& input, double start, double duration,
                                                     const CancelToken* cancel) {
    if (!std::isfinite(duration) || duration <= 0) {
        return std::nullopt;
    }
    const double from = std::isfinite(start) ? std::max(start, 0.0) : 0.0;
    const auto file = AnalysisTempFile::create("varel-seam-");
    if (!file) {
        return std::nullopt;
    }
    const OptionList options{
        {mpv::option::start, fixed6(from)}, {mpv::option::length, fixed6(duration)}, {mpv::property::af, ""}};
    if (!renderOffline(input, file->path(), options, 8, cancel)) {
        return std::nullopt;
    }
    std::ifstream in(file->path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoopSeam::readWAV(bytes);
}

} // namespace quarl
