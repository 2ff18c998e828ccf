// SelfTest: the exit-table audit's blocks of a running recognition, the A-B loop, speed and pitch,
// the update window and play history. Each enters its state, presses Escape and checks that the
// state is gone; the loop and speed blocks then click the play bar's own reset chip as a user would.
#include "SelfTest/SelfTest.h"
#include "SelfTest/ItemNamed.h"

#include "Engine/PlaybackEngine.h"
#include "Menus/MenuCatalog.h"
#include "Player/Audio/AudioControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/SpeechControl.h"
#include "Player/PlayerController.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"
#include "SelfTest/Audits/ClosureReport.h"
#include "System/Prefs/PrefKeys.h"
#include "Update/UpdateModel.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>

#include <cmath>

namespace quarl {

using selftest::Task;

namespace {

// Runs one block of the audit per call: exitWorkBlock picks the coroutine for a state, and each
// path through it ends in one closureRow that holds the verdict. The blocks bring up their state
// through the controllers, wait for it, note that it really appeared, send Escape and read the
// controllers again. The loop and speed blocks go round a second time through clickWorkItem, which
// finds the chip by object name with workItemCentre. They share the player and the engine, so a
// block that fails puts the loop or the speed back itself before the next one starts.
std::string yesNo(bool value) {
    return value ? "true" : "false";
}


// The update window: the first window titled "检查更新" or named "update".
QWindow* updateWindow() {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        // Either match is enough, and a hidden window matches too, so callers must test isVisible
        // themselves. They must also expect null when no such window exists.
        if (window->title() == QStringLiteral("检查更新") || window->objectName() == QStringLiteral("update")) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

Task<> SelfTest::exitWorkBlock(ExitState state) {
    switch (state) {
    case ExitState::asr: {
        auto block = exitAsr();
        co_await block;
        co_return;
    }
    case ExitState::abLoop: {
        auto block = exitAbLoop();
        co_await block;
        co_return;
    }
    case ExitState::speedPitch: {
        auto block = exitSpeedPitch();
        co_await block;
        co_return;
    }
    case ExitState::auxWindow: {
        auto block = exitAuxWindow();
        co_await block;
        co_return;
    }
    case ExitState::playHistory: {
        auto block = exitPlayHistory();
        co_await block;
        co_return;
    }
    // A state without a case here gets a failed row, so it shows up in the report instead of being
    // passed over.
    default:
        closureRow(state, false, "未实现检查");
        co_return;
    }
}

// Gives the centre in scene coordinates, the ones sendMouse is handed: a 40 by 20 chip whose
// corner is at (600, 500) yields (620, 510). A missing, hidden or zero-sized item yields nothing.
// Visibility in Qt Quick ignores opacity, so an item still fading in passes this test, and
// clickWorkItem waits for the layer to rest first.
std::optional<QPointF> SelfTest::workItemCentre(const QString& objectName) const {
    QQuickWindow* window = mainWindow();
    QQuickItem* item = window ? selftest::itemNamed(window->contentItem(), objectName) : nullptr;
    if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0) {
        return std::nullopt;
    }
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

// The name is taken by value because the coroutine suspends several times, and a reference could
// outlive the caller's string.
Task<bool> SelfTest::clickWorkItem(QString objectName) {
    p.window()->pokeChrome();
    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    {
        // The play bar faded in with the control on it.
        auto shown = settled([this, objectName] { return layerAtRest(mainWindow(), objectName); }, 0.3);
        co_await shown;
    }
    // The pointer comes to rest over the control first, as a hand does: the play bar widens its
    // time label under a hovering pointer, which moves the chips, so the click aims only after.
    for (int approach = 0; approach < 2; ++approach) {
        const std::optional<QPointF> over = workItemCentre(objectName);
        QQuickWindow* window = mainWindow();
        if (!over || !window) {
            break;
        }
        sendMouse(window, *over, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
        co_await sleep(0.4);
    }
    const std::optional<QPointF> at = workItemCentre(objectName);
    if (!at) {
        log("  播放栏上找不到 " + objectName.toStdString() + "，没法点");
        co_return false;
    }
    {
        // The vertical position comes first and the horizontal second, the reverse of QPointF.
        auto click = humanClick(at->y(), at->x());
        co_await click;
    }
    // Then off the play bar, so that no tooltip of it stays up for the next picture.
    if (QQuickWindow* window = mainWindow()) {
        sendMouse(window, QPointF(40, 120), Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
    }
    // True means only that the click was sent; callers check its effect on the model themselves.
    co_return true;
}

Task<> SelfTest::playWorkItem() {
    // A current item that is not a video is kept as it is, so consecutive blocks can work on the
    // same track.
    if (!p.current() || p.isVideo()) {
        auto playing = playClosureItemFrom20(1.5);
        co_await playing;
    }
}

Task<> SelfTest::exitAsr() {
    SpeechControl& speech = *p.speechControl();
    if (!speech.isAvailable()) {
        // Without the recogniser the entry is greyed and no job runs.
        bool greyed = false;
        bool entryFound = false;
        for (const MenuNode& node : MenuCatalog::subtitleToolsMenu(p).children) {
            // Only the start of the title is compared, so whatever follows the prefix may vary.
            if (node.title.rfind("本地识别生成", 0) == 0) {
                entryFound = true;
                greyed = !node.enabled;
            }
        }
        const bool noJob = !speech.asrProgress() && !speech.asrJob();
        // Both flags start false, so a menu that has lost the entry fails instead of passing as
        // greyed.
        const bool passed = entryFound && greyed && noJob;
        if (!passed) {
            log("  识别组件未安装：找到入口 " + yesNo(entryFound) + "，入口灰显 " + yesNo(greyed) + "，没有开始识别 " +
                yesNo(noJob));
        }
        closureRow(ExitState::asr, passed, "这台电脑上识别组件可用时才测（当前未安装，入口灰显）");
        co_return;
    }

    {
        auto play = playWorkItem();
        co_await play;
    }
    speech.generateSubtitles();
    // Waits at most 30 times 0.1 s, so 3 s. Once progress shows, the remaining passes run through
    // without sleeping.
    for (int i = 0; i < 30; ++i) {
        if (!speech.asrProgress()) {
            co_await sleep(0.1);
        }
    }
    // Noted before Escape, because afterwards a job that never started looks the same as one that
    // was cancelled.
    const bool started = speech.asrProgress().has_value();
    {
        auto press = esc();
        co_await press;
    }
    for (int i = 0; i < 30; ++i) {
        if (speech.asrProgress()) {
            co_await sleep(0.1);
        }
    }
    closureRow(ExitState::asr, started && !speech.asrProgress(), "开始识别（进行中 " + yesNo(started) + "）→ Esc 取消");
}

Task<> SelfTest::exitAbLoop() {
    LoopControl& loop = *p.loop();
    {
        auto play = playWorkItem();
        co_await play;
    }
    p.window()->pokeChrome();
    loop.setLoopRange(22, 28, true);
    {
        // Waits for the chip on screen as well as the model, since the picture taken next is meant
        // to show it.
        auto chip = settled(
            [this, &loop] {
                return loop.abA() && loop.abB() && layerAtRest(mainWindow(), QStringLiteral("loopChip"));
            },
            0.8);
        co_await chip;
    }
    // Without this, Escape would seem to work on a loop that was never set.
    const bool a0 = loop.abA().has_value();
    {
        auto shot = requestShot("r7-04-ab-chip");
        co_await shot;
    }
    {
        auto press = esc();
        co_await press;
    }
    // The engine is asked as well as the model, since the model could drop its marks while mpv
    // goes on looping. mpv gives "no" for an unset loop point; a missing engine or value gives
    // "-", which fails the check.
    const std::string engineA = (engine_ ? engine_->getString("ab-loop-a") : std::nullopt).value_or("-");
    const bool escOK = a0 && !loop.abA() && !loop.abB() && engineA == "no";

    // The visible way: the chip "A-B ×" on the play bar, clicked.
    loop.setLoopRange(22, 28, true);
    {
        auto set = settled([&loop] { return loop.abA() && loop.abB(); }, 0.6);
        co_await set;
    }
    bool clicked = false;
    {
        auto click = clickWorkItem(QStringLiteral("loopChip"));
        clicked = co_await click;
    }
    {
        auto cleared = settled([&loop] { return !loop.abA() && !loop.abB(); }, 0.6);
        co_await cleared;
    }
    const bool chipOK = clicked && !loop.abA() && !loop.abB();
    // Runs after chipOK is fixed, so the clean-up spares later blocks a leftover loop without
    // turning the failure into a pass.
    if (loop.abA() || loop.abB()) {
        loop.clearABLoop();
    }
    closureRow(ExitState::abLoop, escOK && chipOK,
               "设区间 22–28 秒（播放栏出现「A-B ×」）→ Esc 取消，mpv ab-loop-a=" + engineA +
                   "，恢复正常播放；点 × 也能取消" + (chipOK ? "" : "（点 × 没有取消）"));
}

Task<> SelfTest::exitSpeedPitch() {
    TransportControl& transport = *p.transport();
    AudioControl& audio = *p.audio();
    {
        auto play = playWorkItem();
        co_await play;
    }
    p.window()->pokeChrome();
    transport.setSpeed(1.25, true);
    audio.pitchStepSemitones(2);
    {
        auto chip = settled(
            [&] {
                return transport.speed() == 1.25 && audio.pitchSemitones() == 2 &&
                       layerAtRest(mainWindow(), QStringLiteral("speedPitchReset"));
            },
            0.8);
        co_await chip;
    }
    {
        auto shot = requestShot("r7-05-speed-reset-chip");
        co_await shot;
    }
    {
        auto press = esc();
        co_await press;
    }
    // Pitch is held as semitones and cents, so both must be zero for the original key.
    const bool escOK = transport.speed() == 1.0 && audio.pitchSemitones() == 0 && audio.pitchCents() == 0;

    // The visible way: the ↺ beside the speed label, clicked.
    transport.setSpeed(0.8, true);
    {
        auto set = settled([&transport] { return transport.speed() == 0.8; }, 0.4);
        co_await set;
    }
    bool clicked = false;
    {
        auto click = clickWorkItem(QStringLiteral("speedPitchReset"));
        clicked = co_await click;
    }
    // The model and the engine back at normal speed.
    const auto engineAtOne = [this] {
        const std::optional<double> now = engine_ ? engine_->getDouble("speed") : std::nullopt;
        return now && std::abs(*now - 1) <= 0.001;
    };
    {
        auto reset = settled([&] { return transport.speed() == 1.0 && engineAtOne(); }, 0.6);
        co_await reset;
    }
    const bool resetOK = clicked && transport.speed() == 1.0;
    // resetOK is already fixed, so this fallback restores normal speed for the next block but
    // cannot rescue the verdict.
    if (!resetOK) {
        audio.resetSpeedPitch();
        auto reset = settled(engineAtOne, 0.4);
        co_await reset;
    }
    const std::optional<double> engineSpeed = engine_ ? engine_->getDouble("speed") : std::nullopt;
    const bool passed = escOK && resetOK && engineSpeed && std::abs(*engineSpeed - 1) <= 0.001;
    if (!passed) {
        log("  Esc 后：速度 " + std::to_string(transport.speed()) + "，半音 " + std::to_string(audio.pitchSemitones()) +
            "；点 ↺ " + yesNo(resetOK) + "；mpv speed " + (engineSpeed ? std::to_string(*engineSpeed) : "-"));
    }
    closureRow(ExitState::speedPitch, passed,
               "1.25× 升 2 半音 → Esc 一键回到 100%、原调；播放栏速度标签旁的 ↺ 也能一键恢复");
}

Task<> SelfTest::exitAuxWindow() {
    // With this preference set, the window is raised but never asks for focus.
    const bool activate = !flag(prefkeys::noActivate.name);
    // The model's own request shows the one update window, as every check does, without a check.
    emit UpdateModel::shared().windowRequested();
    bool shown = false;
    bool key = false;
    // Up to 25 passes of 0.1 s, so 2.5 s. The window is looked up on each pass because it may be
    // created only after the request.
    for (int i = 0; i < 25; ++i) {
        QWindow* window = updateWindow();
        shown = window && window->isVisible();
        if (window && QGuiApplication::focusWindow() != window) {
            window->raise();
            if (activate) {
                window->requestActivate();
            }
        }
        // Focus often arrives some time after it is requested, so a later pass may be the one that
        // sees it. It goes into the log only and does not decide the verdict.
        key = window && QGuiApplication::focusWindow() == window;
        if (shown && key) {
            break;
        }
        co_await sleep(0.1);
    }
    const QWindow* focus = QGuiApplication::focusWindow();
    const std::string focusText =
            focus ? focus->title().toStdString() + "/" +
                            (focus->objectName().isEmpty() ? std::string("-") : focus->objectName().toStdString())
                  : std::string("nil");
    log("  检查更新小窗 shown=" + yesNo(shown) + " key=" + yesNo(key) + " phase=" +
        toString(UpdateModel::shared().phase().kind) + " keyWindow=" + focusText);

    postKeyToTestWindow(Qt::Key_Escape);
    {
        auto closed = settled(
            [this] {
                // Looked up afresh each time, so that a window destroyed on closing is never
                // reached through an old pointer; gone and hidden both count as closed.
                const QWindow* window = updateWindow();
                return !window || !window->isVisible();
            },
            0.9);
        co_await closed;
    }
    bool passed = false;
    const QWindow* after = updateWindow();
    if (after && after->isVisible()) {
        logWindows("检查更新 Esc 后仍开着");
    } else {
        passed = shown && UpdateModel::shared().phase().kind == UpdatePhase::Kind::idle;
    }
    {
        // Focus goes back to the main window before the row is written, so the next block does not
        // start with its keys aimed elsewhere.
        auto front = ensureKeyWindow();
        co_await front;
    }
    {
        auto shown = frameDrawn();
        co_await shown;
    }
    closureRow(ExitState::auxWindow, passed, "「检查更新」小窗 → Esc 关掉（窗口关了，更新流程回到空闲）");
}

Task<> SelfTest::exitPlayHistory() {
    HistoryControl& history = *p.history();
    const size_t count = p.queue().items().size();
    const std::optional<int> current = p.queue().currentIndex();
    history.openPlayHistory();
    {
        auto open = settled([&history] { return history.showPlayHistory(); }, 0.8);
        co_await open;
    }
    const bool open = history.showPlayHistory();
    {
        auto press = esc();
        co_await press;
    }
    // Compares the number of items and the current index with the values noted before the history
    // was opened.
    const bool queueKept = p.queue().items().size() == count && p.queue().currentIndex() == current;
    if (!queueKept) {
        log("  播放记录开关之后当前队列变了");
    }
    closureRow(ExitState::playHistory, open && !history.showPlayHistory() && queueKept,
               "打开播放记录 → Esc 关闭（不改当前队列）");
}

} // namespace quarl
