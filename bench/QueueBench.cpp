// Play-queue operations on a queue of 100,000 items.
#include "PlayerCore/Media/PlayQueue.h"

#include <benchmark/benchmark.h>

using namespace quarl;

namespace {

// Times single queue operations, with the queue built outside each timed loop. Its state carries
// over from one pass to the next, so each benchmark repeats an operation that leaves the queue at
// a steady length. Where a "shuffle" argument is given, 0 runs in plain order and 1 with shuffle
// on.
constexpr int queueSize = 100000;

std::vector<MediaItem> makeItems(int count, const std::string& folder) {
    std::vector<MediaItem> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The index in the file name keeps every path distinct, while the folders repeat after 97:
        // item 100 lands in "Artist 3".
        items.emplace_back(Url::fromFilePath(folder + "/Artist " + std::to_string(i % 97) + "/" +
                                             std::to_string(i) + " - Track " + std::to_string(i) + ".flac"));
    }
    return items;
}

PlayQueue makeQueue() {
    PlayQueue queue;
    queue.replace(makeItems(queueSize, "/home/user/Music"), queueSize / 2);
    return queue;
}

void ShuffleRebuild(benchmark::State& state) {
    PlayQueue queue = makeQueue();
    for (auto _ : state) {
        queue.setShuffle(true);
        benchmark::DoNotOptimize(queue.order().data());
    }
}
BENCHMARK(ShuffleRebuild)->Unit(benchmark::kMillisecond);

void InsertAtFront(benchmark::State& state) {
    PlayQueue queue = makeQueue();
    queue.setShuffle(state.range(0) != 0);
    // The folder differs from the queue's own, so the first pass adds a new item and later passes
    // find it queued.
    const std::vector<MediaItem> fresh = makeItems(1, "/elsewhere");
    for (auto _ : state) {
        // Inserting an item that is already queued moves it back to the front.
        benchmark::DoNotOptimize(queue.insert(fresh, 0));
    }
}
BENCHMARK(InsertAtFront)->Arg(0)->Arg(1)->ArgName("shuffle")->Unit(benchmark::kMillisecond);

void MoveFirstToEnd(benchmark::State& state) {
    PlayQueue queue = makeQueue();
    queue.setShuffle(state.range(0) != 0);
    for (auto _ : state) {
        // The target is the item count, one past the last index.
        queue.move(0, queueSize);
        benchmark::DoNotOptimize(queue.currentIndex());
    }
}
BENCHMARK(MoveFirstToEnd)->Arg(0)->Arg(1)->ArgName("shuffle")->Unit(benchmark::kMillisecond);

void AppendOneNew(benchmark::State& state) {
    PlayQueue queue = makeQueue();
    const std::vector<MediaItem> fresh = makeItems(1, "/elsewhere");
    for (auto _ : state) {
        benchmark::DoNotOptimize(queue.append(fresh));
        // Taking the item off again keeps it new to the queue for the next append.
        queue.remove(queue.count() - 1); // cheap: the last item, no shuffle
    }
}
BENCHMARK(AppendOneNew)->Unit(benchmark::kMillisecond);

void NextIndexShuffled(benchmark::State& state) {
    PlayQueue queue = makeQueue();
    queue.setShuffle(true);
    // Selects the last but one entry of the shuffled order, index 99,998, so one entry still
    // follows it.
    queue.select(queue.order()[queueSize - 2]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(queue.nextIndex(false));
    }
}
BENCHMARK(NextIndexShuffled)->Unit(benchmark::kMicrosecond);

} // namespace
