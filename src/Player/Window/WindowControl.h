#pragma once
// WindowControl: the window modes and the shell around the views: tabs, chrome, the video stage,
// full screen, the mini and floating windows, drop targets, picture and screenshots.

#include "Player/Shared/AssignNotify.h"
#include "Player/Hud/HudControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/PictureSettings.h"
#include "Player/Window/WindowPort.h"
#include "Player/Window/WindowShellState.h"
#include "PlayerCore/Foundation/Url.h"
#include "System/Time/Clock.h"
#include "System/Time/DelayTask.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quarl {

class CardControl;
class CarouselControl;
class PlaybackEngine;
class QueueModel;
class TransportControl;

// Holds the tab, the chrome's visibility, the video stage, the window modes (full screen, pinned
// mini window, floating window) with the main window's port, the drop hover, the picture settings
// and the shortcuts panel, and takes screenshots of the playing video.
class WindowControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString tabName READ tabName NOTIFY tabChanged)
    Q_PROPERTY(bool chromeVisible READ chromeVisible NOTIFY chromeVisibleChanged)
    Q_PROPERTY(bool inCardMode READ inCardMode NOTIFY cardModeInputsChanged)
    Q_PROPERTY(bool isPinnedMini READ isPinnedMini NOTIFY isPinnedMiniChanged)
    Q_PROPERTY(bool isFloating READ isFloating NOTIFY isFloatingChanged)
    Q_PROPERTY(bool windowFullScreen READ windowFullScreen NOTIFY windowFullScreenChanged)
    Q_PROPERTY(bool videoStageDismissed READ videoStageDismissed NOTIFY videoStageDismissedChanged)
    Q_PROPERTY(double videoAspect READ videoAspect NOTIFY videoAspectChanged)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted WRITE setDropTargeted NOTIFY isDropTargetedChanged)
    Q_PROPERTY(bool videoDropTargeted READ videoDropTargeted NOTIFY videoDropTargetedChanged)
    Q_PROPERTY(bool showShortcuts READ showShortcuts NOTIFY showShortcutsChanged)
    Q_PROPERTY(QString aspectOverride READ aspectOverrideText NOTIFY pictureChanged)
    Q_PROPERTY(double videoZoom READ videoZoom NOTIFY pictureChanged)
    Q_PROPERTY(bool panscan READ panscan NOTIFY pictureChanged)
    Q_PROPERTY(int videoRotate READ videoRotate NOTIFY pictureChanged)

public:
    // `queue` gives the current item; `transport` the playing state, and plays; `cards` the open
    // parameter card; `carousel` the lifted card and whether the cover viewer covers the cards.
    // `engine` and `window` outlive the window concern. `window` is the main window (none: the
    // window commands do nothing), `snapshotVideo` the video layer's off-screen render and
    // `screenshotDirSetting` the "screenshotDir" user default (either may be empty).
    WindowControl(const QueueModel& queue, TransportControl& transport, const CardControl& cards,
                  CarouselControl& carousel, Clock& clock, HudControl& hud, PlaybackEngine* engine,
                  WindowPort* window,
                  std::function<std::optional<QImage>(int width, int height)> snapshotVideo,
                  std::function<std::optional<std::string>()> screenshotDirSetting,
                  QObject* parent = nullptr);
    ~WindowControl() override;

    // ---- Tabs, card mode and the shortcuts panel (+Tabs) ----
    MainTab tab() const { return tab_; }
    QString tabName() const;
    void setTab(MainTab tab);
    // The tab with the play history and any card closed.
    void selectTab(MainTab tab);
    // The tab segment's choice: the tab, and on Now Playing the carousel instead of a video's stage.
    Q_INVOKABLE void chooseTab(const QString& name);
    bool inCardMode() const;
    Q_INVOKABLE void toggleCardOrFullscreen();
    bool showShortcuts() const { return showShortcuts_; }
    Q_INVOKABLE void toggleShortcutsHelp();

    // Whether the play history panel is shown (it covers the cards); the history concern tells it.
    bool playHistoryShown() const { return playHistoryShown_; }
    void setPlayHistoryShown(bool shown);

    // ---- Chrome ----
    bool chromeVisible() const { return chromeVisible_; }
    // Shows or hides the on-screen chrome at once, without a hiding delay.
    void setChromeVisible(bool visible);
    // Shows the on-screen chrome; while a video plays on the Now Playing tab it hides again 2.5 s later.
    void pokeChrome();
    // Shows the on-screen chrome without a hiding delay (while a parameter card is open).
    void showChrome();
    // The carousel's lifted card, under the names the views and the application read it by.
    bool isLifted() const;
    void setLifted(bool lifted);
    void exitLift();

    // ---- The video stage (+Stage) ----
    bool videoStageDismissed() const { return videoStageDismissed_; }
    bool videoStageOpen() const;
    double videoStageEnteredAt() const { return videoStageEnteredAt_; }
    void enterVideoStage();
    Q_INVOKABLE void exitVideoStage();
    // A video was started: its stage shows, entered now (also when it showed already).
    void showVideoStage();
    // A double click on the video: full screen, unless the stage opened 0.6 s ago or less.
    void videoDoubleClicked();
    // One trackpad scroll event over the video stage; more than 70 points sideways leaves it.
    void videoSwipe(double dx, double dy, bool began, bool ended);
    // A blank area of the window was clicked: leaves the stage of the current video.
    Q_INVOKABLE void blankAreaClicked();
    // A click on a video card opened its stage: the rest of that double click lands on the stage
    // and must not leave it again, so blank clicks are ignored until `time` (clock seconds).
    void ignoreBlankClicksUntil(double time) { ignoreBlankClicksUntil_ = time; }
    double videoAspect() const { return videoAspect_; }
    // The engine reported the video's display aspect.
    void setVideoAspect(double aspect);
    bool isDropTargeted() const { return windowShell_.isDropTargeted; }
    void setDropTargeted(bool targeted);
    bool videoDropTargeted() const { return videoDropTargeted_; }
    Q_INVOKABLE void setVideoDropTargeted(bool hovering);

    // ---- Window modes (+Modes) ----
    // Whether the main window's port has a window.
    bool hasWindow() const;
    // Mirror of the main window's full screen, kept by the application's window watcher.
    bool windowFullScreen() const { return windowFullScreen_; }
    // The window reports its full-screen and pinned-mini states.
    void setWindowFullScreen(bool fullScreen);
    // Copies the main window's full screen into `windowFullScreen`.
    Q_INVOKABLE void syncWindowFullScreen();
    // Context menus: the main window's own full-screen state, or the mirror when there is no window.
    bool windowIsFullScreen() const;
    // Full screen on or off: a song's goes through the cover viewer, a video's shows its stage, the
    // mini window is left first.
    Q_INVOKABLE void toggleFullScreen();
    // The window's own full-screen toggle, or the request to the application without a window.
    void requestFullScreenToggle();
    bool isPinnedMini() const { return isPinnedMini_; }
    void setPinnedMini(bool pinned);
    // The pinned mini window on or off, with its animated resize to the bottom-right corner.
    Q_INVOKABLE void togglePinnedMini();
    // Whether that resize (or the one back to the normal window) is still to run or running.
    bool isWindowMoving() const { return windowShell_.windowAnim.isPending(); }
    // The window's maximize (zoom) request: in the mini window it restores the normal window and
    // is refused; otherwise it is allowed.
    bool windowShouldZoom();
    bool isFloating() const { return isFloating_; }
    Q_INVOKABLE void toggleFloating();

    // ---- Picture (+Picture) ----
    const PictureSettings& picture() const { return picture_; }
    QString aspectOverrideText() const { return QString::fromStdString(picture_.aspectOverride); }
    double videoZoom() const { return picture_.videoZoom; }
    bool panscan() const { return picture_.panscan; }
    int videoRotate() const { return picture_.videoRotate; }
    Q_INVOKABLE void setAspect(const QString& ratio);
    Q_INVOKABLE void zoomStep(double step);
    Q_INVOKABLE void togglePanscan();
    Q_INVOKABLE void setRotation(int degrees);
    // The bottom `covered` points of a `height`-point window are under the play bar (and an open
    // card): the subtitles rise above them, and go back to their place at 0.
    Q_INVOKABLE void setSubtitleClearance(double covered, double height);
    // The subtitles' place in percent of the window's height (100: the engine's own).
    int subtitlePosition() const { return subtitlePosition_; }

    // ---- Screenshots (+Screenshot) ----
    std::optional<Url> screenshot(bool includeSubtitles);
    std::filesystem::path screenshotDirectory() const;

