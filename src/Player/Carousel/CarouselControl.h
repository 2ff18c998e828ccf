#pragma once
// CarouselControl: the cover carousel's drive (steps, drags, taps, its motion and what plays when it
// comes to rest) and the clicks on its cards.

#include "Player/Carousel/CarouselDriveState.h"
#include "Player/ViewerSource.h"
#include "PlayerCore/ViewMath/Carousel/CarouselPhysics.h"
#include "PlayerCore/ViewMath/Viewer/SourceRects.h"
#include "System/Frames/FrameTicker.h"
#include "System/Time/Clock.h"

#include <QObject>

#include <optional>
#include <string>

namespace quarl {

class QueueModel;
class TransportControl;

// Holds the carousel's spring (one card per queue item) and moves it on the frame clock; a card
// the carousel comes to rest on plays after 0.12 s (or is cued while paused). Card clicks wait
// briefly for a double click, which opens the cover viewer; a tap on the centred song card lifts it
// (turns it to its back). Times are the clock's seconds.
class CarouselControl : public QObject {
    Q_OBJECT

public:
    // `queue` gives the cards; `transport` plays or cues the card the carousel settles on; `clock`
    // and `frames` outlive the carousel.
    CarouselControl(const QueueModel& queue, TransportControl& transport, Clock& clock, FrameTicker& frames,
                    QObject* parent = nullptr);
    ~CarouselControl() override;

    // The spring: position, target, velocity, drag.
    const CarouselPhysics& physics() const { return physics_; }
    // Whether the row is on the move: from the first frame (or drag step) that moves it until it
    // comes to rest or the drag ends.
    bool isMoving() const { return moving_; }

    // ---- The lifted card ----
    // Whether the centred card is lifted (turned to its back).
    bool isLifted() const { return isLifted_; }
    void setLifted(bool lifted);
    // Drops a lifted card.
    void exitLift();
    // Whether the cover viewer lies over the cards, from its fly-in to the end of its fly-out.
    bool coverViewerOpen() const { return coverViewerOpen_; }
    void setCoverViewerOpen(bool open) { coverViewerOpen_ = open; }

    // ---- Count and motion ----
    // The queue was restored: the carousel starts on its current item, without motion.
    void queueRestored();
    // The queue's length or current item changed: the card count follows.
    void syncCarouselCount();
    // The queue's rows were edited: the card count follows, and the row glides back to the current
    // card when `steers`.
    void followRows(bool steers);
    // Runs the spring on the frame clock until it comes to rest (nothing while it runs already).
    void runCarousel();
    // Glides to the current item's card (nothing without a current item).
    void steerToCurrent();
    // The cards show again: the carousel faces the current item's card unless it does already.
    void faceCurrent();
    // Glides to card `index` with the jump spring.
    void glideTo(int index);
    // The rubber-band push at the first (-1) or last (+1) card.
    void bumpEdge(int direction);

    // ---- Drive ----
    Q_INVOKABLE void carouselBeginDrag();
    // Moves a drag by `deltaCards` (positive towards later items).
    Q_INVOKABLE void carouselDrag(double deltaCards);
    Q_INVOKABLE void carouselEndDrag();
    Q_INVOKABLE void carouselTap(int index);
    // Moves the carousel one card (or drops a lifted card instead).
    void carouselStep(int delta);
    // What a tap on the centred current card does (the Return key does it too): a video comes back
    // to its stage and plays, an audio card is lifted or put back.
    void activateCurrentCard();
    // The carousel came to rest on `index`: after 0.12 s that item plays (or is cued while paused).
    void carouselSettled(int index);

    // ---- Card clicks (+CardClicks) ----
    // A single click on card `index`; audio cards wait to see whether a double click follows.
    Q_INVOKABLE void cardClicked(int index);
    // A double click seen by the carousel; true when it opened the viewer.
    Q_INVOKABLE bool cardDoubleClicked();
    // The published or estimated frame of the cover of card `index`, or none.
    std::optional<SourceRect> carouselCoverRect(int index) const;
    // Asks for the cover viewer (`coverViewerRequested`; the viewer concern carries it out, and the
    // last request is kept).
    void openCoverViewer(ViewerSource source, std::optional<int> index, std::optional<SourceRect> fromRect,
                         bool enterFullScreen);
    const std::optional<CoverViewerRequest>& coverViewerRequest() const { return drive_.viewerRequest; }
    // Forgets a single card click still waiting for a double click.
    void dropPendingCardClick();
    // Where the views show the covers the viewer flies from and back to. The views report their
    // frames through the commands below; everyone else reads them.
    const SourceRects& sourceRects() const { return drive_.rects; }
    void setCarouselFrame(const ViewerFrost::Rect& frame) { drive_.rects.setCarouselFrame(frame); }
    void publishSourceRect(const std::string& key, const SourceRect& entry) { drive_.rects.publish(key, entry); }
    // Forgets `key`'s frame if it is still `rect` (another view may have published it since).
    void withdrawSourceRect(const std::string& key, const ViewerFrost::Rect& rect) { drive_.rects.withdraw(key, rect); }
    void setSourceHiddenKey(std::optional<std::string> key);
    double lastCardClickDelay() const { return drive_.lastCardClickDelay; }
    double doubleClickInterval() const { return drive_.doubleClickInterval; }
    void setDoubleClickInterval(double seconds);


signals:
    void carouselChanged();
    void movingChanged();
    void isLiftedChanged();
    // A tap on the centred video card: its stage should show (it plays after this if paused).
    void videoStageRequested();
    // A click on a video card acted at once: the rest of that double click lands on the video's
    // stage, whose blank clicks are ignored until `time` (clock seconds).
    void videoCardClicked(double time);
    // The cover viewer should open as `request` says.
    void coverViewerRequested(const quarl::CoverViewerRequest& request);
    void sourceHiddenKeyChanged();

private:
    void doubleOpen(int index);
    void setMoving(bool moving);

    const QueueModel& queue_;
    TransportControl& transport_;
    Clock& clock_;
    FrameTicker& frames_;
    CarouselPhysics physics_{0, 0};
    std::optional<std::string> carouselClockID_;
    bool moving_ = false;
    bool isLifted_ = false;
    bool coverViewerOpen_ = false;
    CarouselDriveState drive_;
};

} // namespace quarl
