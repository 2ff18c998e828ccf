// SelfTest: the exit-table audit's cover-viewer block: every way into the full-window cover viewer
// (the carousel, a card's back, Ctrl+Y, the menus, the play bar, a playlist row, the mini window, full
// screen) and every way out (Escape one layer a press, the close button, a click on the cover or the
// blank, the menu), with the zoom, pan and transport rules of an open viewer on the way.
#include "SelfTest/SelfTest.h"

#include "Menus/MenuCatalog.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/PlayerController.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "SelfTest/Audits/LayerPixels.h"
#include "SelfTest/Audits/PressTarget.h"
#include "SelfTest/Audits/TransitionPacing.h"
#include "SelfTest/CheckText.h"
#include "System/Frames/FrameClock.h"
#include "UI/Items/Viewer/CoverViewerView.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace quarl {

using selftest::Task;

namespace {

std::string yesNo(bool value) {
    return value ? "true" : "false";
}

std::string whole(double value) {
    return std::to_string(static_cast<long long>(std::lround(value)));
}

CoverViewerView* viewerView(PlayerController& p) {
    return dynamic_cast<CoverViewerView*>(p.viewer()->view());
}

bool flying(const CoverViewerView* view) {
    return view && (view->phase() == ViewerViewPort::Phase::flyingIn ||
                    view->phase() == ViewerViewPort::Phase::flyingOut);
}

// The main window's frames while it lives, each with the cover viewer's flight as that frame drew
// it: read when the frame is synchronised (the main thread waits then), stamped on a steady clock,
// so a slow frame keeps its whole length.
class MotionRecorder {
public:
    MotionRecorder(QQuickWindow* window, PlayerController& player) : state_(std::make_shared<State>()) {
        if (!window) {
            return;
        }
        const std::shared_ptr<State> s = state_;
        PlayerController* p = &player;
        connection_ = QObject::connect(
                window, &QQuickWindow::afterSynchronizing, window,
                [s, p] {
                    selftest::MotionFrame frame;
                    frame.at = FrameClock::monotonicSeconds();
                    if (const CoverViewerView* view = viewerView(*p)) {
                        frame.moving = flying(view);
                        const QRectF rect = view->imageRectQt();
                        frame.x = rect.x();
                        frame.y = rect.y();
                        frame.width = rect.width();
                        frame.height = rect.height();
                        frame.opacity = view->imageOpacity();
                        frame.backdrop = view->backdropOpacity();
                    }
                    std::lock_guard guard(s->lock);
                    s->frames.push_back(frame);
                },
                Qt::DirectConnection);
    }
    ~MotionRecorder() { QObject::disconnect(connection_); }
    MotionRecorder(const MotionRecorder&) = delete;
    MotionRecorder& operator=(const MotionRecorder&) = delete;

    std::vector<selftest::MotionFrame> frames() const {
        std::lock_guard guard(state_->lock);
        return state_->frames;
    }
    // The intervals between all frames: the still redraws' reference.
    std::vector<double> intervals() const {
        const std::vector<selftest::MotionFrame> all = frames();
        std::vector<double> out;
        for (size_t k = 1; k < all.size(); ++k) {
            out.push_back(all[k].at - all[k - 1].at);
        }
        return out;
    }

private:
    struct State {
        mutable std::mutex lock;
        std::vector<selftest::MotionFrame> frames;
    };
    std::shared_ptr<State> state_;
    QMetaObject::Connection connection_;
};

// The opening and closing transitions of the block's first entry, judged at the block's end.
// Each comes with its reference: the window redrawn on every frame, still, in the state the
// transition starts from, measured right before it.
struct TransitionIntervals {
    std::vector<selftest::MotionFrame> open;
    std::vector<selftest::MotionFrame> close;
    std::vector<double> openReference;
    std::vector<double> closeReference;
    bool opened = false;
    bool closed = false;
};
TransitionIntervals& transitionIntervals() {
    static TransitionIntervals kept;
    return kept;
}

// The frame clock's period: one refresh of the main window's screen (60 Hz without one).
double clockPeriod(const QQuickWindow* window) {
    const QScreen* screen = window ? window->screen() : nullptr;
    const double rate = screen ? screen->refreshRate() : 0.0;
    return std::isfinite(rate) && rate >= 1.0 ? 1.0 / rate : 1.0 / 60.0;
}

std::string offscreenDetail(const ViewerFrost::Layout& layout, double w, double h, bool* ok) {
    const auto off = ViewerFrost::offscreenForeground(layout, w, h);
    *ok = off.empty();
    if (off.empty()) {
        return "均在窗内";
    }
    std::string joined;
    for (const auto& r : off) {
        joined += (joined.empty() ? "" : "; ") + selftest::printfText("%s (%.1f,%.1f,%.1f×%.1f)", r.name.c_str(), r.x, r.y,
                                                        r.width, r.height);
    }
    return "越界: " + joined;
}

// The shown cover's centre in window points from the top left.
QPointF imageCentre(const CoverViewerView* view) {
    if (!view) {
        return {};
    }
    const QRectF rect = view->imageRectQt();
    return view->mapToScene(rect.center());
}

std::string figuresText(const SelfTest::FrameFigures& f) {
    return selftest::printfText("%.0f fps，p95 %.1f ms，最长 %.1f ms，慢帧 %d/%d", f.fps, f.p95, f.maxDt, f.slow, f.n);
}

} // namespace

QRectF SelfTest::viewerArea() const {
    const QRectF box = contentBox();
    if (!box.isEmpty()) {
        return box;
    }
    const CoverViewerView* view = viewerView(p);
    return view ? QRectF(0, 0, view->width(), view->height()) : QRectF();
}

void SelfTest::viewerCornerOK(const std::string& label) {
    const CoverViewerView* view = viewerView(p);
    const QRectF rect = view ? view->imageRectQt() : QRectF();
    const double side = std::min(rect.width(), rect.height());
    const double radius = view ? view->imageRadius() : 0;
    const double expected = std::max(0.0, side * ViewerFrost::cornerRatio);
    closureMark("观赏封面有圆角（" + label + "）", std::abs(radius - expected) <= 1 && side > 32,
                selftest::printfText("（显示边长 %.1f，圆角 %.1f，期望 %.1f）", side, radius, expected));
}

// The waits below poll state with bounds far above what a loaded machine needs: they end as soon
// as the viewer is where the check wants it, never after a fixed time.
namespace {
constexpr int generousPolls = 400; // 50 ms each: 20 s and more under load

// The full-resolution picture is decoded off the GUI thread after the viewer opened, many seconds
// later on a loaded machine: its wait is three times as long, and ends when the viewer has it (or
// is gone).
constexpr int fullResPolls = 3 * generousPolls;
bool sharpOrGone(PlayerController& p) {
    const CoverViewerView* view = viewerView(p);
    return !view || !p.viewer()->isOpen() || view->isFullRes();
}
} // namespace

Task<> SelfTest::viewerSettle() {
    co_await sleep(0.15);
    for (int i = 0; i < generousPolls; ++i) {
        const CoverViewerView* view = viewerView(p);
        if (!view || !view->isMoving()) {
            break;
        }
        co_await sleep(0.05);
    }
    co_await sleep(0.1);
}

