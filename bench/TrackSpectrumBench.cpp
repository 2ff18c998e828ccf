// The controller's whole-track spectrum path on a 4-minute MP3: FFmpeg's decode straight to mono
// 22050 Hz with each part analysed as it is decoded, against the ffmpeg program's plain decode of the same file
// (`ffmpeg -i file -f null -`), timed in the same iteration so that a shared machine's changing load
// weighs on both alike. Target: at most 0.6 × the plain decode.

#include "bench/AudioBenchTrack.h"
#include "Media/PCMDecoder.h"
#include "Media/PooledSpectrum.h"
#include "Media/TrackSpectrumDecoder.h"
#include "PlayerCore/Analysis/AudioSpectrum.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

using namespace quarl;

namespace {

struct EncodedTrack {
    test::TempFolder folder{"quarl-bench-spectrum"};
    std::filesystem::path mp3;
    double decodeSeconds = 0;

    EncodedTrack() {
        const auto wav = folder / "song.wav";
        {
            const auto bytes = WAVWriter::pcm16(benchtrack::generateSong(44100), 2, 44100);
            std::ofstream out(wav, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        mp3 = folder / "song.mp3";
        benchtrack::ffmpeg({"-v", "error", "-i", wav.string(), "-c:a", "libmp3lame", "-b:a", "192k", "-y", mp3.string()},
                           "encode");
        decodeSeconds = benchtrack::decodeSeconds(mp3);
        std::fprintf(stderr, "ffmpeg decodes the %.0f s MP3 in %.1f ms\n", benchtrack::trackSeconds, decodeSeconds * 1000);
    }
};

const EncodedTrack& encoded() {
    static const auto shared = std::make_unique<EncodedTrack>();
    return *shared;
}

struct PlainDecode {
    double seconds = 0;    // "rtime": the decoding's wall time, without start-up
    double cpuSeconds = 0; // "utime" + "stime": the CPU time of the whole program
};

// The ffmpeg program's own time for decoding the file to nothing.
// Started with posix_spawn: a fork would leave every page of this process copy-on-write, and the
// spectrum path measured next would pay a page fault for each page it writes.
PlainDecode plainDecode(const std::filesystem::path& file, const std::filesystem::path& log) {
    std::vector<std::string> args{"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-v", "info", "-benchmark",
                                  "-i", file.string(), "-f", "null", "-"};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    const auto bytes = benchtrack::readBytes(log);
    const std::string text(bytes.begin(), bytes.end());
    auto field = [&](const char* name) {
        const size_t at = text.find(name);
        return at == std::string::npos ? 0.0 : std::strtod(text.c_str() + at + std::strlen(name), nullptr);
    };
    return {field("rtime="), field("utime=") + field("stime=")};
}

// CPU seconds of this process so far, every thread's.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

// Each iteration runs the plain decode and then the spectrum path; the counters are the medians of
// both times and of their ratio, by wall time (which the machine's load sways: the spectrum path
// runs on several threads) and by CPU time (which it does not).
template <typename Spectrum>
static void againstPlainDecode(benchmark::State& state, Spectrum spectrumOf) {
    const EncodedTrack& track = encoded();
    std::vector<double> plain;
    std::vector<double> ours;
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    for (auto _ : state) {
        state.PauseTiming();
        const PlainDecode plainRun = plainDecode(track.mp3, track.folder / "plain.log");
        const double reference = plainRun.seconds;
        state.ResumeTiming();
        const double cpuStart = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const std::optional<AudioSpectrum> spectrum = spectrumOf(track.mp3.string());
        if (!spectrum || reference <= 0) {
            state.SkipWithError("decode failed");
            return;
        }
        benchmark::DoNotOptimize(spectrum->data.data());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = processCpuSeconds() - cpuStart;
        plain.push_back(reference);
        ours.push_back(seconds);
        ratios.push_back(seconds / reference);
        cpuRatios.push_back(plainRun.cpuSeconds > 0 ? cpu / plainRun.cpuSeconds : 0);
    }
    state.counters["plainDecodeMs"] = median(plain) * 1000;
    state.counters["spectrumMs"] = median(ours) * 1000;
    state.counters["xDecode"] = median(ratios);
    state.counters["xDecodeCPU"] = median(cpuRatios);
}

// The controller's path.
static void BM_TrackSpectrumAgainstPlainDecode(benchmark::State& state) {
    againstPlainDecode(state, [](const std::string& path) {
        return TrackSpectrumDecoder::decode(path, 22050, AudioSpectrum::defaultFPS, PCMDecoder::maxSeconds);
    });
}
BENCHMARK(BM_TrackSpectrumAgainstPlainDecode)->Unit(benchmark::kMillisecond)->Iterations(9);

// The whole mono signal decoded first and analysed after, for comparison in the same run.
static void BM_WholeSignalSpectrumAgainstPlainDecode(benchmark::State& state) {
    againstPlainDecode(state, [](const std::string& path) -> std::optional<AudioSpectrum> {
        const auto mono = PCMDecoder::decodeMono(path, 22050);
        if (!mono) {
            return std::nullopt;
        }
        return PooledSpectrum::analyze(*mono, 22050, AudioSpectrum::defaultFPS);
    });
}
BENCHMARK(BM_WholeSignalSpectrumAgainstPlainDecode)->Unit(benchmark::kMillisecond)->Iterations(9);

static void BM_TrackSpectrum4Minutes(benchmark::State& state) {
    const EncodedTrack& track = encoded();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto spectrum =
                TrackSpectrumDecoder::decode(track.mp3.string(), 22050, AudioSpectrum::defaultFPS, PCMDecoder::maxSeconds);
        if (!spectrum) {
            state.SkipWithError("decode failed");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(spectrum->data.data());
    }
    state.counters["xDecode"] = seconds / static_cast<double>(state.iterations()) / track.decodeSeconds;
}
BENCHMARK(BM_TrackSpectrum4Minutes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole mono signal decoded first and analysed after, for comparison.
static void BM_TrackSpectrumFromWholeSignal(benchmark::State& state) {
    const EncodedTrack& track = encoded();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto mono = PCMDecoder::decodeMono(track.mp3.string(), 22050);
        if (!mono) {
            state.SkipWithError("decode failed");
            return;
        }
        const auto spectrum = PooledSpectrum::analyze(*mono, 22050, AudioSpectrum::defaultFPS);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(spectrum.data.data());
    }
    state.counters["xDecode"] = seconds / static_cast<double>(state.iterations()) / track.decodeSeconds;
}
BENCHMARK(BM_TrackSpectrumFromWholeSignal)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_DecodeMonoOnly(benchmark::State& state) {
    const EncodedTrack& track = encoded();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto mono = PCMDecoder::decodeMono(track.mp3.string(), 22050);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(mono);
    }
    state.counters["xDecode"] = seconds / static_cast<double>(state.iterations()) / track.decodeSeconds;
}
BENCHMARK(BM_DecodeMonoOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
