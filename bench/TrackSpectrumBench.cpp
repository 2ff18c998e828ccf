// The controller's whole-track spectrum path on a 4-minute MP3: FFmpeg's decode straight to mono
// 22050 Hz and the spectrum analysis, against the ffmpeg program's plain decode of the same file.
// Target: at most 0.6 × the plain decode.

#include "bench/AudioBenchTrack.h"
#include "Media/PCMDecoder.h"
#include "PlayerCore/Analysis/AudioSpectrum.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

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

} // namespace

static void BM_TrackSpectrum4Minutes(benchmark::State& state) {
    const EncodedTrack& track = encoded();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto mono = PCMDecoder::decodeMono(track.mp3.string(), 22050);
        if (!mono) {
            state.SkipWithError("decode failed");
            return;
        }
        const auto spectrum = AudioSpectrum::analyze(*mono, 22050, AudioSpectrum::defaultFPS);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(spectrum.data.data());
    }
    state.counters["xDecode"] = seconds / static_cast<double>(state.iterations()) / track.decodeSeconds;
}
BENCHMARK(BM_TrackSpectrum4Minutes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
