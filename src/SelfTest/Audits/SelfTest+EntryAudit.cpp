// SelfTest: the entry audit: the clicks, double clicks and keys a listener makes on the carousel,
// the playlist and the video picture each enter exactly the one state they are meant to, or none,
// and Escape leads back to the plain window.
#include "SelfTest/SelfTest.h"

#include "Player/Cards/CardControl.h"
#include "Player/Cards/ParamCard.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/PlayerController.h"
#include "Player/Transport/ScanControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "SelfTest/CheckText.h"
#include "SelfTest/Audits/EntryProbe.h"
#include "SelfTest/ItemNamed.h"
#include "System/Prefs/PrefKeys.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <cstdio>

namespace quarl {

using selftest::Task;

namespace {

// Drives the player through a fixed table of gestures and logs one verdict line for each.
// entryAudit first stores the queue indexes of an audio item and a video in entryAudio_ and
// entryVideo_, which the later steps rely on. For each number, entryProbe clears the overlays,
// takes a signature of the states with entrySig, lets entryAction make the gesture, takes the
// signature again and then presses Escape until it reads "无". The signature is the only view the
// verdict has of the player, so a state it leaves out goes unnoticed.
std::string yesNo(bool value) {
    return value ? "true" : "false";
}

// Whether the update window shows (the one auxiliary window a click could land on instead).
bool updateWindowShown() {
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if ((window->title() == QStringLiteral("检查更新") || window->objectName() == QStringLiteral("update")) &&
            window->isVisible()) {
            return true;
        }
    }
    return false;
}

// The twelve probes in the order they run; `SelfTest::entryAction` holds their gestures.
const std::vector<EntryProbe>& entryProbes() {
    // The position sets the number: entry 0 is probe 1, entry 11 is probe 12. A row that is moved
    // or inserted needs the cases of entryAction, and the limit of 8 at its top, changed to match.
    // The first row names no state because changing the song should enter none.
    static const std::vector<EntryProbe> probes{
        {"轮播 单击旁边的音频卡（换歌）", std::nullopt, std::nullopt},
        {"轮播 单击中间的音频卡", "翻面", std::nullopt},
        {"轮播 双击中间的音频卡（观赏）", "观赏", std::nullopt},
        {"轮播 系统连发双击中间的音频卡（两下几乎同时）", "观赏", std::nullopt},
        {"轮播 双击旁边的音频卡（切过去并观赏）", "观赏", std::nullopt},
        {"回车（中间是音频卡）", "翻面", std::nullopt},
        {"轮播 单击视频卡", "视频舞台", std::nullopt},
        {"轮播 双击视频卡（KELMO 实测的路径）", "视频舞台", std::nullopt},
        {"视频退回轮播后 回车", "视频舞台", std::nullopt},
        {"视频退回轮播后 空格继续播放", "视频舞台", std::nullopt},
        {"播放列表 双击视频行（再回正在播放）", "视频舞台", std::nullopt},
        {"视频画面 双击（全屏）", "全屏", std::nullopt},
    };
    return probes;
}

} // namespace

std::string SelfTest::entrySig() const {
    EntryProbe::States s;
    const MainTab tab = p.window()->tab();
    // The now-playing page is the resting place, so only another tab is recorded.
    if (tab != MainTab::nowPlaying) {
        s.tab = std::string(toString(tab));
    }
    s.lifted = p.window()->isLifted();
    s.viewer = p.viewer()->isOpen();
    if (const auto& card = p.cards()->activeCard()) {
        s.card = std::string(paramCardRow(*card).text);
    }
    // A current video whose stage has been left does not count, so the carousel resting on a video
    // card still reads as plain.
    s.videoStage = p.isVideo() && !p.window()->videoStageDismissed();
    s.mini = p.window()->isPinnedMini();
    s.shortcuts = p.window()->showShortcuts();
    s.fullScreen = mainFullScreen();
    s.scrubbing = p.transport()->isScrubbing();
    s.scanning = p.scan()->scanDirection() != 0;
    return EntryProbe::signature(s);
}

void SelfTest::entryFront() {
    if (QQuickWindow* window = mainWindow()) {
        window->raise();
        if (!flag(prefkeys::noActivate.name)) {
            window->requestActivate();
        }
    }
}

// Waits until the carousel is within 0.002 of the card or 5 s have passed. For card 7, position
// 6.9985 is at rest and 6.99 is not. Running out of time is no error here: the text returned for
// the log shows the position that was reached.
Task<std::string> SelfTest::entrySettle(int index) {
    QElapsedTimer waited;
    waited.start();
    while (std::abs(p.carousel()->physics().position() - index) > 0.002 && waited.elapsed() < 5000) {
        co_await sleep(0.05);
    }
    {
        // One more frame is drawn after the position settles, so the screen has caught up before a
        // click is aimed at it.
        auto shown = frameDrawn();
        co_await shown;
    }
    const MediaItem* current = p.current();
    co_return "停稳用时 " + selftest::printfText("%.1f", waited.elapsed() / 1000.0) + " 秒，位置 " +
        selftest::printfText("%.3f", p.carousel()->physics().position()) + "，当前曲目 " + (current ? current->title : "-");
}