Task<bool> SelfTest::watchFlipBack(double seconds) {
    QElapsedTimer watched;
    watched.start();
    if (seconds <= 0) {
        co_return false;
    }
    bool dropped = !p.window()->isLifted();
    while (watched.elapsed() < seconds * 1000.0) {
        co_await sleep(0.008);
        dropped = dropped || !p.window()->isLifted();
    }
    co_return dropped;
}


Task<bool> SelfTest::viewerUntil(std::function<bool()> ready, int polls) {
    for (int i = 0; i < polls; ++i) {
        if (ready()) {
            co_return true;
        }
        co_await sleep(0.05);
    }
    co_return ready();
}

bool SelfTest::viewerStablyOpen() const {
    const ViewerControl& viewer = *p.viewer();
    return viewer.isOpen() && !viewer.opening() && !viewer.closing() && !flying(viewerView(p));
}

Task<bool> SelfTest::viewerWaitOpen() {
    auto wait = viewerUntil([this] { return viewerStablyOpen(); }, generousPolls);
    co_return co_await wait;
}

Task<bool> SelfTest::viewerWaitClosed() {
    bool closed = false;
    {
        auto wait = viewerUntil(
            [this] {
                const CoverViewerView* view = viewerView(p);
                return !p.viewer()->isOpen() && !p.viewer()->closing() && p.viewer()->hiddenKeyText().isEmpty() &&
                       !flying(view);
            },
            generousPolls);
        closed = co_await wait;
    }
    co_return closed;
}

Task<bool> SelfTest::viewerWaitStill() {
    auto wait = viewerUntil(
        [this] {
            const CoverViewerView* view = viewerView(p);
            return !view || !view->isMoving();
        },
        generousPolls);
    co_return co_await wait;
}

std::string SelfTest::viewerStateDetail() const {
    const ViewerControl& viewer = *p.viewer();
    const QString hidden = viewer.hiddenKeyText();
    return "（开着=" + yesNo(viewer.isOpen()) + " 关闭中=" + yesNo(viewer.closing()) +
           " 藏=" + (hidden.isEmpty() ? std::string("-") : hidden.toStdString()) +
           " 正在播放页=" + yesNo(p.window()->tab() == MainTab::nowPlaying) + " 全屏=" + yesNo(mainFullScreen()) +
           " 迷你窗=" + yesNo(p.window()->isPinnedMini()) + " 翻面=" + yesNo(p.window()->isLifted()) + "）";
}

Task<bool> SelfTest::viewerCoverReady(int index) {
    auto ready = [this, index] {
        const auto& items = p.queue().items();
        if (index < 0 || index >= static_cast<int>(items.size())) {
            return true;
        }
        const std::optional<CoverArt> art = p.covers()->art(items[static_cast<size_t>(index)]);
        return art && !art->image.isNull();
    };
    if (ready()) {
        co_return true;
    }
    QElapsedTimer waited;
    waited.start();
    bool arrived = false;
    {
        auto wait = viewerUntil(ready, generousPolls);
        arrived = co_await wait;
    }
    const auto& items = p.queue().items();
    const std::string title = index >= 0 && index < static_cast<int>(items.size())
                                  ? items[static_cast<size_t>(index)].title
                                  : std::string("?");
    log(selftest::printfText("  （等「%s」的封面 %.1f 秒，%s）", title.c_str(), waited.elapsed() / 1000.0,
               arrived ? "到了" : "还没到，观赏打不开的检查会失败"));
    co_return arrived;
}

Task<> SelfTest::viewerEscapeAndWait() {
    // An Escape during a flight is ignored by the viewer: press it only once the viewer stands open
    // (or, when it never opened, at once).
    {
        auto open = viewerUntil(
            [this] { return viewerStablyOpen() || (!p.viewer()->isOpen() && !p.viewer()->opening()); },
            generousPolls);
        co_await open;
    }
    if (mainWindow()) {
        postKey(Qt::Key_Escape);
    }
    {
        auto closed = viewerWaitClosed();
        co_await closed;
    }
}

Task<> SelfTest::viewerOpenByDoubleClick(double fromTop, double x) {
    {
        auto click = humanDoubleClick(fromTop, x, 0.12);
        co_await click;
    }
    {
        auto open = viewerWaitOpen();
        co_await open;
    }
    co_await sleep(0.2);
}

