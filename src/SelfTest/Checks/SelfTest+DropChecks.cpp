// SelfTest: drops on the four drop targets, each delivered as a file manager's drag is, through
// the window's own drag events: files and a folder on the main window, a video on the lower half of
// the playlist's second row, a file on the video picture, a file on the pinned mini window. Each
// drop is judged by where its files landed in the queue and what plays.
#include "SelfTest/SelfTest.h"
#include "SelfTest/FakeDrag.h"
#include "SelfTest/ItemNamed.h"

#include "Engine/PlaybackEngine.h"
#include "Player/PlayerController.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Media/MediaFormats.h"
#include "PlayerCore/Media/PlayQueue.h"
#include "System/Prefs/PrefKeys.h"
#include "System/TestHooks/TestHooks.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quarl {

using selftest::Task;

namespace fs = std::filesystem;

namespace {

std::string yesNo(bool value) {
    return value ? "true" : "false";
}

QUrl fileUrl(const fs::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

std::string fileName(const std::string& path) {
    return path.empty() ? "-" : fs::path(path).filename().string();
}

// The first video directly inside `folder` by path order (the media set's test video).
fs::path firstVideo(const fs::path& folder) {
    std::vector<fs::path> videos;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string extension = it->path().extension().string();
        if (!extension.empty()) {
            extension.erase(0, 1);
        }
        if (MediaFormats::kind(extension) == MediaKind::video) {
            videos.push_back(it->path());
        }
    }
    std::sort(videos.begin(), videos.end());
    return videos.empty() ? folder / "测试视频.mp4" : videos.front();
}

// The queue's files in order.
std::vector<std::string> queuedPaths(const PlayQueue& queue) {
    std::vector<std::string> paths;
    for (const MediaItem& item : queue.items()) {
        paths.push_back(item.url.path());
    }
    return paths;
}

// Where a drop that opens `given` (folders expanded) should leave the queue `before`: the files
// not queued yet appended in their order, every other item kept where it was; the item to play is
// the first new file, else the first given one.
struct Landing {
    std::vector<std::string> queue;
    std::string current;
};

Landing opened(const std::vector<std::string>& before, const std::vector<QUrl>& given) {
    std::vector<Url> urls;
    for (const QUrl& url : given) {
        urls.push_back(Url::fromFilePath(url.toLocalFile().toStdString()));
    }
    Landing landing{before, {}};
    std::string firstGiven;
    for (const Url& file : QueueControl::expand(urls)) {
        const std::string path = file.path();
        if (firstGiven.empty()) {
            firstGiven = path;
        }
        if (std::find(landing.queue.begin(), landing.queue.end(), path) == landing.queue.end()) {
            landing.queue.push_back(path);
            if (landing.current.empty()) {
                landing.current = path;
            }
        }
    }
    if (landing.current.empty()) {
        landing.current = firstGiven;
    }
    return landing;
}

// "✓" when the queue is as expected (order kept, nothing lost, nothing doubled) and the current
// file is the expected one; a "✗" line says what differs.
std::string landed(const PlayQueue& queue, const std::string& current, const Landing& expected) {
    const std::vector<std::string> now = queuedPaths(queue);
    if (now == expected.queue && current == expected.current) {
        return "✓";
    }
    return "✗";
}

std::string difference(const PlayQueue& queue, const std::string& current, const Landing& expected) {
    const std::vector<std::string> now = queuedPaths(queue);
    if (now == expected.queue && current == expected.current) {
        return "";
    }
    std::string text = "（应为 " + std::to_string(expected.queue.size()) + " 项、当前 " + fileName(expected.current) +
                       "；实际 " + std::to_string(now.size()) + " 项";
    for (const std::string& path : expected.queue) {
        const auto copies = std::count(now.begin(), now.end(), path);
        if (copies != 1) {
            text += "，" + fileName(path) + (copies == 0 ? " 丢了" : " 重复 " + std::to_string(copies) + " 次");
        }
    }
    for (const std::string& path : now) {
        if (std::find(expected.queue.begin(), expected.queue.end(), path) == expected.queue.end()) {
            text += "，多了 " + fileName(path);
            break;
        }
    }
    if (now.size() == expected.queue.size() && now != expected.queue) {
        text += "，顺序不对";
    }
    return text + "）";
}

} // namespace