Task<> SelfTest::entryAtAudio() {
    p.transport()->play(entryAudio_, 10.0);
    p.carousel()->glideTo(entryAudio_);
    {
        auto settled = entrySettle(entryAudio_);
        co_await settled;
    }
    // The viewer opens only on a cover that has loaded: on a loaded machine the pictures of the
    // centre card and of its right neighbour, which the double clicks aim at, may still be coming.
    auto loaded = [this](int index) {
        const auto& items = p.queue().items();
        // An index outside the queue or an item that is not audio counts as loaded, since there is
        // no cover to wait for; the right neighbour may well be either. The bounds are tested
        // first, which keeps the lookups after them in range.
        return index < 0 || index >= static_cast<int>(items.size()) ||
               items[static_cast<size_t>(index)].kind != MediaKind::audio ||
               p.covers()->art(items[static_cast<size_t>(index)]).has_value();
    };
    auto covers = poll(0.05, 200, [&loaded, this] { return loaded(entryAudio_) && loaded(entryAudio_ + 1); });
    co_await covers;
}

Task<> SelfTest::entryAtVideoCard() {
    pauseEngine();
    const double p0 = p.carousel()->physics().position();
    p.carousel()->glideTo(entryVideo_);
    log("    转到视频卡：从位置 " + selftest::printfText("%.2f", p0) + " 到 " + std::to_string(entryVideo_) + "；固定等 1.4 秒时位置 …");
    // The fixed pause is there for the log, which shows how far the glide gets in 1.4 s;
    // entrySettle then does the real waiting.
    co_await sleep(1.4);
    log("      1.4 秒时位置 " + selftest::printfText("%.3f", p.carousel()->physics().position()));
    std::string text;
    {
        auto settled = entrySettle(entryVideo_);
        text = co_await settled;
    }
    log("      " + text);
    // A video whose stage was never left shows its stage as soon as it is cued: the card the
    // probes click only shows once the stage has been left.
    if (p.window()->videoStageOpen()) {
        p.window()->exitVideoStage();
        auto back = poll(0.05, 80, [this] { return !p.window()->videoStageOpen(); });
        // The result only alters the log line; the probe goes on even if the stage stayed open.
        const bool left = co_await back;
        {
            auto shown = frameDrawn();
            co_await shown;
        }
        log(std::string("      这个视频还没离开过舞台，停在它的卡上就显示舞台：先退回轮播") + (left ? "" : "（没退回）"));
    }
}

Task<> SelfTest::entryPress(int key) {
    entryFront();
    {
        auto front =
            settled([this] { return mainWindow() && QGuiApplication::focusWindow() == mainWindow(); }, 0.1);
        // The outcome of the wait is not looked at: the key is sent whether or not focus has
        // arrived, as long as there is a main window.
        co_await front;
    }
    if (mainWindow()) {
        // Escape goes through postKey and the other keys through postKeyCode.
        if (key == Qt::Key_Escape) {
            postKey(key);
        } else {
            postKeyCode(key);
        }
    }
}

