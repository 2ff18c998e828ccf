// SelfTest: the window-shape checks of a playing video: full screen fills the window by the
// picture's own aspect (no stage margin, bars on one axis at most), and no black video frame while
// the window is resized, goes full screen, mini and back, and while the aspect changes.
#include "SelfTest/SelfTest.h"

#include "Engine/PlaybackEngine.h"
#include "Engine/Video/VideoSurfaceView.h"
#include "Player/PlayerController.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Media/PlayQueue.h"
#include "PlayerCore/Media/RepeatMode.h"
#include "PlayerCore/ViewMath/Stage/VideoLayout.h"
#include "SelfTest/FrameStats.h"
#include "SelfTest/WindowFrameProbe.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace quarl {

using selftest::Task;

namespace {

const char* boolText(bool on) {
    return on ? "true" : "false";
}

std::string whole(double value) {
    return std::to_string(static_cast<long long>(value));
}

} // namespace

Task<> SelfTest::videoFullscreenFitTest() {
    log("== 视频全屏铺满（去掉播放器容器边框）");
    WindowControl& w = *p.window();
    // Window states settle late on a loaded machine: each look asks the window again.
    const auto fullScreenIs = [&w](bool on) {
        return [&w, on] {
            w.syncWindowFullScreen();
            return w.windowFullScreen() == on;
        };
    };
    w.syncWindowFullScreen();
    if (w.windowFullScreen()) {
        w.toggleFullScreen();
        co_await sleep(2.0);
        auto left = poll(0.1, 150, fullScreenIs(false));
        co_await left;
    }
    const int video = firstVideoIndex();
    if (video < 0) {
        log("✗ 没有视频素材");
        co_return;
    }
    // The clip is short and a loaded machine stretches every wait: it repeats for this group, so
    // the queue never moves on to the next item while the stage is measured.
    const RepeatMode repeat = p.queue().repeatMode();
    p.transport()->setRepeat(RepeatMode::one);
    w.selectTab(MainTab::nowPlaying);
    p.transport()->play(video, 8.0);
    {
        auto started = poll(0.1, 150, [this, video] {
            return p.queue().currentIndex() == video && p.transport()->isPlaying() && p.isVideo();
        });
        co_await started;
    }
    co_await sleep(1.5);
    if (!w.chromeVisible()) {
        w.pokeChrome();
        co_await sleep(0.3);
    }
    auto stage = [this, &w] { return p.isVideo() && !w.videoStageDismissed(); };
    const MediaItem* current = p.current();
    char line[400];
    std::snprintf(line, sizeof line, "  片源比例 %.4f（%s），窗口全屏=%s 舞台=%s", w.videoAspect(),
                  current ? current->title.c_str() : "-", boolText(w.windowFullScreen()), boolText(stage()));
    log(line);

    w.toggleFullScreen();
    co_await sleep(2.4);
    {
        auto entered = poll(0.1, 150, fullScreenIs(true));
        co_await entered;
    }
    co_await sleep(3.2);

    QQuickWindow* window = mainWindow();
    QQuickItem* content = window ? window->contentItem() : nullptr;
    QQuickItem* surface = p.videoSurface();
    if (!content || !surface) {
        log("✗ 没有主窗口");
        p.transport()->setRepeat(repeat);
        co_return;
    }
    const QRectF actual = surface->mapRectToItem(content, surface->boundingRect());
    const VideoFit expected = VideoLayout::fitted(content->width(), content->height(), w.videoAspect());
    const double ratio = actual.height() > 0 ? actual.width() / actual.height() : 0;
    const double aspectError = std::abs(ratio - w.videoAspect());
    const bool fits = std::abs(actual.x() - expected.x) < 4 && std::abs(actual.y() - expected.y) < 4 &&
                      std::abs(actual.width() - expected.width) < 4 && std::abs(actual.height() - expected.height) < 4;
    const bool oneAxis = expected.letterboxLeft + expected.letterboxRight < 1 ||
                         expected.letterboxTop + expected.letterboxBottom < 1;
    const bool passed = w.windowFullScreen() && stage() && fits && aspectError < 0.01 && oneAxis;
    std::snprintf(line, sizeof line,
                  "%s 视频全屏铺满：窗口 %s×%s，画面 %s,%s %s×%s，期望 %s,%s %s×%s；左右留黑 %.1f+%.1f 上下留黑 %.1f+%.1f"
                  "（仅片源比例，无 36pt 容器边距）；比例误差 %.4f；全屏=%s 舞台=%s",
                  passed ? "✓" : "✗", whole(content->width()).c_str(), whole(content->height()).c_str(),
                  whole(actual.x()).c_str(), whole(actual.y()).c_str(), whole(actual.width()).c_str(),
                  whole(actual.height()).c_str(), whole(expected.x).c_str(), whole(expected.y).c_str(),
                  whole(expected.width).c_str(), whole(expected.height).c_str(), expected.letterboxLeft,
                  expected.letterboxRight, expected.letterboxTop, expected.letterboxBottom, aspectError,
                  boolText(w.windowFullScreen()), boolText(stage()));
    log(line);
    {
        auto shot = requestShot("fs1-video-fullscreen-fit");
        co_await shot;
    }
    const bool chrome = w.chromeVisible();
    w.setChromeVisible(false);
    co_await sleep(0.5);
    {
        auto shot = requestShot("fs1b-video-fullscreen-clean");
        co_await shot;
    }
    if (w.chromeVisible() != chrome) {
        w.setChromeVisible(chrome);
    }
    w.toggleFullScreen();
    co_await sleep(2.0);
    {
        auto left = poll(0.1, 150, fullScreenIs(false));
        co_await left;
    }
    log(std::string(w.windowFullScreen() ? "✗" : "✓") + " 退出全屏后窗口已复原");
    p.transport()->setRepeat(repeat);
}