Task<> SelfTest::viewerTransportCheck(std::string tag, std::string shotPrefix) {
    ViewerControl& viewer = *p.viewer();
    TransportControl& t = *p.transport();
    const std::string end = "（" + tag + "）";

    // The four keys and the progress line lie inside the window.
    const QRectF area = viewerArea();
    const double w = area.width();
    const double h = area.height();
    const ViewerFrost::Layout layout = ViewerFrost::layout(w, h);
    bool ok = false;
    const std::string detail = offscreenDetail(layout, w, h, &ok);
    closureMark("前景四键与进度在窗内" + end, ok, "（" + detail + "，" + whole(w) + "×" + whole(h) + "）");

    // The press at the play key's place reaches the play key itself, not a layer above or beside it.
    const ViewerFrost::Point play = ViewerFrost::playButtonCenter(layout);
    if (QQuickWindow* window = mainWindow(); window && window->contentItem()) {
        const QQuickItem* target = selftest::pressTarget(window->contentItem(), QPointF(play.x, play.y));
        const bool onPlay = selftest::insideNamed(target, QStringLiteral("viewerButton-play"));
        std::string hit = selftest::itemTypeName(target);
        if (onPlay) {
            hit += "（播放键）";
        }
        log("  " + tag + " 播放键坐标 (" + selftest::printfText("%.1f, %.1f", play.x, play.y) + ") 命中 " + hit);
        closureMark("播放键坐标落在播放键上" + end, onPlay, "（命中 " + hit + "）");
    }

    const CoverViewerView* view = viewerView(p);
    auto stablyOpen = [&] {
        const CoverViewerView* v = viewerView(p);
        return viewer.isOpen() && !viewer.closing() && !flying(v);
    };
    if (!(viewer.isOpen() && !viewer.closing() && view && !flying(view) && !view->isZoomed())) {
        closureMark("点播放暂停切换状态" + end, false,
                    "（观赏页未稳定打开：open=" + yesNo(viewer.isOpen()) + " closing=" + yesNo(viewer.closing()) +
                        " flying=" + yesNo(!view || flying(view)) + "）");
        co_return;
    }
    {
        auto shot = requestShot(shotPrefix + "-fit");
        co_await shot;
    }

    const std::optional<MediaItem> current = p.queue().current();
    const std::optional<std::string> path = current ? std::optional(current->id()) : std::nullopt;
    const bool wasPlaying = t.isPlaying();
    {
        auto click = humanClick(play.y, play.x);
        co_await click;
    }
    co_await sleep(0.4);
    if (!stablyOpen()) {
        closureMark("点播放暂停切换状态" + end, false, "（退出或正在关闭，点击落到了退出路径）");
        co_return;
    }
    if (t.isPlaying() == wasPlaying) {
        closureMark("点播放暂停切换状态" + end, false, "（仍开着，播放状态未变，不能算通过）");
        co_return;
    }
    closureMark("点播放暂停切换状态" + end, true, "（播放 " + yesNo(wasPlaying) + "→" + yesNo(t.isPlaying()) + "）");

    // Playing advances the position and pausing stops it, in either order.
    const bool startedPlaying = t.isPlaying();
    for (int stage = 0; stage < 2; ++stage) {
        const bool playingNow = stage == 0 ? startedPlaying : !startedPlaying;
        if (stage == 1) {
            {
                auto click = humanClick(play.y, play.x);
                co_await click;
            }
            co_await sleep(0.4);
            const bool stateOK = viewer.isOpen() && !viewer.closing() && t.isPlaying() == playingNow;
            const std::string label = playingNow ? "再点播放恢复" : "再点暂停";
            std::string secondDetail;
            if (!stateOK) {
                secondDetail = "（playing=" + yesNo(t.isPlaying()) + " closing=" + yesNo(viewer.closing()) + "）";
            } else if (playingNow) {
                secondDetail = "（播放 " + yesNo(wasPlaying) + "→" + yesNo(t.isPlaying()) + "）";
            }
            closureMark(label + end, stateOK, secondDetail);
            if (!stateOK) {
                break;
            }
        }
        const double p0 = t.position();
        co_await sleep(0.7);
        const double p1 = t.position();
        if (playingNow) {
            closureMark("恢复后进度继续推进" + end, p0 + 0.25 < p1, selftest::printfText("（%.2f→%.2f）", p0, p1));
        } else {
            closureMark("暂停后进度停止推进" + end, std::abs(p1 - p0) < 0.25, selftest::printfText("（%.2f→%.2f）", p0, p1));
        }
        {
            auto shot = requestShot(shotPrefix + (playingNow ? "-playing" : "-paused"));
            co_await shot;
        }
    }

    // A drag on the progress line moves within the same track.
    const double duration = t.durationSeconds();
    if (viewer.isOpen() && !viewer.closing() && duration > 2) {
        const double below = h - layout.progress.y;
        const double k = std::isfinite(below) && below > 0
                             ? std::max(1.0, std::min(below, std::max(layout.progressThickness + 16, 22.0)) / 2)
                             : 1.0;
        const double y = layout.progress.y + k;
        const double x0 = layout.progress.x + 0.2 * layout.progress.width;
        const double x1 = layout.progress.x + 0.65 * layout.progress.width;
        {
            auto drag = humanDrag(y, x0, x1 - x0, 0);
            co_await drag;
        }
        co_await sleep(0.35);
        const std::optional<MediaItem> now = p.queue().current();
        const std::optional<std::string> pathNow = now ? std::optional(now->id()) : std::nullopt;
        const bool sameTrack = pathNow == path;
        closureMark("拖动进度仍原轨" + end, sameTrack && t.position() >= 0.4 * duration,
                    selftest::printfText("（轨 %s 位置 %.1f / %.1f）", sameTrack ? "未变" : "变了", t.position(), duration));
    }

    if (viewer.isOpen() && t.isPlaying() != wasPlaying) {
        if (t.isPlaying()) {
            t.pause();
        } else {
            t.play();
        }
        co_await sleep(0.15);
    }
}

// ---- Entry from the carousel ----