Task<> SelfTest::entryAction(int probe) {
    QQuickWindow* window = mainWindow();
    const double h = window ? window->height() : 0.0;
    // The aim follows the window size: at 1200 by 800 the height is 320, the centre card is at 600
    // and its neighbour at 830. The post and human click helpers take the distance from the top
    // first, then the horizontal position.
    const double fromTop = 0.4 * h;
    const double centre = window ? window->width() / 2.0 : 0.0;
    const double right = centre + 230;
    // The first eight probes start from the audio card at rest with its covers loaded. Probes 7
    // and 8 then glide on to the video card; the last four set up their own start.
    if (probe <= 8) {
        auto at = entryAtAudio();
        co_await at;
    }
    switch (probe) {
    case 1:
        postClick(fromTop, right);
        co_await sleep(1.5);
        break;
    case 2:
        postClick(fromTop, centre);
        co_await sleep(1.2);
        break;
    case 3: {
        auto twice = humanDoubleClick(fromTop, centre, 0.12);
        co_await twice;
        co_await sleep(1.5);
        break;
    }
    case 4:
        // Same target as probe 3, but sent through postDoubleClick, so both ways of making the
        // gesture are covered.
        postDoubleClick(fromTop, centre);
        co_await sleep(1.5);
        break;
    case 5: {
        auto twice = humanDoubleClick(fromTop, right, 0.12);
        co_await twice;
        co_await sleep(1.5);
        break;
    }
    case 6: {
        auto pressed = entryPress(Qt::Key_Return);
        co_await pressed;
        co_await sleep(1.2);
        break;
    }
    case 7: {
        {
            auto onCard = entryAtVideoCard();
            co_await onCard;
        }
        entryFront();
        // Asks for focus again on each pass, for at most 15 pauses of 0.1 s. The log line after it
        // records who had focus and whether the update window was up, which helps to explain a
        // click that did nothing.
        for (int i = 0; i < 15; ++i) {
            QQuickWindow* w = mainWindow();
            if (w && QGuiApplication::focusWindow() == w) {
                break;
            }
            entryFront();
            co_await sleep(0.1);
        }
        QQuickWindow* w = mainWindow();
        log("      点击前主窗口 key=" + yesNo(w && QGuiApplication::focusWindow() == w) +
            " active=" + yesNo(QGuiApplication::applicationState() == Qt::ApplicationActive) +
            " aux=" + yesNo(updateWindowShown()));
        postClick(fromTop, centre);
        co_await sleep(1.8);
        const MediaItem* current = p.current();
        log("      单击后当前曲目 " + (current ? current->title : std::string("-")) + "，视频舞台 " +
            yesNo(p.isVideo() && !p.window()->videoStageDismissed()));
        break;
    }
    case 8: {
        {
            auto onCard = entryAtVideoCard();
            co_await onCard;
        }
        postDoubleClick(fromTop, centre);
        co_await sleep(1.8);
        break;
    }
    // Both probes leave the stage the same way and differ only in the key that should bring it
    // back: Return for 9, Space for 10.
    case 9:
    case 10: {
        {
            auto staged = enterVideo(entryVideo_);
            co_await staged;
        }
        // Back to the carousel as a listener goes: Escape on the stage.
        {
            auto pressed = entryPress(Qt::Key_Escape);
            co_await pressed;
        }
        auto back = poll(0.05, 40, [this] { return !p.window()->videoStageOpen(); });
        const bool left = co_await back;
        co_await sleep(0.9);
        log(std::string("    Esc 退回轮播：") + (left ? "退回了" : "没退回（还在视频舞台）"));
        auto pressed = entryPress(probe == 9 ? Qt::Key_Return : Qt::Key_Space);
        co_await pressed;
        co_await sleep(1.2);
        break;
    }
    case 11: {
        {
            auto shown = showPlaylistTab(1.0);
            co_await shown;
        }
        // A double click on the video's row of the playlist, where the row shows.
        QQuickWindow* w = mainWindow();
        QQuickItem* rows = w ? selftest::itemNamed(w->contentItem(), QStringLiteral("playlistList")) : nullptr;
        const QString name = QStringLiteral("row") + QString::number(entryVideo_);
        // Taken in scene coordinates so that it can be compared with the row centres, which are
        // mapped to the scene as well.
        const QRectF list = rows ? rows->mapRectToScene(QRectF(0, 0, rows->width(), rows->height())) : QRectF();
        auto centre = [](const QQuickItem* item) {
            return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)) : QPointF();
        };
        // The view creates row items only around the part it shows, so a row scrolled far away is
        // null here even though the item is in the queue. With entryVideo_ at 5 the name sought is
        // "row5".
        QQuickItem* row = rows ? selftest::itemNamed(rows, name) : nullptr;
        if (rows && !(row && list.contains(centre(row)))) {
            // Scrolled to, as a listener scrolls the list to the row (4: the row wholly in view).
            QMetaObject::invokeMethod(rows, "positionViewAtIndex", Q_ARG(int, entryVideo_), Q_ARG(int, 4));
            {
                auto scrolled = settled(
                    [&] {
                        // Scrolling can create and destroy row items, so the row is found by name
                        // on each check and once more afterwards, never through the earlier
                        // pointer.
                        QQuickItem* now = selftest::itemNamed(rows, name);
                        return now && now->isVisible() && list.contains(centre(now));
                    },
                    0.4);
                co_await scrolled;
            }
            row = selftest::itemNamed(rows, name);
        }
        const QPointF at = centre(row);
        if (row && row->isVisible() && list.contains(at)) {
            auto twice = humanDoubleClick(at.y(), at.x(), 0.12);
            co_await twice;
        } else {
            log("    播放列表里看不到视频那一行，没法双击");
        }
        co_await sleep(1.2);
        log("    在播放列表页双击视频后：" + entrySig() + "（" +
            (p.window()->tab() == MainTab::nowPlaying ? "自动切回正在播放页" : "仍在播放列表页") + "）");
        // The page is switched back before entryProbe reads its signature, which would otherwise
        // list the playlist tab beside the video stage.
        p.window()->selectTab(MainTab::nowPlaying);
        {
            auto back = settled([this] { return p.window()->tab() == MainTab::nowPlaying; }, 1.2);
            co_await back;
        }
        break;
    }
    case 12: {
        p.transport()->play(entryVideo_, 2.0);
        // A fixed pause: the double click must land on the stage's picture once it has moved in,
        // which no state of the controller tells.
        co_await sleep(1.6);
        // The window is fetched again after the pause, so the height is the current one and not
        // the value measured at the start.
        QQuickWindow* now = mainWindow();
        postDoubleClick(0.4 * (now ? now->height() : 0.0), std::nullopt);
        co_await sleep(2.5);
        break;
    }
    default:
        break;
    }
}

