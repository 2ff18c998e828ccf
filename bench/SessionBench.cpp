// Session document encode + decode with a 10,000-item queue, against Python's json module
// dumping and loading the same document in the same run.
#include "PlayerCore/Documents/SessionStore.h"
#include "PlayerCore/Documents/DocumentTime.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace quarl;

namespace {

// Builds one synthetic session and times its encoding and decoding, together and apart. The
// combined benchmark first proves that the session survives a round trip, then times its own
// passes, and last hands the same document text to a python3 process for the reference figure.
// Both sides report their best time instead of a mean, so that passing load on the machine
// distorts the ratio less.
constexpr int queueSize = 10000;

SessionState makeSession() {
    std::vector<MediaItem> items;
    items.reserve(queueSize);
    for (int i = 0; i < queueSize; ++i) {
        // The non-ASCII text puts multi-byte UTF-8 into every path. The moduli repeat names as a
        // real library would: item 500 gets "歌手 15", "Album 0" and track 1, and the running index
        // keeps the path unique.
        MediaItem item(Url::fromFilePath("/home/user/Music/歌手 " + std::to_string(i % 97) + "/Album " +
                                         std::to_string(i % 500) + "/" + std::to_string(i % 20 + 1) +
                                         " - Artist - 晴天 " + std::to_string(i) + ".flac"));
        item.artist = "Artist " + std::to_string(i % 97);
        item.album = "Album " + std::to_string(i % 500);
        // Lengths run from 180.125 to 419.125 seconds; the fraction .125 is exact in binary, so it
        // adds no rounding.
        item.duration = 180.0 + (i % 240) + 0.125;
        item.trackNumber = i % 20 + 1;
        item.formatLine = "FLAC · 44.1 kHz · 16 bit · 2 ch";
        items.push_back(std::move(item));
    }
    SessionState session;
    session.queue.replace(std::move(items), queueSize / 2);
    session.queue.setShuffle(true);
    session.eq.enabled = true;
    session.eq.setGain(3.5, 4);
    // Each record has its own path in the key and a time one second after the one before.
    for (int i = 0; i < 200; ++i) {
        session.resume.record("/home/user/Videos/" + std::to_string(i) + ".mkv|1234567|1700000000", 600.5,
                              3600, MediaKind::video,
                              DocumentTime::fromSecondsSince1970(1'700'000'000.0 + i));
    }
    session.lastPosition = 42.5;
    return session;
}

// Seconds per dump + load of the document by python3's json module (best of 5 timeit runs);
// nothing when python3 cannot be run.
std::optional<double> pythonRoundTripSeconds(const std::string& document) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/quarl-session-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        return std::nullopt;
    }
    const std::filesystem::path path = std::filesystem::path(folder) / "session.json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Python opens it.
    std::ofstream(path, std::ios::binary) << document;
    // The shell sees the script in double quotes, so the Python code uses only single quotes
    // inside. Each of the 5 runs makes 20 round trips, and the smallest total is divided by 20.
    const std::string command =
        "python3 -c \"import json, sys, timeit\n"
        "text = open(sys.argv[1], encoding='utf-8').read()\n"
        "def once():\n"
        "    json.dumps(json.loads(text), sort_keys=True, separators=(',', ':'), ensure_ascii=False)\n"
        "n = 20\n"
        "print(min(timeit.repeat(once, number=n, repeat=5)) / n)\" '" +
        path.string() + "'";
    std::optional<double> seconds;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 128> line{};
        if (std::fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr) {
            seconds = std::strtod(line.data(), nullptr);
        }
        // popen succeeds even when the shell finds no python3, so the exit status decides whether
        // the number read counts.
        if (::pclose(pipe) != 0) {
            seconds.reset();
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return seconds;
}

void SessionRoundTrip(benchmark::State& state) {
    const SessionState session = makeSession();
    const std::string document = SessionStore::encode(session);
    // Checked before timing, since a decode that fails or loses data would make the speed
    // meaningless.
    if (SessionStore::decode(document) != session) {
        state.SkipWithError("the session does not survive its own round trip");
        return;
    }
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::string text = SessionStore::encode(session);
        std::optional<SessionState> decoded = SessionStore::decode(text);
        // The clock is read before text and decoded are destroyed, so this figure leaves out
        // freeing them.
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, elapsed);
        benchmark::DoNotOptimize(decoded);
    }
    // Runs after the timed loop, so the Python process adds nothing to the benchmark's own time.
    const std::optional<double> python = pythonRoundTripSeconds(document);
    state.counters["document_kB"] = static_cast<double>(document.size()) / 1024.0;
    state.counters["cpp_best_ms"] = best * 1e3;
    if (python) {
        state.counters["python_best_ms"] = *python * 1e3;
        // Above 1: the player's round trip is faster than Python's json module.
        state.counters["python_over_cpp"] = *python / best;
    } else {
        state.SkipWithError("python3 could not be run for the comparison");
    }
}
BENCHMARK(SessionRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void SessionEncode(benchmark::State& state) {
    const SessionState session = makeSession();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SessionStore::encode(session));
    }
}
BENCHMARK(SessionEncode)->Unit(benchmark::kMillisecond);

void SessionDecode(benchmark::State& state) {
    // The document is encoded once, outside the loop, which leaves only decoding in the measured
    // time.
    const std::string document = SessionStore::encode(makeSession());
    for (auto _ : state) {
        benchmark::DoNotOptimize(SessionStore::decode(document));
    }
}
BENCHMARK(SessionDecode)->Unit(benchmark::kMillisecond);

} // namespace
