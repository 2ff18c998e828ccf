// The window concern's set-up, the on-screen chrome and the views' way to the lifted card.
#include "Player/Window/WindowControl.h"

#include "Player/Cards/CardControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Transport/TransportControl.h"

#include <QPointer>

namespace quarl {

// Funnels what decides card mode into one signal, cardModeInputsChanged, and times the on-screen
// chrome. pokeChrome shows the chrome and may schedule its hiding, and the next poke cancels that
// task before deciding anew. The lifted card lives in the carousel; the calls here pass through to
// it, and its change signal comes back as isLiftedChanged.
WindowControl::WindowControl(const QueueModel& queue, TransportControl& transport, const CardControl& cards,
                             CarouselControl& carousel, Clock& clock, HudControl& hud, PlaybackEngine* engine,
                             WindowPort* window,
                             std::function<std::optional<QImage>(int width, int height)> snapshotVideo,
                             std::function<std::optional<std::string>()> screenshotDirSetting,
                             QObject* parent)
    : QObject(parent), queue_(queue), transport_(transport), cards_(cards), carousel_(carousel),
      clock_(clock), hud_(hud), engine_(engine), window_(window),
      snapshotVideo_(std::move(snapshotVideo)), screenshotDirSetting_(std::move(screenshotDirSetting)) {
    // Card mode follows the tab, the history panel, the queue, the stage and the lift.
    connect(&carousel_, &CarouselControl::isLiftedChanged, this, &WindowControl::isLiftedChanged);
    connect(this, &WindowControl::tabChanged, this, &WindowControl::cardModeInputsChanged);
    connect(&queue_, &QueueModel::changed, this, &WindowControl::cardModeInputsChanged);
    // The carousel's lift arrives in two hops: its signal is re-emitted as this class's
    // isLiftedChanged, which then triggers cardModeInputsChanged.
    for (auto signal : {&WindowControl::videoStageDismissedChanged, &WindowControl::isLiftedChanged}) {
        connect(this, signal, this, &WindowControl::cardModeInputsChanged);
    }
}

WindowControl::~WindowControl() = default;

// ---- Chrome ----

void WindowControl::setChromeVisible(bool visible) {
    assign(chromeVisible_, visible, &WindowControl::chromeVisibleChanged);
}

void WindowControl::showChrome() {
    setChromeVisible(true);
}

void WindowControl::pokeChrome() {
    setChromeVisible(true);
    // Cancelled ahead of the early return, because a hide left from an earlier poke could cut the
    // new showing short.
    cancelTask(chromeWork_);
    if (!queue_.currentIsVideo() || !transport_.isPlaying() || tab_ != MainTab::nowPlaying) {
        return;
    }
    QPointer<WindowControl> self(this);
    chromeWork_ = clock_.after(2.5, [self] {
        // The state may have changed within 2.5 s, so it is read again; scrubbing or an open card
        // leaves the chrome up, and this task does not try again.
        if (self && self->queue_.currentIsVideo() && self->transport_.isPlaying() &&
            !self->transport_.isScrubbing() && !self->cards_.activeCard()) {
            self->setChromeVisible(false);
        }
    });
}

void WindowControl::setPlayHistoryShown(bool shown) {
    // inCardMode reads this flag, so its change is announced as a card mode change.
    assign(playHistoryShown_, shown, &WindowControl::cardModeInputsChanged);
}

// ---- The lifted card ----

bool WindowControl::isLifted() const {
    return carousel_.isLifted();
}

void WindowControl::setLifted(bool lifted) {
    carousel_.setLifted(lifted);
}

void WindowControl::exitLift() {
    carousel_.exitLift();
}

} // namespace quarl
