// SelfTest: the resolution audit: the sizes the cover store holds each queue item's cover at, the
// cover viewer's full-resolution picture, the memory and cover-store figures around them.
#include "SelfTest/SelfTest.h"

#include "Media/CoverProduction.h"
#include "Media/CoverStore.h"
#include "Media/FullCover.h"
#include "Media/ImageDecoding.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/PlayerController.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "SelfTest/Audits/ResolutionRule.h"
#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/Prefs.h"
#include "UI/Items/Viewer/CoverViewerView.h"

#include <QQuickWindow>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace quarl {

using selftest::Task;

namespace {

// The songs with covers of their own sizes that the audit queues (tools/selftest-media/resolution.sh).
constexpr const char* extraPrefix = "分辨率-";
// The song whose file cover the viewer check opens, after the generated one.
constexpr const char* largeCoverTitle = "大封面";

// Rounds to a whole number, so the -1 that marks an unreadable memory figure is logged as "-1".
std::string mb(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

// A device pixel ratio as the screens give it: "1", "1.25", "2".
std::string ratioText(double ratio) {
    // The %g format drops trailing zeros, which is why 1.0 prints as "1" while 1.25 keeps its
    // decimals.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", ratio);
    return buffer;
}

// Divides as a double before rounding: 3840 × 3840 × 4 = 58,982,400 bytes give 56.25 and print as
// "56". Callers cast int products to int64_t, because a plain int would convert equally well to
// either overload and the call would be ambiguous.
std::string mb(int64_t bytes) {
    return mb(static_cast<double>(bytes) / 1'048'576.0);
}

// The process's resident set in MB, or -1.
double memoryMB() {
    // This status file exists on Linux; where it can't be opened the figure is -1 and the audit
    // carries on.
    std::ifstream status("/proc/self/status");
    if (!status) {
        return -1;
    }
    std::stringstream text;
    text << status.rdbuf();
    return resolution::residentMB(text.str());
}

// A null image gives a default Size, so a cover without one of its pictures can still be measured
// and judged.
resolution::Size sizeOf(const QImage& image) {
    return image.isNull() ? resolution::Size{} : resolution::Size{image.width(), image.height()};
}

// A default QSize is -1 × -1; clamping turns that into 0 × 0 instead of passing negative sides on.
resolution::Size sizeOf(QSize size) {
    return {std::max(size.width(), 0), std::max(size.height(), 0)};
}

// Both limits come from CoverProduction itself, so the audit follows the player when its sizes
// change.
resolution::KeptSides keptSides() {
    return {CoverProduction::shownSide(), CoverProduction::variantSide};
}

// The file cover's stored size, read from its header off the main thread; none without one.
Task<std::optional<resolution::Size>> fileCoverSize(Url url, std::shared_ptr<CustomTags> tags) {
    // The job owns copies of the URL and the shared pointer. It may still be running after the
    // awaiting step is destroyed, and the copies keep the tags alive until it ends.
    auto read = selftest::onPool([url, tags]() -> std::optional<resolution::Size> {
        const std::optional<std::string> bytes = FullCover::fileCoverData(url, tags.get());
        if (!bytes) {
            return std::nullopt;
        }
        const std::optional<QSizeF> size = MetadataReader::pixelSize(*bytes);
        // A side below one pixel counts as no size at all, so the caller sees an empty result and
        // not a cover of zero width.
        if (!size || size->width() < 1 || size->height() < 1) {
            return std::nullopt;
        }
        return resolution::Size{static_cast<int>(std::lround(size->width())),
                                static_cast<int>(std::lround(size->height()))};
    });
    // The awaiter resumes on the main thread, so the caller can go on using player objects after
    // this.
    co_return co_await read;
}

} // namespace

// Queues the test songs, waits for the covers, judges each one against the kept sizes, then the
// store as a whole, then opens the viewer on up to two songs and finally takes the added songs out
// again. Each awaited task sits in its own block and is destroyed before the next step starts.
Task<> SelfTest::resolutionAudit() {
    const resolution::KeptSides sides = keptSides();
    // The rule judged is the player's own: covers are kept at the size they are shown, not at a
    // fixed 3840 px, which would make every held cover cost tens of MB.
    log("== 分辨率普查（查的是本播放器的存放规则：封面按显示尺寸存放，卡片长边 " + std::to_string(sides.shown) +
        "，原图更小按原图、不放大；磨砂底与背景长边 " + std::to_string(sides.variant) +
        "；观赏模式才换上原图。不按长边 3840 像素存：那样每张封面光卡片图就占 " +
        mb(static_cast<int64_t>(3840) * 3840 * 4) + " MB，几十张就是几 GB）");
    {
        auto closing = closeOverlays(false);
        co_await closing;
    }
    p.window()->selectTab(MainTab::nowPlaying);
    std::vector<std::string> added;
    {
        // The ids returned here are what the last step removes, so songs that were queued before
        // the audit stay.
        auto adding = resolutionAddSongs();
        added = co_await adding;
    }

    // Taken before the details are requested below, so the growth logged at the end includes
    // reading the covers.
    const double startMemory = memoryMB();
    const QQuickWindow* window = mainWindow();
    const double ratio = window ? window->devicePixelRatio() : 1.0;
    CoverControl& covers = *p.covers();
    log("  屏幕像素比 " + ratioText(ratio) + "；开始时内存 " + mb(startMemory) + " MB；封面缓存 " +
        std::to_string(covers.store().count()) + " 张 " + mb(covers.store().bytes()) + " MB");

    // Works on a copy of the list, so a change to the queue during the requests can't disturb the
    // loop.
    const std::vector<MediaItem> items = p.queue().items();
    for (const MediaItem& item : items) {
        covers.ensureDetails(item);
    }
    // Every cover is read and made in the background: until each item's is held (at most 40 s).
    auto allHeld = [this] {
        // Asks the live queue on each poll, not the copy above; an empty queue counts as held at
        // once.
        for (const MediaItem& item : p.queue().items()) {
            if (!p.covers()->art(item)) {
                return false;
            }
        }
        return true;
    };
    {
        // The result of the wait is not looked at: a cover still missing afterwards is reported by
        // name in the loop below.
        auto waited = poll(0.2, 600, allHeld);
        co_await waited;
    }
    co_await sleep(1.0);

    // Counts songs, whether the cover is missing or breaks the rule. The store's own check further
    // down has its own line and doesn't enter this number.
    int failed = 0;
    // Header sizes by item id, kept for the viewer checks after the loop.
    std::map<std::string, resolution::Size> fileCovers;
    for (const MediaItem& queued : p.queue().items()) {
        const std::optional<CoverArt> art = covers.art(queued);
        const std::string title = queued.title;
        // Without a cover there is nothing to measure, so the song counts as failed and the rest
        // of the loop is skipped.
        if (!art) {
            log("✗ 分辨率 · 「" + title + "」封面没读出来");
            ++failed;
            continue;
        }
        const bool video = queued.kind == MediaKind::video;
        // The file cover's size starts out empty and is filled in just below, for audio whose
        // cover came from a file; videos and covers of other origins are judged without it.
        resolution::HeldCover held{sizeOf(art->image), sizeOf(art->frosted), sizeOf(art->backdrop),
                                   art->origin, video, std::nullopt, CoverStore::cost(*art)};
        if (!video && art->origin == "file") {
            // The details may not be there; the queued item's own URL then stands in for theirs.
            const MediaDetails* details = covers.details(queued);
            auto reading = fileCoverSize(details ? details->item.url : queued.url, p.sharedCustomTags());
            // Awaited inside the loop, so headers are read one after another and the log keeps the
            // queue's order.
            held.fileCover = co_await reading;
            if (held.fileCover) {
                fileCovers[queued.id()] = *held.fileCover;
            }
        }
        const resolution::Verdict verdict = resolution::judge(held, sides);
        if (!verdict.passed) {
            ++failed;
        }
        std::string line = std::string(verdict.passed ? "✓" : "✗") + " 分辨率 · 「" + title + "」" +
                           (video ? "视频" : "音频") + "/" + art->origin + "：" + verdict.description + "；卡片 " +
                           resolution::sizeText(held.card) + "；磨砂底 " + resolution::sizeText(held.frosted) +
                           "；背景 " + resolution::sizeText(held.backdrop);
        // A small original is only a remark on the line; it doesn't add to the failures.
        if (verdict.smallOriginal > 0) {
            line += "（原图本身小于显示尺寸，如实显示，没有放大）";
        }
        for (const std::string& fault : verdict.faults) {
            line += "；" + fault;
        }
        log(line);
    }

    // The store as a whole: within its budget, and no more than its covers at their kept sizes.
    const CoverStore& store = covers.store();
    // The upper bound if each held cover had its full kept size; smaller originals only bring the
    // real total below it.
    const int64_t keptTotal = static_cast<int64_t>(store.count()) * resolution::keptBytes(sides);
    // The budget alone would let a few oversized covers through while the store is nearly empty,
    // so the total is also held against the number of covers.
    const bool storeKept = store.bytes() <= store.budget() && store.bytes() <= keptTotal;
    // The count is widened before it is multiplied: 40 covers at 3840 × 3840 × 4 make
    // 2,359,296,000 bytes, more than a 32-bit int holds, and print as 2250 MB.
    log(std::string(storeKept ? "✓" : "✗") + " 分辨率 · 封面缓存按显示尺寸计：" + std::to_string(store.count()) +
        " 张共 " + mb(store.bytes()) + " MB，按显示尺寸至多 " + mb(keptTotal) + " MB，上限 " + mb(store.budget()) +
        " MB（同样这些封面按长边 3840 存要 " + mb(static_cast<int64_t>(store.count()) * 3840 * 3840 * 4) + " MB 以上）");
    const double endMemory = memoryMB();
    log(std::string(failed == 0 ? "✓" : "✗") + " 分辨率普查：" + std::to_string(p.queue().items().size()) +
        " 首，不达标 " + std::to_string(failed) + "；内存 " + mb(startMemory) + " → " + mb(endMemory) +
        " MB；封面缓存 " + std::to_string(store.count()) + " 张 " + mb(store.bytes()) + " MB（上限 " +
        mb(store.budget()) + " MB）");

    // The viewer: the large file cover first, then the generated cover of the test song, which is
    // left playing.
    std::vector<int> viewed;
    // An index alone isn't taken as a match: the title at that position is compared too before the
    // song is viewed.
    const int large = firstAudioIndex(largeCoverTitle, true);
    if (large >= 0 && p.queue().items()[static_cast<size_t>(large)].title == largeCoverTitle) {
        viewed.push_back(large);
    }
    // Compared with the first lookup so that the same index is never put in the list twice.
    if (const int song = firstAudioIndex("Midnight Drive", true); song >= 0 && song != large) {
        viewed.push_back(song);
    }
    // Runs before the added songs are removed, since the indices collected above are positions in
    // the present queue.
    for (const int index : viewed) {
        std::optional<std::pair<int, int>> own;
        // Stays empty when no header size was recorded; the viewer check then has an expected size
        // only for a generated cover.
        if (const auto found = fileCovers.find(p.queue().items()[static_cast<size_t>(index)].id());
            found != fileCovers.end()) {
            own = std::pair{found->second.width, found->second.height};
        }
        auto checking = resolutionViewerCheck(index, own);
        co_await checking;
    }
    {
        auto removing = resolutionRemoveSongs(added);
        co_await removing;
    }
}

// Looks for the songs in a folder beside the test media: a setting of /data/media leads to
// /data/testmedia-extra. Returns only the ids it asked the queue to add, and an empty list when
// the setting is absent or there is nothing to add.
Task<std::vector<std::string>> SelfTest::resolutionAddSongs() {
    std::vector<std::string> added;
    const auto media = Prefs::standard().string(prefkeys::testMedia.name);
    if (!media) {
        co_return added;
    }
    const std::filesystem::path extra = std::filesystem::path(*media).parent_path() / "testmedia-extra";
    // Songs already queued are neither added again nor listed for removal later.
    std::set<std::string> queued;
    for (const MediaItem& item : p.queue().items()) {
        queued.insert(item.id());
    }
    QList<QUrl> urls;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // With the error code passed in, a missing folder yields an empty range instead of an
    // exception and ends in the message below.
    for (const auto& entry : std::filesystem::directory_iterator(extra, error)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can only match at the start of the name, which makes
        // this a prefix test.
        if (entry.is_regular_file() && name.rfind(extraPrefix, 0) == 0) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting gives the same queue order on each run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
        // The id is built from the same path as the URL, since the wait below recognises the songs
        // in the queue by it.
        const std::string id = MediaItem(Url::fromFilePath(file.string())).id();
        if (!queued.count(id)) {
            urls.push_back(url);
            added.push_back(id);
        }
    }
    // Tests the files found, not the URLs: when all the songs are queued already, nothing is
    // missing and nothing is logged.
    if (files.empty()) {
        log("  测试用的大小封面歌曲不在 " + extra.string() + "（tools/selftest-media/resolution.sh 做的）");
        co_return added;
    }
    if (!urls.isEmpty()) {
        p.queueing()->openUrls(urls, false);
        auto arrived = poll(0.1, 100, [this, added] {
            std::set<std::string> ids;
            for (const MediaItem& item : p.queue().items()) {
                ids.insert(item.id());
            }
            return std::all_of(added.begin(), added.end(), [&ids](const std::string& id) { return ids.count(id); });
        });
        // A timeout only adds a remark. The ids are returned regardless, so songs that did arrive
        // are still removed at the end.
        const bool all = co_await arrived;
        log("  加入队列：大小封面测试歌曲 " + std::to_string(added.size()) + " 首" + (all ? "" : "（没有全部进队列）"));
    }
    co_return added;
}

// Plays the song, brings its card to the centre, opens the viewer and waits for the full picture,
// then compares its pixels with the expected size and checks that the store still holds the small
// cover. The viewer is closed again before returning, whatever the verdict.
Task<> SelfTest::resolutionViewerCheck(int index, std::optional<std::pair<int, int>> fileCover) {
    // A copy, because the queue may change while this step is suspended.
    const MediaItem item = p.queue().items()[static_cast<size_t>(index)];
    p.transport()->play(index, 5.0);
    p.carousel()->glideTo(index);
    p.carousel()->runCarousel();
    {
        // The carousel glides, so its position is compared within a hundredth of a card and not
        // for equality.
        auto centred = poll(0.05, 100, [this, index] { return std::abs(p.carousel()->physics().position() - index) < 0.01; });
        co_await centred;
    }
    co_await sleep(1.5);
    {
        auto held = poll(0.1, 1200, [this, item] { return p.covers()->art(item).has_value(); });
        co_await held;
    }
    const std::optional<CoverArt> art = p.covers()->art(item);
    p.viewer()->openCoverViewer(ViewerSource::playbar, std::nullopt, std::nullopt, false);
    // The full-resolution picture is read or rendered off the main thread once the viewer opens
    // (a generated cover at its design size): given up after two minutes on a loaded machine.
    auto view = [this] { return dynamic_cast<CoverViewerView*>(p.viewer()->view()); };
    bool fullRes = false;
    {
        // Fetches the view anew on each poll, since it may not exist yet when the wait begins.
        auto swapped = poll(0.1, 1200, [view] {
            const CoverViewerView* v = view();
            return v && v->isFullRes();
        });
        fullRes = co_await swapped;
    }
    // Judged with the viewer landed and open on the item, as a person sees it.
    bool landed = false;
    {
        auto opened = waitViewerOpen();
        landed = co_await opened;
    }
    // An open viewer isn't enough: it must also show this song, not a neighbour.
    landed = landed && p.viewer()->itemID() == item.url.path();
    const CoverViewerView* shown = view();
    const resolution::Size picture = shown ? sizeOf(shown->pixelSizeQt()) : resolution::Size{};
    // What the full picture must measure: the file's own cover (capped), or the generated design size.
    std::optional<resolution::Size> expected;
    // Being generated takes precedence over a file size passed in. With neither, nothing is
    // expected and the size check passes.
    if (art && (art->isGenerated || art->origin == "generated")) {
        expected = resolution::Size{CoverProduction::generatedSide, CoverProduction::generatedSide};
    } else if (fileCover) {
        resolution::Size own{fileCover->first, fileCover->second};
        const int longer = own.longEdge();
        // Both sides shrink by one factor, which keeps the proportions: under a cap of, say, 4000,
        // a cover of 8000 × 6000 would give k = 0.5 and 4000 × 3000. Smaller covers are expected
        // unchanged.
        if (longer > FullCover::maxSide) {
            const double k = static_cast<double>(FullCover::maxSide) / longer;
            own = {static_cast<int>(std::lround(own.width * k)), static_cast<int>(std::lround(own.height * k))};
        }
        expected = own;
    }
    const bool sized = !expected || (picture.width == expected->width && picture.height == expected->height);
    // The full picture is the viewer's alone: the store keeps the cover at its shown size.
    const std::optional<CoverArt> after = p.covers()->art(item);
    // A cover that has left the store by now fails this check as well.
    const bool keptSmall =
        after && after->image.width() <= CoverProduction::shownSide() && after->image.height() <= CoverProduction::shownSide();
    std::string detail = shown ? shown->pixelInfo().toStdString() : std::string("-");
    if (!landed) {
        detail += "；观赏模式没有停在这首上";
    }
    if (expected && !sized) {
        detail += "；应为 " + resolution::sizeText(*expected);
    }
    detail += "；缓存里的卡片 " + (after ? resolution::sizeText(sizeOf(after->image)) : std::string("没有"));
    // The mark needs all four: full picture in place, viewer on the song, size as expected, small
    // cover kept.
    log(std::string(fullRes && landed && sized && keptSmall ? "✓" : "✗") + " 分辨率 · 观赏模式用原图：「" + item.title + "」" +
        detail);
    p.viewer()->closeCoverViewer();
    {
        auto closed = waitViewerClosed();
        co_await closed;
    }
    co_await sleep(1.0);
}

// Removes by id, as positions shift with each removal, then waits until none of the ids is left in
// the queue. Songs that remain are only mentioned in the log.
Task<> SelfTest::resolutionRemoveSongs(std::vector<std::string> added) {
    if (added.empty()) {
        co_return;
    }
    for (const std::string& id : added) {
        p.queueing()->removeItem(QString::fromStdString(id));
    }
    auto gone = poll(0.1, 50, [this, added] {
        for (const MediaItem& item : p.queue().items()) {
            if (std::find(added.begin(), added.end(), item.id()) != added.end()) {
                return false;
            }
        }
        return true;
    });
    const bool removed = co_await gone;
    log(removed ? "  ↺ 已复原：移出测试加入的 " + std::to_string(added.size()) + " 首"
                : "  测试加入的歌曲没有全部移出队列");
}

} // namespace quarl
