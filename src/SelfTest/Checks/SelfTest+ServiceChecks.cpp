// SelfTest: the player without a network (every request fails at once, as on a machine without a
// connection): covers found earlier still show from the cache, embedded covers show, an unlooked-up
// cover falls back at once without retrying, local lyrics still show, the subtitle search keeps its
// failure inside its card, no dialog opens and the main thread never stalls.
#include "SelfTest/SelfTest.h"
#include "SelfTest/Checks/ServiceMedia.h"

#include "Engine/PlaybackEngine.h"
#include "Media/CoverArt.h"
#include "Media/MediaDetails.h"
#include "Online/Net/Net.h"
#include "Online/Services/CoverDiskCache.h"
#include "Player/Cards/CardControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Online/SubtitleControl.h"
#include "Player/PlayerController.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/CoverSearch/CoverFound.h"
#include "PlayerCore/CoverSearch/CoverLookup.h"
#include "PlayerCore/Foundation/AsciiText.h"
#include "System/Prefs/PrefKeys.h"

#include <nlohmann/json.hpp>

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

namespace quarl {

using selftest::Task;
namespace sm = servicemedia;
namespace fs = std::filesystem;

namespace {

// The album of the lyrics test song and the word of its title that picks its seed records.
const char* const testAlbum = "叶惠美";
const char* const testAlbumWord = "惠美";

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long long ms(double seconds) {
    return static_cast<long long>(seconds * 1000);
}

// The processor time the calling thread has used, in seconds.
double threadSeconds() {
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

// The seconds the calling thread has waited, runnable, for a processor (the scheduler's own count;
// 0 where the system does not keep it).
double threadQueuedSeconds() {
    std::ifstream stat("/proc/thread-self/schedstat");
    double running = 0;
    double queued = 0;
    return stat >> running >> queued ? queued / 1e9 : 0.0;
}

// The main thread's longest gap between 10 ms ticks, measured while `running` holds, with the
// processor time the thread itself used within it and the time it waited for a processor (a
// thread blocked on a wait shows a long gap and neither; one busy with work shows the first; one
// kept off a loaded machine's processors shows the second).
struct StallMonitor {
    double longest = 0;
    double longestBusy = 0;
    double longestQueued = 0;
    double last = now();
    double lastBusy = threadSeconds();
    double lastQueued = threadQueuedSeconds();
    bool running = true;
    std::string stage = "开始";
    std::string longestStage = "-";
};

} // namespace

Task<> SelfTest::offlineTests() {
    log("== 断网（自测里模拟：所有联网请求立刻以“未连接到互联网”失败，和真断网时系统给的错误一样；不改系统网络设置）");
    log(std::string(Net::simulateOffline() ? "✓" : "✗") + " 模拟断网已打开；启动、读播放列表正常（" +
        std::to_string(p.queue().items().size()) + " 项）");
    {
        auto step3 = closeOverlays(false);
        co_await step3;
    }
    const auto media = text(prefkeys::testMedia.name);
    if (!media) {
        co_return;
    }
    CoverControl& covers = *p.covers();
    const fs::path extra = sm::extraDir(*media);
    const fs::path cacheDir = CoverDiskCache::defaultFolder(true, outDir().string());

    if (const auto seed = text(prefkeys::seedCoverCache.name); seed && !seed->empty()) {
        int count = 0;
        std::error_code error;
        fs::create_directories(cacheDir, error);
        for (const std::string& name : sm::fileNames(*seed)) {
            if (!text::endsWith(name, ".json")) {
                continue;
            }
            std::ifstream in(fs::path(*seed) / name, std::ios::binary);
            std::ostringstream textOf;
            textOf << in.rdbuf();
            const auto record = in ? CoverFound::decode(textOf.str()) : std::nullopt;
            if (!record || record->album.find(testAlbumWord) == std::string::npos) {
                continue;
            }
            const std::string base = name.substr(0, name.size() - 5);
            fs::copy_file(fs::path(*seed) / (base + ".jpg"), cacheDir / (base + ".jpg"), error);
            fs::copy_file(fs::path(*seed) / name, cacheDir / name, error);
            ++count;
        }
        log("  种入以前联网时查到的封面缓存 " + std::to_string(count) + " 张（《" + testAlbum + "》）");
    }

    // The stall monitor: a 10 ms timer on the main thread; a busy main thread shows as one long gap.
    auto monitor = std::make_shared<StallMonitor>();
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [monitor] {
        const double t = now();
        const double busy = threadSeconds();
        const double queued = threadQueuedSeconds();
        if (t - monitor->last > monitor->longest) {
            monitor->longest = t - monitor->last;
            monitor->longestBusy = busy - monitor->lastBusy;
            monitor->longestQueued = queued - monitor->lastQueued;
            monitor->longestStage = monitor->stage;
        }
        monitor->last = t;
        monitor->lastBusy = busy;
        monitor->lastQueued = queued;
    });
    ticker.start();
    // The same machine's longest gap with nothing going on, for the reader: a loaded machine
    // delays every timer.
    co_await sleep(2.0);
    const double quiet = monitor->longest;
    monitor->longest = 0;
    monitor->longestBusy = 0;
    monitor->longestQueued = 0;
    const int baseline = Net::attempts();

