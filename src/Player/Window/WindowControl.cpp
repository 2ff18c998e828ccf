// The window concern's set-up, the on-screen chrome and the lifted card.
#include "Player/Window/WindowControl.h"

#include "Player/Cards/CardControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/PlayerController.h"

#include <QPointer>

namespace quarl {

WindowControl::WindowControl(PlayerController& player, Clock& clock, HudControl& hud, HistoryControl& history,
                             LibraryControl& library, PlaybackEngine* engine, WindowPort* window,
                             std::function<std::optional<QImage>(int width, int height)> snapshotVideo,
                             std::function<std::optional<std::string>()> screenshotDirSetting,
                             QObject* parent)
    : QObject(parent), player_(player), clock_(clock), hud_(hud), history_(history), library_(library),
      engine_(engine), window_(window),
      snapshotVideo_(std::move(snapshotVideo)), screenshotDirSetting_(std::move(screenshotDirSetting)) {
    // Card mode follows the tab, the history panel, the queue, the stage and the lift.
    connect(this, &WindowControl::tabChanged, this, &WindowControl::cardModeInputsChanged);
    connect(&player_, &PlayerController::queueChanged, this, &WindowControl::cardModeInputsChanged);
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
    if (!player_.isVideo() || !player_.transport()->isPlaying() || tab_ != MainTab::nowPlaying) {
        return;
    }
    QPointer<WindowControl> self(this);
    chromeWork_ = clock_.after(2.5, [self] {
        if (self && self->player_.isVideo() && self->player_.transport()->isPlaying() &&
            !self->player_.transport()->isScrubbing() && !self->player_.cards()->activeCard()) {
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
