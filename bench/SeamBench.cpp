// The loop seam search as the controller runs it: two 26 ms excerpts of 48 kHz stereo read from
// their WAV data, the splice search over every pair of offsets and the two seam jumps; against
// FFmpeg decoding the whole 4-minute track to PCM. Target: at most 0.2 × the decode time.

#include "bench/AudioBenchTrack.h"
#include "PlayerCore/Analysis/LoopSeam.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace quarl;

static void BM_SeamSearch(benchmark::State& state) {
    const auto& track = benchtrack::track();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto a = LoopSeam::readWAV(track.excerptA);
        const auto b = LoopSeam::readWAV(track.excerptB);
        if (!a || !b) {
            state.SkipWithError("excerpt not readable");
            return;
        }
        const auto splice = LoopSeam::bestSplice(a->samples, b->samples, a->channels);
        const int frames = static_cast<int>(a->samples.size()) / a->channels;
        const float before = LoopSeam::seamJump(a->samples, b->samples, a->channels, frames / 2, frames / 2);
        const float after =
            splice ? LoopSeam::seamJump(a->samples, b->samples, a->channels, splice->i, splice->j) : 0;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(before);
        benchmark::DoNotOptimize(after);
    }
    state.counters["frames"] = static_cast<double>(LoopSeam::readWAV(track.excerptA)->samples.size() / 2);
    state.counters["xDecode"] = seconds / static_cast<double>(state.iterations()) / track.decodeSeconds;
}
BENCHMARK(BM_SeamSearch)->Unit(benchmark::kMillisecond)->MinTime(1.0);