void SelfTest::resizeReport(FrameStats& stats, WindowFrameProbe& probe, const std::string& label, int sizes) {
    const FrameStats::Counts c = stats.take();
    const int lagging = probe.takeLagging();
    const bool clean = c.frames >= 1 && c.blackFrames == 0 && c.sizes >= sizes;
    log(std::string(clean ? "✓" : "✗") + " " + label + "：窗口显示 " + std::to_string(c.frames) + " 帧（画面 " +
        std::to_string(c.sizes) + " 种尺寸" + (sizes > 1 ? "，应至少 " + std::to_string(sizes) + " 种" : "") +
        "），整帧黑 " + std::to_string(c.blackFrames) + " 帧，局部黑点帧 " + std::to_string(c.partial) +
        "，单帧最多黑点 " + std::to_string(c.maxBlack) + "（每帧 25 个取样点，提示框盖住的不算）；另有 " +
        std::to_string(lagging) + " 帧界面还按改之前的窗口尺寸排（未判）");
}

Task<> SelfTest::videoReady(const WindowFrameProbe& probe, int video) {
    TransportControl& t = *p.transport();
    const auto playing = [this, &t, video] { return p.queue().currentIndex() == video && t.isPlaying(); };
    if (!playing()) {
        t.play(video, 2.0);
    } else if (t.position() > 6.0) {
        t.seekTo(2.0);
    }
    {
        auto back = poll(0.1, 150, [&] { return playing() && t.position() < 6.0; });
        co_await back;
    }
    const int before = probe.frames();
    {
        auto frames = poll(0.1, 150, [&] { return probe.frames() >= before + 3; });
        co_await frames;
    }
}

