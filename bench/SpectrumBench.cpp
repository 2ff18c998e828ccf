// The whole-track spectrum of a 4-minute track at 22050 Hz and 120 frames per second, against
// FFmpeg decoding the same 4 minutes to PCM. Target: at most 0.5 × the decode time. Also the
// display-rate lookup.

#include "bench/AudioBenchTrack.h"
#include "Media/PooledSpectrum.h"
#include "PlayerCore/Analysis/AudioSpectrum.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace quarl;

static void BM_Spectrum4Minutes(benchmark::State& state) {
    const auto& track = benchtrack::track();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto spectrum = PooledSpectrum::analyze(track.mono22050, 22050, AudioSpectrum::defaultFPS);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(spectrum.data.data());
    }
    state.counters["xDecode"] = seconds / static_cast<double>(state.iterations()) / track.decodeSeconds;
}
BENCHMARK(BM_Spectrum4Minutes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_SpectrumSample(benchmark::State& state) {
    const auto spectrum =
        AudioSpectrum::analyze(benchtrack::track().mono22050, 22050, AudioSpectrum::defaultFPS);
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spectrum.sample(t));
        t += 1.0 / 120;
        if (t > benchtrack::trackSeconds) {
            t = 0;
        }
    }
}
BENCHMARK(BM_SpectrumSample);