    const auto itemAt = [this](const fs::path& file) -> std::optional<MediaItem> {
        if (const auto index = sm::indexOf(p.queue(), file)) {
            return p.queue().items()[static_cast<size_t>(*index)];
        }
        return std::nullopt;
    };
    const auto originOf = [&covers](const std::optional<MediaItem>& item) {
        const auto art = item ? covers.art(*item) : std::nullopt;
        return art ? art->origin : std::string("-");
    };
    const auto outcomeOf = [&covers](const std::string& path) -> std::optional<std::string> {
        const auto it = covers.lookupOutcomes().find(path);
        return it == covers.lookupOutcomes().end() ? std::nullopt : std::optional(it->second);
    };
    // Opens the file; the caller then waits (15 s × the wait factor) until its cover is settled
    // (a lookup outcome, or the file's own cover). A line that reports the time also fails when
    // the wait ran out.
    const auto openAndWait = [&](const fs::path& file) {
        const double start = now();
        p.queueing()->openUrls(sm::urls(file), true);
        return std::pair(file, start);
    };
    // A file this run's media lacks is never waited for (its checks then say what they found).
    const auto settled = [&](const fs::path& file) {
        if (!sm::exists(file)) {
            return true;
        }
        const auto item = itemAt(file);
        return item && (outcomeOf(file.string()) || covers.fileCoverIDs().count(file.string()) != 0);
    };
    // Covers are drawn on a worker: a second more (× the wait factor) for the judged one to be held.
    const auto drawn = [&](const fs::path& file) {
        if (!sm::exists(file)) {
            return true;
        }
        const auto item = itemAt(file);
        return item && covers.art(*item).has_value();
    };

    const fs::path cached = extra / "lyrics" / "周杰伦 - 晴天（自测音轨）.m4a";
    const fs::path embedded = extra / "covers" / "内嵌封面测试 - Coldplay Yellow.m4a";
    const fs::path uncached1 = extra / "covers" / "Radiohead - Creep (test tone).m4a";
    const fs::path uncached2 = extra / "covers" / "Adele - Hello (test tone).m4a";
    const fs::path withLrc = extra / "covers" / "Coldplay - Yellow (test tone).m4a";

    monitor->stage = "缓存里的封面";
    {
        const auto [file, start] = openAndWait(cached);
        {
            auto wait = poll(0.1, 150, [&] { return settled(file); });
            co_await wait;
        }
        const double took = now() - start;
        if (const auto item = itemAt(file)) {
            co_await sleep(0.8);
            {
                auto art = poll(0.1, 10, [&] { return drawn(file); });
                co_await art;
            }
            const std::string origin = originOf(itemAt(file));
            log(std::string(origin == "online" && within(took, 15) ? "✓" : "✗") +
                " 以前联网查到的封面：离线照常显示（本地缓存，" +
                std::to_string(ms(took)) + "ms，来源 " + origin + "）");
        }
        auto shot = requestShot("o1-offline-cached-cover");
        co_await shot;
    }
    monitor->stage = "内嵌封面";
    {
        const auto [file, start] = openAndWait(embedded);
        {
            auto wait = poll(0.1, 150, [&] { return settled(file); });
            co_await wait;
        }
        if (itemAt(file)) {
            co_await sleep(0.6);
            {
                auto art = poll(0.1, 10, [&] { return drawn(file); });
                co_await art;
            }
            const std::string origin = originOf(itemAt(file));
            log(std::string(origin == "file" ? "✓" : "✗") + " 文件内嵌封面：照常显示（来源 " + origin + "）");
        }
    }
    monitor->stage = "没查过的封面";
    {
        const int before = Net::attempts();
        const auto [file, start] = openAndWait(uncached1);
        {
            auto wait = poll(0.1, 150, [&] { return settled(file); });
            co_await wait;
        }
        const double took = now() - start;
        if (const auto item = itemAt(file)) {
            co_await sleep(0.8);
            {
                auto art = poll(0.1, 10, [&] { return drawn(file); });
                co_await art;
            }
            const MediaDetails* details = covers.details(*item);
            const std::string key = CoverLookup::cacheKey(covers.coverQuery(details ? details->item : *item));
            const bool missMarked = sm::exists(cacheDir / (key + ".none"));
            const std::string origin = originOf(itemAt(file));
            const std::string outcome = outcomeOf(file.string()).value_or("-");
            const bool good = origin == "generated" && outcome == "failed" && !missMarked && within(took, 3);
            log(std::string(good ? "✓" : "✗") + " 没查过的封面：" + std::to_string(ms(took)) + "ms 内回落默认封面（结果 " +
                outcome + "，画出的封面 " + origin + "），" + (missMarked ? "却记成了“没找到”，联网后不会再查" : "没记成“没找到”，联网后会再查") + "；发出请求 " + std::to_string(Net::attempts() - before) +
                " 次（不重试）");
        }
        auto shot = requestShot("o2-offline-default-cover");
        co_await shot;
    }
    monitor->stage = "刚确认没网的下一首";
    {
        const int before = Net::attempts();
        const auto [file, start] = openAndWait(uncached2);
        {
            auto wait = poll(0.1, 150, [&] { return settled(file); });
            co_await wait;
        }
        const double took = now() - start;
        if (itemAt(file)) {
            {
                auto art = poll(0.1, 10, [&] { return drawn(file); });
                co_await art;
            }
            const int sent = Net::attempts() - before;
            const bool good = sent == 0 && originOf(itemAt(file)) == "generated" && within(took, 15);
            log(std::string(good ? "✓" : "✗") + " 刚确认没网：下一首直接用默认封面，" + std::to_string(ms(took)) +
                "ms，发出请求 " + std::to_string(sent) + " 次（90 秒内不再试）");
        }
    }
    LyricsControl& lyrics = *p.lyricsControl();
    monitor->stage = "歌词";
    {
        const bool wasOn = lyrics.lyricsEnabled();
        lyrics.setLyricsEnabled(true, true);
        {
            const auto [file, start] = openAndWait(withLrc);
            {
                auto wait = poll(0.1, 150, [&] { return settled(file); });
                co_await wait;
            }
        }
        co_await sleep(1.5);
        const auto shown = lyrics.lyrics();
        if (shown && !shown->lines.empty()) {
            log("✓ 本地同名 .lrc 歌词：照常显示 " + std::to_string(shown->lines.size()) + " 行");
        } else {
            log("○ 本地同名 .lrc 歌词：这首没有本地歌词");
        }
        {
            const auto [file, start] = openAndWait(uncached1);
            {
                auto wait = poll(0.1, 150, [&] { return settled(file); });
                co_await wait;
            }
        }
        co_await sleep(1.5);
        const bool quiet = !lyrics.showsLyricsStrip() && !lyrics.lyricsSearching();
        log(std::string(quiet ? "✓" : "✗") + " 联网歌词：没网时不显示歌词条、不提示、不卡（查询中=" +
            (lyrics.lyricsSearching() ? "true" : "false") + "）");
        lyrics.setLyricsEnabled(wasOn, true);
    }

