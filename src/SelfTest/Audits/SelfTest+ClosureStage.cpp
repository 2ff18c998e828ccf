// SelfTest: the exit-table audit's video-stage and lifted-card blocks: each way a user has out of
// the state is tried in turn, and each must bring back the carousel where it was.
#include "SelfTest/SelfTest.h"
#include "SelfTest/ItemNamed.h"

#include "Menus/MenuCatalog.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/PlayerController.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "SelfTest/Audits/ClosureReport.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace quarl {

using selftest::Task;

namespace {

// Compares just the first top-level entry, by its exact title, because the audit wants the way
// back at the head of the menu. An empty menu gives false and front() is not reached.
bool firstTitleIs(const std::vector<MenuNode>& nodes, const std::string& title) {
    return !nodes.empty() && nodes.front().title == title;
}

// Whether the stage's back button is on show and takes clicks at `at` (window points): a click
// there that leaves the stage only because it fell through to the blank area is no working back
// button.
bool backButtonAt(QQuickWindow* window, QPointF at) {
    if (!window) {
        return false;
    }
    const QQuickItem* button = selftest::itemNamed(window->contentItem(), QStringLiteral("stageBackButton"));
    if (!button || !button->isVisible() || !button->isEnabled()) {
        return false;
    }
    // isVisible and isEnabled already take the parents into account, but opacity() is each item's
    // own value. A button at opacity 1 inside a parent at 0 cannot be seen, so the whole chain is
    // walked. A parent part way through its fade, say at 0.3, is accepted.
    for (const QQuickItem* up = button; up; up = up->parentItem()) {
        if (up->opacity() <= 0) {
            return false;
        }
    }
    // The button's rectangle is mapped to scene coordinates, the same ones in which `at` is given.
    return button->mapRectToScene(button->boundingRect()).contains(at);
}

} // namespace

// The common test for having left the stage: the current item is no video or its stage was
// dismissed, the now-playing tab is shown, the carousel aims at `index`, and the window is not
// full screen. It serves both as the condition of the waits and as the verdict after them.
bool SelfTest::backOnCarousel(int index) const {
    const bool stageLeft = !p.isVideo() || p.window()->videoStageDismissed();
    return stageLeft && p.window()->tab() == MainTab::nowPlaying && p.carousel()->physics().target() == index &&
           !mainFullScreen();
}

// Starts the item at 2.0 and waits until the position has passed 2.2, so the stage is open with
// playback moving and not merely set to its start. Nothing is returned, so a caller that needs to
// know reads the state itself.
Task<> SelfTest::enterVideo(int index) {
    p.transport()->play(index, 2.0);
    auto staged = settled(
        [this] {
            return p.window()->videoStageOpen() && p.transport()->isPlaying() &&
                   p.transport()->position() > 2.2;
        },
        1.8);
    co_await staged;
}

