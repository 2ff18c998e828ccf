// Cover art production: makeArt for a 3000 × 3000 JPEG cover and for a generated cover, and the peak
// memory of four renderings at once behind the rendering gate.
#include "Media/ArtGate.h"
#include "Media/CoverProduction.h"
#include "Media/CoverRowPool.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <sys/resource.h>

using namespace quarl;

namespace {

// The resident set size of this process in bytes, from /proc/self/status ("VmRSS"); and its peak.
long long statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atoll(line.c_str() + std::string(field).size()) * 1024;
        }
    }
    return 0;
}

// CPU-seconds of the whole process (every thread, user and system) so far.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

QImage jpegCover() {
    QImage image(3000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            row[x] = qRgb((x * 7 + y) & 255, (y * 3) & 255, (x ^ y) & 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return QImage::fromData(bytes);
}

MediaItem benchItem() {
    MediaItem item(*Url::parse("file:///music/Benchmark%20-%20Night%20Roads.flac"));
    item.title = "Night Roads";
    item.artist = "丹霓";
    item.album = "夜路";
    return item;
}

void pictureCover(benchmark::State& state) {
    const CoverRowPool rows;
    const QImage cover = jpegCover();
    const MediaItem item = benchItem();
    const double cpu = processCpuSeconds();
    for (auto _ : state) {
        CoverArt art = CoverProduction::makeArt(cover, item, item.baseCoverSeed(),
                                                DefaultCoverStyle::softQuarl, "file", rows);
        benchmark::DoNotOptimize(art.backdrop.constBits());
    }
    state.counters["cpuSecondsPerRender"] =
        (processCpuSeconds() - cpu) / static_cast<double>(state.iterations());
}

// A generated cover in each style, whole (rendering, text block, thumbnail and both blurs), at the
// side the player keeps it at: what a song without a picture waits for.
void generatedCover(benchmark::State& state) {
    const CoverRowPool rows;
    const MediaItem item = benchItem();
    const auto style = static_cast<DefaultCoverStyle>(state.range(0));
    const double cpu = processCpuSeconds();
    for (auto _ : state) {
        CoverArt art = CoverProduction::makeArt(std::nullopt, item, item.baseCoverSeed(), style, "file", rows);
        benchmark::DoNotOptimize(art.backdrop.constBits());
    }
    state.counters["cpuSecondsPerRender"] =
        (processCpuSeconds() - cpu) / static_cast<double>(state.iterations());
    state.counters["side"] = CoverProduction::renderedSide(style);
    state.SetLabel(std::string(coverstyle::name(style)));
}

// The peak resident memory above `idle` while four renderings run at once through the gate, each
// made by `render(i)`; the results are dropped as they arrive (the controller's store would hold
// them elsewhere). Reported in MiB.
template <typename Render> double fourAtOnce(benchmark::State& state, long long idle, Render render) {
    // The peak counter starts again from the present resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
    for (auto _ : state) {
        ArtGate gate;
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&, i] {
                auto permit = gate.acquireBlocking();
                CoverArt art = render(i);
                benchmark::DoNotOptimize(art.backdrop.constBits());
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    return static_cast<double>(statusBytes("VmHWM:") - idle) / (1024.0 * 1024.0);
}

// Four generated covers at once. Run it on its own (--benchmark_filter) for a clean peak: the
// peak of the process is what is read.
void fourGeneratedAtOnce(benchmark::State& state) {
    const CoverRowPool rows;
    RenderBudget budget;
    const MediaItem item = benchItem();
    const long long idle = statusBytes("VmRSS:");
    state.counters["peakAboveIdleMiB"] = fourAtOnce(state, idle, [&](int i) {
        return CoverProduction::makeArt(std::nullopt, item, item.baseCoverSeed() + std::to_string(i),
                                        static_cast<DefaultCoverStyle>(i + 1), "file", rows, &budget);
    });
}

// Four 3000 × 3000 JPEG covers at once (each its own decoded picture, as four files would give).
void fourPicturesAtOnce(benchmark::State& state) {
    const CoverRowPool rows;
    RenderBudget budget;
    const MediaItem item = benchItem();
    std::vector<QImage> covers;
    for (int i = 0; i < 4; ++i) {
        covers.push_back(jpegCover());
    }
    const long long idle = statusBytes("VmRSS:");
    state.counters["peakAboveIdleMiB"] = fourAtOnce(state, idle, [&](int i) {
        return CoverProduction::makeArt(covers[static_cast<size_t>(i)], item, item.baseCoverSeed(),
                                        DefaultCoverStyle::softQuarl, "file", rows, &budget);
    });
}

} // namespace

BENCHMARK(pictureCover)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(generatedCover)->DenseRange(0, coverstyle::count - 1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(fourPicturesAtOnce)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(fourGeneratedAtOnce)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
