// Generated covers at the production side of 3840 pixels, every style, on one thread and on eight.
#include "Support/ThreadRowExecutor.h"
#include "PlayerCore/Covers/DefaultCoverRenderer.h"

#include <benchmark/benchmark.h>

using namespace quarl;

namespace {

void renderStyle(benchmark::State& state) {
    const auto style = static_cast<DefaultCoverStyle>(state.range(0));
    const auto workers = static_cast<int>(state.range(1));
    const ThreadRowExecutor threads(workers);
    // The cast gives both branches one type, so the reference binds to an existing executor; it
    // must not outlive `threads`.
    const RowExecutor& executor = workers > 1 ? static_cast<const RowExecutor&>(threads) : serialExecutor();
    const auto spec = DefaultCoverSpec::make("album|Benchmark|丹霓");
    for (auto _ : state) {
        auto bytes = DefaultCoverRenderer::render(spec, style, 3840, executor);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetLabel(std::string(coverstyle::name(style)));
}

// The order of each pair is what renderStyle relies on: range(0) is the style, range(1) the
// workers. Style 0 gives {0, 1}, then {0, 8}.
void styles(benchmark::internal::Benchmark* bench) {
    for (int style = 0; style < coverstyle::count; ++style) {
        for (int workers : {1, 8}) {
            bench->Args({style, workers});
        }
    }
}

} // namespace

// Wall time is used because the default CPU time covers the calling thread alone and would miss
// work done on others.
BENCHMARK(renderStyle)
    ->ArgNames({"style", "workers"})
    ->Apply(styles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