// Tries seven ways out of the video stage in turn and joins their results in one row. Each way
// needs the stage open afresh, so where a way may have failed to leave, exitVideoStage() is called
// after its flag is taken and before the next one begins.
Task<> SelfTest::exitVideoStageBlock() {
    const int video = firstVideoIndex();
    if (video < 0) {
        closureRow(ExitState::videoStage, false, "没有视频素材");
        co_return;
    }
    const QRectF box = contentBox();
    const double h = box.height();
    // Returns the task without waiting for it. The index is passed on by value, so the task does
    // not depend on this lambda.
    auto enter = [this, video] { return enterVideo(video); };

    {
        auto in = enter();
        co_await in;
    }
    const bool wasOpen = p.window()->videoStageOpen();
    {
        auto shot = requestShot("r8-01-video-stage-back-button");
        co_await shot;
    }
    {
        auto press = esc();
        co_await press;
    }
    {
        // Escape is also expected to stop playback. The other ways are tested with backOnCarousel
        // alone.
        auto left =
            settled([this, video] { return backOnCarousel(video) && !p.transport()->isPlaying(); }, 0.6);
        co_await left;
    }
    const bool escOK = wasOpen && backOnCarousel(video) && !p.transport()->isPlaying();
    {
        auto shot = requestShot("r8-02-video-stage-exited");
        co_await shot;
    }

    // The back button at the top left, clicked as a user would.
    {
        auto in = enter();
        co_await in;
    }
    p.window()->pokeChrome();
    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    {
        // The chrome faded in far enough for its back button to take the click.
        auto shown = settled([this] { return backButtonAt(mainWindow(), QPointF(112, 29)); }, 0.6);
        co_await shown;
    }
    // Recorded before the click, because the button may be gone once the stage is left.
    const bool buttonThere = backButtonAt(mainWindow(), QPointF(112, 29));
    if (!buttonThere) {
        log("  视频舞台左上 (112, 29) 没有「返回」按钮，点到的是下面的空白处");
    }
    // The same point as QPointF(112, 29) above, with y first as postClick expects.
    postClick(29, 112);
    {
        auto left = settled([this, video] { return backOnCarousel(video); }, 1.2);
        co_await left;
    }
    const bool backOK = buttonThere && backOnCarousel(video);
    if (p.window()->videoStageOpen()) {
        p.window()->exitVideoStage();
        auto left = settled([this] { return !p.window()->videoStageOpen(); }, 0.8);
        co_await left;
    }

    // The blank edge beside the picture.
    {
        auto in = enter();
        co_await in;
    }
    // x is 14, close to the left edge, and y is a share of the height: with a content box 800 high
    // the click lands at y 360.
    postClick(0.45 * h, 14);
    // The stage's way out runs through the GUI thread: on a loaded machine it lands late.
    bool blankOK = false;
    {
        // The result of the poll is itself the verdict here, where the other ways wait first and
        // then read the state again.
        auto back = poll(0.1, 150, [&] { return backOnCarousel(video); });
        blankOK = co_await back;
    }
    if (p.window()->videoStageOpen()) {
        p.window()->exitVideoStage();
        auto left = settled([this] { return !p.window()->videoStageOpen(); }, 0.8);
        co_await left;
    }

    // Two-finger swipes, right and then left.
    bool swipeOK = true;
    for (const double dx : {18.0, -18.0}) {
        {
            auto in = enter();
            co_await in;
        }
        // A swipe is sent as one call with the first flag set, six moves, and one call with the
        // last flag set. The moves add up to 6 × 18 = 108 sideways and 6 × 1 = 6 the other way, so
        // the gesture is plainly horizontal.
        p.window()->videoSwipe(0, 0, true, false);
        for (int i = 0; i < 6; ++i) {
            p.window()->videoSwipe(dx, 1, false, false);
            co_await sleep(0.016);
        }
        p.window()->videoSwipe(0, 0, false, true);
        {
            auto left = settled([this, video] { return backOnCarousel(video); }, 1.0);
            co_await left;
        }
        // Both directions share this flag, so a failed right swipe is not covered up by a good
        // left one.
        swipeOK = swipeOK && backOnCarousel(video);
        if (p.window()->videoStageOpen()) {
            p.window()->exitVideoStage();
            auto left = settled([this] { return !p.window()->videoStageOpen(); }, 0.8);
            co_await left;
        }
    }

    // The picture's context menu.
    {
        auto in = enter();
        co_await in;
    }
    const auto surfaceMenu = MenuCatalog::videoSurface(p);
    const bool surfaceTop = firstTitleIs(surfaceMenu, "返回卡片模式");
    // The blank area's menu is built now as well, while the stage should be open, since its first
    // entry has to be the way back too.
    const bool blankTop = firstTitleIs(MenuCatalog::blank(p), "返回卡片模式");
    {
        auto shot = shootMenu("r8-03-video-stage-menu", surfaceMenu, QPointF(box.width() / 2, 0.4 * h));
        co_await shot;
    }
    fireMenu(MenuCatalog::videoSurface(p), {}, "返回卡片模式");
    {
        auto left = settled([this, video] { return backOnCarousel(video); }, 1.0);
        co_await left;
    }
    const bool menuOK = surfaceTop && blankTop && backOnCarousel(video);
    // A menu that did not leave the stage must not spoil the double-click way that follows.
    if (p.window()->videoStageOpen()) {
        p.window()->exitVideoStage();
        auto left = settled([this] { return !p.window()->videoStageOpen(); }, 0.8);
        co_await left;
    }
    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    {
        auto shown = frameDrawn();
        co_await shown;
    }

    // A double click on the video card enters the stage (never full screen); Escape leaves it.
    postDoubleClick(0.4 * h);
    // A fixed watch: a full screen the double click must not bring may come late.
    co_await sleep(1.8);
    // Read after the full watch and not at the first sign of the stage, so a full screen that
    // comes late still fails the way.
    const bool dblEnter = p.window()->videoStageOpen() && p.transport()->isPlaying() && !mainFullScreen();
    log(std::string("  双击视频卡后：舞台 ") + (p.window()->videoStageOpen() ? "true" : "false") + "，播放 " +
        (p.transport()->isPlaying() ? "true" : "false") + "，全屏 " + (mainFullScreen() ? "true" : "false"));
    {
        auto press = esc();
        co_await press;
    }
    {
        auto left = settled([this, video] { return backOnCarousel(video); }, 0.6);
        co_await left;
    }
    const bool dblOK = dblEnter && backOnCarousel(video);

    // Return enters the stage of the video card in front; Escape leaves it.
    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    // No item is started for this way. It relies on the double-click way having left the video
    // card in front.
    postKeyCode(Qt::Key_Return);
    {
        auto staged = settled([this] { return p.window()->videoStageOpen(); }, 1.2);
        co_await staged;
    }
    const bool retEnter = p.window()->videoStageOpen();
    {
        auto press = esc();
        co_await press;
    }
    {
        auto left = settled([this, video] { return backOnCarousel(video); }, 0.6);
        co_await left;
    }
    const bool retOK = retEnter && backOnCarousel(video);

    const bool passed = escOK && backOK && blankOK && swipeOK && menuOK && dblOK && retOK;
    const std::string note = "Esc " + closure::mark(escOK) + "；左上「返回」真点击 " + closure::mark(backOK) +
                             "；点空白处 " + closure::mark(blankOK) + "；双指右滑 / 左滑 " + closure::mark(swipeOK) +
                             "；右键「返回卡片模式」" + closure::mark(menuOK) + "；双击视频卡进入（不误进全屏）再退出 " +
                             closure::mark(dblOK) + "；回车进入再退出 " + closure::mark(retOK);
    {
        // The verdict and the note are complete by now, so the change of playback here cannot
        // alter the row.
        auto playing = playClosureItemFrom20(1.6);
        co_await playing;
    }
    closureRow(ExitState::videoStage, passed, note);
}