Task<> SelfTest::entryProbe(int probe) {
    // Probe numbers start at 1; 0 would turn into a huge index in the unsigned cast. The reference
    // stays valid across the awaits because the table is static.
    const EntryProbe& spec = entryProbes()[static_cast<size_t>(probe - 1)];
    {
        auto closed = closeOverlays(false);
        co_await closed;
    }
    p.window()->selectTab(MainTab::nowPlaying);
    entryFront();
    {
        auto front = settled(
            [this] {
                return p.window()->tab() == MainTab::nowPlaying && mainWindow() &&
                       QGuiApplication::focusWindow() == mainWindow();
            },
            0.5);
        co_await front;
    }
    const std::string before = entrySig();
    {
        auto gesture = entryAction(probe);
        co_await gesture;
    }
    // A state the gesture should enter may come late on a loaded machine: it is waited for.
    if (spec.expect && !spec.entered(entrySig())) {
        auto late = poll(0.05, 80, [this, &spec] { return spec.entered(entrySig()); });
        co_await late;
    }
    // Read again after the wait, so that a state which came late still counts.
    const std::string after = entrySig();
    if (!spec.entered(after)) {
        // What the player told the user instead, if anything.
        const std::string told = p.hud()->text().toStdString();
        log("    没进入时的提示条：" + (told.empty() ? std::string("无") : told));
    }
    int presses = 0;
    // Stops at the plain window or after four presses, so a layer that ignores Escape cannot hold
    // up the audit. Two layers that go one at a time end with presses at 2, and that count is
    // passed to the verdict.
    while (entrySig() != "无" && presses < 4) {
        const std::string layer = entrySig();
        {
            auto pressed = entryPress(Qt::Key_Escape);
            co_await pressed;
        }
        co_await sleep(0.9);
        // Each press leaves one layer; on a loaded machine the layer may take a while to go.
        if (entrySig() == layer) {
            // Without this wait, a slow layer would draw a second Escape and make the count too
            // high. If the signature never changes, the press still counts and the next one is
            // tried.
            auto gone = poll(0.05, 60, [this, &layer] { return entrySig() != layer; });
            co_await gone;
        }
        ++presses;
    }
    log(spec.verdictLine(before, after, presses, entrySig()));
}

Task<> SelfTest::entryAudit() {
    log("== 入口普查（单击 / 双击 / 回车）");
    {
        auto closed = closeOverlays(false);
        co_await closed;
    }
    p.window()->selectTab(MainTab::nowPlaying);
    entryAudio_ = firstAudioIndex("雾中灯", true);
    entryVideo_ = firstVideoIndex();
    QQuickWindow* window = mainWindow();
    // A negative index means that the queue has no such item. The audit stops here because every
    // probe needs the audio item, the video or the window.
    if (entryAudio_ < 0 || entryVideo_ < 0 || !window || !window->contentItem()) {
        log("✗ 入口普查：素材不全");
        co_return;
    }
    {
        auto at = entryAtAudio();
        co_await at;
    }
    for (int probe = 1; probe <= static_cast<int>(entryProbes().size()); ++probe) {
        auto one = entryProbe(probe);
        co_await one;
    }
    {
        // Leaves the player on the audio card with the overlays closed, whatever state the last
        // probe ended in.
        auto at = entryAtAudio();
        co_await at;
    }
    {
        auto closed = closeOverlays(false);
        co_await closed;
    }
    log("  不进入状态的点击（只改数值或跳转，列出备查）：均衡器频段双击＝归零；歌词行单击＝跳到该句；"
        "顶部分段控件单击＝切页（页本身已在闭环表）；变速卡里点数值＝原地编辑框（Esc / 失焦 / 收卡都会关）；"
        "迷你窗遮罩单击＝快捷键面板（已在闭环表）；字幕 / 耳机型号 / 区间时间 / 预设名输入框回车＝提交");
}

} // namespace quarl
