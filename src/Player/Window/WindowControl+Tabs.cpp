// Tabs, card mode, the switch between the cards and full screen, and the shortcuts panel.
#include "Player/Window/WindowControl.h"

#include "Player/Cards/CardControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Library/LibraryControl.h"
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
    history_.hidePlayHistory();
    cards_.setActiveCard(std::nullopt);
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
    return tab_ == MainTab::nowPlaying && !history_.showPlayHistory() &&
           (!queue_.currentIsVideo() || videoStageDismissed_) && !windowFullScreen_ && !isLifted_;
}

void WindowControl::toggleCardOrFullscreen() {
    if (queue_.queue().isEmpty()) {
        return;
    }
    const bool fullScreen = windowFullScreen_;
    const bool video = queue_.currentIsVideo();
    const bool cardsShowing = tab_ == MainTab::nowPlaying && !history_.showPlayHistory() && !fullScreen &&
                              (!video || videoStageDismissed_) && !isLifted_;
    if (cardsShowing) {
        // To full screen: the cards' extras closed, a video's stage entered and playing.
        cards_.setActiveCard(std::nullopt);
        library_.dropTagEditor();
        setLifted(false);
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
    history_.hidePlayHistory();
    cards_.setActiveCard(std::nullopt);
    library_.dropTagEditor();
    covers_.closeProperties();
    setLifted(false);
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