// Tries six ways of turning a lifted card back. The card is lifted again before each way after the
// first, and the carousel's starting target is kept to show that turning back did not change the
// card. The block ends with the card down.
Task<> SelfTest::exitLiftedBlock() {
    const int startTarget = p.carousel()->physics().target();
    const std::optional<int> startCurrent = p.queue().currentIndex();
    // Taps the current queue item, or closureItem_ when the queue has no current index. Every call
    // is followed by a wait for isLifted().
    auto relift = [this] {
        p.carousel()->carouselTap(p.queue().currentIndex().value_or(closureItem_));
    };
    relift();
    {
        auto up = settled([this] { return p.window()->isLifted(); }, 0.9);
        co_await up;
    }

    const bool liftedAtStart = p.window()->isLifted();
    {
        auto shot = requestShot("r7-01-lift-back-button");
        co_await shot;
    }
    {
        auto press = esc();
        co_await press;
    }
    const bool escOK = liftedAtStart && !p.window()->isLifted() && p.carousel()->physics().target() == startTarget;
    relift();
    {
        auto up = settled([this] { return p.window()->isLifted(); }, 0.9);
        co_await up;
    }
    // Every way below starts from a card seen lifted; one that was not counts as failed.
    int notLifted = 0;
    std::string unlifted;
    // Call it once for each way, straight before the action: it also counts the failure and adds
    // the way's name to the list. If the drag and the menu both started unlifted, the list reads
    // "横扫、右键".
    auto confirmLifted = [this, &notLifted, &unlifted](const char* way) {
        if (!p.window()->isLifted()) {
            ++notLifted;
            unlifted += (unlifted.empty() ? "" : "、") + std::string(way);
            return false;
        }
        return true;
    };

    // A sideways drag on the lifted card only turns it back.
    const bool dragFrom = confirmLifted("横扫");
    p.carousel()->carouselBeginDrag();
    p.carousel()->carouselDrag(-1.2);
    p.carousel()->carouselEndDrag();
    {
        auto down = settled([this] { return !p.window()->isLifted(); }, 1.2);
        co_await down;
    }
    // Checks the queue's index as well as the carousel's target, because a change of card could
    // show in either.
    const bool dragOK = dragFrom && !p.window()->isLifted() && p.carousel()->physics().target() == startTarget &&
                        p.queue().currentIndex() == startCurrent;
    relift();
    {
        auto up = settled([this] { return p.window()->isLifted(); }, 0.9);
        co_await up;
    }

    const auto blankMenu = MenuCatalog::blank(p);
    const bool topIsFlip = firstTitleIs(blankMenu, "翻回封面");
    const double h = contentBox().height();
    {
        auto shot = shootMenu("r7-02-lift-blank-menu", blankMenu, QPointF(120, 150));
        co_await shot;
    }
    const bool menuFrom = confirmLifted("右键");
    fireMenu(MenuCatalog::blank(p), {}, "翻回封面");
    {
        auto down = settled([this] { return !p.window()->isLifted(); }, 0.9);
        co_await down;
    }
    const bool menuOK = menuFrom && topIsFlip && !p.window()->isLifted();
    relift();
    {
        auto up = settled([this] { return p.window()->isLifted(); }, 0.9);
        co_await up;
    }

    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    {
        auto shown = frameDrawn();
        co_await shown;
    }
    const bool clickFrom = confirmLifted("点空白处");
    postClick(0.3 * h, 40);
    {
        auto down = settled([this] { return !p.window()->isLifted(); }, 1.0);
        co_await down;
    }
    // Recorded before the fallback below calls exitLift(), so that a card brought down by the
    // fallback is not credited to the click.
    const bool stillLifted = p.window()->isLifted();
    if (stillLifted) {
        p.window()->exitLift();
        auto down = settled([this] { return !p.window()->isLifted(); }, 0.6);
        co_await down;
    }
    relift();
    {
        auto up = settled([this] { return p.window()->isLifted(); }, 0.9);
        co_await up;
    }

    // The card back's own back button.
    const bool backFrom = confirmLifted("返回按钮");
    // exitLift() is called directly and no click is posted, so this covers the action and not the
    // button's position.
    p.window()->exitLift();
    {
        auto down = settled([this] { return !p.window()->isLifted(); }, 0.9);
        co_await down;
    }
    const bool backOK = backFrom && !p.window()->isLifted() && p.carousel()->physics().target() == startTarget;
    relift();
    {
        auto up = settled([this] { return p.window()->isLifted(); }, 0.9);
        co_await up;
    }

    // The change-card key on a lifted card only turns it back.
    const bool stepFrom = confirmLifted("换卡键");
    p.carousel()->carouselStep(1);
    {
        auto down = settled([this] { return !p.window()->isLifted(); }, 1.0);
        co_await down;
    }
    // A step of 1 that did change the card would move the target away from startTarget, so an
    // equal target shows that the key was spent on turning back.
    const bool stepOK = stepFrom && !p.window()->isLifted() && p.carousel()->physics().target() == startTarget;

    const bool clickOK = clickFrom && !stillLifted;
    const bool passed = escOK && dragOK && menuOK && backOK && stepOK && clickOK && notLifted == 0;
    // The row ends with the target before and after, for example "3 → 3" when the carousel stayed
    // put, followed by the ways that began without a lifted card, if there were any.
    closureRow(ExitState::lifted, passed,
               "Esc " + closure::mark(escOK) + "；横扫只翻回不换卡 " + closure::mark(dragOK) + "；右键「翻回封面」" +
                   closure::mark(menuOK) + "；点空白处 " + closure::mark(clickOK) + "；「返回」按钮 " +
                   closure::mark(backOK) + "；翻着时换卡键只翻回 " + closure::mark(stepOK) + "；轮播位置 " +
                   std::to_string(startTarget) + " → " + std::to_string(p.carousel()->physics().target()) +
                   (unlifted.empty() ? "" : "；没翻起就开始的：" + unlifted));
}

} // namespace quarl
