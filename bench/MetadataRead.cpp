// Reading tagged files: MetadataReader over the worker pool against ffprobe run 8-way parallel,
// over the same generated files in the same run, with the peak memory of this process.
// Usage: metadata-read-bench [file count, default 2000]

#include "Media/MetadataReader.h"
#include "PlayerCore/Tags/CustomTags.h"

#include "Support/ChildProcess.h"
#include "Support/MediaFixtures.h"
#include "Support/TempFolder.h"

#include <QGuiApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

using namespace quarl;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;

    test::TempFolder folder;
    const auto cover = folder.path() / "cover-src.jpg";
    const auto first = folder.path() / "seed.mp3";
    if (!test::makeMedia({"-f", "lavfi", "-i", "testsrc=size=500x500:rate=1", "-frames:v", "1", cover.string()}) ||
        !test::makeMedia({"-f", "lavfi", "-i", "sine=duration=3", "-i", cover.string(), "-map", "0:a", "-map", "1:v",
                          "-c:a", "libmp3lame", "-c:v", "copy", "-disposition:v", "attached_pic", "-metadata",
                          "title=Bench Song", "-metadata", "artist=Bench Artist", "-metadata", "album=Bench Album",
                          "-metadata", "track=3/12", first.string()})) {
        std::fprintf(stderr, "ffmpeg could not make the fixture\n");
        return 1;
    }
    // One folder per file, so every read also lists a folder like a real library does.
    std::vector<MediaItem> items;
    for (int i = 0; i < count; ++i) {
        const auto dir = folder.path() / ("album" + std::to_string(i));
        std::filesystem::create_directories(dir);
        const auto file = dir / ("song" + std::to_string(i) + ".mp3");
        std::filesystem::copy_file(first, file);
        items.emplace_back(Url::fromFilePath(file.string()));
    }

    using Clock = std::chrono::steady_clock;
    const CustomTags tags;
    auto start = Clock::now();
    const QList<MediaItem> list(items.begin(), items.end());
    std::atomic<int> titled = 0;
    QtConcurrent::blockingMap(list, [&](const MediaItem& item) {
        const MediaDetails details = MetadataReader::read(item, tags);
        if (details.item.title == "Bench Song" && details.coverImage) {
            ++titled;
        }
    });
    const double readerSeconds = std::chrono::duration<double>(Clock::now() - start).count();

    start = Clock::now();
    std::atomic<int> next = 0;
    std::atomic<int> probed = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w) {
        workers.emplace_back([&] {
            for (int i = next++; i < count; i = next++) {
                const auto result = test::runChild({"ffprobe", "-v", "error", "-of", "json", "-show_format",
                                                    "-show_streams", items[static_cast<size_t>(i)].url.path()});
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

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("files: %d (reader found tags and cover in %d, ffprobe read %d)\n", count, titled.load(),
                probed.load());
    std::printf("reader (%d pool threads): %.3f s, %.0f files/s\n", QThreadPool::globalInstance()->maxThreadCount(),
                readerSeconds, count / readerSeconds);
    std::printf("ffprobe 8-way: %.3f s, %.0f files/s\n", ffprobeSeconds, count / ffprobeSeconds);
    std::printf("reader is %.1fx as fast\n", ffprobeSeconds / readerSeconds);
    std::printf("peak memory of this process: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