Task<std::pair<SelfTest::FrameFigures, SelfTest::FrameFigures>> SelfTest::viewerEntryChecks() {
    ViewerControl& viewer = *p.viewer();
    const int item = closureItem_;
    auto area = [this] { return viewerArea(); };

    // Double-click on the centre card: the viewer opens without the card flipping on the way.
    QRectF box = area();
    auto flip = watchFlip(1.0);
    flip.start();
    const double cardTop = 0.4 * box.height();
    const double cardX = 0.5 * box.width();
    FrameFigures openStats;
    {
        MotionRecorder still(mainWindow(), p);
        auto referred = measureRedraws(1.5);
        co_await referred;
        transitionIntervals().openReference = still.intervals();
    }
    {
        MotionRecorder recorder(mainWindow(), p);
        auto measured = measureFrames([this, cardTop, cardX] { return viewerOpenByDoubleClick(cardTop, cardX); });
        openStats = co_await measured;
        transitionIntervals().open = recorder.frames();
        transitionIntervals().opened = viewer.isOpen() && !viewer.closing();
    }
    while (!flip.done()) {
        co_await sleep(0.02);
    }
    const bool flippedMidway = co_await flip;
    {
        auto sharp = viewerUntil([this] { return sharpOrGone(p); }, fullResPolls);
        co_await sharp;
    }
    closureMark("双击中间卡进入", viewer.isOpen() && viewer.source() == ViewerSource::carousel && !flippedMidway,
                flippedMidway ? "（中途翻面了）" : "");
    {
        auto looked = selftest::layerOnScreen(mainWindow(), QStringLiteral("coverViewerView"));
        const selftest::LayerPixels seen = co_await looked;
        closureMark("屏幕上是观赏页本身（进入后）", seen.found && seen.passed, seen.detail("观赏页"));
    }
    {
        const CoverViewerView* view = viewerView(p);
        closureMark("原图", view && view->isFullRes(), "：" + (view ? view->pixelInfo().toStdString() : std::string()));
        box = area();
        const ViewerFrost::Layout layout = ViewerFrost::layout(box.width(), box.height());
        const QRectF shown = view ? view->imageRectQt() : QRectF();
        const auto& c = layout.cover;
        const bool placed = std::abs(shown.x() - c.x) <= 3 && std::abs(shown.y() - c.y) <= 3 &&
                            std::abs(shown.width() - c.size) <= 3 && std::abs(shown.height() - c.size) <= 3;
        closureMark("适应态右侧小封面位置", placed,
                    selftest::printfText("（显示 (%.1f, %.1f, %.1f×%.1f) 期望 (%.1f, %.1f, %.1f)）", shown.x(), shown.y(),
                           shown.width(), shown.height(), c.x, c.y, c.size));
    }
    {
        auto transport = viewerTransportCheck("窗口", "t218u-86-window");
        co_await transport;
    }
    for (const char* name : {"t217u-86-fit", "r8v-01-open-varel"}) {
        auto shot = requestShot(name);
        co_await shot;
    }

    // Escape flies the cover back onto the centre card.
    FrameFigures closeStats;
    {
        MotionRecorder still(mainWindow(), p);
        auto referred = measureRedraws(1.5);
        co_await referred;
        transitionIntervals().closeReference = still.intervals();
    }
    {
        MotionRecorder recorder(mainWindow(), p);
        auto measured = measureFrames([this] { return viewerEscapeAndWait(); });
        closeStats = co_await measured;
        transitionIntervals().close = recorder.frames();
        transitionIntervals().closed = !viewer.isOpen();
    }
    {
        const bool back = closureClean() && !p.window()->isLifted();
        closureMark("Esc 退出（飞回中间卡）", back, back ? "" : viewerStateDetail());
    }
    {
        auto reset = atA(item);
        co_await reset;
    }

    // A single click flips the centre card, after only a short wait for a second click.
    box = area();
    if (QQuickWindow* window = mainWindow(); window && window->contentItem()) {
        const CoverViewerView* view = viewerView(p);
        log("  单击翻面前：appActive=" + yesNo(QGuiApplication::applicationState() == Qt::ApplicationActive) +
            " key=" + yesNo(window->isActive()) + " viewerOpen=" + yesNo(viewer.isOpen()) +
            " opening=" + yesNo(viewer.opening()) + " closing=" + yesNo(viewer.closing()) +
            " viewHidden=" + yesNo(!view || !view->isVisible()) + " flying=" + yesNo(flying(view)) +
            " hit=" + selftest::itemTypeName(selftest::pressTarget(window->contentItem(), QPointF(0.5 * box.width(), 0.4 * box.height()))));
    }
    QElapsedTimer clicked;
    clicked.start();
    {
        auto click = humanClick(0.4 * box.height(), 0.5 * box.width());
        co_await click;
    }
    double liftedAfter = -1000;
    if (p.window()->isLifted()) {
        liftedAfter = static_cast<double>(clicked.elapsed());
    } else {
        for (int i = 0; i < 100; ++i) {
            co_await sleep(0.005);
            if (p.window()->isLifted()) {
                liftedAfter = static_cast<double>(clicked.elapsed());
                break;
            }
        }
    }
    const double waited = p.carousel()->lastCardClickDelay() * 1000;
    closureMark("单击中间卡翻面", p.window()->isLifted(),
                selftest::printfText("（等双击 %.0f ms，点下到开始翻面 %.0f ms，系统双击间隔 %.0f ms）", waited, liftedAfter,
                       static_cast<double>(QGuiApplication::styleHints()->mouseDoubleClickInterval())));
    log(selftest::printfText("  单击翻面延迟：%.0f ms", waited));
    co_await sleep(0.9);

    // A double-click on the back enters the viewer, and the card stays lifted under it.
    auto flipBack = watchFlipBack(1.0);
    flipBack.start();
    {
        auto click = humanDoubleClick(0.4 * box.height(), 0.5 * box.width(), 0.12);
        co_await click;
    }
    {
        auto open = viewerWaitOpen();
        co_await open;
    }
    while (!flipBack.done()) {
        co_await sleep(0.02);
    }
    const bool fellBack = co_await flipBack;
    closureMark("背面双击进入",
                viewer.isOpen() && viewer.source() == ViewerSource::lifted && p.window()->isLifted() && !fellBack, "");
    {
        auto shot = requestShot("r8v-02-from-back");
        co_await shot;
    }

    // The close button at the top right returns to the back.
    box = area();
    {
        auto click = humanClick(31, box.width() - 35);
        co_await click;
    }
    {
        auto closed = viewerWaitClosed();
        co_await closed;
    }
    closureMark("右上 × 退出（回到背面）",
                !viewer.isOpen() && p.window()->isLifted() && viewer.hiddenKeyText().isEmpty(), "");

    // A single click on the back turns the card to its front.
    {
        auto click = humanClick(0.4 * box.height(), 0.5 * box.width());
        co_await click;
    }
    co_await sleep(0.9);
    closureMark("背面单击翻回正面", !p.window()->isLifted(), "");
    {
        auto reset = atA(item);
        co_await reset;
    }

    // A double-click on the next card opens it and plays it; a click on the blank closes onto it.
    const int count = static_cast<int>(p.queue().items().size());
    const int next = std::min(item + 1, count - 1);
    if (next == item || p.queue().items()[next].kind == MediaKind::video) {
        closureMark("双击旁边的卡（素材顺序不对，跳过）", true, "");
    } else {
        box = area();
        double top = 0.4 * box.height();
        double x = 0.5 * box.width() + 230;
        if (const auto rect = p.carousel()->carouselCoverRect(next)) {
            top = rect->rect.y + rect->rect.height / 2;
            x = rect->rect.x + rect->rect.width / 2;
        }
        {
            auto click = humanDoubleClick(top, x, 0.12);
            co_await click;
        }
        {
            auto open = viewerWaitOpen();
            co_await open;
        }
        const std::string id = p.queue().items()[next].id();
        closureMark("双击旁边的卡进入（切歌播放）",
                    viewer.isOpen() && viewer.itemID() == id && p.queue().currentIndex() == next &&
                        p.transport()->isPlaying() && !p.window()->isLifted(),
                    "");
        {
            auto click = humanClick(0.5 * box.height(), 12);
            co_await click;
        }
        {
            auto closed = viewerWaitClosed();
            co_await closed;
        }
        closureMark("单击封面外空白退出（回到切过去的那张）",
                    closureClean() && p.carousel()->physics().centeredIndex() == next, "");
    }
    co_return std::pair{openStats, closeStats};
}

// ---- The shortcut, zoom, pan and the click rules ----

