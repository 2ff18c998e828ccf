// SelfTest: the exit-table audit: every transient state is entered and left again, visibly and
// with Escape, one row per state, then two checks of the Escape rule and the table "进出闭环表.md".
#include "SelfTest/SelfTest.h"

#include "SelfTest/Audits/LayerPixels.h"

#include "Engine/PlaybackEngine.h"
#include "Menus/MenuCatalog.h"
#include "Player/Cards/CardControl.h"
#include "Player/Cards/ParamCard.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/ExitState.h"
#include "Player/Online/SpeechControl.h"
#include "Player/PlayerController.h"
#include "Player/Transport/ScanControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "SelfTest/Audits/ClosureReport.h"
#include "System/Prefs/PrefKeys.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QQuickWindow>

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace quarl {

using selftest::Task;

namespace {

std::string fixed1(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

std::string yesNo(bool value) {
    return value ? "true" : "false";
}

// Rounds to the nearest integer with halves away from zero, so 1279.5 prints as 1280.
std::string whole(double value) {
    return std::to_string(static_cast<long long>(std::lround(value)));
}

} // namespace

// ---- Shared routines of the blocks ----

void SelfTest::closureMark(const std::string& label, bool passed, const std::string& detail) {
    // Records one labelled check of the running block. A failure clears closureAllPassed_ and a
    // later pass does not set it again, so one failed check decides the block's result. The log
    // prefix closureTag_ is set by exitBlock before the block starts.
    closureChecks_.push_back(label + " " + closure::mark(passed) + detail);
    if (!passed) {
        closureAllPassed_ = false;
    }
    log("    " + closure::mark(passed) + " " + closureTag_ + " · " + label + detail);
}

bool SelfTest::mainFullScreen() const {
    const QQuickWindow* window = mainWindow();
    return window && window->visibility() == QWindow::FullScreen;
}

bool SelfTest::closureClean() const {
    return !p.viewer()->isOpen() && p.viewer()->hiddenKeyText().isEmpty() &&
           p.window()->tab() == MainTab::nowPlaying && !mainFullScreen() && !p.window()->isPinnedMini();
}

// Tests the same five conditions as closureClean, so the text is empty exactly when that returns
// true. A condition added to one must be added to the other, or a block could fail without a
// stated reason.
std::string SelfTest::closureLeftText() const {
    std::vector<std::string> left;
    if (p.viewer()->isOpen()) {
        left.push_back("观赏还开着");
    }
    if (!p.viewer()->hiddenKeyText().isEmpty()) {
        left.push_back("还藏着一张卡片");
    }
    if (p.window()->tab() != MainTab::nowPlaying) {
        left.push_back("不在正在播放页");
    }
    if (mainFullScreen()) {
        left.push_back("还在全屏");
    }
    if (p.window()->isPinnedMini()) {
        left.push_back("还在迷你窗");
    }
    std::string text;
    for (const std::string& part : left) {
        text += (text.empty() ? "" : "、") + part;
    }
    return text;
}

Task<bool> SelfTest::waitViewerOpen() {
    auto stable = [this] {
        const ViewerViewPort* view = p.viewer()->view();
        // A missing view counts as not flying, so isOpen() and opening() then decide alone. The
        // loop below polls every 50 ms, 60 times, which gives the viewer about 3 seconds before
        // the result is false.
        const bool flying = view && (view->phase() == ViewerViewPort::Phase::flyingIn ||
                                     view->phase() == ViewerViewPort::Phase::flyingOut);
        return p.viewer()->isOpen() && !flying && !p.viewer()->opening();
    };
    for (int i = 0; i < 60; ++i) {
        if (stable()) {
            co_return true;
        }
        co_await sleep(0.05);
    }
    co_return false;
}

Task<bool> SelfTest::waitViewerClosed() {
    for (int i = 0; i < 80; ++i) {
        // Both flags must be down: an already closed viewer may still be running its closing
        // phase. The frameDrawn() wait comes before the true result, so callers go on after it.
        // Eighty polls of 50 ms give up after about 4 seconds.
        if (!p.viewer()->isOpen() && !p.viewer()->closing()) {
            auto shown = frameDrawn();
            co_await shown;
            co_return true;
        }
        co_await sleep(0.05);
    }
    co_return false;
}

Task<> SelfTest::waitViewerAnim() {
    // The view's port tells only whether the picture is flying; zoom and glide settle within the
    // extra pause at the end.
    co_await sleep(0.15);
    // Gives no result: after about 3 seconds of flying the loop simply ends, and a missing view
    // ends it at once. Callers that depend on the end state have to read it themselves.
    for (int i = 0; i < 60; ++i) {
        const ViewerViewPort* view = p.viewer()->view();
        if (!view || (view->phase() != ViewerViewPort::Phase::flyingIn &&
                      view->phase() != ViewerViewPort::Phase::flyingOut)) {
            break;
        }
        co_await sleep(0.05);
    }
    co_await sleep(0.1);
}

Task<> SelfTest::atA(int index) {
    if (p.viewer()->isOpen()) {
        p.viewer()->closeCoverViewer();
        // Waits like waitViewerClosed but carries on after the timeout, so the item is played even
        // if the viewer has not finished closing.
        for (int i = 0; i < 80; ++i) {
            if (!p.viewer()->isOpen() && !p.viewer()->closing()) {
                auto shown = frameDrawn();
                co_await shown;
                break;
            }
            co_await sleep(0.05);
        }
    }
    p.window()->setLifted(false);
    p.transport()->play(index, 10.0);
    p.carousel()->glideTo(index);
    QElapsedTimer waited;
    waited.start();
    // The carousel position is compared in item indexes: for index 3 it has arrived between 2.998
    // and 3.002. The 5 second limit keeps a glide that never settles from hanging the run.
    while (std::abs(p.carousel()->physics().position() - index) > 0.002 && waited.elapsed() < 5000) {
        co_await sleep(0.05);
    }
    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    co_await sleep(0.5);
}

Task<bool> SelfTest::watchFlip(double seconds) {
    // Samples the lift every 8 ms for `seconds`; whether any sample saw the card lifted.
    QElapsedTimer watched;
    watched.start();
    if (seconds <= 0) {
        co_return false;
    }
    // The first sample is taken before any sleep, so a card that is already lifted counts even if
    // it drops within the first 8 ms. Later samples are or-ed in, so one sighting is enough.
    bool seen = p.window()->isLifted();
    while (watched.elapsed() < seconds * 1000.0) {
        co_await sleep(0.008);
        seen = seen || p.window()->isLifted();
    }
    co_return seen;
}

// Sends one Escape the way a user would, to the main window brought to the front first. Callers
// read the resulting state directly after this returns, so the closing pause has to cover the
// exit's animation. With no main window no key is posted, and the pause still runs.
Task<> SelfTest::esc() {
    {
        auto shown = ensureWindow("按 Esc 前");
        co_await shown;
    }
    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    if (mainWindow()) {
        postKey(Qt::Key_Escape);
    }
    co_await sleep(0.9);
}

void SelfTest::closureRow(ExitState state, bool passed, std::string note) {
    // The log line has to come before the row is stored, because note is moved into the row and
    // its content can't be relied on afterwards.
    log(closure::mark(passed) + " 进出闭环 · " + std::string(name(state)) + "：" + note);
    closureRows_.push_back(ClosureRow{state, passed, std::move(note)});
}

// ---- The audit ----

Task<> SelfTest::closureTests() {
    log("== 进出闭环（有进就有出）");
    logWindows("闭环开始");
    {
        auto shown = ensureWindow("闭环开始");
        co_await shown;
    }
    {
        auto closed = closeOverlays(false);
        co_await closed;
    }
    logWindows("closeOverlays 后");
    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    p.window()->selectTab(MainTab::nowPlaying);

    closureItem_ = firstAudioIndex("雾中灯", true);
    // Without an audio item the audit stops here, before any row is made, and writes no report.
    if (closureItem_ < 0) {
        log("✗ 没有音频素材");
        co_return;
    }
    {
        auto playing = playClosureItemFrom20(1.6);
        co_await playing;
    }
    {
        // The viewer opens only on a cover that has loaded: the centre card's and its neighbours'
        // pictures, which the ways double-click, may still be coming on a loaded machine.
        const auto loaded = [this](int index) {
            // An index outside the queue and an item that is not audio count as loaded, since
            // there is no cover to wait for. With closureItem_ at 0 the left neighbour is -1 and
            // must not hold up the wait.
            const auto& items = p.queue().items();
            return index < 0 || index >= static_cast<int>(items.size()) ||
                   items[static_cast<size_t>(index)].kind != MediaKind::audio ||
                   p.covers()->art(items[static_cast<size_t>(index)]).has_value();
        };
        auto covers = settled(
            [this, loaded] {
                return loaded(closureItem_ - 1) && loaded(closureItem_) && loaded(closureItem_ + 1);
            },
            10.0);
        co_await covers;
    }

    closureRows_.clear();
    const auto chosen = closure::selection(text(prefkeys::exitOnly.name).value_or(""));
    for (const ExitStateInfo& state : exitStateTable) {
        // A state left out of the selection gets no row at all, so the totals in the report count
        // the states that were run and not the whole table.
        if (!closure::selected(chosen, state.rawValue)) {
            continue;
        }
        {
            auto shown = ensureWindow(std::string(state.name));
            co_await shown;
        }
        auto block = exitBlock(state.state);
        co_await block;
    }

    // Two layers are stacked for the Escape check that follows: the tab first, then a card on top
    // of it. The wait confirms the tab before the card is set.
    p.window()->selectTab(MainTab::equalizer);
    {
        auto there = settled([this] { return p.window()->tab() == MainTab::equalizer; }, 0.8);
        co_await there;
    }

    // One Escape leaves one layer: the card first, on the equalizer tab, then the tab.
    p.cards()->setActiveCard(ParamCard::autoEq);
    {
        auto open = settled([this] { return p.cards()->activeCard() == ParamCard::autoEq; }, 0.8);
        co_await open;
    }
    {
        auto press = esc();
        co_await press;
    }
    // Must be read between the two Escapes. A single Escape that dropped both layers would also
    // end on the now-playing tab, and the still open equalizer tab here is what tells the two
    // cases apart.
    const bool layerOne = !p.cards()->activeCard() && p.window()->tab() == MainTab::equalizer;
    {
        auto press = esc();
        co_await press;
    }
    const bool layerTwo = p.window()->tab() == MainTab::nowPlaying;
    log(closure::mark(layerOne && layerTwo) + " Esc 一次只退一层：先收卡片（还在均衡器页 " + yesNo(layerOne) +
        "），再回正在播放 " + yesNo(layerTwo));
    // Calls the exit rule directly instead of posting a key, because its return value names the
    // state it left. An empty result proves that nothing was left to exit; otherwise the name goes
    // into the log.
    const auto left = p.escapeOnce();
    log(closure::mark(!left) + " 全部退完后再按 Esc：没有残留状态（escapeOnce 返回" +
        (left ? "「" + std::string(name(*left)) + "」" : std::string("空")) + "）");

    // Counts the per-state rows. The two Escape checks above are written to the log and do not
    // enter this total or the report.
    int passed = 0;
    for (const ClosureRow& row : closureRows_) {
        passed += row.passed ? 1 : 0;
    }
    writeReport("进出闭环表.md", closure::report(closureRows_, closure::utcStamp(QDateTime::currentDateTimeUtc())),
                "已写出 进出闭环表.md（" + std::to_string(closureRows_.size()) + " 个状态，通过 " +
                    std::to_string(passed) + "）");
    closureRows_.clear();
}

Task<> SelfTest::exitBlock(ExitState state) {
    // The tag prefixes the lines that closureMark logs, so it must be set before the block runs.
    // The cover viewer gets a shorter one than its state name.
    closureTag_ = state == ExitState::coverViewer ? std::string("观赏") : std::string(name(state));
    std::optional<Task<>> block;
    switch (state) {
    case ExitState::coverViewer:
        block = exitCoverViewerBlock();
        break;
    case ExitState::asr:
    case ExitState::abLoop:
    case ExitState::speedPitch:
    case ExitState::auxWindow:
    case ExitState::playHistory:
        block = exitWorkBlock(state);
        break;
    case ExitState::playlistBrowse:
    case ExitState::playlistRename:
    case ExitState::themeReorder:
    case ExitState::properties:
    case ExitState::tagEditor:
    case ExitState::autoEqBrand:
        block = exitLibraryBlock(state);
        break;
    case ExitState::videoStage:
        block = exitVideoStageBlock();
        break;
    case ExitState::lifted:
        block = exitLiftedBlock();
        break;
    case ExitState::paramCard:
        block = exitParamCard();
        break;
    case ExitState::shortcuts:
        block = exitShortcuts();
        break;
    case ExitState::scrubbing:
        block = exitScrubbing();
        break;
    case ExitState::scanning:
        block = exitScanning();
        break;
    case ExitState::fullScreen:
        block = exitFullScreen();
        break;
    case ExitState::mini:
        block = exitMini();
        break;
    case ExitState::equalizerTab:
    case ExitState::playlistTab:
        block = exitTab(state);
        break;
    }
    // An empty optional means that no case matched, and control falls through to the failing row.
    // The task is moved into a local that lives across the await, and the co_return keeps a
    // handled state from also getting that row.
    if (block) {
        auto running = std::move(*block);
        co_await running;
        co_return;
    }
    // A state whose checks this build does not have fails: an unchecked way out is no pass.
    closureRow(state, false, "未实现检查");
}

// ---- Cards, panels, scrub, scan and window modes ----

Task<> SelfTest::exitParamCard() {
    // Makes one row for all parameter cards. A card that fails clears allClosed but does not stop
    // the loop, so the note still shows a mark for each card.
    std::vector<std::string> parts;
    bool allClosed = true;
    for (const ParamCardRow& card : paramCards) {
        p.cards()->setActiveCard(card.card);
        {
            // The card open and its fade-in ended.
            const QString slot =
                QString::fromUtf8(card.text.data(), card.text.size()) + QStringLiteral("CardSlot");
            auto open = settled(
                [this, &card, slot] {
                    return p.cards()->activeCard() == card.card && layerAtRest(mainWindow(), slot);
                },
                0.8);
            co_await open;
        }
        // The card must have opened for its Escape to count, and the screen must show it.
        const bool opened = p.cards()->activeCard() == card.card;
        // Stays in its default state when the card did not open. The pixels have to be read before
        // the Escape, while the card is still meant to be on screen.
        selftest::LayerPixels seen;
        if (opened) {
            auto looked = selftest::layerOnScreen(mainWindow(), QString::fromUtf8(card.text.data(), card.text.size()) +
                                                                    QStringLiteral("CardSlot"));
            seen = co_await looked;
        }
        const bool onScreen = seen.found && seen.passed;
        {
            auto press = esc();
            co_await press;
        }
        // An empty activeCard() alone would prove nothing, as it is also empty when the card never
        // opened. All three facts are needed: opened, visible on screen, and gone after Escape.
        const bool closed = opened && onScreen && !p.cards()->activeCard();
        parts.push_back(std::string(card.title) + closure::mark(closed) +
                        (opened ? (onScreen ? "" : seen.detail("卡片")) : "（没打开）"));
        allClosed = allClosed && closed;
    }
    std::string note = "逐张打开 → Esc 收起：";
    for (size_t i = 0; i < parts.size(); ++i) {
        note += (i ? " " : "") + parts[i];
    }
    closureRow(ExitState::paramCard, allClosed, note);
}

Task<> SelfTest::exitShortcuts() {
    {
        auto open = showShortcutsPanel(0.8);
        co_await open;
    }
    // Sampled before the Escape, since afterwards a panel that never opened and one that closed
    // properly look the same. It also decides whether the pixels are examined.
    const bool shown = p.window()->showShortcuts();
    selftest::LayerPixels seen;
    if (shown) {
        auto looked = selftest::layerOnScreen(mainWindow(), QStringLiteral("shortcutsPanel"));
        seen = co_await looked;
    }
    const bool onScreen = seen.found && seen.passed;
    {
        auto press = esc();
        co_await press;
    }
    closureRow(ExitState::shortcuts, shown && onScreen && !p.window()->showShortcuts(),
               std::string("打开快捷键面板") + (shown ? seen.detail("面板") : "（没打开）") + " → Esc");
}

Task<> SelfTest::exitScrubbing() {
    TransportControl& t = *p.transport();
    // The scrub starts from a known place and from pause. If playback ran on, the position would
    // drift during the waits and could leave the 1 second tolerance around p0 even after a correct
    // cancel.
    t.seekTo(30);
    {
        auto there = settled([&t] { return std::abs(t.position() - 30) < 1; }, 0.8);
        co_await there;
    }
    t.pause();
    {
        auto paused = settled([&t] { return !t.isPlaying(); }, 0.5);
        co_await paused;
    }
    const double p0 = t.position();
    const double duration = t.durationSeconds();
    t.beginScrub();
    // Aims 25 seconds ahead but stays 2 seconds short of the end: from 30, a 200 second song gives
    // 55 and a 50 second song gives 48. With no known duration the target is 58.
    const double target = duration > 0 ? std::min(p0 + 25, duration - 2) : 58;
    t.scrub(target);
    {
        auto moved = settled([&t, target] { return std::abs(t.position() - target) < 1; }, 0.4);
        co_await moved;
    }
    const double p1 = t.position();
    {
        auto press = esc();
        co_await press;
    }
    // The user lets go of the mouse after the Escape: the release must not seek.
    t.endScrub(p1);
    co_await sleep(0.8);
    // The engine is asked as well as the transport, so a position restored in just one of them
    // fails. A missing value becomes -1, which with p0 at 30 is 31 seconds off and fails the 1.5
    // second limit.
    const double timePos = (engine_ ? engine_->getDouble("time-pos") : std::nullopt).value_or(-1);
    const double position = t.position();
    const bool passed = !t.isScrubbing() && std::abs(position - p0) < 1 && std::abs(timePos - p0) < 1.5;
    closureRow(ExitState::scrubbing, passed,
               "按下 " + fixed1(p0) + " 秒拖到 " + fixed1(p1) + " 秒 → Esc 放弃，回到 " + fixed1(position) +
                   " 秒（mpv " + fixed1(timePos) + "），松手不再跳");
    // Undoes the pause made at the start, so that the following blocks find the song playing
    // again. It comes after the row because playback would move the position being judged.
    t.togglePlay();
    {
        auto playing = settled([&t] { return t.isPlaying(); }, 0.5);
        co_await playing;
    }
}

Task<> SelfTest::exitScanning() {
    TransportControl& t = *p.transport();
    t.seekTo(10);
    {
        auto there = settled([&t] { return std::abs(t.position() - 10) < 1; }, 0.5);
        co_await there;
    }
    // The check that playback survives the scan needs a playing song to start with. The state is
    // read again below because the wait can run out without playback having started.
    if (!t.isPlaying()) {
        t.togglePlay();
        auto playing = settled([&t] { return t.isPlaying(); }, 0.5);
        co_await playing;
    }
    const bool wasPlaying = t.isPlaying();
    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    // Imitates a held arrow key: one first event, 0.3 seconds of pause, then eight repeats 80 ms
    // apart, about 0.94 seconds in all. The key is not released before the Escape.
    postArrow(Qt::Key_Right, true, false);
    co_await sleep(0.3);
    for (int i = 0; i < 8; ++i) {
        postArrow(Qt::Key_Right, true, true);
        co_await sleep(0.08);
    }
    // Has to be read while the key is held, because after the Escape the expected value is 0. A
    // direction other than 1 means the forward scan never began, and the row fails.
    const int direction = p.scan()->scanDirection();
    {
        auto press = esc();
        co_await press;
    }
    // The release follows the Escape on purpose: the scan must end by Escape with the key still
    // down, and the late release must not change the outcome judged below.
    postArrow(Qt::Key_Right, false, false);
    {
        // The scan stopped and the engine back at normal speed.
        auto stopped = settled(
            [this] {
                // Without an engine, or without a speed value, the condition can't become true.
                // The wait then runs its half second and the row fails, with 0 shown as the speed.
                const auto now = engine_ ? engine_->getDouble("speed") : std::nullopt;
                return p.scan()->scanDirection() == 0 && now && std::abs(*now - 1) <= 0.01;
            },
            0.5);
        co_await stopped;
    }
    const auto speed = engine_ ? engine_->getDouble("speed") : std::nullopt;
    const bool passed = direction == 1 && p.scan()->scanDirection() == 0 && speed && std::abs(*speed - 1) <= 0.01 &&
                        t.isPlaying() == wasPlaying;
    char speedText[32];
    std::snprintf(speedText, sizeof speedText, "%g", speed.value_or(0));
    closureRow(ExitState::scanning, passed,
               "按住 → 连续快进（方向 " + std::to_string(direction) + "）→ Esc 停下，速度 " + speedText +
                   "，继续播放 " + yesNo(t.isPlaying()) + "（之前 " + yesNo(wasPlaying) + "），位置 " +
                   whole(t.position()) + " 秒");
}

Task<> SelfTest::exitFullScreen() {
    // This is a toggle, so the window must not be in full screen when the block starts; otherwise
    // the call would leave the mode instead of entering it.
    p.window()->toggleFullScreen();
    {
        // A song goes full screen in the cover viewer: that is open and landed too.
        auto full = settled(
            [this] {
                const ViewerViewPort* view = p.viewer()->view();
                const bool flying = view && (view->phase() == ViewerViewPort::Phase::flyingIn ||
                                             view->phase() == ViewerViewPort::Phase::flyingOut);
                const bool viewerLanded = p.viewer()->isOpen() && !flying && !p.viewer()->opening();
                return mainFullScreen() && p.window()->windowFullScreen() && (p.isVideo() || viewerLanded);
            },
            2.0);
        co_await full;
    }
    // Reads the window's real visibility again. The wait above also asks for the controller's flag
    // and a landed viewer, but these just set when the Escape is sent and do not enter the
    // verdict.
    const bool full = mainFullScreen();
    {
        auto press = esc();
        co_await press;
    }
    {
        auto left = settled(
            [this] { return mainWindow() && !mainFullScreen() && !p.window()->windowFullScreen(); }, 1.6);
        co_await left;
    }
    // mainFullScreen() is false for a missing window too, so the window must be tested separately
    // or its loss would pass as a proper exit.
    const bool passed = full && mainWindow() && !mainFullScreen();
    closureRow(ExitState::fullScreen, passed, "进入全屏 " + yesNo(full) + " → Esc 退出");
}

Task<> SelfTest::exitMini() {
    auto frameOf = [this] {
        const QQuickWindow* window = mainWindow();
        return window ? QRectF(window->frameGeometry()) : QRectF();
    };
    // Taken before the toggle, as the reference for both waits and for the verdict. A width change
    // of 2 pixels or more counts as shrunk, and a difference below 2 in both directions counts as
    // restored: 1280 back to 1279 passes.
    const QRectF f0 = frameOf();
    p.window()->togglePinnedMini();
    {
        // The window shrunk to the mini size by the window manager.
        auto small = settled(
            [&] { return p.window()->isPinnedMini() && std::abs(frameOf().width() - f0.width()) >= 2; }, 1.4);
        co_await small;
    }
    // The verdict needs the mode flag and not the measured shrinking, so a window that resizes
    // late does not fail the row by itself.
    const bool mini = p.window()->isPinnedMini();
    {
        // The picture has to be requested before the Escape, while the mini window is still up.
        auto shot = requestShot("r7-03-mini", false, std::string("small"));
        co_await shot;
    }
    {
        auto press = esc();
        co_await press;
    }
    {
        auto back = settled(
            [&] {
                const QRectF now = frameOf();
                return !p.window()->isPinnedMini() && std::abs(f0.width() - now.width()) < 2 &&
                       std::abs(f0.height() - now.height()) < 2;
            },
            1.0);
        co_await back;
    }
    // Measured again because the wait may have timed out; the row then reports the size the window
    // really has.
    const QRectF f1 = frameOf();
    const bool passed = mini && !p.window()->isPinnedMini() && std::abs(f0.width() - f1.width()) < 2 &&
                        std::abs(f0.height() - f1.height()) < 2;
    closureRow(ExitState::mini, passed,
               "迷你窗 → Esc 回到原来的大窗口（" + whole(f0.width()) + "×" + whole(f0.height()) + " → " +
                   whole(f1.width()) + "×" + whole(f1.height()) + "）");
}

Task<> SelfTest::exitTab(ExitState state) {
    // Any state other than equalizerTab is treated as the playlist tab, so exitBlock must pass
    // just these two. A new tab state needs its own branch here.
    const bool equalizer = state == ExitState::equalizerTab;
    const MainTab tab = equalizer ? MainTab::equalizer : MainTab::playlist;
    p.window()->selectTab(tab);
    {
        auto shown = settled([this, tab] { return p.window()->tab() == tab; }, 0.9);
        co_await shown;
    }
    // Kept from before the Escape: if the switch failed, the window may have stayed on the
    // now-playing tab, and the final tab check alone would then pass without any exit having
    // happened.
    const bool there = p.window()->tab() == tab;
    {
        auto press = esc();
        co_await press;
    }
    closureRow(state, there && p.window()->tab() == MainTab::nowPlaying,
               std::string("切到") + (equalizer ? "均衡器" : "播放列表") + "页" + (there ? "" : "（没切过去）") +
                   " → Esc 回到正在播放");
}

} // namespace quarl
