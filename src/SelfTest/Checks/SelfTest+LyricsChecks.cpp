// SelfTest: the automatic online lyrics checks: off by default, a known song gets timed lyrics
// and the strip once switched on, the switch lives in the sandbox, the lyrics land in the test
// cache, the highlighted line follows playback, an unknown piece shows nothing, off hides the strip.
#include "SelfTest/SelfTest.h"
#include "SelfTest/Checks/ServiceMedia.h"

#include "Engine/PlaybackEngine.h"
#include "Menus/MenuCatalog.h"
#include "Online/Services/LyricsDiskCache.h"
#include "Player/Online/LyricsControl.h"
#include "Player/PlayerController.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Foundation/AsciiText.h"
#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/Prefs.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>

namespace quarl {

using selftest::Task;
namespace sm = servicemedia;

namespace {

const char* const lyricsSongName = "周杰伦 - 晴天（自测音轨）.m4a";

// The steady clock keeps the measured time right even if the system clock is changed during the
// run. The cast cuts off fractions, so 1999.7 ms comes back as 1999.
long long millisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Runs its steps in a fixed order on one LyricsControl, each building on the state the last one
// left: switch off, switch on, scrolling, a piece without lyrics, switch off again. A failed check
// is logged with ✗ and the run goes on; the early returns are for absent test media.
Task<> SelfTest::lyricsTests() {
    log("== 自动搜索歌词（LRCLIB）");
    {
        auto step1 = closeOverlays(false);
        co_await step1;
    }
    LyricsControl& lyrics = *p.lyricsControl();
    // The verdict rests on a stored flag, not on what the control reports now. The marks are
    // reversed here, because a true flag is the failure.
    log(std::string(lyricsDefaultAtStart ? "✗" : "✓") + " 默认关闭：启动时 歌词=" + (lyricsDefaultAtStart ? "开" : "关"));

    const auto media = text(prefkeys::testMedia.name);
    // Without the test media setting the method ends with no log line of its own, unlike the
    // absent track below, which is logged as skipped.
    if (!media) {
        co_return;
    }
    const std::filesystem::path extra = sm::extraDir(*media);
    const std::filesystem::path track = extra / "lyrics" / lyricsSongName;
    if (!sm::exists(track)) {
        log("○ 缺少歌词自测音轨，跳过");
        co_return;
    }

    p.window()->selectTab(MainTab::nowPlaying);
    // The track is opened while the switch is still expected to be off, so the three seconds that
    // follow can show that opening a song alone brings up nothing.
    p.queueing()->openUrls(sm::urls(track), true);
    co_await sleep(3);

    {
        const std::optional<MediaItem> current = p.queue().current();
        // Both the strip and the lyrics data must be absent. Lyrics loaded behind a hidden strip
        // would fail this check.
        const bool plain = !lyrics.showsLyricsStrip() && !lyrics.lyrics();
        log(std::string(plain ? "✓" : "✗") + " 开关关着：不联网查，界面上没有歌词条（当前 " +
            (current ? current->title : "-") + " / " + (current ? current->displayArtist() : "-") + " / " +
            std::to_string(static_cast<long long>(p.transport()->durationSeconds())) + " 秒）");
    }

    // The clock starts before the switch is turned, so the reported time covers the whole lookup
    // and not just its last part.
    const auto start = std::chrono::steady_clock::now();
    lyrics.setLyricsEnabled(true, false);
    // Up to 15 s (× the wait factor); the wait ends as soon as the strip shows.
    {
        auto strip = poll(0.1, 150, [&lyrics] { return lyrics.showsLyricsStrip(); });
        co_await strip;
    }
    const long long shownAfter = millisSince(start);
    // The strip is asked for again because the wait above also ends when its tries run out. The
    // time is handed over in seconds, so 4200 ms is tested as 4.2 against 15.
    const bool shownInTime = lyrics.showsLyricsStrip() && within(static_cast<double>(shownAfter) / 1000, 15);
    log(std::string(shownInTime ? "✓" : "✗") + " 打开后自动查到带时间轴的歌词：" +
        std::to_string(lyrics.lyrics() ? lyrics.lyrics()->lines.size() : 0) + " 行，来源 " +
        lyrics.lyricsSource().value_or("-") + "，" + std::to_string(shownAfter) + "ms 后显示歌词条");

    {
        const auto stored = Prefs::store().object("lyricsAutoSearch");
        // A missing entry, or one that holds something other than a bool, counts as off. The type
        // is tested before std::get, which would throw on a mismatch.
        const bool on = stored && std::holds_alternative<bool>(*stored) && std::get<bool>(*stored);
        log(std::string(on ? "✓" : "✗") + " 开关状态已保存（自测沙盒里）：lyricsAutoSearch=" + (on ? "true" : "false") +
            "；本人偏好文件里仍是 " + realPref("lyricsAutoSearch") + "（自测开始时 " + realLyricsPref + "）");
    }

    {
        // The folder for the test run is built from outDir() and is the one searched. The normal
        // folder further down is worked out just to be printed.
        const std::filesystem::path cache = LyricsDiskCache::defaultFolder(true, outDir().string());
        const auto names = sm::fileNames(cache);
        const auto count = std::count_if(names.begin(), names.end(), [](const std::string& n) { return text::endsWith(n, ".lrc"); });
        log(std::string(count > 0 ? "✓" : "✗") + " 歌词缓存：" + std::to_string(count) + " 个 .lrc（自测放在 " +
            cache.string() + "；正常使用时在 " + LyricsDiskCache::defaultFolder(false, std::nullopt).string() + "）");
    }

    // Scrolling: from half a second before the first line after 25 s, the highlighted line moves on.
    std::optional<Lyrics> kept = lyrics.lyrics();
    std::optional<double> lineTime;
    if (kept) {
        for (const Lyrics::Line& line : kept->lines) {
            // Picks the first line later than 25 s that has text. With lines at 24.8, 25.0 and
            // 27.3 it takes 27.3. If there is none, lineTime stays empty and the whole scrolling
            // part is skipped.
            if (line.time > 25 && !line.text.empty()) {
                lineTime = line.time;
                break;
            }
        }
    }
    if (lineTime) {
        // A line at 27.3 gives a seek to 26.8. As the chosen time is above 25, the lower bound of
        // 0 does not come into play here.
        p.transport()->seekTo(std::max(*lineTime - 0.5, 0.0));
        p.transport()->play();
        co_await sleep(2);
        // Both readings look 0.15 s ahead of the position, so they can be compared: at 27.2 the
        // lookup is made for 27.35. They use the local copy of the lyrics, which keeps both
        // indexes tied to the same list.
        const std::optional<size_t> first = kept->index(p.transport()->position() + 0.15);
        {
            auto shot = requestShot("y1-lyrics-scroll");
            co_await shot;
        }
        co_await sleep(4);
        const std::optional<size_t> second = kept->index(p.transport()->position() + 0.15);
        {
            auto shot = requestShot("y2-lyrics-scroll-later");
            co_await shot;
        }
        const auto lineText = [&](const std::optional<size_t>& i) {
            return i && *i < kept->lines.size() ? kept->lines[*i].text : std::string("-");
        };
        // Turns the index into a line number counted from 1, which leaves 0 free to mean that no
        // line was found.
        const auto number = [](const std::optional<size_t>& i) { return i ? static_cast<long long>(*i) + 1 : 0LL; };
        log(std::string(first.value_or(0) < second.value_or(0) ? "✓" : "✗") + " 歌词跟着播放滚动、高亮当前行：第 " +
            std::to_string(number(first)) + " 行「" + lineText(first) + "」→ 第 " + std::to_string(number(second)) +
            " 行「" + lineText(second) + "」");
        const int index = p.queue().currentIndex().value_or(0);
        // The value stays 0 when there is no window, which puts the menu at x = 60. A content
        // width of 1200 gives 600, so the menu goes to x = 660.
        double middle = 0;
        if (QQuickWindow* window = mainWindow(); window && window->contentItem()) {
            middle = window->contentItem()->width() / 2;
        }
        {
            auto menu = shootMenu("y3-context-lyrics", MenuCatalog::card(p, index), QPointF(middle + 60, 130));
            co_await menu;
        }
        pauseEngine();
    }

    // A piece no service knows: no strip, no message.
    const std::filesystem::path unknown = extra / "结构测试 - 副歌在哪.flac";
    if (sm::exists(unknown)) {
        p.queueing()->openUrls(sm::urls(unknown), true);
        // A strip that must stay away gives nothing to poll for, so this is a fixed wait. The
        // switch is still on, which is what makes the missing strip meaningful.
        co_await sleep(5);
        const std::optional<MediaItem> current = p.queue().current();
        log(std::string(!lyrics.showsLyricsStrip() ? "✓" : "✗") + " 查不到的曲子（" + (current ? current->title : "-") +
            "）：不显示歌词条、不弹提示");
        {
            auto shot = requestShot("y4-lyrics-not-found");
            co_await shot;
        }
        pauseEngine();
        // The index is looked up by path just before the removal, since positions in the queue may
        // have shifted since the file was opened. An entry that is no longer there is skipped.
        if (const auto index = sm::indexOf(p.queue(), unknown)) {
            p.queueing()->remove(*index);
        }
    }

    lyrics.setLyricsEnabled(false, true);
    co_await sleep(0.6);
    log(std::string(!lyrics.showsLyricsStrip() ? "✓" : "✗") + " 关掉开关：歌词条收起");
    if (const auto index = sm::indexOf(p.queue(), track)) {
        p.queueing()->remove(*index);
    }
    co_await sleep(0.6);
}

} // namespace quarl
