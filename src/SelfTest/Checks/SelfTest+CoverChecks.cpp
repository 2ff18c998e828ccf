// SelfTest: the online cover checks: the file's own cover first, then MusicBrainz with the Cover
// Art Archive, iTunes only when asked, the generated cover last; the card menu's cover actions,
// the switch kept in the sandbox, iTunes by itself against a decoy, local lyrics before the online
// service, media files never written, and what the cover cache holds.
#include "SelfTest/CheckText.h"
#include "SelfTest/Checks/ServiceMedia.h"
#include "SelfTest/SelfTest.h"

#include "Engine/PlaybackEngine.h"
#include "Media/CoverArt.h"
#include "Media/MediaDetails.h"
#include "Menus/MenuCatalog.h"
#include "Online/Services/CoverDiskCache.h"
#include "Online/Net/Net.h"
#include "Online/Services/CoverOutcome.h"
#include "Online/Services/CoverService.h"
#include "Online/Services/CoverServiceSettings.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/PlayerController.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/CoverSearch/CoverLookup.h"
#include "PlayerCore/CoverSearch/CoverQuery.h"
#include "PlayerCore/Foundation/AsciiText.h"
#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/Prefs.h"
#include "System/Time/SystemClock.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>
#include <memory>

namespace quarl {

using selftest::Task;
namespace sm = servicemedia;

namespace {

// The lyrics test song and its album, as the test media tags them.
const char* const singer = "周杰伦";
// Used only in the screenshot name below, which becomes w1-cover-jay-official.
const char* const singerShort = "jay";
const char* const songAlbum = "叶惠美";

// One row of the cover table. "default" and "file" choose their own verdicts in the loop; any
// other text is compared as an album title.
struct CoverCase {
    std::filesystem::path file;
    std::string expected; // an album title, "default" or "file"
};

// A missing artist and an empty one give the same placeholder. The result goes into the log line
// only, never into a lookup.
std::string shownArtist(const MediaItem& item) {
    return item.artist && !item.artist->empty() ? *item.artist : "（无歌手）";
}

std::string shownAlbum(const MediaItem& item) {
    return item.album && !item.album->empty() ? *item.album : "（无专辑）";
}

// What an iTunes search by itself came back with.
struct ITunesAnswer {
    // Separates "no answer yet" from "answered with nothing": once this is true, found and failure
    // may both still be empty, which counts as no match.
    bool done = false;
    std::optional<CoverFound> found;
    std::optional<QString> failure;
};

} // namespace

// The steps build on each other. The table loop fills the queue and the cover records, the menu
// steps then work on the first song, and the lyrics step on the third file. Digests taken before
// the first open are compared near the end, and the opened files leave the queue last.
Task<> SelfTest::coverTests() {
    log("== 联网补官方专辑封面（文件自带 → MusicBrainz / Cover Art Archive →（本人打开时）iTunes → 默认封面）");
    {
        auto step2 = closeOverlays(false);
        co_await step2;
    }
    CoverControl& covers = *p.covers();
    // Judged by the value recorded at start, because the live switch is turned off and on again
    // further down.
    log(std::string(coversDefaultAtStart ? "✓" : "✗") + " 默认开启：启动时 联网封面=" + (coversDefaultAtStart ? "开" : "关"));
    const auto media = text(prefkeys::testMedia.name);
    if (!media) {
        co_return;
    }
    const std::filesystem::path extra = sm::extraDir(*media);
    const std::filesystem::path coversDir = extra / "covers";
    const std::filesystem::path song = extra / "lyrics" / (std::string(singer) + " - 晴天（自测音轨）.m4a");
    // Without the song or the covers folder the whole group is skipped. A single missing cover
    // file is only skipped inside the loop.
    if (!sm::exists(song) || !sm::exists(coversDir)) {
        log("○ 缺少封面自测音轨，跳过");
        co_return;
    }
    // The order counts: index 0 is the lyrics song and gives the first screenshot, index 2 is the
    // file for the local lyrics check, and index 6 gives the fallback screenshot. A row inserted
    // in between shifts these.
    const std::vector<CoverCase> cases{
        {song, songAlbum},
        {coversDir / (std::string(singer) + " - 东风破（自测音轨）.m4a"), songAlbum},
        {coversDir / "Coldplay - Yellow (test tone).m4a", "Parachutes"},
        {coversDir / "Radiohead - Creep (test tone).m4a", "Pablo Honey"},
        {coversDir / "Adele - Hello (test tone).m4a", "25"},
        {coversDir / "Norah Jones - Don't Know Why (test tone).m4a", "Come Away with Me"},
        {coversDir / "无信息测试音轨.m4a", "default"},
        {coversDir / "晴天（时长不对的诱饵）.m4a", "default"},
        {coversDir / "内嵌封面测试 - Coldplay Yellow.m4a", "file"},
    };
    // Taken before anything is opened, in table order, so that the vector can be compared whole
    // with the one built at the end.
    std::vector<std::string> before;
    for (const CoverCase& c : cases) {
        before.push_back(sm::digest(c.file));
    }
    // Holds just the files this group really opened, so the cleanup at the end does not look for
    // skipped ones.
    std::vector<std::filesystem::path> opened;
    p.window()->selectTab(MainTab::nowPlaying);

    // Finds the file afresh at each call and returns a copy, so a caller holds no reference into
    // the queue while it waits and positions change.
    const auto itemAt = [this](const std::filesystem::path& file) -> std::optional<MediaItem> {
        if (const auto index = sm::indexOf(p.queue(), file)) {
            return p.queue().items()[static_cast<size_t>(*index)];
        }
        return std::nullopt;
    };
    // Empty means no lookup outcome is recorded for this path. The wait below relies on that, and
    // so does the proof that a file with its own cover was never looked up.
    const auto outcomeOf = [&covers](const std::string& path) -> std::optional<std::string> {
        const auto& outcomes = covers.lookupOutcomes();
        const auto it = outcomes.find(path);
        return it == outcomes.end() ? std::nullopt : std::optional(it->second);
    };
    const auto infoOf = [&covers](const std::string& path) -> std::optional<CoverFound> {
        const auto& info = covers.onlineCovers();
        const auto it = info.find(path);
        return it == info.end() ? std::nullopt : std::optional(it->second);
    };

    for (size_t i = 0; i < cases.size(); ++i) {
        const CoverCase& c = cases[i];
        const std::string name = c.file.filename().string();
        if (!sm::exists(c.file)) {
            log("○ 缺少 " + name);
            continue;
        }
        p.queueing()->openUrls(sm::urls(c.file), true);
        opened.push_back(c.file);
        const std::string path = c.file.string();
        {
            // Up to a minute for the tags (which the lookup needs) and the lookup's outcome; an
            // item there but not ready is judged as it stands.
            auto ready = poll(0.1, 600, [&] {
                const auto item = itemAt(c.file);
                // The "file" case must not wait for an outcome: its verdict demands that there is
                // none, so the poll would run through all 600 steps of 0.1 s.
                return item && covers.details(*item) && (c.expected == "file" || outcomeOf(path));
            });
            co_await ready;
        }
        std::optional<MediaItem> item = itemAt(c.file);
        if (!item) {
            log("✗ 没打开 " + name);
            continue;
        }
        // The cover is drawn on a worker once the item is ready: it must be held within a second (×
        // the wait factor). A later one is still waited for, up to ten seconds more, only to say
        // how late it came.
        const auto drawnNow = [&] {
            const auto now = itemAt(c.file);
            return now && covers.art(*now).has_value();
        };
        // The clock starts after the wait for tags and lookup, so a slow network does not count
        // against the drawing time.
        const auto readyAt = std::chrono::steady_clock::now();
        const auto sinceReady = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - readyAt).count();
        };
        {
            auto drawn = poll(0.05, 20, drawnNow);
            co_await drawn;
        }
        // Both tests are needed: a cover can be there by now and still have come after the limit.
        // This logs an extra ✗ line and goes on, so the case still gets its own verdict on which
        // cover was drawn.
        if (!drawnNow() || !within(sinceReady(), 1.0)) {
            {
                auto late = poll(0.1, 100, drawnNow);
                co_await late;
            }
            log("✗ " + name + "：封面" +
                (drawnNow() ? "画得太晚，" + selftest::fixedText(sinceReady(), 1) + " 秒才画出"
                            : selftest::fixedText(sinceReady(), 1) + " 秒后还没画出") +
                "（限 " + selftest::fixedText(limit(1.0), 1) + " 秒）");
        }
        // Read again because the waits above let the queue change; the earlier copy may be out of
        // date or its entry gone.
        item = itemAt(c.file);
        if (!item) {
            log("✗ 没打开 " + name);
            continue;
        }
        // Null when the tags did not arrive in time; the queue's own entry is shown instead. The
        // pointer, and the reference taken from it, are used up before the next co_await.
        const MediaDetails* details = covers.details(*item);
        const MediaItem& shown = details ? details->item : *item;
        const std::optional<CoverArt> art = covers.art(*item);
        const std::optional<CoverFound> info = infoOf(path);
        const std::optional<std::string> outcome = outcomeOf(path);
        const std::string line = "「" + shown.title + "」" + shownArtist(shown) + " / " + shownAlbum(shown) + " / " +
                                 std::to_string(static_cast<long long>(shown.duration.value_or(0))) + " 秒";
        // The generated cover must be drawn and no online record kept. The lookup outcome is
        // printed but does not decide the mark.
        if (c.expected == "default") {
            const bool good = art && art->origin == "generated" && !info;
            log(std::string(good ? "✓" : "✗") + " " + line + " → 默认封面（查询结果 " + outcome.value_or("-") +
                "；画出的封面 " + (art ? art->origin : std::string("还没有")) + (info ? "；却记着联网来源" : "") + "）");
        } else if (c.expected == "file") {
            // Four signs together: the drawn cover comes from the file, its path is listed among
            // the file covers, no online record exists, and no lookup outcome was stored.
            const bool good = art && art->origin == "file" && !info && covers.fileCoverIDs().count(path) != 0 && !outcome;
            log(std::string(good ? "✓" : "✗") + " " + line + " → 用文件自带的封面，不联网（来源 " +
                (art ? art->origin : std::string("-")) + "）");
        } else {
            // Stays empty when nothing was found. The found title passes through stripEdition
            // before the comparison, while the expected one is used as the table has it.
            const std::string album = info ? info->album : std::string();
            const bool good = art && art->origin == "online" &&
                              CoverLookup::albumMatches(CoverLookup::stripEdition(album), c.expected);
            log(std::string(good ? "✓" : "✗") + " " + line + " → " +
                (info ? info->source + "「" + info->album : std::string("没查到「-")) + "」（期望「" + c.expected + "」）");
        }
        if (i == 0) {
            auto shot = requestShot(std::string("w1-cover-") + singerShort + "-official");
            co_await shot;
        } else if (i == 6 && c.expected == "default") {
            auto shot = requestShot("w2-cover-default-fallback");
            co_await shot;
        }
    }

    // The card menu's cover actions on the lyrics test song.
    if (const auto found = sm::indexOf(p.queue(), song)) {
        // This position is used for the whole menu block, which holds only as long as nothing in
        // the block adds, removes or moves queue entries.
        const int n = *found;
        const std::string path = song.string();
        // A dash stands for an absent item or an undrawn cover. It equals neither "generated" nor
        // "online", so the checks below fail on it.
        const auto origin = [&]() -> std::string {
            const auto item = itemAt(song);
            const auto art = item ? covers.art(*item) : std::nullopt;
            return art ? art->origin : std::string("-");
        };
        // Builds the menu anew at each call, since the titles offered depend on the cover's
        // present state. Nodes can be null in the flattened list, hence the test before the title
        // is read.
        const auto menuHas = [&](const std::string& title) {
            const std::vector<MenuNode> nodes = MenuCatalog::card(p, n);
            for (const auto& [name, node] : flatten(nodes, "")) {
                if (node && node->title == title) {
                    return true;
                }
            }
            return false;
        };
        p.transport()->play(n, 20.0);
        co_await sleep(1.5);
        // Stays 0 without a window, which puts the menu at x = 60; a window 1200 wide gives 660.
        double middle = 0;
        if (QQuickWindow* window = mainWindow(); window && window->contentItem()) {
            middle = window->contentItem()->width() / 2;
        }
        {
            auto menu = shootMenu("w3-context-cover-menu", MenuCatalog::card(p, n), QPointF(middle + 60, 130));
            co_await menu;
        }
        fireMenu(MenuCatalog::card(p, n), {"封面"}, "改用默认封面");
        {
            // Waits for both the dropped record and the redrawn cover, because either one alone
            // would let the check run halfway through the change.
            auto back = poll(0.1, 100, [&] { return !infoOf(path) && origin() == "generated"; });
            co_await back;
        }
        log(std::string(origin() == "generated" && !infoOf(path) ? "✓" : "✗") + " 右键「改用默认封面」：换回默认封面（" +
            origin() + "），并记住这张专辑");
        {
            auto shot = requestShot("w5-cover-use-default");
            co_await shot;
        }
        // Has to run before the next menu action, which finds a cover again and so changes the
        // title on offer.
        log(std::string(menuHas("联网查找封面") ? "✓" : "✗") + " 改用默认后，封面右键显示「联网查找封面」");

        fireMenu(MenuCatalog::card(p, n), {"封面"}, "联网查找封面");
        {
            // Twice the steps of the wait before, 200 × 0.1 s = 20 s, as this one includes a
            // lookup.
            auto again = poll(0.1, 200, [&] { return infoOf(path).has_value() && origin() == "online"; });
            co_await again;
        }
        co_await sleep(1.0);
        {
            const auto info = infoOf(path);
            log(std::string(origin() == "online" && menuHas("重新查找封面") ? "✓" : "✗") + " 右键「联网查找封面」：查到「" +
                (info ? info->album : std::string("-")) + "」（" + origin() + "）");
        }

        // The wait below expects the switch to end up off, so it must still be on when this item
        // is fired.
        fireMenu(MenuCatalog::card(p, n), {"封面"}, "自动补封面");
        {
            auto off = poll(0.1, 100, [&] { return !covers.onlineCoversEnabled() && origin() == "generated"; });
            co_await off;
        }
        {
            const auto stored = Prefs::store().object("onlineCovers");
            // A missing value or one that is not a bool is printed as true. The mark itself rests
            // on the live switch and the drawn cover.
            const bool sandboxOff = stored && std::holds_alternative<bool>(*stored) && !std::get<bool>(*stored);
            log(std::string(!covers.onlineCoversEnabled() && origin() == "generated" ? "✓" : "✗") +
                " 关掉右键「自动补封面」：已查到的封面换回默认（" + origin() + "）；开关已保存（自测沙盒）=" +
                (sandboxOff ? "false" : "true") + "；本人偏好里仍是 " + realPref("onlineCovers") + "（开始时 " +
                realCoversPref + "）");
        }
        // Started before the switch is turned on, with a short pause, so the frames begin on the
        // default cover and catch the change. waitBurst below must be given the same name.
        startBurst("w4-cover-fade-burst", 2);
        co_await sleep(0.3);
        covers.setOnlineCoversEnabled(true, true);
        {
            auto back = poll(0.1, 100, [&] { return infoOf(path).has_value() && origin() == "online"; });
            co_await back;
        }
        {
            auto burst = waitBurst("w4-cover-fade-burst");
            co_await burst;
        }
        co_await sleep(0.5);
        log(std::string(origin() == "online" ? "✓" : "✗") + " 重新打开：从缓存换回官方封面");
        pauseEngine();
    }

    // The mark is the reverse of the one for online covers: here a switch that is on at start is
    // the failure.
    log(std::string(iTunesDefaultAtStart ? "✗" : "✓") + " 「也用 iTunes 补」默认关（苹果条款限制）：启动时 " +
        (iTunesDefaultAtStart ? "开" : "关"));
    {
        // iTunes by itself: a lookup of its own whose MusicBrainz address is no web address (that
        // step fails at once) and whose cache is a fresh folder, with iTunes switched on for it.
        const std::filesystem::path scratch = outDir() / "itunes-check";
        std::error_code error;
        // Clears what an earlier run left, so a stored answer cannot stand in for a real search.
        // With the error code, a failure here does not throw.
        std::filesystem::remove_all(scratch, error);
        CoverServiceSettings settings;
        settings.musicBrainzBase = QUrl(QStringLiteral("none:"));
        settings.coverArtArchiveBase = QUrl(QString::fromStdString(Prefs::store().text(prefkeys::coverArtArchiveBase)));
        settings.iTunesSearch = QUrl(QString::fromStdString(Prefs::store().text(prefkeys::coverITunesSearch)));
        settings.musicStoreSite = QString::fromStdString(Prefs::store().text(prefkeys::coverMusicStoreSite));
        settings.iTunesSite = QString::fromStdString(Prefs::store().text(prefkeys::coverITunesSite));
        settings.userAgent = CoverServiceSettings::userAgentFor(std::nullopt);
        settings.iTunesEnabled = [] { return true; };
        settings.allowLoopbackArtwork = true;
        CoverImageProbe probe;
        probe.decodes = [](const QByteArray& bytes) { return !QImage::fromData(bytes).isNull(); };
        // Reports no size for any image, leaving decodes as the one probe that looks at the bytes.
        probe.pixelSize = [](const QByteArray&) { return std::optional<QSize>(); };
        CoverService service(std::move(settings), Net::gate(), SystemClock::shared(), CoverDiskCache(scratch), probe);
        const auto ask = [&service](CoverQuery query) {
            // Shared with the callback, so an answer that arrives after the poll has given up
            // still writes to live memory.
            auto answer = std::make_shared<ITunesAnswer>();
            service.lookup(query, [answer](const CoverOutcome& outcome) {
                // A failure that does not mention iTunes leaves both fields empty and so reads as
                // no match; only iTunes' own failure is reported as one.
                if (outcome.kind == CoverOutcome::Kind::found) {
                    answer->found = outcome.record;
                } else if (outcome.kind == CoverOutcome::Kind::failed &&
                           outcome.failure.contains(QStringLiteral("iTunes："))) {
                    answer->failure = outcome.failure;
                }
                // Set for every kind of outcome, including nothing found; otherwise the poll would
                // wait out its full 60 s.
                answer->done = true;
            });
            return answer;
        };
        const auto real = ask(CoverQuery{"晴天", std::string(singer), std::string(songAlbum), 270.0});
        {
            auto wait = poll(0.1, 600, [&] { return real->done; });
            co_await wait;
        }
        // The decoy is asked only after a real answer, since a search that does not work would
        // also reject the decoy and prove nothing.
        if (!real->done || real->failure) {
            log("✗ iTunes 查询失败：" + (real->failure ? real->failure->toStdString() : std::string("没有回答")));
        } else {
            // Same title and singer, but no album and 60 s instead of 270 s, so the length is what
            // should rule the song out.
            const auto decoy = ask(CoverQuery{"晴天", std::string(singer), std::nullopt, 60.0});
            {
                auto wait = poll(0.1, 600, [&] { return decoy->done; });
                co_await wait;
            }
            if (!decoy->done || decoy->failure) {
                log("✗ iTunes 查询失败：" + (decoy->failure ? decoy->failure->toStdString() : std::string("没有回答")));
            } else {
                const bool good = real->found && CoverLookup::albumMatches(real->found->album, songAlbum) && !decoy->found;
                log(std::string(good ? "✓" : "✗") + " iTunes 这条路单独测：《晴天》对上「" +
                    (real->found ? real->found->album : std::string("-")) + "」" +
                    (real->found ? real->found->link : std::string()) + "；时长不对的诱饵 → " +
                    (decoy->found ? "误配「" + decoy->found->album + "」" : std::string("不认")));
            }
        }
    }

    // A same-named .lrc beside the song wins over the online lyrics service.
    if (const auto index = sm::indexOf(p.queue(), cases[2].file)) {
        LyricsControl& lyrics = *p.lyricsControl();
        // Switched on for this check alone and off again after it, so that playing the file below
        // has lyrics to load.
        lyrics.setLyricsEnabled(true, true);
        p.transport()->play(*index, 0.0);
        co_await sleep(2.5);
        const std::optional<Lyrics> shown = lyrics.lyrics();
        // The marker text is expected in the first line of the local file, which tells it from
        // lyrics fetched online. The empty test must come before front().
        const bool local = shown && !shown->lines.empty() && shown->lines.front().text.find("自测用本地歌词") != std::string::npos;
        log(std::string(local ? "✓" : "✗") + " 歌词顺序：有同名 .lrc 时直接用本地歌词（" +
            std::to_string(shown ? shown->lines.size() : 0) + " 行，第一行「" +
            (shown && !shown->lines.empty() ? shown->lines.front().text : std::string("-")) + "」），不联网查 LRCLIB");
        lyrics.setLyricsEnabled(false, true);
        pauseEngine();
    }

    {
        std::vector<std::string> after;
        for (const CoverCase& c : cases) {
            after.push_back(sm::digest(c.file));
        }
        // Compares pair by pair in table order, so one changed file is enough to fail the check.
        log(std::string(after == before ? "✓" : "✗") + " 只显示、不写回：" + std::to_string(cases.size()) +
            " 个音乐文件内容前后一致");
    }
    {
        const std::filesystem::path cache = CoverDiskCache::defaultFolder(true, outDir().string());
        const auto names = sm::fileNames(cache);
        const auto count = [&](const char* tail) {
            return std::count_if(names.begin(), names.end(), [tail](const std::string& n) { return text::endsWith(n, tail); });
        };
        // Information only: the mark is fixed, and the counts of covers and "not found" entries
        // are not judged.
        log("✓ 封面缓存：" + std::to_string(count(".jpg")) + " 张封面、" + std::to_string(count(".none")) +
            " 条“没找到”（自测放在 " + cache.string() + "；正常使用时在 " +
            CoverDiskCache::defaultFolder(false, std::nullopt).string() + "）");
    }
    for (const std::filesystem::path& file : opened) {
        // The position is looked up again for each file, because every removal can shift the
        // entries after it.
        if (const auto index = sm::indexOf(p.queue(), file)) {
            p.queueing()->remove(*index);
        }
    }
    co_await sleep(0.6);
}

} // namespace quarl