Task<> SelfTest::viewerZoomChecks() {
    ViewerControl& viewer = *p.viewer();
    const auto& items = p.queue().items();
    int zoomItem = closureItem_;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == MediaKind::audio && items[i].title == "Midnight Drive") {
            zoomItem = static_cast<int>(i);
            break;
        }
    }
    {
        auto reset = atA(zoomItem);
        co_await reset;
    }
    {
        auto cover = viewerCoverReady(zoomItem);
        co_await cover;
    }
    auto commandY = [this] { postKeyMods(Qt::Key_Y, QStringLiteral("y"), Qt::ControlModifier); };
    auto view = [this] { return viewerView(p); };
    auto zoomed = [&] { return view() && view()->isZoomed(); };
    auto scale = [&] { return view() ? view()->scale() : 0.0; };

    // Ctrl+Y opens the viewer on the centred card.
    commandY();
    {
        auto open = viewerWaitOpen();
        co_await open;
    }
    closureMark("Ctrl+Y 进入", viewer.isOpen(), "");
    bool fullRes = false;
    {
        auto sharp = viewerUntil([this] { return sharpOrGone(p); }, fullResPolls);
        fullRes = co_await sharp;
    }
    if (!fullRes) {
        log("  （Ctrl+Y 后原图还没换上，适应比例按当前图计算）");
    }
    const double fit = view() ? view()->fitScale() : 1;
    const double inspect = view() ? view()->inspectFitScale() : 1;
    viewerCornerOK("适应");
    {
        auto shot = requestShot("r8v-15-cover-corner-fit");
        co_await shot;
    }

    // The fit view keeps the whole foreground inside the window.
    {
        const QRectF area = viewerArea();
        bool ok = false;
        const std::string detail =
            offscreenDetail(ViewerFrost::layout(area.width(), area.height()), area.width(), area.height(), &ok);
        closureMark("回到适应态底栏在窗内", !zoomed() && ok, "（zoomed=" + yesNo(zoomed()) + " " + detail + "）");
    }

    // Ctrl+= zooms, Ctrl+− returns, twelve Ctrl+= stop at the largest scale, Ctrl+0 fits again.
    auto zoomKey = [this](int key, const char* text) {
        postKeyMods(key, QString::fromLatin1(text), Qt::ControlModifier);
    };
    zoomKey(Qt::Key_Equal, "=");
    {
        auto settle = viewerSettle();
        co_await settle;
    }
    const bool zoomedAfterPlus = zoomed();
    zoomKey(Qt::Key_Minus, "-");
    {
        auto settle = viewerSettle();
        co_await settle;
    }
    const bool backOK = std::abs(scale() - fit) < fit * 0.02;
    for (int i = 0; i < 12; ++i) {
        zoomKey(Qt::Key_Equal, "=");
        co_await sleep(0.05);
    }
    {
        auto settle = viewerSettle();
        co_await settle;
    }
    const double top = scale();
    const double maximum = view() ? view()->maxScale() : 0;
    const bool capped = top <= maximum * 1.001;
    zoomKey(Qt::Key_0, "0");
    {
        auto settle = viewerSettle();
        co_await settle;
    }
    closureMark("Ctrl+= / Ctrl+− / Ctrl+0（最大 " + selftest::printfText("%.1f", maximum / fit) + " 倍封顶）",
                zoomedAfterPlus && backOK && capped && !zoomed(),
                "（放大 " + yesNo(zoomedAfterPlus) + " 缩回 " + yesNo(backOK) + " 封顶 " + yesNo(capped) + " 归位 " +
                    yesNo(!zoomed()) + "，现在 " + selftest::printfText("%.2f", scale() / fit) + " 倍）");
    if (CoverViewerView* v = view()) {
        v->zoomTo(inspect * 2.5, false);
    }
    viewerCornerOK("放大 2.5 倍");
    {
        auto shot = requestShot("r8v-16-cover-corner-zoomed");
        co_await shot;
    }
    closureMark("缩放检视时不在适应态", zoomed(), "");

    // The wheel zooms about the pointer, and back down never below the fit.
    if (CoverViewerView* v = view()) {
        const ViewerFrost::Point at{0.3 * v->width(), 0.35 * v->height()};
        const ViewerFrost::Point before = v->imagePoint(at);
        for (int i = 0; i < 4; ++i) {
            v->wheel(2, false, at);
        }
        const ViewerFrost::Point after = v->imagePoint(at);
        const double drift = std::hypot(after.x - before.x, after.y - before.y);
        closureMark("滚轮以指针为中心放大", zoomed() && drift < 1.5 && scale() > inspect * 2.6,
                    selftest::printfText("（指针下像素漂移 %.2f）", drift));
        for (int i = 0; i < 10; ++i) {
            v->wheel(-3, false, at);
        }
        closureMark("滚轮缩回适应（不会小于适应）", !zoomed() && std::abs(scale() - fit) < fit * 0.01, "");
        viewerCornerOK("缩回适应");
        v->zoom(v->actualScale(), std::nullopt, true);
    } else {
        closureMark("滚轮以指针为中心放大", false, "（没有观赏视图）");
    }
    {
        auto settle = viewerSettle();
        co_await settle;
    }
    {
        auto shot = requestShot("r8v-03-zoom-100");
        co_await shot;
    }

    // A released drag glides and comes to rest inside the bounds.
    if (CoverViewerView* v = view()) {
        v->debugPan({120, 60}, {2400, 900});
    }
    co_await sleep(0.05);
    const bool gliding = view() && view()->isMoving();
    {
        auto settle = viewerSettle();
        co_await settle;
    }
    co_await sleep(0.3);
    {
        const double glide = view() ? view()->lastMomentumDistance() : 0;
        closureMark("拖动松手有惯性、停在边界内", gliding && glide > 1 && view() && view()->inBounds(),
                    selftest::printfText("（惯性滑行 %.0f 点）", glide));
    }
    viewerCornerOK("平移后");
    if (CoverViewerView* v = view()) {
        v->zoomTo(v->fitScale(), false);
        v->zoomTo(inspect * 3, false);
    }
    co_await sleep(0.1);

    // Alt+→ and Alt+← pan the zoomed picture.
    auto originX = [&] { return view() ? view()->origin().x : 0.0; };
    const double x0 = originX();
    postKeyMods(Qt::Key_Right, QString(), Qt::AltModifier);
    {
        auto settle = viewerSettle();
        co_await settle;
    }
    const double x1 = originX();
    postKeyMods(Qt::Key_Left, QString(), Qt::AltModifier);
    {
        auto settle = viewerSettle();
        co_await settle;
    }
    const double x2 = originX();
    // A wide, low window leaves the zoomed picture less room than one press: then Alt+← must reach the edge.
    const double edge = view() ? view()->panBounds().x.hi : 0;
    const double press = std::min(0.1 * viewerArea().width(), edge - x1 - 0.5);
    closureMark("Alt+→ / Alt+← 平移（每下挪窗口宽的 12%，到边为止）", x1 < x0 - 1 && x2 > x1 + press,
                selftest::printfText("（x %.0f → %.0f → %.0f，左边界 %.0f）", x0, x1, x2, edge));

    // A plain arrow still seeks, and the picture stays put. The song has played on through the
    // checks above (for long under load): the seek starts well before its end, or it would end the
    // song and the viewer would follow the next one.
    if (const double length = p.transport()->durationSeconds(); length > 20 && p.transport()->position() > length - 15) {
        p.transport()->seekTo(5.0);
        auto early = viewerUntil([this, length] { return p.transport()->position() < length - 15; }, generousPolls);
        co_await early;
    }
    const double p0 = p.transport()->position();
    const ViewerFrost::Point o0 = view() ? view()->origin() : ViewerFrost::Point{};
    postKeyMods(Qt::Key_Right, QString(), Qt::NoModifier);
    co_await sleep(0.5);
    {
        const ViewerFrost::Point o1 = view() ? view()->origin() : ViewerFrost::Point{-1, -1};
        closureMark("观赏中方向键仍是快进（画面不动）", p.transport()->position() > p0 + 2 && o1 == o0,
                    selftest::printfText("（%.1f → %.1f 秒）", p0, p.transport()->position()));
    }
    co_await sleep(0.3);

    // The first Escape returns to the fit view, the second closes.
    const bool zoomedBefore = zoomed();
    postKey(Qt::Key_Escape);
    co_await sleep(0.2);
    {
        auto settle = viewerSettle();
        co_await settle;
    }
    const bool stillZoomed = !viewer.isOpen() || zoomed();
    const std::string first = "第一下后 开着=" + yesNo(viewer.isOpen()) + " 放大=" + yesNo(zoomed());
    postKey(Qt::Key_Escape);
    {
        auto closed = viewerWaitClosed();
        co_await closed;
    }
    const QString hidden = viewer.hiddenKeyText();
    closureMark("Esc 先回适应、再退出", zoomedBefore && !stillZoomed && closureClean(),
                "（按前放大=" + yesNo(zoomedBefore) + "；" + first + "；第二下后 开着=" + yesNo(viewer.isOpen()) +
                    " 藏=" + (hidden.isEmpty() ? std::string("-") : hidden.toStdString()) + " 全屏=" +
                    yesNo(mainFullScreen()) + " 翻面=" + yesNo(p.window()->isLifted()) + "）");
    log("    （缩放、平移用的是「" + items[zoomItem].title + "」）");

    // The click rules of an open viewer: a click on the cover or the blank closes it at once, fit or
    // zoomed; a drag beyond the click threshold only pans; a double-click closes at its first click.
    // Every opening shows the card's picture first and swaps in the full-resolution one a moment
    // later; the zoom targets are multiples of that image's inspect scale, so a zoomed case waits
    // for it (on the small picture the same scale leaves the cover smaller than the window, with no
    // room to pan).
    auto fullResolution = [&]() -> Task<bool> {
        auto wait = viewerUntil([this] { return sharpOrGone(p); }, fullResPolls);
        co_return co_await wait;
    };
    struct ClickCase {
        const char* label;
        double zoomBefore; // × the inspect scale, 0 for the fit view
        bool onBlank;
        bool twice;
    };
    static constexpr ClickCase cases[] = {
        {"适应状态单击封面立即退出（飞回入口）", 0, false, false},
        {"放大后单击封面立即退出（飞回入口）", 2.5, false, false},
        {"放大后单击空白退出", 2.5, true, false},
        {"双击封面不再切换适应/原图，第一下立即退出", 0, false, true},
    };
    for (const ClickCase& c : cases) {
        if (c.twice) {
            // Between the single clicks and the double-click: a drag on the zoomed picture.
            {
                auto reset = atA(zoomItem);
                co_await reset;
            }
            // Each step waits until the viewer is where the next one needs it: stably open, then
            // zoomed and still, then (after the drag and its glide) still again.
            commandY();
            {
                auto open = viewerWaitOpen();
                co_await open;
            }
            {
                auto sharp = fullResolution();
                co_await sharp;
            }
            if (CoverViewerView* v = view()) {
                v->zoomTo(inspect * 3, false);
            }
            {
                auto still = viewerWaitStill();
                co_await still;
            }
            const ViewerFrost::Point d0 = view() ? view()->origin() : ViewerFrost::Point{};
            const QPointF centre = imageCentre(view());
            {
                auto drag = humanDrag(centre.y(), centre.x(), 28, 16);
                co_await drag;
            }
            {
                auto still = viewerWaitStill();
                co_await still;
            }
            const ViewerFrost::Point d1 = view() ? view()->origin() : ViewerFrost::Point{};
            const double moved = std::hypot(d1.x - d0.x, d1.y - d0.y);
            closureMark("拖动超过阈值只平移、不退出", viewer.isOpen() && !viewer.closing() && moved > 3 && zoomed(),
                        selftest::printfText("（仍开着=%s 仍放大=%s 平移 %.1f 点）", yesNo(viewer.isOpen() && !viewer.closing()).c_str(),
                               yesNo(zoomed()).c_str(), moved));
            // The first Escape returns to the fit view, the second closes.
            if (viewerStablyOpen()) {
                postKey(Qt::Key_Escape);
                auto fitted = viewerUntil([&] { return !zoomed() && view() && !view()->isMoving(); }, generousPolls);
                co_await fitted;
            }
            if (viewerStablyOpen()) {
                postKey(Qt::Key_Escape);
            }
            {
                auto closed = viewerWaitClosed();
                co_await closed;
            }
        }
        {
            auto reset = atA(zoomItem);
            co_await reset;
        }
        commandY();
        {
            auto open = viewerWaitOpen();
            co_await open;
        }
        if (c.zoomBefore > 0) {
            {
                auto sharp = fullResolution();
                co_await sharp;
            }
            if (CoverViewerView* v = view()) {
                v->zoomTo(inspect * c.zoomBefore, false);
            }
            co_await sleep(0.1);
        }
        const QPointF centre = imageCentre(view());
        const QRectF area = viewerArea();
        const double top = c.onBlank ? 0.5 * area.height() : centre.y();
        const double x = c.onBlank ? 12 : centre.x();
        if (c.twice) {
            auto click = humanDoubleClick(top, x, 0.12);
            co_await click;
        } else {
            auto click = humanClick(top, x);
            co_await click;
        }
        const bool startedExit = viewer.closing() || !viewer.isOpen();
        bool closed = false;
        {
            auto wait = viewerWaitClosed();
            closed = co_await wait;
        }
        const bool openAfter = viewer.isOpen();
        std::string detail = c.twice ? "（第一下后即开始退出=" + yesNo(startedExit) + " 已关闭=" + yesNo(closed) +
                                           " 开着=" + yesNo(openAfter) + "）"
                                     : "（单击后立即开始退出=" + yesNo(startedExit) + " 已关闭=" + yesNo(closed) + "）";
        closureMark(c.label, startedExit && closed && closureClean(), detail);
    }
    {
        auto reset = atA(closureItem_);
        co_await reset;
    }
}