Task<> SelfTest::resizeTests() {
    log("== 改尺寸 / 全屏 / 迷你窗 / 改比例：黑帧检测（读窗口最终显示的像素）");
    const int video = firstVideoIndex();
    QQuickWindow* window = mainWindow();
    QQuickItem* surface = p.videoSurface();
    if (video < 0 || !window || !surface) {
        log("✗ 没有视频素材或视频画面");
        co_return;
    }
    WindowControl& w = *p.window();
    w.setAspect(QStringLiteral("no"));
    // The 20 s clip repeats for this group: a loaded machine stretches a stage past its end, and
    // the next queue item is no video to measure.
    const RepeatMode repeat = p.queue().repeatMode();
    p.transport()->setRepeat(RepeatMode::one);
    w.selectTab(MainTab::nowPlaying);
    p.transport()->play(video, 2.0);
    co_await sleep(2.0);

    // Frames are counted only once the picture is up; from then on every frame the window shows
    // belongs to one line or the next.
    auto stats = std::make_shared<FrameStats>();
    auto probe = std::make_unique<WindowFrameProbe>(window, surface, stats);
    {
        auto ready = videoReady(*probe, video);
        co_await ready;
    }
    stats->take();
    probe->takeLagging();
    const QRect start = window->geometry();

    // A live resize: one period of a sine over 90 steps, the origin kept, the window first shrinking.
    startBurst("r1-resize-burst", 3.5);
    co_await sleep(0.3);
    for (int k = 0; k < 90; ++k) {
        const double l = 1 - 0.32 * std::sin(2 * std::numbers::pi * k / 90);
        if (QQuickWindow* live = mainWindow()) {
            live->setGeometry(start.x(), start.y(), static_cast<int>(std::lround(l * start.width())),
                              static_cast<int>(std::lround((0.5 * l + 0.5) * start.height())));
        }
        co_await sleep(0.016);
    }
    if (QQuickWindow* live = mainWindow()) {
        live->setGeometry(start);
    }
    co_await sleep(0.5);
    {
        auto wait = waitBurst("r1-resize-burst");
        co_await wait;
    }
    resizeReport(*stats, *probe, "拖动改窗口大小", 2);

    // The window's own full screen, in and out.
    {
        auto ready = videoReady(*probe, video);
        co_await ready;
    }
    startBurst("r2-fullscreen-burst", 4.0);
    for (int turn = 0; turn < 2; ++turn) {
        const bool enter = turn == 0;
        if (QQuickWindow* live = mainWindow()) {
            if (enter) {
                live->showFullScreen();
            } else {
                live->showNormal();
            }
        }
        {
            auto settled = poll(0.1, 150, [this, enter] {
                QQuickWindow* live = mainWindow();
                return live && static_cast<bool>(live->windowStates() & Qt::WindowFullScreen) == enter;
            });
            co_await settled;
        }
        co_await sleep(2.2);
    }
    {
        auto wait = waitBurst("r2-fullscreen-burst");
        co_await wait;
    }
    resizeReport(*stats, *probe, "全屏进入/退出", 2);

    {
        auto ready = videoReady(*probe, video);
        co_await ready;
    }
    startBurst("r3-mini-burst", 3.0);
    for (const bool mini : {true, false}) {
        w.togglePinnedMini();
        {
            auto settled = poll(0.1, 150, [&w, mini] { return w.isPinnedMini() == mini; });
            co_await settled;
        }
        co_await sleep(1.5);
    }
    {
        auto wait = waitBurst("r3-mini-burst");
        co_await wait;
    }
    resizeReport(*stats, *probe, "迷你窗切换", 2);

    // The test video is 4:3 itself: 16:9 widens the picture, the original aspect narrows it again.
    // The play bar is hidden first, so that nothing but the picture lies at the sample points.
    {
        auto ready = videoReady(*probe, video);
        co_await ready;
    }
    const bool chrome = w.chromeVisible();
    w.setChromeVisible(false);
    co_await sleep(0.5);
    w.setAspect(QStringLiteral("16:9"));
    co_await sleep(1.2);
    w.setAspect(QStringLiteral("no"));
    co_await sleep(1.2);
    resizeReport(*stats, *probe, "改画面比例（16:9 → 原始）", 2);
    if (w.chromeVisible() != chrome) {
        w.setChromeVisible(chrome);
    }

    probe.reset();
    p.transport()->setRepeat(repeat);
    pauseEngine();
}

} // namespace quarl
