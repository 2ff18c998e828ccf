// SelfTest: drops on the four drop targets, each delivered as a file manager's drag is, through
// the window's own drag events: files and a folder on the main window, a video on the lower half of
// the playlist's second row, a file on the video picture, a file on the pinned mini window. The
// group writes what each drop did, for the reader of the log.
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
    dropOnWindow({fileUrl(a), fileUrl(b)}, middle);
    {
        // A was queued before: the drop plays its first new file.
        auto wait = poll(0.1, 50, [&] { return (settled(a)() || settled(b)()) && transport.isPlaying(); });
        co_await wait;
    }
    co_await sleep(0.5);
    log("主窗口拖入[" + a.filename().string() + ", " + b.filename().string() + "] → 当前=" + current() +
        " 播放=" + yesNo(transport.isPlaying()) + " mpv.path=" + enginePath());

    const std::string beforeFolder = currentPath();
    dropOnWindow({fileUrl(c)}, middle);
    {
        auto wait = poll(0.1, 50, [&] { return currentPath() != beforeFolder && !queueing.isListingFiles(); });
        co_await wait;
    }
    co_await sleep(0.5);
    log("主窗口拖入文件夹 → 当前=" + current() + " 播放=" + yesNo(transport.isPlaying()));

    // The playlist: the media folder alone, then the video dropped on the second row's lower half.
    const size_t noted = p.queue().items().size();
    queueing.clearQueue(false);
    queueing.openUrls({fileUrl(*media)}, false);
    {
        auto wait = poll(0.1, 100, [&] { return !p.queue().items().empty() && !queueing.isListingFiles(); });
        co_await wait;
    }
    co_await sleep(0.5);
    const MediaItem* before = p.current();
    const std::string beforeTitle = before ? before->title : "-";
    p.window()->selectTab(MainTab::playlist);
    co_await sleep(1.2);
    QQuickItem* row = mainWindow() ? selftest::itemNamed(mainWindow()->contentItem(), "row1") : nullptr;
    bool rowTook = false;
    if (row) {
        const QPointF lower = row->mapToScene(QPointF(row->width() / 2, row->height() * 0.8));
        rowTook = dropOnWindow({fileUrl(v)}, lower);
    }
    {
        auto wait = poll(0.1, 30, [&] {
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
    log("播放列表第2行下半拖入视频 → 插入位=" + std::to_string(videoAt) + " 新顺序=" + order +
        " 当前仍是=" + (after ? after->title : std::string("-")) + "（原当前 " + beforeTitle + "）原列表 " +
        std::to_string(noted) + " 项" + (rowTook ? "" : "（第2行没接住拖放）"));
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
        FakeDrag drag({fileUrl(b)});
        const bool accepted = drag.hover(mainWindow(), middle);
        co_await sleep(0.4);
        const bool lit = p.window()->videoDropTargeted();
        const bool took = drag.drop(mainWindow(), middle);
        {
            auto wait = poll(0.1, 50, settled(b));
            co_await wait;
        }
        co_await sleep(0.5);
        log("视频画面拖入 " + b.filename().string() + " → 进入时操作=" + (accepted ? "copy" : "none") +
            " 高亮=" + yesNo(lit) + " 接收=" + yesNo(took) + " 当前=" + current() +
            " 播放=" + yesNo(transport.isPlaying()) + " 高亮已收起=" + yesNo(!p.window()->videoDropTargeted()));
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
        auto wait = poll(0.1, 30, [&] { return p.window()->isPinnedMini(); });
        co_await wait;
    }
    co_await sleep(1.0);
    const std::string beforeMini = currentPath();
    dropOnWindow({fileUrl(a)}, contentBox().center());
    {
        auto wait = poll(0.1, 30, [&] { return currentPath() != beforeMini && !queueing.isListingFiles(); });
        co_await wait;
    }
    co_await sleep(0.3);
    log("迷你窗拖入 " + a.filename().string() + " → 当前=" + current() + " 播放=" + yesNo(transport.isPlaying()) +
        " 迷你窗=" + yesNo(p.window()->isPinnedMini()));
    if (p.window()->isPinnedMini()) {
        p.window()->togglePinnedMini();
        auto wait = poll(0.1, 30, [&] { return !p.window()->isPinnedMini(); });
        co_await wait;
    }
    co_await sleep(1.0);
    pauseEngine();
}

} // namespace quarl
