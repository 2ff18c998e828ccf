// Tabs, card mode, the switch between the cards and full screen, and the shortcuts panel.
#include "Player/Window/WindowControl.h"

#include "Player/Carousel/CarouselControl.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Transport/TransportControl.h"

namespace quarl {

QString WindowControl::tabName() const {
    return QString::fromUtf8(toString(tab_).data(), static_cast<int>(toString(tab_).size()));
}

void WindowControl::setTab(MainTab tab) {
    assign(tab_, tab, &WindowControl::tabChanged);
}

void WindowControl::selectTab(MainTab tab) {
    emit tabChoiceClosesCovers();
    setTab(tab);
}

void WindowControl::chooseTab(const QString& name) {
    const std::optional<MainTab> tab = fromString<MainTab>(name.toStdString());
    if (!tab) {
        return;
    }
    selectTab(*tab);
    // Picking Now Playing shows the cover carousel rather than the video's stage.
    if (*tab == MainTab::nowPlaying && queue_.currentIsVideo() && !videoStageDismissed_) {
        exitVideoStage();
    }
}

bool WindowControl::inCardMode() const {
    return tab_ == MainTab::nowPlaying && !playHistoryShown_ &&
           (!queue_.currentIsVideo() || videoStageDismissed_) && !windowFullScreen_ && !carousel_.isLifted();
}

void WindowControl::toggleCardOrFullscreen() {
    if (queue_.queue().isEmpty()) {
        return;
    }
    const bool fullScreen = windowFullScreen_;
    const bool video = queue_.currentIsVideo();
    const bool cardsShowing = tab_ == MainTab::nowPlaying && !playHistoryShown_ && !fullScreen &&
                              (!video || videoStageDismissed_) && !carousel_.isLifted();
    if (cardsShowing) {
        // To full screen: the cards' extras closed, a video's stage entered and playing.
        emit fullScreenClosesCardExtras();
        carousel_.setLifted(false);
        if (video) {
            enterVideoStage();
            if (!transport_.isPlaying()) {
                transport_.play();
            }
        }
        toggleFullScreen();
        return;
    }
    // Back to the cards.
    emit cardsReturnCloseCovers();
    carousel_.setLifted(false);
    setTab(MainTab::nowPlaying);
    if (video && !videoStageDismissed_) {
        exitVideoStage();
    } else if (fullScreen) {
        toggleFullScreen();
    }
    emit cardsShownAgain();
}

void WindowControl::toggleShortcutsHelp() {
    showShortcuts_ = !showShortcuts_;
    emit showShortcutsChanged();
}

} // namespace quarl