signals:
    void tabChanged();
    void chromeVisibleChanged();
    // The carousel's lifted card changed.
    void isLiftedChanged();
    // What covers the cards should close. A tab chosen: the play history and an open card; on to
    // full screen from the cards: an open card and the tag editor; back to the cards: all of them
    // and the properties sheet.
    void tabChoiceClosesCovers();
    void fullScreenClosesCardExtras();
    void cardsReturnCloseCovers();
    // `inCardMode` may read differently.
    void cardModeInputsChanged();
    void videoStageDismissedChanged();
    void videoAspectChanged();
    void isDropTargetedChanged();
    void videoDropTargetedChanged();
    void isPinnedMiniChanged();
    void isFloatingChanged();
    void windowFullScreenChanged();
    // The full-screen toggle for the open cover viewer, which enters or leaves it itself.
    void viewerFullScreenToggleRequested();
    // A song goes full screen: the cover viewer opens for it as the window enters full screen.
    void songFullScreenRequested();
    // The cards show again (the video stage left, or back from another view): the carousel should
    // face the current item.
    void cardsShownAgain();
    // The window asked to enter or leave full screen (the application's window does it).
    void fullScreenToggleRequested();
    // The main window should (not) stay above other windows.
    void windowAboveRequested(bool above);
    void showShortcutsChanged();
    void pictureChanged();

private:
    template <typename T, typename Signal> bool assign(T& field, T value, Signal signal) {
        return assignNotify(*this, field, std::move(value), signal);
    }

    bool mainWindowFullScreen() const;
    void animateWindow(const WindowFrame& target, double duration);
    void windowAnimTick(int generation, WindowFrame from, WindowFrame target, double t0, double duration);
    void refreshAspectSoon();
    std::optional<QImage> offscreenShot(bool includeSubtitles);

    const QueueModel& queue_;
    TransportControl& transport_;
    const CardControl& cards_;
    CarouselControl& carousel_;
    Clock& clock_;
    HudControl& hud_;
    PlaybackEngine* engine_;
    WindowPort* window_;
    std::function<std::optional<QImage>(int width, int height)> snapshotVideo_;
    std::function<std::optional<std::string>()> screenshotDirSetting_;

    MainTab tab_ = MainTab::nowPlaying;
    bool chromeVisible_ = true;
    DelayTask chromeWork_;
    bool playHistoryShown_ = false;
    bool videoStageDismissed_ = false;
    double videoStageEnteredAt_ = 0;
    double ignoreBlankClicksUntil_ = 0;
    bool videoDropTargeted_ = false;
    double videoAspect_ = 16.0 / 9.0;
    bool windowFullScreen_ = false;
    bool isPinnedMini_ = false;
    bool isFloating_ = false;
    bool showShortcuts_ = false;
    PictureSettings picture_;
    int subtitlePosition_ = 100;
    WindowShellState windowShell_;
};

} // namespace quarl