    if (const int video = firstVideoIndex(); video >= 0) {
        SubtitleControl& subtitles = *p.subtitleControl();
        monitor->stage = "视频和在线字幕";
        p.transport()->play(video, 3.0);
        co_await sleep(2);
        subtitles.togglePanel();
        co_await sleep(0.1);
        {
            auto searched = poll(0.1, 59, [&subtitles] { return !subtitles.searching(); });
            co_await searched;
        }
        co_await sleep(0.4);
        log(std::string(subtitles.message().find("没有联网") != std::string::npos ? "✓" : "✗") + " 在线字幕：「" +
            subtitles.message() + "」（只在字幕卡片里显示）");
        {
            auto shot = requestShot("o3-offline-subtitle-card");
            co_await shot;
        }
        if (p.cards()->activeCard()) {
            p.cards()->closeCard();
        }
        co_await sleep(0.5);
        const bool answers = engine_ && engine_->hasHandle() && engine_->getString("pause").has_value();
        log(std::string(p.isVideo() && answers ? "✓" : "✗") + " 视频照常播放（本地文件）");
    }

    {
        // Dialogs and tool windows (menus are popups and not counted).
        int panels = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            const Qt::WindowType type = window->type();
            if (window->isVisible() && (type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool) &&
                !QString::fromLatin1(window->metaObject()->className()).contains(QLatin1String("Menu"))) {
                ++panels;
            }
        }
        const bool modal = QGuiApplication::modalWindow() != nullptr;
        log(std::string(!modal && panels == 0 ? "✓" : "✗") + " 没有弹出任何提示框（模态窗口 " + (modal ? "有" : "无") +
            "，面板 " + std::to_string(panels) + " 个）");
    }
    ticker.stop();
    monitor->running = false;
    log("  主线程最长间隔出现在：" + monitor->longestStage);
    // Judged by wall time: a main thread that waits (on the network, a lock, a file) uses no
    // processor time and still freezes the window. The processor time and the idle gaps are there
    // for the reader. A run on a loaded machine (the suite's) names a wait factor, which widens
    // this limit as it widens every other.
    const bool smooth = monitor->longest < limit(0.25);
    log(std::string(smooth ? "✓" : "✗") + " 联网功能失败时界面不卡：主线程最长间隔 " +
        std::to_string(ms(monitor->longest)) + "ms（限 " + std::to_string(ms(limit(0.25))) + "ms），其中主线程自己在运行 " + std::to_string(ms(monitor->longestBusy)) +
        "ms、等处理器 " + std::to_string(ms(monitor->longestQueued)) + "ms（同一时刻空闲时 " + std::to_string(ms(quiet)) +
        "ms）");
    log("  断网测试共发出联网请求 " + std::to_string(Net::attempts() - baseline) + " 次（全部立即失败）");
    pauseEngine();
    co_await sleep(0.3);
}

} // namespace quarl
