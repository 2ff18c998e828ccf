#pragma once
// ViewerControl: the full-window cover viewer's state and commands: open, close, Escape, keys, full
// screen, the mini window, the full-resolution picture and following the track.

#include "Player/ViewerSource.h"
#include "Player/Viewer/ViewerViewPort.h"
#include "PlayerCore/ViewMath/Viewer/SourceRects.h"
#include "PlayerCore/ViewMath/Viewer/ViewerKeys.h"
#include "System/Frames/FrameTicker.h"
#include "System/Time/Clock.h"
#include "System/Time/DelayTask.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace quarl {

class CarouselControl;
class CoverControl;
class CoverRowPool;
class CustomTags;
class HudControl;
class QueueModel;
class WindowControl;
struct CoverArt;
struct MediaItem;

// Holds the viewer's flags (open, opening, closing, the full screen it made, the mini window to
// return to), its item and source, and the close button's show-and-hide rule; drives the one view
// through its port. Times are the clock's seconds.
class ViewerControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    Q_PROPERTY(bool chromeVisible READ chromeVisible NOTIFY chromeVisibleChanged)
    Q_PROPERTY(bool closing READ closing NOTIFY closingChanged)
    Q_PROPERTY(QString hiddenKey READ hiddenKeyText NOTIFY hiddenKeyChanged)

public:
    // The viewer reads the queue, takes the covers, the carousel's cover places and the window's
    // modes, and drives the window and the carousel's hidden cover; the references outlive it.
    // `tags` is the tag book the full-size cover reads use (they may outlive the viewer).
    ViewerControl(const QueueModel& queue, CarouselControl& carousel, WindowControl& window, CoverControl& covers,
                  HudControl& hud, Clock& clock, FrameTicker& frames, std::shared_ptr<CustomTags> tags,
                  QObject* parent = nullptr);
    ~ViewerControl() override;

    bool isOpen() const { return isOpen_; }
    bool chromeVisible() const { return chromeVisible_; }
    bool closing() const { return closing_; }
    bool opening() const { return opening_; }
    QString hiddenKeyText() const;
    ViewerSource source() const { return source_; }
    const std::optional<std::string>& itemID() const { return itemID_; }
    bool fullscreenByViewer() const { return fullscreenByViewer_; }
    bool restoreMini() const { return restoreMini_; }
    FrameTicker& frames() { return frames_; }
    Clock& clock() { return clock_; }

    // The one view; `object` is the view itself, watched so that a view that goes is never called.
    void registerView(ViewerViewPort* view, QObject* object);
    ViewerViewPort* view() const { return viewObject_ ? view_ : nullptr; }

    // ---- Commands ----
    // Closes the open viewer, else opens it on the source the window's state suggests.
    Q_INVOKABLE void toggleCoverViewer();
    // Opens the viewer on queue item `index` (none: the current item, or the centred card for the
    // carousel sources); `fromRect` counts only for the carousel source; `enterFullScreen` marks the
    // window's full screen as the viewer's.
    void openCoverViewer(ViewerSource source, std::optional<int> index, std::optional<SourceRect> fromRect,
                         bool enterFullScreen);
    Q_INVOKABLE void openFrom(const QString& source);
    Q_INVOKABLE void closeCoverViewer();
    // Escape inside the viewer: zoomed → fit, else (leaving full screen first) close.
    void viewerEscape();
    Q_INVOKABLE void viewerToggleFullScreen();
    // One key-down while the viewer is shown; true when it is consumed.
    bool viewerHandleKey(ViewerKeys::Key key, const std::string& characters, ViewerKeys::Modifiers modifiers,
                         int code);
    // Shows the close button and restarts its hiding 2.5 s later.
    Q_INVOKABLE void poke();

    // ---- Window and track ----
    // The main window entered or left full screen.
    void windowFullScreenChanged(bool fullScreen);
    // The viewer follows a change of the current item (a video closes it).
    void viewerTrackChanged();
    // The queue changed: an open viewer follows when its current item is another one.
    void followQueue();
    // The full-resolution picture of the item's cover (a file's original picture, or a generated
    // cover rendered at its design size), decoded or rendered on the covers' lowered rendering
    // threads (it is background work: the window's frames come first) and swapped in while the
    // viewer still shows that item; a new call, a close or a change of item cancels the one running.
    void loadFullCover(const MediaItem& item, const CoverArt& art);
    // The same once the cover has landed and the landing's own frames (the close button fading in)
    // are drawn, when it is still flying in: the decode or rendering (a generated cover keeps every
    // core busy for about a second) would take the processor from the open's frames, which a
    // software renderer draws on the same cores. The picture is only needed to zoom in.
    void loadFullCoverAfterLanding(const MediaItem& item, const CoverArt& art);
    // Whether the shown item's full-resolution picture has been asked for (and not cancelled since).
    bool fullCoverAsked() const { return fullCancel_ != nullptr; }

    // ---- From the view ----
    // The fly-in has landed.
    void flyInLanded();
    // The fly-out has landed (the view hides two frames later).
    void flyOutLanded();

signals:
    void isOpenChanged();
    void chromeVisibleChanged();
    void closingChanged();
    void hiddenKeyChanged();
    // The viewer opens over the window: an open parameter card closes.
    void aboutToOpen();
    // The window went full screen for a song, which the viewer takes: the panels over the carousel
    // (the play history, an open card, the tag editor) close before it opens.
    void takingFullScreen();

private:
    void setOpen(bool open);
    void setChromeVisible(bool visible);
    void setClosing(bool closing);
    void setHiddenKey(std::optional<std::string> key);
    // The open's steps once its checks passed (every source but the mini window's delayed start).
    void openNow(ViewerSource source, const MediaItem& item, const CoverArt& art, std::optional<SourceRect> rect,
                 std::optional<std::string> key, bool enterFullScreen);
    // Forgets an open viewer whose view is gone.
    void resetClosed();
    bool carouselOnScreen() const;
    void swapTo(const MediaItem& item, const CoverArt& art);
    void pollArt(std::string path, int attempt);
    void cancelFullCover();

    const QueueModel& queue_;
    CarouselControl& carousel_;
    WindowControl& window_;
    CoverControl& covers_;
    HudControl& hud_;
    Clock& clock_;
    FrameTicker& frames_;
    std::shared_ptr<CustomTags> customTags_;
    ViewerViewPort* view_ = nullptr;
    QPointer<QObject> viewObject_;

    bool isOpen_ = false;
    bool chromeVisible_ = true;
    ViewerSource source_ = ViewerSource::carousel;
    std::optional<std::string> itemID_;
    bool fullscreenByViewer_ = false;
    bool restoreMini_ = false;
    bool closing_ = false;
    bool opening_ = false;
    double openingSince_ = 0;
    DelayTask chromeWork_;
    DelayTask miniOpen_;
    DelayTask closeRetry_;
    DelayTask artPoll_;
    // The running full-resolution load's cancel flag, and the rows a generated one is rendered on.
    std::shared_ptr<std::atomic<bool>> fullCancel_;
    std::shared_ptr<CoverRowPool> fullRows_;
    // The full-resolution load waiting for the fly-in to land.
    struct DeferredFull;
    std::shared_ptr<const DeferredFull> deferredFull_;
    DelayTask fullStart_;
    // The current item's path as last seen, to tell a track change from other queue changes.
    std::optional<std::string> lastCurrentPath_;
};

} // namespace quarl