// ---- Other entrances, full screen, themes ----

Task<> SelfTest::viewerOtherChecks() {
    ViewerControl& viewer = *p.viewer();
    WindowControl& window = *p.window();
    const int item = closureItem_;
    const auto& items = p.queue().items();
    auto commandY = [this] { postKeyMods(Qt::Key_Y, QStringLiteral("y"), Qt::ControlModifier); };
    auto view = [this] { return viewerView(p); };
    auto countTitled = [](const std::vector<MenuNode>& nodes, const std::string& title) {
        return std::count_if(nodes.begin(), nodes.end(), [&](const MenuNode& n) { return n.title == title; });
    };
    auto rectCentre = [this](const char* key) -> std::optional<QPointF> {
        const auto rect = p.carousel()->sourceRects().find(key);
        if (!rect) {
            return std::nullopt;
        }
        return QPointF(rect->rect.x + rect->rect.width / 2, rect->rect.y + rect->rect.height / 2);
    };

    // A track change while viewing cross-fades, and Ctrl+Y closes onto the new card.
    commandY();
    {
        auto open = viewerWaitOpen();
        co_await open;
    }
    const double fadeBefore = view() ? view()->lastCrossfade() : 0;
    int next = -1;
    for (size_t i = static_cast<size_t>(item) + 1; i < items.size(); ++i) {
        if (items[i].kind == MediaKind::audio) {
            next = static_cast<int>(i);
            break;
        }
    }
    if (next >= 0) {
        p.transport()->play(next, 5.0);
        co_await sleep(1.4);
        closureMark("观赏中切歌（封面交叉淡入）",
                    viewer.isOpen() && viewer.itemID() == items[next].id() && view() &&
                        view()->lastCrossfade() > fadeBefore,
                    "");
        {
            auto looked = selftest::layerOnScreen(mainWindow(), QStringLiteral("coverViewerView"));
            const selftest::LayerPixels seen = co_await looked;
            closureMark("屏幕上是观赏页本身（切歌后）", seen.found && seen.passed, seen.detail("观赏页"));
        }
        {
            auto shot = requestShot("r8v-04-track-change");
            co_await shot;
        }
    } else {
        next = item;
    }
    commandY();
    {
        auto closed = viewerWaitClosed();
        co_await closed;
    }
    closureMark("再按 Ctrl+Y 退出（飞回切过去的那张）", closureClean() && p.carousel()->physics().centeredIndex() == next,
                "");
    {
        auto reset = atA(item);
        co_await reset;
    }

    // The card's context menu opens it, the viewer's closes it.
    {
        const auto card = MenuCatalog::card(p, item);
        closureMark("卡片右键菜单只有一项「观赏封面」", countTitled(card, "观赏封面") == 1, "");
        fireMenu(card, {}, "观赏封面");
    }
    {
        auto open = viewerWaitOpen();
        co_await open;
    }
    const bool openedByMenu = viewer.isOpen();
    {
        const QRectF area = viewerArea();
        auto shot =
            shootMenu("r8v-05-viewer-menu", MenuCatalog::viewer(p), QPointF(0.62 * area.width(), 0.45 * area.height()));
        co_await shot;
    }
    fireMenu(MenuCatalog::viewer(p), {}, "退出观赏");
    {
        auto closed = viewerWaitClosed();
        co_await closed;
    }
    closureMark("右键「观赏封面」进 / 右键「退出观赏」出", openedByMenu && closureClean(), "");
    {
        auto reset = atA(item);
        co_await reset;
    }

    // The play bar's small cover is the switch between the cards and full screen: on the cards of a
    // song a single click takes the viewer to full screen, and one Escape leaves both. It has no
    // double-click of its own. On another tab it is where Ctrl+Y opens the viewer from, and a click on
    // the picture flies it back there.
    if (const auto bar = rectCentre("playbar")) {
        {
            auto click = humanClick(bar->y(), bar->x());
            co_await click;
        }
        bool entered = false;
        {
            auto wait = viewerUntil([&] { return viewerStablyOpen() && mainFullScreen(); }, generousPolls);
            entered = co_await wait;
        }
        const std::string enteredFrom = viewer.isOpen() ? std::string(toString(viewer.source())) : "-";
        {
            auto shot = requestShot("r8v-11-playbar-fullscreen");
            co_await shot;
        }
        if (viewerStablyOpen()) {
            postKey(Qt::Key_Escape);
        }
        bool left = false;
        {
            auto wait = viewerUntil(
                [&] { return !viewer.isOpen() && !viewer.closing() && !mainFullScreen() && closureClean(); },
                generousPolls);
            left = co_await wait;
        }
        closureMark("播放栏小封面单击进全屏观赏 → 一下 Esc 退全屏并退出", entered && left && closureClean(),
                    "（进入 " + yesNo(entered) + " 来源 " + enteredFrom + " 退出后 开着=" + yesNo(viewer.isOpen()) +
                        " 全屏=" + yesNo(mainFullScreen()) + "）");
        {
            auto reset = atA(item);
            co_await reset;
        }
        window.selectTab(MainTab::playlist);
        {
            auto tab = viewerUntil([&] { return window.tab() == MainTab::playlist && rectCentre("playbar"); },
                                   generousPolls);
            co_await tab;
        }
        commandY();
        bool opened = false;
        {
            auto open = viewerWaitOpen();
            opened = co_await open;
        }
        const bool fromBar = opened && viewer.source() == ViewerSource::playbar;
        const QPointF centre = imageCentre(view());
        {
            auto click = humanClick(centre.y(), centre.x());
            co_await click;
        }
        const bool startedExit = viewer.closing() || !viewer.isOpen();
        bool closed = false;
        {
            auto wait = viewerWaitClosed();
            closed = co_await wait;
        }
        closureMark("列表页 Ctrl+Y 从播放栏小封面进入 → 单击封面飞回",
                    fromBar && startedExit && closed && window.tab() == MainTab::playlist &&
                        viewer.hiddenKeyText().isEmpty(),
                    "（从播放栏 " + yesNo(fromBar) + " 单击即退出 " + yesNo(startedExit) + " 已关闭 " + yesNo(closed) +
                        "）");
    } else {
        closureMark("播放栏小封面（没找到位置）", false, "");
    }
    window.selectTab(MainTab::playlist);
    {
        auto tab = viewerUntil([&] { return window.tab() == MainTab::playlist; }, generousPolls);
        co_await tab;
    }
    co_await sleep(0.5);

    // A playlist row's context menu, and Escape back to the list.
    fireMenu(MenuCatalog::playlistRow(p, item), {}, "观赏封面");
    {
        auto open = viewerWaitOpen();
        co_await open;
    }
    const bool fromPlaylist = viewer.isOpen() && viewer.source() == ViewerSource::playlist;
    {
        auto shot = requestShot("r8v-06-from-playlist");
        co_await shot;
    }
    postKey(Qt::Key_Escape);
    {
        auto closed = viewerWaitClosed();
        co_await closed;
    }
    closureMark("播放列表行右键「观赏封面」→ Esc 回到列表",
                fromPlaylist && !viewer.isOpen() && window.tab() == MainTab::playlist &&
                    viewer.hiddenKeyText().isEmpty(),
                "");
    window.selectTab(MainTab::nowPlaying);
    co_await sleep(0.8);

    // The pinned mini window: its cover opens the viewer in the big window, and every way out
    // returns to the mini window.
    {
        auto reset = atA(item);
        co_await reset;
    }
    // The mini window flies to its corner, and back there after a viewer opened from it: a person
    // clicks it once it has landed (events sent to a window in flight land elsewhere on the screen,
    // and their two clicks are no double click). Landed: no resize pending and the same place as at
    // the poll before.
    QRect lastFrame;
    auto landed = [&] {
        QQuickWindow* w = mainWindow();
        if (!w || window.isWindowMoving()) {
            lastFrame = QRect();
            return false;
        }
        const bool still = w->geometry() == lastFrame;
        lastFrame = w->geometry();
        return still;
    };
    window.togglePinnedMini();
    {
        auto small = viewerUntil([&] { return window.isPinnedMini() && landed() && rectCentre("mini"); },
                                 generousPolls);
        co_await small;
    }
    // Every way out of a viewer opened from the mini window returns to it.
    auto backInMini = [&]() -> Task<bool> {
        auto wait = viewerUntil([&] { return window.isPinnedMini() && !viewer.isOpen() && landed(); }, generousPolls);
        co_return co_await wait;
    };
    if (const auto mini = rectCentre("mini"); mini && window.isPinnedMini()) {
        {
            auto click = humanDoubleClick(mini->y(), mini->x(), 0.12);
            co_await click;
        }
        co_await sleep(0.8);
        {
            auto open = viewerWaitOpen();
            co_await open;
        }
        const bool big = viewer.isOpen() && !window.isPinnedMini();
        {
            auto shot = requestShot("r8v-07-from-mini");
            co_await shot;
        }
        postKey(Qt::Key_Escape);
        {
            auto closed = viewerWaitClosed();
            co_await closed;
        }
        {
            auto back = backInMini();
            co_await back;
        }
        closureMark("迷你窗双击封面 → 大窗口观赏 → Esc 回迷你窗", big && window.isPinnedMini() && !viewer.isOpen(), "");
        if (const auto again = rectCentre("mini"); again && window.isPinnedMini()) {
            {
                auto click = humanDoubleClick(again->y(), again->x(), 0.12);
                co_await click;
            }
            co_await sleep(0.8);
            {
                auto open = viewerWaitOpen();
                co_await open;
            }
            const bool big2 = viewer.isOpen() && !window.isPinnedMini();
            const QPointF centre = imageCentre(view());
            {
                auto click = humanClick(centre.y(), centre.x());
                co_await click;
            }
            const bool startedExit = viewer.closing() || !viewer.isOpen();
            {
                auto closed = viewerWaitClosed();
                co_await closed;
            }
            {
                auto back = backInMini();
                co_await back;
            }
            closureMark("迷你窗入口单击封面飞回迷你窗", window.isPinnedMini() && !viewer.isOpen() && big2 && startedExit,
                        "");
        } else {
            closureMark("迷你窗入口单击封面飞回迷你窗（没进迷你窗或没找到位置）", false, "");
        }
        if (window.isPinnedMini()) {
            window.togglePinnedMini();
            co_await sleep(1.4);
        }
        {
            auto reset = atA(item);
            co_await reset;
        }
    } else {
        closureMark("迷你窗封面（没进迷你窗或没找到位置）", false, "");
        if (window.isPinnedMini()) {
            window.togglePinnedMini();
            co_await sleep(1.4);
        }
        {
            auto reset = atA(item);
            co_await reset;
        }
    }

    // F takes the viewer to full screen; one Escape there leaves both full screen and the viewer.
    commandY();
    {
        auto open = viewerWaitOpen();
        co_await open;
    }
    postKeyMods(Qt::Key_F, QStringLiteral("f"), Qt::NoModifier);
    bool fullViewing = false;
    {
        auto wait = viewerUntil([&] { return mainFullScreen() && viewerStablyOpen(); }, generousPolls);
        fullViewing = co_await wait;
    }
    {
        auto still = viewerWaitStill();
        co_await still;
    }
    viewerCornerOK("全屏");
    {
        auto shot = requestShot("r8v-08-fullscreen");
        co_await shot;
    }
    {
        auto transport = viewerTransportCheck("全屏", "t218u-86-fullscreen");
        co_await transport;
    }
    {
        auto open = viewerWaitOpen();
        co_await open;
    }
    postKey(Qt::Key_Escape);
    bool left = false;
    {
        auto wait = viewerUntil([&] { return !viewer.isOpen() && !viewer.closing() && !mainFullScreen(); },
                                generousPolls);
        left = co_await wait;
    }
    {
        auto closed = viewerWaitClosed();
        co_await closed;
    }
    closureMark("F 全屏观赏 → 一下 Esc 退全屏并退出", fullViewing && left && closureClean(),
                "（进全屏 " + yesNo(fullViewing) + " 一下 Esc 后 开着=" + yesNo(viewer.isOpen()) + " 全屏=" +
                    yesNo(mainFullScreen()) + "）");

    // A video never opens the viewer, neither from its card's menu nor with Ctrl+Y.
    if (const int video = firstVideoIndex(); video >= 0) {
        const auto card = MenuCatalog::card(p, video);
        p.transport()->play(video, 2.0);
        co_await sleep(1.6);
        commandY();
        co_await sleep(0.8);
        const bool noViewer = !viewer.isOpen() && countTitled(card, "观赏封面") == 0;
        if (window.videoStageOpen()) {
            window.exitVideoStage();
            co_await sleep(0.8);
        }
        closureMark("视频卡 / 视频画面不进观赏", noViewer, "");
    }

    // The viewer under four themes, and once in mid-flight.
    const AppTheme theme = p.theme()->theme();
    struct ThemeShot {
        const char* name;
        AppTheme theme;
    };
    static constexpr ThemeShot themes[] = {
        {"black", AppTheme::black}, {"white", AppTheme::white}, {"varel", AppTheme::varel}, {"zhuqing", AppTheme::zhuqing}};
    for (const ThemeShot& shot : themes) {
        p.theme()->setTheme(shot.theme);
        {
            auto reset = atA(item);
            co_await reset;
        }
        commandY();
        {
            auto open = viewerWaitOpen();
            co_await open;
        }
        co_await sleep(0.3);
        {
            auto picture = requestShot(std::string("r8v-10-theme-") + shot.name);
            co_await picture;
        }
        postKey(Qt::Key_Escape);
        {
            auto closed = viewerWaitClosed();
            co_await closed;
        }
    }
    p.theme()->setTheme(theme);
    co_await sleep(1.0);
    {
        auto reset = atA(item);
        co_await reset;
    }
    commandY();
    co_await sleep(0.18);
    {
        auto picture = requestShot("r8v-09-mid-flight");
        co_await picture;
    }
    {
        auto open = viewerWaitOpen();
        co_await open;
    }
    postKey(Qt::Key_Escape);
    {
        auto closed = viewerWaitClosed();
        co_await closed;
    }
}

