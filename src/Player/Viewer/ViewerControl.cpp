// ViewerControl: the cover viewer's commands: open, close, Escape, keys and full screen.
#include "Player/Viewer/ViewerControl.h"

#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/ViewMath/Viewer/ViewerZoom.h"
#include "System/TestHooks/TestHooks.h"

namespace quarl {

namespace {
// Opens and closes the cover viewer, deciding which on-screen cover it flies from and back to, and
// routes keys and full-screen changes to it. openCoverViewer vets the request and finds the
// starting rectangle, openNow sets the state and starts the view, and closeCoverViewer looks the
// target up afresh, since the queue or window may have changed. opening_ and closing_ keep a
// second command from cutting into a transition, fullscreenByViewer_ ties full screen to the
// viewer's life, and restoreMini_ remembers to return to the mini window. Leaving the mini window
// or full screen takes time, so those paths continue from a timer.
constexpr double stuckOpening = 1.5;
constexpr double miniOpenDelay = 0.5;
constexpr double fullScreenCloseRetry = 0.9;
constexpr double chromeHideDelay = 2.5;
// Corner radius used when there is no cover on screen to fly from or to.
constexpr double noRectRadius = 16;

const char* flag(bool on) { return on ? "true" : "false"; }
} // namespace

ViewerControl::ViewerControl(const QueueModel& queue, CarouselControl& carousel, WindowControl& window,
                             CoverControl& covers, HudControl& hud, Clock& clock, FrameTicker& frames,
                             std::shared_ptr<CustomTags> tags, QObject* parent)
    : QObject(parent), queue_(queue), carousel_(carousel), window_(window), covers_(covers), hud_(hud),
      clock_(clock), frames_(frames), customTags_(std::move(tags)) {}

// The path is recorded even while the viewer is closed, so a change made then isn't taken for a
// new one after it opens. An empty queue counts as a change too, but viewerTrackChanged then
// leaves the picture as it is.
void ViewerControl::followQueue() {
    const MediaItem* current = queue_.current();
    std::optional<std::string> path = current ? std::optional<std::string>(current->url.path()) : std::nullopt;
    if (path != lastCurrentPath_) {
        lastCurrentPath_ = std::move(path);
        if (isOpen_) {
            viewerTrackChanged();
        }
    }
}

// cancelFullCover also covers the fullStart_ timer and tells a running render task to give up.
ViewerControl::~ViewerControl() {
    cancelFullCover();
    cancelTask(chromeWork_);
    cancelTask(miniOpen_);
    cancelTask(closeRetry_);
    cancelTask(artPoll_);
}

// An empty text means that no cover is hidden.
QString ViewerControl::hiddenKeyText() const {
    return QString::fromStdString(carousel_.sourceRects().hiddenKey().value_or(""));
}

void ViewerControl::registerView(ViewerViewPort* view, QObject* object) {
    view_ = view;
    viewObject_ = object;
}

// Like the two setters below, it signals on a real change alone, so callers may set the same value
// again freely.
void ViewerControl::setOpen(bool open) {
    if (isOpen_ != open) {
        isOpen_ = open;
        emit isOpenChanged();
    }
}

void ViewerControl::setChromeVisible(bool visible) {
    if (chromeVisible_ != visible) {
        chromeVisible_ = visible;
        emit chromeVisibleChanged();
    }
}

void ViewerControl::setClosing(bool closing) {
    if (closing_ != closing) {
        closing_ = closing;
        emit closingChanged();
    }
}

void ViewerControl::setHiddenKey(std::optional<std::string> key) { carousel_.setSourceHiddenKey(std::move(key)); }

// Shows the controls and restarts their countdown: pokes at 0 s and 2 s hide them at 4.5 s, not at
// 2.5 s. During closing the timer does nothing, as closeCoverViewer handles the controls itself.
void ViewerControl::poke() {
    setChromeVisible(true);
    cancelTask(chromeWork_);
    QPointer<ViewerControl> self(this);
    chromeWork_ = clock_.after(chromeHideDelay, [self] {
        if (self && self->isOpen_ && !self->closing_) {
            self->setChromeVisible(false);
        }
    });
}

// The order of the tests matters: the pinned mini window wins over the tab, and the carousel
// counts as the source when it isn't behind another tab or a video. The lifted card is asked about
// last, because it matters just when the carousel is on screen.
void ViewerControl::toggleCoverViewer() {
    if (isOpen_) {
        closeCoverViewer();
        return;
    }
    ViewerSource source = ViewerSource::carousel;
    if (window_.isPinnedMini()) {
        source = ViewerSource::mini;
    } else if (window_.tab() != MainTab::nowPlaying || (queue_.currentIsVideo() && !window_.videoStageDismissed())) {
        source = ViewerSource::playbar;
    } else if (carousel_.isLifted()) {
        source = ViewerSource::lifted;
    }
    openCoverViewer(source, std::nullopt, std::nullopt, false);
}

// A text that names no known source opens nothing.
void ViewerControl::openFrom(const QString& source) {
    if (const auto parsed = fromString<ViewerSource>(source.toStdString())) {
        openCoverViewer(*parsed, std::nullopt, std::nullopt, false);
    }
}

// Nothing but a stale opening_ is changed until the request has passed its checks. Without an
// index, the carousel sources take the centred card, which may differ from the playing item, and
// the others take the queue's current one. `fromRect` counts for the carousel source alone.
void ViewerControl::openCoverViewer(ViewerSource source, std::optional<int> index, std::optional<SourceRect> fromRect,
                                    bool enterFullScreen) {
    const double now = clock_.now();
    // An open that never landed is forgotten after a while.
    if (opening_ && now - openingSince_ > stuckOpening) {
        opening_ = false;
    }
    // opening_ stays set from the request until the landing, so a second request in that time is
    // refused here.
    if (isOpen_ || opening_ || !view()) {
        TestHooks::log(std::string("  观赏封面：没打开（已开着=") + flag(isOpen_) + " 正在打开=" + flag(opening_) + "）");
        return;
    }
    const PlayQueue& queue = queue_.queue();
    if (!index) {
        if (source == ViewerSource::carousel || source == ViewerSource::lifted) {
            index = carousel_.physics().centeredIndex();
        } else {
            index = queue.currentIndex();
        }
    }
    // With an empty queue the size is 0, so this turns away whatever index came in.
    if (!index || *index < 0 || *index >= static_cast<int>(queue.items().size())) {
        return;
    }
    const MediaItem item = queue.items()[static_cast<size_t>(*index)];
    if (item.kind == MediaKind::video) {
        hud_.show("film", "视频没有专辑封面");
        return;
    }
    const std::optional<CoverArt> art = covers_.art(item);
    if (!art || art->image.isNull()) {
        hud_.show("photo", "封面还在加载，稍等一下");
        return;
    }
    // A card click still waiting is dropped.
    carousel_.dropPendingCardClick();
    const std::string path = item.url.path();
    const SourceRects& rects = carousel_.sourceRects();
    std::optional<SourceRect> rect;
    std::optional<std::string> key;
    switch (source) {
    case ViewerSource::carousel:
        rect = fromRect ? fromRect : carousel_.carouselCoverRect(*index);
        key = "card:" + path;
        break;
    case ViewerSource::lifted:
        // The lifted card has a key and rectangle of its own, apart from the "card:" entry for the
        // same path.
        key = "lifted:" + path;
        rect = rects.find(*key);
        break;
    case ViewerSource::playbar:
        key = "playbar";
        rect = rects.find(*key);
        break;
    case ViewerSource::playlist:
        // The rows publish under the item's identity.
        key = "row:" + item.id();
        rect = rects.find(*key);
        break;
    case ViewerSource::mini: {
        // The mini window is left first; the viewer opens once the window has its size back.
        restoreMini_ = true;
        // Set by hand because openNow runs 0.5 s later; it blocks other opens during the wait. The
        // delay is shorter than stuckOpening, so this wait isn't mistaken for a stuck one.
        opening_ = true;
        openingSince_ = now;
        if (window_.isPinnedMini()) {
            window_.togglePinnedMini();
        }
        QPointer<ViewerControl> self(this);
        cancelTask(miniOpen_);
        miniOpen_ = clock_.after(miniOpenDelay, [self, path] {
            if (!self) {
                return;
            }
            self->opening_ = false;
            // Another open may have landed meanwhile; the item must still be the current one.
            const std::optional<MediaItem> current = self->queue_.queue().current();
            if (self->isOpen_ || !self->view() || !current || current->url.path() != path) {
                // If another open won, the wish to return to the mini window passes to it; if
                // nothing is open, the wish is dropped.
                self->restoreMini_ = self->isOpen_ && self->restoreMini_;
                return;
            }
            // Asked again because the cover found before the wait may have been let go or replaced
            // since.
            const std::optional<CoverArt> late = self->covers_.art(*current);
            if (!late || late->image.isNull()) {
                self->restoreMini_ = false;
                return;
            }
            self->openNow(ViewerSource::mini, *current, *late, std::nullopt, std::nullopt, false);
        });
        return;
    }
    }
    // Without a rectangle there is no cover to fly from, so none is hidden either.
    if (!rect) {
        key.reset();
    }
    openNow(source, item, *art, rect, key, enterFullScreen);
}

// Both callers have checked that the viewer is closed and has a view. itemID_ and isOpen_ are set
// before the load is requested, because a full-size picture is accepted on those values.
void ViewerControl::openNow(ViewerSource source, const MediaItem& item, const CoverArt& art,
                            std::optional<SourceRect> rect, std::optional<std::string> key, bool enterFullScreen) {
    emit aboutToOpen();
    if (window_.showShortcuts()) {
        window_.toggleShortcutsHelp();
    }
    source_ = source;
    itemID_ = item.url.path();
    setClosing(false);
    opening_ = true;
    openingSince_ = clock_.now();
    // Also true when the window was already full screen, so closing the viewer leaves full screen
    // in that case as well.
    fullscreenByViewer_ = enterFullScreen || (window_.hasWindow() && window_.windowIsFullScreen());
    setOpen(true);
    if (ViewerViewPort* v = view()) {
        v->open(art.image, rect ? std::optional<ViewerFrost::Rect>(rect->rect) : std::nullopt,
                rect ? rect->radius : noRectRadius, art.style.has_value());
    }
    // Passing no key also clears one left from an earlier flight.
    setHiddenKey(key);
    poke();
    // Comes after v->open, because the view's phase decides whether the load has to wait for the
    // landing.
    loadFullCoverAfterLanding(item, art);
    TestHooks::log("  观赏封面：打开（入口 " + std::string(toString(source)) + "，「" + item.title + "」" +
                   std::to_string(art.image.width()) + "×" + std::to_string(art.image.height()) + "）");
}

// A playing video covers the carousel unless its stage has been dismissed.
bool ViewerControl::carouselOnScreen() const {
    return window_.tab() == MainTab::nowPlaying && !(queue_.currentIsVideo() && !window_.videoStageDismissed());
}

// Puts the state back to closed without a flight. The controls are made visible again so that the
// next opening starts with them; restoreMini_ is left to the caller.
void ViewerControl::resetClosed() {
    cancelFullCover();
    cancelTask(chromeWork_);
    fullscreenByViewer_ = false;
    opening_ = false;
    setClosing(false);
    setHiddenKey(std::nullopt);
    setChromeVisible(true);
    setOpen(false);
}

// In full screen this runs twice: the first pass asks the window to leave and sets a timer, the
// second flies out. Calls made during either pass return at the first test, since closing_ is set.
void ViewerControl::closeCoverViewer() {
    if (!isOpen_ || closing_) {
        return;
    }
    // A full-size picture landing during the fly-out would be of no use, so the load is dropped
    // first.
    cancelFullCover();
    ViewerViewPort* v = view();
    if (!v) {
        // Without its view the viewer cannot fly out: it is closed at once, never left open unseen.
        resetClosed();
        restoreMini_ = false;
        return;
    }
    if (fullscreenByViewer_ && window_.hasWindow() && window_.windowIsFullScreen()) {
        // Full screen is left first; the fly-out follows once the window has its size back.
        fullscreenByViewer_ = false;
        setClosing(true);
        window_.requestFullScreenToggle();
        QPointer<ViewerControl> self(this);
        closeRetry_ = clock_.after(fullScreenCloseRetry, [self] {
            if (self) {
                // The second pass would return at its own closing_ test if this were still set.
                self->setClosing(false);
                self->closeCoverViewer();
            }
        });
        return;
    }
    fullscreenByViewer_ = false;
    setClosing(true);
    // The close may come in the middle of the fly-in; left set, the flag would hold up the next
    // opening.
    opening_ = false;
    cancelTask(chromeWork_);
    setChromeVisible(false);

    // Fly-out target: where the shown item's cover is now.
    std::optional<SourceRect> target;
    std::optional<std::string> key;
    const std::string id = itemID_.value_or("");
    const SourceRects& rects = carousel_.sourceRects();
    switch (source_) {
    case ViewerSource::carousel:
    case ViewerSource::lifted:
        if (carouselOnScreen() && itemID_) {
            const auto& items = queue_.queue().items();
            std::optional<int> index;
            // Looked up by path because the queue may have been reordered since opening. A path
            // queued twice is taken at its first place: at 2 and 7, index 2 is used.
            for (size_t i = 0; i < items.size(); ++i) {
                if (items[i].url.path() == id) {
                    index = static_cast<int>(i);
                    break;
                }
            }
            if (index) {
                // The lifted rectangle is used when the shown item is itself the centred, lifted
                // card; otherwise its ordinary card is tried. If neither has a rectangle, the view
                // closes without a target.
                const bool centred = *index == carousel_.physics().centeredIndex();
                if (carousel_.isLifted() && centred && rects.find("lifted:" + id)) {
                    key = "lifted:" + id;
                    target = rects.find(*key);
                } else if ((target = carousel_.carouselCoverRect(*index))) {
                    key = "card:" + id;
                }
            }
        }
        break;
    case ViewerSource::playbar: {
        // The play bar shows the current item, so it is a fitting target just while that is still
        // the item in the viewer.
        const std::optional<MediaItem> current = queue_.queue().current();
        if (current && current->url.path() == id && (target = rects.find("playbar"))) {
            key = "playbar";
        }
        break;
    }
    case ViewerSource::playlist:
        if ((target = rects.find("row:" + id))) {
            key = "row:" + id;
        }
        break;
    case ViewerSource::mini:
        break;
    }
    // Replaces the key set at opening, since the cover being returned to may be another one by
    // now.
    setHiddenKey(key);
    QPointer<ViewerControl> self(this);
    const ViewerSource source = source_;
    // The viewer counts as open until the view calls back. The mini window is restored there too,
    // after the flight, and its state is checked first because the call is a toggle and would
    // unpin it if it were already pinned.
    v->close(target ? std::optional<ViewerFrost::Rect>(target->rect) : std::nullopt,
             target ? target->radius : noRectRadius, [self, source] {
                 if (!self) {
                     return;
                 }
                 self->setOpen(false);
                 self->setHiddenKey(std::nullopt);
                 self->setClosing(false);
                 self->setChromeVisible(true);
                 TestHooks::log("  观赏封面：已退出（回到 " + std::string(toString(source)) + "）");
                 if (self->restoreMini_) {
                     self->restoreMini_ = false;
                     if (!self->window_.isPinnedMini()) {
                         self->window_.togglePinnedMini();
                     }
                 }
             });
}

// Takes one step back per press: a zoomed picture returns to its fitted size, and the next press
// closes the viewer. Presses during a flight are ignored.
void ViewerControl::viewerEscape() {
    ViewerViewPort* v = view();
    if (!v) {
        // Nothing to fly: Escape still leaves the viewer.
        closeCoverViewer();
        return;
    }
    const bool fullScreen = window_.hasWindow() && window_.windowIsFullScreen();
    const bool zoomed = v->isZoomed();
    TestHooks::log(std::string("  观赏 Esc：closing=") + flag(closing_) + " opening=" + flag(opening_) +
                   " 观赏全屏=" + flag(fullscreenByViewer_) + " 全屏=" + flag(fullScreen) + " 放大=" + flag(zoomed));
    if (closing_ || opening_) {
        return;
    }
    if (zoomed) {
        v->zoomTo(v->fitScale(), true);
        return;
    }
    if (fullScreen) {
        // Full screen entered by other means is claimed as well, so that closeCoverViewer leaves
        // it before the fly-out.
        fullscreenByViewer_ = true;
    }
    closeCoverViewer();
}

// From full screen this closes the viewer altogether instead of returning it to the window.
void ViewerControl::viewerToggleFullScreen() {
    if (!isOpen_ || closing_ || !window_.hasWindow()) {
        return;
    }
    // Set before the window is asked, so that when full screen ends later, windowFullScreenChanged
    // closes the viewer too.
    fullscreenByViewer_ = true;
    if (window_.windowIsFullScreen()) {
        closeCoverViewer();
    } else {
        window_.requestFullScreenToggle();
    }
}

// Returns whether the key was used up, as told by the decision and not by the outcome: a zoom key
// without a view does nothing here but returns the same answer.
bool ViewerControl::viewerHandleKey(ViewerKeys::Key key, const std::string& characters,
                                    ViewerKeys::Modifiers modifiers, int code) {
    using ViewerKeys::Action;
    if (key != ViewerKeys::Key::escape) {
        // These bits go into the log line alone; Shift with Control, for example, gives 0x120000,
        // logged as 1179648. The decision below works from `modifiers` itself.
        const int mods = (modifiers.shift ? 0x20000 : 0) | (modifiers.control ? 0x100000 : 0) |
                         (modifiers.alt ? 0x80000 : 0) | (modifiers.meta ? 0x40000 : 0);
        TestHooks::log("  观赏按键 code=" + std::to_string(code) + " 「" + characters + "」mods=" + std::to_string(mods));
    }
    const ViewerKeys::Decision decision = ViewerKeys::decide(key, characters, modifiers);
    ViewerViewPort* v = view();
    switch (decision.action) {
    case Action::escape:
        viewerEscape();
        break;
    case Action::pan:
        if (v) {
            v->panByKey(decision.dx, decision.dy);
        }
        break;
    case Action::zoomIn:
        if (v) {
            v->zoomTo(v->scale() * 1.5, true);
        }
        break;
    case Action::zoomOut:
        if (v) {
            // The inverse of zooming in: a scale of 1 goes to 1.5 and back to 1, if the view
            // doesn't limit it.
            v->zoomTo(v->scale() * 2.0 / 3.0, true);
        }
        break;
    case Action::zoomFit:
        if (v) {
            v->zoomTo(v->fitScale(), true);
        }
        break;
    case Action::close:
        closeCoverViewer();
        break;
    case Action::fullScreen:
        viewerToggleFullScreen();
        break;
    case Action::swallow:
    case Action::passOn:
        break;
    }
    return decision.consumed();
}

// Reacts to full screen however it came about. Entering it with a song and a closed viewer opens
// the viewer; with the viewer already open nothing more is needed.
void ViewerControl::windowFullScreenChanged(bool fullScreen) {
    if (fullScreen) {
        // Full screen for a song is the viewer's.
        const std::optional<MediaItem> current = queue_.queue().current();
        if (current && current->kind == MediaKind::audio && !isOpen_ && !opening_) {
            emit takingFullScreen();
            // The card is lowered and the tab shown first, because the fly-in starts from the
            // centred card of the carousel.
            carousel_.setLifted(false);
            window_.setTab(MainTab::nowPlaying);
            openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, true);
        }
        return;
    }
    // closing_ is set when closeCoverViewer itself asked to leave full screen; its timer then
    // finishes the job, and a close from here would start the flight early.
    if (isOpen_ && fullscreenByViewer_ && !closing_) {
        fullscreenByViewer_ = false;
        closeCoverViewer();
    }
}

void ViewerControl::flyOutLanded() { setHiddenKey(std::nullopt); }

} // namespace quarl
