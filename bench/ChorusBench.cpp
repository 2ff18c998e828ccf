// Chorus detection (features and detection) on a 4-minute track, against FFmpeg decoding the
// same 4 minutes to PCM. Target: at most 1.0 × the decode time.

#include "bench/AudioBenchTrack.h"
#include "PlayerCore/Analysis/ChorusDetector.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace quarl;

static void BM_ChorusDetection4Minutes(benchmark::State& state) {
    const auto& track = benchtrack::track();
    double seconds = 0;
    size_t found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto features = ChorusDetector::features(track.mono22050);
        const auto sections =
            ChorusDetector::detect(features.chroma, features.energy, 0.1, 8, 40, benchtrack::trackSeconds);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        found = sections.size();
        benchmark::DoNotOptimize(sections.data());
    }
    state.counters["sections"] = static_cast<double>(found);
    state.counters["xDecode"] = seconds / static_cast<double>(state.iterations()) / track.decodeSeconds;
}
BENCHMARK(BM_ChorusDetection4Minutes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