// ---- The block ----

Task<> SelfTest::exitCoverViewerBlock() {
    QQuickWindow* window = mainWindow();
    if (!viewerView(p) || !window || !window->contentItem()) {
        closureRow(ExitState::coverViewer, false, "观赏视图没装上");
        co_return;
    }
    closureChecks_.clear();
    closureAllPassed_ = true;
    const bool wasFullScreen = mainFullScreen();
    if (wasFullScreen) {
        p.window()->toggleFullScreen();
        co_await sleep(1.8);
    }
    {
        auto reset = atA(closureItem_);
        co_await reset;
    }
    // The viewer opens only on a cover that is there: at the start of a run the test song's cover
    // may still be on its way (the player then says so and stays shut), so the block waits for it.
    {
        auto cover = viewerCoverReady(closureItem_);
        co_await cover;
    }
    std::pair<FrameFigures, FrameFigures> stats;
    {
        auto entry = viewerEntryChecks();
        stats = co_await entry;
    }
    {
        auto zoom = viewerZoomChecks();
        co_await zoom;
    }
    {
        auto others = viewerOtherChecks();
        co_await others;
    }
    // Each transition is judged by the frames of its flight (those in which the cover moved or
    // faded) against the period the window reached in this run (redrawn on every frame, still;
    // never shorter than the clock's period) with the run's wait factor: fewer than three frames
    // of motion, a layer that did not open (or close), or too many intervals longer than 1.8
    // periods fails it.
    const double period = clockPeriod(mainWindow());
    // A transition runs between the carousel and the viewer: the slower of the two still states is
    // its reference.
    const TransitionIntervals& kept = transitionIntervals();
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const std::vector<double>& reference =
            median(kept.openReference) >= median(kept.closeReference) ? kept.openReference : kept.closeReference;
    const auto opening =
            selftest::TransitionPacing::judgeMotion(kept.open, period, reference, waitScale(), kept.opened);
    const auto closing =
            selftest::TransitionPacing::judgeMotion(kept.close, period, reference, waitScale(), kept.closed);
    closureMark("打开过渡", opening.passed, " " + figuresText(stats.first) + "；" + opening.text());
    closureMark("关闭过渡", closing.passed, " " + figuresText(stats.second) + "；" + closing.text());
    transitionIntervals() = {};
    // Left as it should be after the block: the viewer shut, the now-playing tab, no full screen, no
    // pinned mini player. A row failing on this as well says so, beside the other reasons.
    const bool clean = closureClean();
    if (!clean) {
        closureMark("最后收干净", false, "：" + closureLeftText());
    }
    const bool passed = closureAllPassed_ && clean;
    std::string note;
    for (const std::string& line : closureChecks_) {
        note += (note.empty() ? "" : "；") + line;
    }
    {
        auto reset = atA(closureItem_);
        co_await reset;
    }
    if (wasFullScreen && mainWindow() && !mainFullScreen()) {
        p.window()->toggleFullScreen();
    }
    closureRow(ExitState::coverViewer, passed, note);
}

} // namespace quarl
