// SelfTest: the ways of adding media. A cancelled panel changes nothing; a folder comes in with its
// subfolder, after the queue and without touching playback; songs come in from the context menus
// that offer adding; the same file is never added twice; the empty library's add entry plays the
// chosen song at once. Open panels are answered through the test hooks, never shown.
#include "SelfTest/SelfTest.h"

#include "Menus/MenuCatalog.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/PlayerController.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Media/MediaFormats.h"
#include "System/TestHooks/TestHooks.h"

#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarl {

using selftest::Task;

namespace fs = std::filesystem;

namespace {

// The playable files directly inside `folder`, sorted by their full path.
std::vector<fs::path> playableFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    // The error-code overloads do not throw: a missing or unreadable folder gives an empty list,
    // and a failure midway ends the loop with the files found so far.
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (MediaFormats::isPlayable(Url::fromFilePath(it->path().string()))) {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified, so sorting is what makes the picks below the same on every
    // run over the same folder.
    std::stable_sort(files.begin(), files.end(),
                     [](const fs::path& a, const fs::path& b) { return a.string() < b.string(); });
    return files;
}

// Drops the leading dot before asking for the kind, so ".mp3" is looked up as "mp3"; a file
// without an extension is looked up as an empty string.
std::optional<MediaKind> kindOf(const fs::path& file) {
    std::string extension = file.extension().string();
    if (!extension.empty()) {
        extension.erase(0, 1);
    }
    return MediaFormats::kind(extension);
}

} // namespace

// Gives an empty string when nothing is current, so a before-and-after comparison also works on an
// empty queue.
std::string SelfTest::currentPath() const {
    const MediaItem* item = p.current();
    return item ? item->url.path() : std::string();
}

