// The window concern's set-up, the on-screen chrome and the lifted card.
#include "Player/Window/WindowControl.h"

#include "Player/Cards/CardControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Transport/TransportControl.h"

#include <QPointer>

namespace quarl {

WindowControl::WindowControl(const QueueModel& queue, TransportControl& transport, CardControl& cards,
                             CoverControl& covers, Clock& clock, HudControl& hud, HistoryControl& history,
                             LibraryControl& library, PlaybackEngine* engine, WindowPort* window,
                             std::function<std::optional<QImage>(int width, int height)> snapshotVideo,
                             std::function<std::optional<std::string>()> screenshotDirSetting,
                             QObject* parent)
    : QObject(parent), queue_(queue), transport_(transport), cards_(cards), covers_(covers),
      clock_(clock), hud_(hud), history_(history), library_(library),
      engine_(engine), window_(window),
      snapshotVideo_(std::move(snapshotVideo)), screenshotDirSetting_(std::move(screenshotDirSetting)) {
    // Card mode follows the tab, the history panel, the queue, the stage and the lift.
    connect(this, &WindowControl::tabChanged, this, &WindowControl::cardModeInputsChanged);
    connect(&queue_, &QueueModel::changed, this, &WindowControl::cardModeInputsChanged);
    for (auto signal : {&WindowControl::videoStageDismissedChanged, &WindowControl::isLiftedChanged}) {
        connect(this, signal, this, &WindowControl::cardModeInputsChanged);
    }
    connect(&history_, &HistoryControl::showPlayHistoryChanged, this, &WindowControl::cardModeInputsChanged);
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
    cancelTask(chromeWork_);
    if (!queue_.currentIsVideo() || !transport_.isPlaying() || tab_ != MainTab::nowPlaying) {
        return;
    }
    QPointer<WindowControl> self(this);
    chromeWork_ = clock_.after(2.5, [self] {
        if (self && self->queue_.currentIsVideo() && self->transport_.isPlaying() &&
            !self->transport_.isScrubbing() && !self->cards_.activeCard()) {
            self->setChromeVisible(false);
        }
    });
}

// ---- The lifted card ----

void WindowControl::setLifted(bool lifted) {
    assign(isLifted_, lifted, &WindowControl::isLiftedChanged);
}

void WindowControl::exitLift() {
    if (isLifted_) {
        setLifted(false);
    }
}

} // namespace quarl