bool SelfTest::dropOnWindow(const std::vector<QUrl>& urls, QPointF at) {
    FakeDrag drag(urls);
    return drag.drop(mainWindow(), at);
}

Task<> SelfTest::dropTests() {
    const std::optional<fs::path> media = TestHooks::mediaDir();
    if (!media) {
        co_return;
    }
    log("== 拖放处理");
    // The second song lives beside the media set (the set itself is shared and fixed).
    const fs::path extra = media->parent_path() / "testmedia-extra";
    const fs::path a = *media / std::string(TestHookPoints::panelSong);
    const fs::path b = extra / "无名之歌.flac";
    const fs::path c = *media / std::string(TestHookPoints::panelFolder);
    const fs::path v = firstVideo(*media);
    pauseEngine();
    {
        auto plain = closeOverlays(false);
        co_await plain;
    }
    p.window()->selectTab(MainTab::nowPlaying);
    co_await sleep(0.6);

    TransportControl& transport = *p.transport();
    QueueControl& queueing = *p.queueing();
    auto current = [this] { return fileName(currentPath()); };
    auto enginePath = [this]() -> std::string {
        if (!engine_ || !engine_->hasHandle()) {
            return "-";
        }
        const std::optional<std::string> path = engine_->getString("path");
        return path && !path->empty() ? fileName(*path) : "-";
    };
    auto settled = [&](const fs::path& expected) {
        return [&, expected] { return currentPath() == expected.string() && !queueing.isListingFiles(); };
    };

    // The window-wide drop target, over the carousel.
    const QPointF middle = contentBox().center();
    // Each drop is judged by where its files landed: order kept, nothing lost, nothing doubled,
    // the right item playing.
    const auto verdict = [&](const Landing& expected) {
        return landed(p.queue(), currentPath(), expected) + " ";
    };
    const auto note = [&](const Landing& expected) { return difference(p.queue(), currentPath(), expected); };
    Landing expected = opened(queuedPaths(p.queue()), {fileUrl(a), fileUrl(b)});
    dropOnWindow({fileUrl(a), fileUrl(b)}, middle);
    {
        // A was queued before: the drop plays its first new file.
        auto wait = poll(0.1, 10, [&] { return (settled(a)() || settled(b)()) && transport.isPlaying(); });
        co_await wait;
    }
    co_await sleep(0.5);
    log(verdict(expected) + "主窗口拖入[" + a.filename().string() + ", " + b.filename().string() + "] → 当前=" +
        current() + " 播放=" + yesNo(transport.isPlaying()) + " mpv.path=" + enginePath() + note(expected));

    const std::string beforeFolder = currentPath();
    expected = opened(queuedPaths(p.queue()), {fileUrl(c)});
    dropOnWindow({fileUrl(c)}, middle);
    {
        auto wait = poll(0.1, 10, [&] { return currentPath() != beforeFolder && !queueing.isListingFiles(); });
        co_await wait;
    }
    co_await sleep(0.5);
    log(verdict(expected) + "主窗口拖入文件夹 → 当前=" + current() + " 播放=" + yesNo(transport.isPlaying()) +
        note(expected));

    // The playlist: the media folder alone, then the video dropped on the second row's lower half.
    const size_t noted = p.queue().items().size();
    queueing.clearQueue(false);
    queueing.openUrls({fileUrl(*media)}, false);
    {
        auto wait = poll(0.1, 10, [&] { return !p.queue().items().empty() && !queueing.isListingFiles(); });
        co_await wait;
    }
    co_await sleep(0.5);
    const MediaItem* before = p.current();
    const std::string beforeTitle = before ? before->title : "-";
    p.window()->selectTab(MainTab::playlist);
    co_await sleep(1.2);
    QQuickItem* row = mainWindow() ? selftest::itemNamed(mainWindow()->contentItem(), "row1") : nullptr;
    // Dropped under the second row: the video moves (not copied) to just below that row's item,
    // and the current item stays current.
    Landing underRow{queuedPaths(p.queue()), currentPath()};
    if (underRow.queue.size() > 1) {
        const std::string rowItem = underRow.queue[1];
        std::erase(underRow.queue, v.string());
        const auto at = std::find(underRow.queue.begin(), underRow.queue.end(), rowItem);
        underRow.queue.insert(at == underRow.queue.end() ? at : at + 1, v.string());
    }
    bool rowTook = false;
    if (row) {
        const QPointF lower = row->mapToScene(QPointF(row->width() / 2, row->height() * 0.8));
        rowTook = dropOnWindow({fileUrl(v)}, lower);
    }
    {
        auto wait = poll(0.1, 8, [&] {
            const auto& items = p.queue().items();
            return items.size() > 2 && items[2].url.path() == v.string() && !queueing.isListingFiles();
        });
        co_await wait;
    }
    std::string order = "[";
    const auto& items = p.queue().items();
    int videoAt = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].url.path() == v.string() && videoAt < 0) {
            videoAt = static_cast<int>(i);
        }
        if (i < 5) {
            order += std::string(i ? ", " : "") + "\"" + items[i].title + "\"";
        }
    }
    order += "]";
    const MediaItem* after = p.current();
    log(std::string(rowTook ? verdict(underRow) : "✗ ") + "播放列表第2行下半拖入视频 → 插入位=" +
        std::to_string(videoAt) + " 新顺序=" + order +
        " 当前仍是=" + (after ? after->title : std::string("-")) + "（原当前 " + beforeTitle + "）原列表 " +
        std::to_string(noted) + " 项" + (rowTook ? note(underRow) : "（第2行没接住拖放）"));
    p.window()->selectTab(MainTab::nowPlaying);
    co_await sleep(0.8);

    // The video picture: the same window-wide target, lit as the video's while the video shows.
    if (videoAt >= 0) {
        transport.play(videoAt, 5.0);
        auto wait = poll(0.1, 80, [&] { return p.isVideo() && p.window()->videoStageOpen(); });
        co_await wait;
    }
    co_await sleep(1.0);
    {
        expected = opened(queuedPaths(p.queue()), {fileUrl(b)});
        FakeDrag drag({fileUrl(b)});
        const bool accepted = drag.hover(mainWindow(), middle);
        co_await sleep(0.4);
        const bool lit = p.window()->videoDropTargeted();
        const bool took = drag.drop(mainWindow(), middle);
        {
            auto wait = poll(0.1, 10, settled(b));
            co_await wait;
        }
        co_await sleep(0.5);
        const bool shown = accepted && lit && took && !p.window()->videoDropTargeted();
        log(std::string(shown ? verdict(expected) : "✗ ") + "视频画面拖入 " + b.filename().string() +
            " → 进入时操作=" + (accepted ? "copy" : "none") + " 高亮=" + yesNo(lit) + " 接收=" + yesNo(took) +
            " 当前=" + current() + " 播放=" + yesNo(transport.isPlaying()) +
            " 高亮已收起=" + yesNo(!p.window()->videoDropTargeted()) + note(expected));
    }
    // A drag of no local file is not taken and lights nothing.
    {
        FakeDrag drag({QUrl(QStringLiteral("https://example.invalid/song.mp3"))});
        const bool accepted = drag.hover(mainWindow(), middle);
        const bool lit = p.window()->isDropTargeted() || p.window()->videoDropTargeted();
        const bool took = drag.drop(mainWindow(), middle);
        log("  拖入网址（不是本地文件）→ 进入时操作=" + std::string(accepted ? "copy" : "none") + " 高亮=" +
            yesNo(lit) + " 接收=" + yesNo(took));
    }

    p.window()->togglePinnedMini();
    {
        auto wait = poll(0.1, 4, [&] { return p.window()->isPinnedMini(); });
        co_await wait;
    }
    co_await sleep(1.0);
    const std::string beforeMini = currentPath();
    expected = opened(queuedPaths(p.queue()), {fileUrl(a)});
    dropOnWindow({fileUrl(a)}, contentBox().center());
    {
        auto wait = poll(0.1, 12, [&] { return currentPath() != beforeMini && !queueing.isListingFiles(); });
        co_await wait;
    }
    co_await sleep(0.3);
    log(std::string(p.window()->isPinnedMini() ? verdict(expected) : "✗ ") + "迷你窗拖入 " + a.filename().string() +
        " → 当前=" + current() + " 播放=" + yesNo(transport.isPlaying()) + " 迷你窗=" + yesNo(p.window()->isPinnedMini()) +
        note(expected));
    if (p.window()->isPinnedMini()) {
        p.window()->togglePinnedMini();
        auto wait = poll(0.1, 4, [&] { return !p.window()->isPinnedMini(); });
        co_await wait;
    }
    co_await sleep(1.0);
    pauseEngine();
}

} // namespace quarl