// Runs as one chain in which each stage compares its count with the one before: cancelled adds, a
// folder, a song, the same song again, then removal back to the starting count. Only after that is
// the queue emptied and restored. Moving a stage means revisiting the baseline it compares with.
Task<> SelfTest::addFlowTests() {
    log("== 添加歌曲 / 添加文件夹");
    {
        auto plain = closeOverlays(false);
        co_await plain;
    }
    p.window()->selectTab(MainTab::nowPlaying);
    {
        auto shown = settled([this] { return p.window()->tab() == MainTab::nowPlaying; }, 0.6);
        co_await shown;
    }

    // The test folders: one pick at the top of "add-test-folder", the others in its subfolder.
    const fs::path out = outDir();
    const fs::path addTest = out / "add-test";
    const fs::path addFolder = out / "add-test-folder";
    std::error_code ignored;
    fs::create_directories(addTest / "子文件夹", ignored);
    const std::optional<fs::path> media = TestHooks::mediaDir();
    const std::vector<fs::path> sorted = media ? playableFiles(*media) : std::vector<fs::path>{};
    std::vector<fs::path> picks;
    for (const fs::path& file : sorted) {
        // Takes the first two audio files, and the loop below adds the first video. With fewer
        // media files there are fewer picks, and n follows the actual number.
        if (kindOf(file) == MediaKind::audio && picks.size() < 2) {
            picks.push_back(file);
        }
    }
    for (const fs::path& file : sorted) {
        if (kindOf(file) == MediaKind::video) {
            picks.push_back(file);
            break;
        }
    }
    fs::path single = addTest / "单曲测试.mp3";
    // Searches from the end, so with three or more audio files the single song comes from a
    // different source than the two folder picks.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if (kindOf(*it) == MediaKind::audio) {
            single = addTest / ("单曲测试" + it->extension().string());
            // copy_file without options fails when the target exists, so a copy from an earlier
            // run is removed first.
            fs::remove(single, ignored);
            fs::copy_file(*it, single, ignored);
            break;
        }
    }
    std::vector<fs::path> relative;
    for (size_t i = 0; i < picks.size(); ++i) {
        const fs::path name = "添加测试" + std::to_string(i + 1) + picks[i].extension().string();
        // The first pick stays at the top and the rest go one level down, so the full count is
        // reached only if the listing descends into the subfolder.
        const fs::path rel = i == 0 ? name : fs::path("子文件夹") / name;
        fs::remove(addTest / rel, ignored);
        fs::copy_file(picks[i], addTest / rel, ignored);
        relative.push_back(rel);
    }
    // The folder is rebuilt from nothing, because leftovers from an earlier run would be listed
    // too and push the count past baseCount + n.
    fs::remove_all(addFolder, ignored);
    fs::create_directories(addFolder, ignored);
    for (const fs::path& rel : relative) {
        fs::create_directories((addFolder / rel).parent_path(), ignored);
        fs::rename(addTest / rel, addFolder / rel, ignored);
    }
    const int n = static_cast<int>(picks.size());
    // Both answers are set once and serve the later adds: the single file for songs, the folder
    // for folders. The override stays in force until it is cleared at the end.
    TestHooks::setPanelOverride(TestHookPoints::PanelOverride{{Url::fromFilePath(single.string())},
                                                              {Url::fromFilePath(addFolder.string())}});

    QueueControl& queueing = *p.queueing();
    TransportControl& transport = *p.transport();
    auto count = [this] { return static_cast<int>(p.queue().items().size()); };
    const int baseCount = count();
    const std::string basePath = currentPath();
    const bool basePlaying = transport.isPlaying();

    logWindows("// 取消对话框：什么都不变");
    TestHooks::setCancelNextPanel(true);
    fireMenu(MenuCatalog::card(p, p.queue().currentIndex().value_or(0)), {}, "添加歌曲…");
    co_await sleep(0.8);
    // lastAddCancelled() is checked as well because an unchanged count alone would also result
    // from a menu entry that never opened a panel.
    log(std::string(queueing.lastAddCancelled() && count() == baseCount && currentPath() == basePath ? "✓" : "✗") +
        " 卡片右键「添加歌曲…」→ 在选择对话框点取消：列表仍是 " + std::to_string(count()) +
        " 项，当前曲目不变，界面回到原样");

    TestHooks::setCancelNextPanel(true);
    fireMenu(MenuCatalog::blank(p), {}, "添加文件夹…");
    co_await sleep(0.8);
    log(std::string(queueing.lastAddCancelled() && count() == baseCount ? "✓" : "✗") +
        " 空白处「添加文件夹…」→ 取消：列表不变");

    // The folder is listed on a worker thread: half a second (× the wait factor) for its items
    // before the picture, a second more before the verdict.
    logWindows("// 添加文件夹（递归）：加");
    fireMenu(MenuCatalog::playBar(p), {}, "添加文件夹…");
    {
        // The wait accepts a count at or above the target, while the verdict needs the exact one,
        // so surplus items end the wait but fail the check.
        auto listed = poll(0.1, 5, [&] { return count() >= baseCount + n && !queueing.isListingFiles(); });
        co_await listed;
    }
    co_await sleep(0.5);
    {
        auto shot = requestShot("r7-06-added-hud");
        co_await shot;
    }
    co_await sleep(1.0);
    const int folderCount = count();
    const int cards = p.carousel()->physics().count();
    // With 12 items before and 3 picks, the queue and the carousel must both show 15, with the
    // same track current and the play state unchanged.
    const bool folderOK = folderCount == baseCount + n && currentPath() == basePath &&
                          transport.isPlaying() == basePlaying && cards == folderCount;
    log(std::string(folderOK ? "✓" : "✗") + " 播放栏右键「添加文件夹…」（testout 里的测试文件夹，" +
        std::to_string(n) + " 个文件，其中 " + std::to_string(std::max(0, n - 1)) + " 个在子文件夹里）：" +
        std::to_string(baseCount) + " → " + std::to_string(folderCount) + " 项，加到最后，轮播卡片数 " +
        std::to_string(cards) + "，正在播放的不打断");

    // The progress bar's and the lyrics strip's menus carry no add items in this player; the
    // playlist's row and background menus are the other context menus that add.
    fireMenu(MenuCatalog::playlistRow(p, p.queue().currentIndex().value_or(0)), {}, "添加歌曲…");
    {
        auto added = poll(0.1, 8, [&] { return count() > folderCount && !queueing.isListingFiles(); });
        co_await added;
    }
    {
        auto shown = frameDrawn();
        co_await shown;
    }
    const int singleCount = count();
    log(std::string(singleCount == folderCount + 1 ? "✓" : "✗") + " 列表行右键「添加歌曲…」：" +
        std::to_string(folderCount) + " → " + std::to_string(singleCount) + " 项");

    fireMenu(MenuCatalog::playlistBlank(p), {}, "添加歌曲…");
    // Gives the add time to start listing; polled at once, isListingFiles() could still be false
    // and the wait would end too early.
    co_await sleep(0.3);
    {
        // This local hides the settled() member, but only inside the block.
        auto settled = poll(0.1, 3, [&] { return !queueing.isListingFiles(); });
        co_await settled;
    }
    // A wrongly added duplicate gets this extra time to appear before the count is judged.
    co_await sleep(0.7);
    log(std::string(count() == singleCount ? "✓" : "✗") + " 同一首再添加一次：不重复加（仍是 " +
        std::to_string(count()) + " 项，提示「这首已经在列表里了」）");

    logWindows("p.selectTab(.p");
    {
        auto shown = showPlaylistTab(1.2);
        co_await shown;
    }
    {
        auto shot = requestShot("r7-07-added-in-playlist");
        co_await shot;
    }
    p.window()->selectTab(MainTab::nowPlaying);
    {
        auto shown = settled([this] { return p.window()->tab() == MainTab::nowPlaying; }, 0.6);
        co_await shown;
    }

    logWindows("// 收拾：把刚加的删掉，恢");
    while (count() > baseCount) {
        // Added items sit at the end, so removing from there leaves the original indices alone.
        // The loop contains no wait, so it relies on remove() shortening the queue before it
        // returns.
        queueing.remove(count() - 1);
    }
    {
        auto removed = settled([&] { return count() == baseCount; }, 0.6);
        co_await removed;
    }
    log("  （收拾：删掉刚加的，列表回到 " + std::to_string(count()) + " 项）");

    logWindows("// 空库：醒目的添加入口");
    // The addresses, index and position must be read before clearQueue(), since the restore
    // further down has no other source for them.
    QList<QUrl> savedUrls;
    for (const MediaItem& item : p.queue().items()) {
        savedUrls.push_back(QUrl(QString::fromStdString(item.url.absoluteString())));
    }
    const std::optional<int> savedIndex = p.queue().currentIndex();
    const double savedPosition = transport.position();
    queueing.clearQueue(false);
    {
        auto cleared = settled([&] { return count() == 0 && !transport.hasMedia(); }, 1.2);
        co_await cleared;
    }
    {
        auto shot = requestShot("r7-08-empty-library");
        co_await shot;
    }

    TestHooks::setCancelNextPanel(true);
    queueing.addSongs(false);
    co_await sleep(0.6);
    log(std::string(count() == 0 ? "✓" : "✗") + " 空库页「添加歌曲…」→ 取消：仍是空库页");

    queueing.addSongs(false);
    {
        // The panel override supplies the same single file as before, so exactly one item is
        // expected, and it must also be playing.
        auto playing = poll(0.1, 16, [&] { return count() == 1 && transport.isPlaying(); });
        co_await playing;
    }
    const MediaItem* now = p.current();
    // The current item may be null if the add failed, in which case the log shows a dash for the
    // title.
    log(std::string(count() == 1 && transport.isPlaying() ? "✓" : "✗") +
        " 空库页「添加歌曲…」→ 选一首：立即出现卡片并开始播放（" + (now ? now->title : std::string("-")) + "）");

    // The queue as it was, its current item playing from where it was (no verdict: the wait for
    // the listing ends as soon as it is done).
    queueing.clearQueue(false);
    // The queue is cleared just before this so that the test song does not stay at the front and
    // shift savedIndex by one.
    queueing.openUrls(savedUrls, false);
    {
        auto back = poll(0.1, 150, [&] { return count() == savedUrls.size() && !queueing.isListingFiles(); });
        co_await back;
    }
    // A queue that was empty at the start has nothing to resume. Without a saved index, playback
    // starts at the first item.
    if (count() > 0) {
        transport.play(savedIndex.value_or(0), savedPosition);
        {
            auto playing = settled(
                [&] { return transport.isPlaying() && transport.position() > savedPosition + 0.1; }, 1.5);
            co_await playing;
        }
    }

    logWindows("// 拖入高亮");
    // The highlight is switched on directly, without a real drag, and must be switched off again
    // after the picture or it would stay on.
    p.window()->setDropTargeted(true);
    co_await sleep(0.9);
    {
        auto shot = requestShot("r7-09-drop-highlight");
        co_await shot;
    }
    p.window()->setDropTargeted(false);
    co_await sleep(0.6);
    // Clears the canned answers so that panels opened after this test no longer receive its files.
    TestHooks::setPanelOverride(std::nullopt);
}

} // namespace quarl
