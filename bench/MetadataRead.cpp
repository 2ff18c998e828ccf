// Reading tagged files: MetadataReader over the worker pool against ffprobe run 8-way parallel,
// over the same generated files in the same run, with the peak memory of this process.
// Usage: metadata-read-bench [file count, default 2000] [--ffprobe-every K] [--reader-only]
//   --ffprobe-every K  runs ffprobe on every K-th file only (its rate is per file, so the ratio
//                      stands; ffprobe's start-up makes 2,000 runs slow on a loaded machine)
//   --reader-only      skips ffprobe (for profiling the reader)

#include "Media/MetadataReader.h"
#include "PlayerCore/Tags/CustomTags.h"

#include "Support/ChildProcess.h"
#include "Support/MediaFixtures.h"
#include "Support/TempFolder.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QGuiApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

using namespace quarl;

namespace {

// CPU seconds (user + system) used so far by this process or by its waited-for children.
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One seed file per tag layout; the files read are copies of these, so only a handful of ffmpeg
// runs make the whole set.
struct Layout {
    const char* name;
    std::vector<std::string> args; // after the two inputs (sine audio, then the cover picture)
};

std::vector<Layout> layouts() {
    const std::vector<std::string> tags = {"-metadata",           "title=Bench Song", "-metadata",
                                           "artist=Bench Artist", "-metadata",        "album=Bench Album",
                                           "-metadata",           "track=3/12"};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), tags.begin(), tags.end());
        return args;
    };
    const std::vector<std::string> cover = {"-map", "0:a",  "-map",           "1:v",
                                            "-c:v", "copy", "-disposition:v", "attached_pic"};
    auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    return {
        {"mp3", with(plus(cover, {"-c:a", "libmp3lame", "-id3v2_version", "3"}))},
        {"mp3", with(plus(cover, {"-c:a", "libmp3lame", "-id3v2_version", "4"}))},
        {"flac", with(plus(cover, {"-c:a", "flac"}))},
        {"m4a", with(plus(cover, {"-c:a", "aac"}))},
    };
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR); // the MP4 cover stream's timescale warning, once per file
    int count = 2000;
    int probeEvery = 1;
    bool readerOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ffprobe-every") == 0 && i + 1 < argc) {
            probeEvery = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--reader-only") == 0) {
            readerOnly = true;
        } else {
            count = std::max(1, std::atoi(argv[i]));
        }
    }

    test::TempFolder folder;
    const auto cover = folder.path() / "cover-src.jpg";
    if (!test::makeMedia(
            {"-f", "lavfi", "-i", "testsrc=size=500x500:rate=1", "-frames:v", "1", cover.string()})) {
        std::fprintf(stderr, "ffmpeg could not make the cover\n");
        return 1;
    }
    std::vector<std::filesystem::path> seeds;
    for (const Layout& layout : layouts()) {
        const auto seed = folder.path() / ("seed" + std::to_string(seeds.size()) + "." + layout.name);
        std::vector<std::string> args = {"-f", "lavfi", "-i", "sine=duration=3", "-i", cover.string()};
        args.insert(args.end(), layout.args.begin(), layout.args.end());
        args.push_back(seed.string());
        if (!test::makeMedia(args)) {
            std::fprintf(stderr, "ffmpeg could not make %s\n", seed.filename().c_str());
            return 1;
        }
        seeds.push_back(seed);
    }
    // One folder per file, so every read also lists a folder like a real library does.
    std::vector<MediaItem> items;
    for (int i = 0; i < count; ++i) {
        const auto& seed = seeds[static_cast<size_t>(i) % seeds.size()];
        const auto dir = folder.path() / ("album" + std::to_string(i));
        std::filesystem::create_directories(dir);
        const auto file = dir / ("song" + std::to_string(i) + seed.extension().string());
        std::filesystem::copy_file(seed, file);
        items.emplace_back(Url::fromFilePath(file.string()));
    }

    using Clock = std::chrono::steady_clock;
    const CustomTags tags;
    const double readerCpuBefore = cpuSeconds(RUSAGE_SELF);
    auto start = Clock::now();
    const QList<MediaItem> list(items.begin(), items.end());
    std::atomic<int> titled = 0;
    QtConcurrent::blockingMap(list, [&](const MediaItem& item) {
        const MediaDetails details = MetadataReader::read(item, tags);
        if (details.item.title == "Bench Song" && details.item.artist == "Bench Artist" &&
            details.coverImage) {
            ++titled;
        }
    });
    const double readerSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double readerCpu = (cpuSeconds(RUSAGE_SELF) - readerCpuBefore) / count;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("files: %d in %zu tag layouts (reader found tags and cover in %d)\n", count, seeds.size(),
                titled.load());
    std::printf("reader (%d pool threads): %.3f s, %.0f files/s\n",
                QThreadPool::globalInstance()->maxThreadCount(), readerSeconds, count / readerSeconds);
    // CPU time per file does not depend on the machine's load; 8 free cores would give 8 / that.
    std::printf("reader CPU per file: %.2f ms (%.0f files/s on 8 free cores)\n", readerCpu * 1e3,
                8.0 / readerCpu);
    std::printf("peak memory of this process after reading: %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::fflush(stdout);
    if (readerOnly) {
        return 0;
    }

    const double probeCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    start = Clock::now();
    std::atomic<int> next = 0;
    std::atomic<int> probed = 0;
    std::atomic<int> tried = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w) {
        workers.emplace_back([&] {
            for (int i = next.fetch_add(probeEvery); i < count; i = next.fetch_add(probeEvery)) {
                ++tried;
                const auto result =
                    test::runChild({"ffprobe", "-v", "error", "-of", "json", "-show_format", "-show_streams",
                                    items[static_cast<size_t>(i)].url.path()});
                if (result.ok()) {
                    ++probed;
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    const double ffprobeSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double ffprobeRate = tried.load() / ffprobeSeconds;
    const double probeCpu = (cpuSeconds(RUSAGE_CHILDREN) - probeCpuBefore) / std::max(1, tried.load());
    std::printf("ffprobe 8-way over %d files (%d read): %.3f s, %.0f files/s\n", tried.load(), probed.load(),
                ffprobeSeconds, ffprobeRate);
    std::printf("ffprobe CPU per file: %.2f ms (%.0f files/s on 8 free cores)\n", probeCpu * 1e3,
                8.0 / probeCpu);
    std::printf("reader is %.1fx as fast (wall clock), %.1fx by CPU time per file\n",
                (count / readerSeconds) / ffprobeRate, probeCpu / readerCpu);
    return 0;
}
