// CoverViewerView: the cover viewer's flights, zoom, pan, cross-fade, backdrop and input.
#include "UI/Items/Viewer/CoverViewerView.h"

#include "Menus/MenuCatalog.h"
#include "Menus/QMenuBuilder.h"
#include "PlayerCore/Style/ThemeText.h"
#include "PlayerCore/ViewMath/Carousel/PlayingIndicators.h"
#include "PlayerCore/ViewMath/Viewer/FrostBand.h"
#include "PlayerCore/ViewMath/Viewer/ViewerMotion.h"
#include "UI/Items/Shared/ContextMenus.h"
#include "UI/Items/Viewer/ViewerPictures.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/ScanControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/WindowControl.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace quarl {

namespace {

using ViewerFrost::Point;
using ViewerFrost::Rect;
namespace Fly = ViewerMotion;

// Runs the cover viewer through four phases: idle, flyingIn, open and flyingOut. open() and
// close() set up a flight between a rectangle in the window and the resting box; step(), called by
// the viewer's frame source, advances flight, cross-fade, zoom, glide and settling, and gives up
// the clock once nothing moves. Mouse, wheel and key input changes scale_ and origin_ only while
// open, then calls apply() or starts the clock. The pictures live in the shared ViewerPictures
// store, where this view must drop each URL it put in.
constexpr double restingVeil = 0.16;
constexpr double crossfadeSeconds = 0.5;
constexpr double chromeLockSeconds = 0.3;
// The lights and the glow change at this rate while a song plays; the eye needs no more.
constexpr double atmosphereStep = 1.0 / 20.0;
// The backdrop is rendered this wide and stretched over the window (its blur hides the scaling).
constexpr int backdropWidth = 192;

// One drifting light: x, y is its centre and ax, ay its swing, as fractions of the window; fx, fy
// are radians per second of flow time; size is a fraction of the window's longer side and alpha
// the greatest opacity.
struct LightRow {
    double x, y, ax, ay, fx, fy, size, alpha;
};
// The rows go by index with the colours set in refreshLivingColors(): accent, tertiary, secondary.
constexpr LightRow lightTable[3] = {
    {0.24, 0.30, 0.20, 0.16, 0.39, 0.27, 0.78, 0.56},
    {0.76, 0.64, 0.18, 0.18, -0.29, 0.33, 0.72, 0.48},
    {0.52, 0.24, 0.24, 0.14, 0.21, -0.25, 0.66, 0.40},
};

QRectF qt(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
// The channels are clamped to 0..1, but alpha is passed on as given.
QColor colour(const RGB& c, double alpha = 1) {
    return QColor::fromRgbF(static_cast<float>(std::clamp(c.r, 0.0, 1.0)), static_cast<float>(std::clamp(c.g, 0.0, 1.0)),
                            static_cast<float>(std::clamp(c.b, 0.0, 1.0)), static_cast<float>(alpha));
}
// Slow at both ends: 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875. Input must lie in 0..1,
// which step() ensures with its min().
double easeInOut(double p) { return p < 0.5 ? 2 * p * p : 1 - std::pow(-2 * p + 2, 2) / 2; }

} // namespace

CoverViewerView::CoverViewerView(QQuickItem* parent) : QQuickItem(parent) {
    // A hidden item gets no mouse input, so the idle viewer takes no clicks from the items beneath
    // it.
    setVisible(false);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setAcceptHoverEvents(true);
}

CoverViewerView::~CoverViewerView() {
    // clockID_ is set only while the frame source holds a subscription for this view.
    if (clockID_ && player_) {
        player_->viewer()->frames().unsubscribe(*clockID_);
    }
    for (const QString& url : {imageSource_, oldImageSource_, backdropSource_, oldBackdropSource_}) {
        ViewerPictures::shared().drop(url);
    }
}

void CoverViewerView::setPlayer(PlayerController* player) {
    if (player_ == player) {
        return;
    }
    player_ = player;
    if (player_) {
        player_->viewer()->registerView(this, this);
        ViewerPictures::installFor(this);
        connect(player_, &PlayerController::queueChanged, this, &CoverViewerView::itemChanged);
        // A change of playing state restarts the living colours; a paused viewer stops its motion.
        connect(player_->transport(), &TransportControl::isPlayingChanged, this, [this] {
            if (phase_ == Phase::open) {
                refreshLivingColors();
                // step() gives up the clock once a paused viewer is at rest, so playback that
                // starts has to subscribe again.
                startClock();
            }
        });
        connect(player_->theme(), &ThemeControl::lookChanged, this, [this] {
            if (phase_ != Phase::idle) {
                refreshLivingColors();
            }
        });
    }
    emit playerChanged();
    emit itemChanged();
}

ViewerChromeLayout CoverViewerView::chromeLayout() const {
    const ViewerFrost::Layout l = ViewerFrost::layout(width(), height());
    const double thickness = std::max(l.progressThickness, 1.5);
    const double room = height() - l.progress.y;
    // The progress line's clickable height is its thickness plus 16, at least 22, cut to the room
    // from the line to the bottom edge, but not below the thickness plus 8. A thickness of 3 with
    // 40 of room gives 22; with 6 of room it gives 11. No room, or a room that is not finite,
    // counts as 0.
    const double base = room > 0 && std::isfinite(room) ? std::min(room, std::max(l.progressThickness + 16, 22.0)) : 0;
    const double hit = std::max(base, thickness + 8);
    ViewerChromeLayout chrome;
    chrome.scale = l.scale;
    chrome.titleX = l.title.x;
    chrome.titleY = l.title.y;
    chrome.titleSize = l.titleSize;
    chrome.artistX = l.artist.x;
    chrome.artistY = l.artist.y;
    chrome.artistSize = l.artistSize;
    chrome.albumX = l.album.x;
    chrome.albumY = l.album.y;
    chrome.albumSize = l.albumSize;
    chrome.icon = l.icon;
    chrome.controlHit = l.controlHit;
    chrome.rowX = l.controlRow.x;
    chrome.rowY = l.controlRow.y;
    chrome.rowWidth = l.controlRow.width;
    chrome.rowHeight = l.controlRow.height;
    chrome.progressX = l.progress.x;
    chrome.progressY = l.progress.y;
    chrome.progressWidth = l.progress.width;
    chrome.thickness = thickness;
    chrome.hitHeight = hit;
    chrome.washHeight = l.washHeight;
    return chrome;
}

QString CoverViewerView::itemTitle() const {
    const MediaItem* item = player_ ? player_->current() : nullptr;
    return item ? QString::fromStdString(item->title) : QString();
}

QString CoverViewerView::itemArtist() const {
    const MediaItem* item = player_ ? player_->current() : nullptr;
    return item ? QString::fromStdString(item->displayArtist()) : QString();
}

QString CoverViewerView::itemAlbum() const {
    const MediaItem* item = player_ ? player_->current() : nullptr;
    return item && item->album ? QString::fromStdString(*item->album) : QString();
}

// Carries out a chrome button by its name. An unknown name does nothing beyond setting the click
// lock.
void CoverViewerView::chromeAction(const QString& control) {
    if (!player_) {
        return;
    }
    chromeClicked();
    ScanControl& scan = *player_->scan();
    const bool step = control == QStringLiteral("prev") || control == QStringLiteral("next");
    if (step) {
        // A scan ending never also skips a track.
        if (scan.scanDirection() != 0) {
            scan.endScan();
            return;
        }
        // A click soon after a scan's end still belongs to that scan: 0.3 seconds after it the
        // click is swallowed, 0.5 seconds after it the track is skipped.
        if (now() - scan.scanEndedAt() < 0.4) {
            return;
        }
        if (control == QStringLiteral("prev")) {
            player_->transport()->previous();
        } else {
            player_->transport()->next();
        }
    } else if (control == QStringLiteral("play")) {
        player_->transport()->togglePlay();
    } else if (control == QStringLiteral("loop")) {
        player_->transport()->cycleRepeat();
    }
}

void CoverViewerView::scrubAt(double x, bool ended) {
    if (!player_) {
        return;
    }
    chromeClicked();
    const ViewerFrost::Layout l = ViewerFrost::layout(width(), height());
    const double duration = player_->transport()->duration().value_or(0);
    // An unknown duration was read as 0 and fails this test, as a NaN would, so no seek is made
    // without a length.
    if (!(duration > 0) || l.progress.width <= 1) {
        return;
    }
    const double t = duration * std::clamp(x / l.progress.width, 0.0, 1.0);
    // The first move begins the scrub and later ones update it. An end without a scrub under way
    // is a plain click and seeks directly.
    if (!ended) {
        if (!player_->transport()->isScrubbing()) {
            player_->transport()->beginScrub();
        }
        player_->transport()->scrub(t);
    } else if (player_->transport()->isScrubbing()) {
        player_->transport()->endScrub(t);
    } else {
        player_->transport()->seekTo(t);
    }
}

// Time on the viewer's clock, used for chromeLockUntil_ and the scan test. Drag times come from
// the mouse events' own timestamps instead, so the two kinds must not be compared.
double CoverViewerView::now() const { return player_ ? player_->viewer()->clock().now() : 0; }

bool CoverViewerView::playing() const { return player_ && player_->transport()->isPlaying(); }

// Collects what ViewerZoom calculates with. The picture's sides are held to at least 1 so that an
// empty picture gives no zero size, and without a window the pixel ratio is taken as 2.
ViewerZoom::Frame CoverViewerView::frame() const {
    ViewerZoom::Frame f;
    f.width = width();
    f.height = height();
    f.pixelWidth = std::max(image_.width(), 1);
    f.pixelHeight = std::max(image_.height(), 1);
    const QQuickWindow* w = window();
    f.hasWindow = w != nullptr;
    f.backing = w ? w->effectiveDevicePixelRatio() : 2;
    f.fullScreen = w && w->visibility() == QWindow::FullScreen;
    return f;
}

QString CoverViewerView::phaseName() const {
    switch (phase_) {
    case Phase::idle: return QStringLiteral("idle");
    case Phase::flyingIn: return QStringLiteral("flyingIn");
    case Phase::open: return QStringLiteral("open");
    case Phase::flyingOut: return QStringLiteral("flyingOut");
    }
    return {};
}

void CoverViewerView::setPhase(Phase phase) {
    if (phase_ != phase) {
        phase_ = phase;
        emit frameChanged();
    }
}

// Narrower than a running clock: drifting lights and a fading glow keep the clock going but do not
// count as motion here.
bool CoverViewerView::isMoving() const {
    return phase_ == Phase::flyingIn || phase_ == Phase::flyingOut || waitFrames_ > 0 ||
           (phase_ != Phase::idle && (zoomAnim_ || momentum_ || settling_ || xfadeT_));
}

bool CoverViewerView::isZoomed() const { return phase_ == Phase::open && ViewerZoom::isZoomed(frame(), scale_); }

bool CoverViewerView::chromeShown() const {
    return phase_ == Phase::open && !isZoomed() && !(player_ && player_->viewer()->closing());
}

// fitLocked_ says that the picture belongs to its resting box, so a resize fits it again instead
// of keeping a zoom.
bool CoverViewerView::shadowTight() const { return fitLocked_ && scale_ <= ViewerZoom::zoomedFactor * fitScale(); }

double CoverViewerView::washHeight() const { return ViewerFrost::layout(width(), height()).washHeight; }

double CoverViewerView::pictureAspect() const {
    return image_.isNull() ? 1.0 : static_cast<double>(image_.width()) / std::max(image_.height(), 1);
}

QString CoverViewerView::pixelInfo() const {
    if (image_.isNull()) {
        return {};
    }
    return QString::fromStdString(ViewerZoom::pixelInfo(frame()));
}

Rect CoverViewerView::imageRect() const {
    return ViewerZoom::imageRect(frame(), phase_ == Phase::open, fitLocked_, scale_, origin_);
}

QRectF CoverViewerView::imageRectQt() const { return qt(lastRect_); }

// The source cover's rectangles arrive in scene coordinates, while all the flight's calculations
// use the view's own.
Rect CoverViewerView::toView(const Rect& r) const {
    const QRectF mapped = mapRectFromScene(QRectF(r.x, r.y, r.width, r.height));
    return {mapped.x(), mapped.y(), mapped.width(), mapped.height()};
}

// Follows the same curve as step(), so a close or cross-fade in mid-flight picks the picture up
// where it is drawn. It is meant for the two flying phases; outside flyingIn it uses the fly-out
// rate.
Rect CoverViewerView::currentFlyRect() const {
    const double rate = phase_ == Phase::flyingIn ? Fly::flyInRate : Fly::flyOutRate;
    return Fly::lerp(flyFrom_, flyTo_, Fly::approach(flyT_, rate));
}

// Drops the stored picture before putting in the new one. A caller that still needs the old one
// must first move its URL out of imageSource_, as crossfade() does.
void CoverViewerView::setImage(const QImage& image) {
    ViewerPictures::shared().drop(imageSource_);
    image_ = image;
    imageSource_ = ViewerPictures::shared().put(image);
}

// Publishes one frame. Without `rect` the picture's place follows from scale_ and origin_, and
// without `radius` the corner follows from the rectangle. The atmosphere gets a time step of 0,
// which refreshes the lights without advancing them.
void CoverViewerView::apply(std::optional<Rect> rect, std::optional<double> radius) {
    const Rect r = rect.value_or(imageRect());
    lastRect_ = r;
    cornerRadius_ = radius.value_or(Fly::coverRadius(r));
    updateAtmosphere(now(), 0);
    emit frameChanged();
}

void CoverViewerView::startClock() {
    if (clockID_ || !player_) {
        return;
    }
    QPointer<CoverViewerView> self(this);
    clockID_ = player_->viewer()->frames().subscribe([self](double dt, double now) {
        if (!self) {
            return false;
        }
        const bool keep = self->step(dt, now);
        // clockID_ is still set while step() runs, so a startClock() from one of its callbacks
        // does nothing, and motion begun there goes on only if step() returns true.
        if (!keep) {
            self->clockID_.reset();
            emit self->tickingChanged();
        }
        return keep;
    });
    emit tickingChanged();
}

// Starts the flight from the source cover to the resting box, with the state of any earlier
// showing reset. What belongs to the open phase waits in flyDone_, which step() runs at landing.
// Without a player or with a null picture nothing changes.
void CoverViewerView::open(const QImage& image, std::optional<Rect> fromWindow, double radius, bool isDefaultCover) {
    if (!player_ || image.isNull()) {
        return;
    }
    setImage(image);
    isFullRes_ = false;
    pendingFullRes_ = QImage();
    usesThemeFallback_ = isDefaultCover;
    zoomAnim_.reset();
    momentum_ = settling_ = dragging_ = false;
    xfadeT_.reset();
    refreshLivingColors();
    imageOpacity_ = 1;
    oldImageOpacity_ = 0;
    oldBackdropOpacity_ = 0;
    ViewerPictures::shared().drop(oldImageSource_);
    ViewerPictures::shared().drop(oldBackdropSource_);
    oldImageSource_.clear();
    oldBackdropSource_.clear();
    // Remembers the size this backdrop is rendered for; geometryChange() compares against it.
    frostOutputSize_ = size();
    renderBackdrop(isDefaultCover);
    // These start at 0 and rise with the flight in step(), so the backdrop fades in behind the
    // moving cover.
    backdropOpacity_ = veilOpacity_ = washOpacity_ = shadowOpacity_ = 0;
    emit sourcesChanged();

    setVisible(true);
    setPhase(Phase::flyingIn);
    fitLocked_ = true;
    scale_ = fitScale();
    const Rect box = coverBox();
    origin_ = {box.x, box.y};
    Rect start = fromWindow ? toView(*fromWindow) : Rect{};
    // A missing source rectangle, or one that cannot be used in this view, is replaced by a start
    // derived from the resting box.
    if (!fromWindow || !Fly::usableFlyRect(start, width(), height())) {
        start = Fly::fallbackStart(box);
    }
    flyFrom_ = start;
    flyTo_ = box;
    flyR0_ = radius;
    flyR1_ = Fly::coverRadius(box);
    backdropFrom_ = 0;
    backdropTo_ = 1;
    flyT_ = 0;
    QPointer<CoverViewerView> self(this);
    flyDone_ = [self] {
        if (!self) {
            return;
        }
        self->setPhase(Phase::open);
        // The window may have been resized during the flight, so scale and origin are taken anew
        // for the current size.
        self->scale_ = self->fitScale();
        const Rect landed = self->coverBox();
        self->origin_ = {landed.x, landed.y};
        self->apply();
        // upgrade() parks a sharper picture that arrives in flight. The phase must already be open
        // here, or it would be parked again.
        if (!self->pendingFullRes_.isNull()) {
            self->upgrade(std::exchange(self->pendingFullRes_, QImage()));
        }
        if (self->player_) {
            self->player_->viewer()->flyInLanded();
        }
    };
    // Shows the cover at its starting place before the first tick arrives.
    apply(start, radius);
    startClock();
    player_->viewer()->poke();
}

// Flies the picture back from wherever it is now, even in mid-flight or zoomed. `done` runs after
// the view is hidden and emptied, or at once when it was idle; if the view is destroyed on the
// way, it is not called.
void CoverViewerView::close(std::optional<Rect> toWindow, double radius, std::function<void()> done) {
    if (phase_ == Phase::idle) {
        if (done) {
            done();
        }
        return;
    }
    zoomAnim_.reset();
    momentum_ = settling_ = dragging_ = false;
    pendingFullRes_ = QImage();
    // Must be read before setPhase(), since both rectangles depend on the current phase.
    const Rect start = phase_ == Phase::flyingIn ? currentFlyRect() : imageRect();
    Rect end = toWindow ? toView(*toWindow) : Rect{};
    if (!toWindow || !Fly::usableFlyRect(end, width(), height())) {
        end = Fly::shrunkInPlace(start);
    }
    setPhase(Phase::flyingOut);
    flyFrom_ = start;
    flyTo_ = end;
    flyR0_ = cornerRadius_;
    flyR1_ = radius;
    // A close during the flight in starts from the opacity reached so far, so the backdrop does
    // not flash to full first.
    backdropFrom_ = backdropOpacity_;
    backdropTo_ = 0;
    flyT_ = 0;
    // This cuts a running cross-fade short; its old pictures stay stored until clearContents()
    // drops them.
    xfadeT_.reset();
    oldImageOpacity_ = 0;
    QPointer<CoverViewerView> self(this);
    flyDone_ = [self, done] {
        if (!self) {
            return;
        }
        // The source cover shows again under the picture; two frames later the view hides.
        if (self->player_) {
            self->player_->viewer()->flyOutLanded();
        }
        // Keeps the picture drawn while the source cover appears beneath it; hiding at once could
        // leave a frame with neither.
        self->waitFrames_ = 2;
        self->afterWait_ = [self, done] {
            if (!self) {
                return;
            }
            self->setPhase(Phase::idle);
            self->setVisible(false);
            self->clearContents();
            if (done) {
                done();
            }
        };
    };
    startClock();
}

void CoverViewerView::clearContents() {
    for (QString* url : {&imageSource_, &oldImageSource_, &backdropSource_, &oldBackdropSource_}) {
        ViewerPictures::shared().drop(*url);
        url->clear();
    }
    image_ = QImage();
    isFullRes_ = false;
    pendingFullRes_ = QImage();
    glowLevel_ = 0;
    backdropOpacity_ = oldBackdropOpacity_ = oldImageOpacity_ = veilOpacity_ = washOpacity_ = shadowOpacity_ = 0;
    // No further frame derives the lights from the backdrop's opacity, so they are put out here.
    for (ViewerLight& light : lights_) {
        light.opacity = 0;
    }
    emit sourcesChanged();
    emit frameChanged();
}

// Replaces the picture while it flies in or is open; in other phases, or with a null picture,
// nothing happens. In flight the path goes on toward the new picture's box, and when open the new
// picture starts fitted, even if the old one was zoomed.
void CoverViewerView::crossfade(const QImage& image, bool isDefaultCover) {
    if ((phase_ != Phase::flyingIn && phase_ != Phase::open) || image.isNull()) {
        return;
    }
    // The old cover and backdrop stay where they are and fade out over the new ones.
    oldRect_ = qt(phase_ == Phase::flyingIn ? currentFlyRect() : imageRect());
    oldRadius_ = cornerRadius_;
    // pictureAspect() reads image_, so it has to be taken before the new picture goes in.
    oldAspect_ = pictureAspect();
    // A fade still running ends here: its old pictures go, and the one that was fading in becomes
    // the old one.
    ViewerPictures::shared().drop(oldImageSource_);
    ViewerPictures::shared().drop(oldBackdropSource_);
    oldImageSource_ = imageSource_;
    // Its URL now belongs to oldImageSource_. Left here as well, it would make setImage() drop the
    // picture that is about to fade out; the same holds for backdropSource_ and renderBackdrop().
    imageSource_.clear();
    oldBackdropSource_ = backdropSource_;
    backdropSource_.clear();
    oldImageOpacity_ = 1;
    oldBackdropOpacity_ = backdropOpacity_;
    // In mid-flight the backdrop may be only partly shown. At 0.4 the old one fades from 0.4 to 0,
    // not from 1.
    xfadeBackdropFrom_ = backdropOpacity_;
    image_ = QImage();
    setImage(image);
    pendingFullRes_ = QImage();
    imageOpacity_ = 0;
    usesThemeFallback_ = isDefaultCover;
    frostOutputSize_ = size();
    renderBackdrop(isDefaultCover);
    refreshLivingColors();
    isFullRes_ = false;
    zoomAnim_.reset();
    momentum_ = settling_ = false;
    if (phase_ == Phase::open) {
        scale_ = fitScale();
        const Rect box = coverBox();
        origin_ = {box.x, box.y};
    } else {
        flyTo_ = coverBox();
    }
    xfadeT_ = 0;
    lastCrossfade_ = now();
    emit sourcesChanged();
    apply(phase_ == Phase::flyingIn ? std::optional<Rect>(currentFlyRect()) : std::nullopt);
    startClock();
}

// Swaps in a sharper picture of the same cover without changing its size on screen. A picture 600
// wide at scale 1 replaced by one 3000 wide gives r = 0.2, and 3000 at scale 0.2 is again 600.
// origin_ is in view coordinates and needs no conversion.
void CoverViewerView::upgrade(const QImage& image) {
    if (phase_ == Phase::idle || image.isNull()) {
        return;
    }
    if (phase_ == Phase::flyingIn) {
        pendingFullRes_ = image;
        return;
    }
    pendingFullRes_ = QImage();
    const double r = static_cast<double>(std::max(image_.width(), 1)) / std::max(image.width(), 1);
    setImage(image);
    scale_ *= r;
    // A running zoom holds its end scales in the old picture's pixels, so they are converted too.
    if (zoomAnim_) {
        zoomAnim_->s0 *= r;
        zoomAnim_->s1 *= r;
    }
    isFullRes_ = true;
    emit sourcesChanged();
    if (phase_ == Phase::flyingIn) {
        flyTo_ = coverBox();
    } else if (phase_ == Phase::open) {
        const double fit = fitScale();
        // The fitted scale depends on the picture's pixel size, so a picture resting in its box or
        // barely enlarged is fitted and centred again. One zoomed further keeps its place.
        if ((fitLocked_ && !zoomAnim_) || scale_ < ViewerZoom::zoomedFactor * fit) {
            scale_ = fit;
            origin_ = ViewerZoom::centeredOrigin(frame(), fit);
        }
        apply();
    }
}

void CoverViewerView::zoom(double target, std::optional<Point> anchor, bool animated) {
    if (phase_ != Phase::open || image_.isNull()) {
        return;
    }
    const ViewerZoom::ZoomPlan plan =
        ViewerZoom::planZoom(frame(), target, anchor, scale_, origin_, fitLocked_, animated);
    fitLocked_ = plan.fitLocked;
    // Glide and settling also write origin_ and would pull against the zoom.
    momentum_ = settling_ = false;
    if (animated) {
        // When the zoom leaves the fit, the plan supplies its own starting scale and origin, which
        // take effect before the animation's first frame.
        if (plan.leavesFit) {
            scale_ = plan.startScale;
            origin_ = plan.startOrigin;
        }
        zoomAnim_ = ZoomAnim{0, plan.startScale, plan.scale, plan.startOrigin, plan.origin};
        startClock();
    } else {
        zoomAnim_.reset();
        scale_ = plan.scale;
        origin_ = plan.origin;
        apply();
    }
    if (player_) {
        player_->viewer()->poke();
    }
}

void CoverViewerView::wheel(double dy, bool precise, Point at) {
    if (phase_ != Phase::open) {
        return;
    }
    if (const std::optional<double> target = ViewerZoom::wheelScale(scale_, dy, precise)) {
        zoom(*target, at, false);
    }
}

void CoverViewerView::panByKey(double dx, double dy) {
    if (phase_ != Phase::open || !isZoomed()) {
        return;
    }
    const Point target = ViewerZoom::panTarget(frame(), scale_, origin_, dx, dy);
    momentum_ = settling_ = false;
    // A keyboard pan borrows the zoom animation: start and end scale are equal, so only the origin
    // moves.
    zoomAnim_ = ZoomAnim{0, scale_, scale_, origin_, target};
    startClock();
    if (player_) {
        player_->viewer()->poke();
    }
}

// Converts a view position to a pixel of the picture: with the origin at x = 100 and a scale of
// 0.5, view x = 300 is picture x = 400.
Point CoverViewerView::imagePoint(Point p) const { return {(p.x - origin_.x) / scale_, (p.y - origin_.y) / scale_}; }

// Moves the picture by `d` without any limit, then goes on as a mouse release does: above the
// start speed it glides, otherwise it settles into its bounds.
void CoverViewerView::debugPan(Point d, Point v) {
    if (phase_ != Phase::open) {
        return;
    }
    origin_ = {origin_.x + d.x, origin_.y + d.y};
    apply();
    velocity_ = v;
    lastMomentumDistance_ = 0;
    momentum_ = std::hypot(v.x, v.y) > Fly::glideStartSpeed;
    settling_ = !momentum_;
    startClock();
}

// For the next 0.3 seconds a mouse release on the view neither closes the viewer nor starts a
// glide.
void CoverViewerView::chromeClicked() { chromeLockUntil_ = now() + chromeLockSeconds; }

void CoverViewerView::popupMenu() {
    // QMenu is a widget and needs a QApplication; with a plain QGuiApplication, creating one would
    // end the program.
    if (phase_ != Phase::open || !player_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    popupKept(QMenuBuilder::build(MenuCatalog::viewer(*player_), QString(), menuSymbolIcon), QCursor::pos());
}

// Advances the view by `dt` seconds and returns whether the clock should go on. Waiting frames
// come first and exclude everything else; then the cross-fade, which may run along with a flight
// or the open phase; a flight ends the frame there. Atmosphere, zoom, glide and settling follow
// only when open.
bool CoverViewerView::step(double dt, double now) {
    // Waiting frames: nothing else happens in them.
    if (waitFrames_ >= 1) {
        // With waitFrames_ at 2 the first tick leaves 1 and returns; the second leaves 0 and runs
        // afterWait_.
        const int was = waitFrames_--;
        if (was > 1) {
            return true;
        }
        // The member is emptied before the call, so the callback can set a new one.
        std::function<void()> after = std::move(afterWait_);
        afterWait_ = nullptr;
        if (after) {
            after();
        }
        if (waitFrames_ > 0) {
            return true;
        }
        return phase_ != Phase::idle && (zoomAnim_ || momentum_ || settling_ || xfadeT_);
    }
    if (phase_ == Phase::idle) {
        return false;
    }
    bool crossfading = false;
    if (xfadeT_) {
        *xfadeT_ += dt;
        // The two opacities add up to 1: after 0.125 of the 0.5 seconds the new picture is at
        // 0.125 and the old one at 0.875.
        const double p = easeInOut(std::min(*xfadeT_ / crossfadeSeconds, 1.0));
        imageOpacity_ = p;
        oldImageOpacity_ = 1 - p;
        oldBackdropOpacity_ = xfadeBackdropFrom_ * (1 - p);
        if (*xfadeT_ >= crossfadeSeconds) {
            xfadeT_.reset();
            // Only now is the old picture fully transparent, so it can leave the store;
            // sourcesChanged tells the scene that its URL is gone.
            ViewerPictures::shared().drop(oldImageSource_);
            ViewerPictures::shared().drop(oldBackdropSource_);
            oldImageSource_.clear();
            oldBackdropSource_.clear();
            emit sourcesChanged();
        } else {
            crossfading = true;
        }
    }
    if (phase_ == Phase::flyingIn || phase_ == Phase::flyingOut) {
        const bool in = phase_ == Phase::flyingIn;
        flyT_ += dt;
        const double e = Fly::approach(flyT_, in ? Fly::flyInRate : Fly::flyOutRate);
        if (in) {
            // The box is measured again in every frame, so the cover still lands exactly when the
            // window is resized during the flight.
            flyTo_ = coverBox();
            flyR1_ = Fly::coverRadius(flyTo_);
        }
        const Rect r = Fly::lerp(flyFrom_, flyTo_, e);
        // The backdrop runs ahead of the picture: halfway along, at e = 0.5, it has done 0.575 of
        // its change, and it is finished once e reaches about 0.87.
        const double a = backdropFrom_ + (backdropTo_ - backdropFrom_) * std::min(1.15 * e, 1.0);
        backdropOpacity_ = a;
        veilOpacity_ = restingVeil * a;
        washOpacity_ = a;
        shadowOpacity_ = 0.28 * a;
        apply(r, flyR0_ + e * (flyR1_ - flyR0_));
        if (flyT_ >= (in ? Fly::flyInSeconds : Fly::flyOutSeconds)) {
            // Whatever the curve gives in the last frame, the picture ends exactly on its target.
            apply(flyTo_, flyR1_);
            // The callback is taken out first, so a flight begun within it can set its own
            // flyDone_.
            std::function<void()> done = std::move(flyDone_);
            flyDone_ = nullptr;
            if (done) {
                done();
            }
            // The callback of a flight out asks for waiting frames, and those need the clock.
            if (waitFrames_ > 0) {
                return true;
            }
            return phase_ == Phase::open && (zoomAnim_ || crossfading || atmosphereMoving());
        }
        return true;
    }
    // Open.
    bool moved = crossfading;
    // The time gathered since the last update is handed on whole, so the drift keeps its speed at
    // any frame rate; at 60 frames a second it updates about every third frame.
    atmosphereAccum_ += dt;
    if (atmosphereAccum_ >= atmosphereStep) {
        updateAtmosphere(now, atmosphereAccum_);
        atmosphereAccum_ = 0;
        moved = true;
    }
    bool zooming = false;
    if (zoomAnim_) {
        const double t = zoomAnim_->t + dt;
        const double p = Fly::approach(t, Fly::zoomRate);
        scale_ = zoomAnim_->s0 + (zoomAnim_->s1 - zoomAnim_->s0) * p;
        origin_ = {zoomAnim_->o0.x + (zoomAnim_->o1.x - zoomAnim_->o0.x) * p,
                   zoomAnim_->o0.y + (zoomAnim_->o1.y - zoomAnim_->o0.y) * p};
        // The end values are set exactly, so no remainder of the curve stays in scale_ or origin_.
        if (t >= Fly::zoomSeconds) {
            scale_ = zoomAnim_->s1;
            origin_ = zoomAnim_->o1;
            zoomAnim_.reset();
        } else {
            zoomAnim_->t = t;
            zooming = true;
        }
        backdropOpacity_ = 1;
        washOpacity_ = 1;
        moved = true;
    }
    bool gliding = false;
    if (momentum_) {
        const Fly::Glide g = Fly::glideStep(ViewerZoom::bounds(frame(), scale_), origin_, velocity_, dt);
        origin_ = g.origin;
        velocity_ = g.velocity;
        lastMomentumDistance_ += g.distance;
        // A finished glide hands over to settling, which brings the picture back if it lies
        // outside its bounds.
        if (g.ended) {
            momentum_ = false;
            settling_ = true;
        }
        gliding = true;
        moved = true;
    }
    bool settlingOn = false;
    // In the frame that ends a glide `gliding` is still true, so settling takes its first step in
    // the next one; the other branch keeps the clock running until then.
    if (settling_ && !momentum_ && !gliding) {
        const Fly::Settle s = Fly::settleStep(ViewerZoom::bounds(frame(), scale_), origin_, dt);
        origin_ = s.origin;
        settling_ = !s.ended;
        settlingOn = settling_;
        moved = true;
    } else if (settling_) {
        settlingOn = true;
    }
    if (moved) {
        apply();
    }
    return zooming || gliding || settlingOn || crossfading || atmosphereMoving();
}

bool CoverViewerView::atmosphereMoving() const {
    if (phase_ != Phase::open) {
        return false;
    }
    // Lights drift and the veil breathes while a song plays; paused, only a fading glow moves.
    if (playing()) {
        return true;
    }
    // Matches the threshold in updateAtmosphere() below which the glow snaps to 0, so a paused
    // viewer comes to rest and frees the clock.
    return glowLevel_ > 0.002;
}

// Colours the three lights and the glow. The lights use the current song's cover palette, unless a
// generated cover is shown or no palette is known; then the theme's fallback palette serves.
void CoverViewerView::refreshLivingColors() {
    if (!player_) {
        return;
    }
    std::optional<AmbientPalette> artPalette;
    if (const std::optional<MediaItem> current = player_->queue().current()) {
        if (const std::optional<CoverArt> art = player_->covers()->art(*current)) {
            artPalette = art->palette;
        }
    }
    const AppTheme look = player_->theme()->look();
    // A theme without a soft palette of its own uses the softened palette of the cover.
    const AmbientPalette app = look.softLightPalette().value_or(player_->covers()->coverPalette().softLight());
    const bool useArt = !usesThemeFallback_ && artPalette.has_value();
    const AmbientPalette base =
        useArt ? *artPalette : ViewerFrost::fallbackPalette(player_->theme()->theme(), !look.isLight(), app);
    const RGB colours[3] = {base.accent, base.tertiary, base.secondary};
    for (int i = 0; i < 3; ++i) {
        lightColors_[i] = colour(colours[i]);
    }
    glowColor_ = colour(PlayingBreathGlow::rgb(artPalette, app, useArt || player_->theme()->theme().followsCover()));
    emit frameChanged();
}

void CoverViewerView::updateAtmosphere(double now, double dt) {
    const bool isPlaying = playing();
    if (dt > 0 && isPlaying) {
        // Flow time advances only while a song plays, so the lights freeze on pause and later
        // drift on from the same place without a jump.
        flowPhase_ += dt;
    }
    const double phi = flowPhase_;
    const double w = width();
    const double h = height();
    // At a window size this small the previous lights and offset are kept.
    if (w > 10 && h > 10) {
        backdropOffset_ = {18 * std::sin(0.23 * phi), 14 * std::cos(0.17 * phi)};
        const double d = std::max(w, h);
        QList<ViewerLight> lights;
        for (int i = 0; i < 3; ++i) {
            const LightRow& row = lightTable[i];
            const double dx = row.ax * std::sin(2.1 * i + row.fx * phi);
            const double dy = row.ay * std::cos(1.4 * i + row.fy * phi);
            // Each light's size breathes between 0.84 and 1 of its table value, and its opacity
            // between 0.64 and 1. The terms with `i` keep the three out of step with one another.
            const double t = 0.92 + 0.08 * std::sin(0.45 * phi + 1.9 * i);
            const double q = 0.82 + 0.18 * std::sin(0.52 * phi + 2.3 * i);
            // In a window of 1000 by 800 at flow time 0 the first light is 1000 * 0.78 * 0.92 =
            // 717.6 across. Its centre is at 240, 368, so half the size is taken off and its
            // corner lies at -118.8, 9.2.
            const double s = d * row.size * t;
            lights.push_back({w * (row.x + dx) - s / 2, h * (row.y + dy) - s / 2, s, row.alpha * q * backdropOpacity_,
                              lightColors_[i]});
        }
        lights_ = lights;
    }
    const bool resting = phase_ == Phase::open && scale_ <= ViewerZoom::zoomedFactor * fitScale();
    const double m = resting && isPlaying ? 1.0 : 0.0;
    if (dt > 0) {
        // The glow nears its target by a share that depends on the elapsed time, not the frame
        // count: half a second covers about 90 percent of the way. The snap below ends an approach
        // that would otherwise go on in ever smaller steps.
        glowLevel_ += (1 - std::exp(-4.5 * dt)) * (m - glowLevel_);
        if (std::abs(glowLevel_ - m) < 0.002) {
            glowLevel_ = m;
        }
    } else if (phase_ == Phase::idle) {
        glowLevel_ = 0;
    }
    // Swings from 0 to 1 and back every 3.8 seconds; 1.9 seconds after a low it is at 1.
    glowPulse_ = 0.5 - 0.5 * std::cos(now * 2 * std::numbers::pi / 3.8);
    // The veil breathes while a real cover rests in its box and plays; zooming holds it still.
    if (phase_ == Phase::open) {
        const bool breathes = fitLocked_ && !zoomAnim_ && !usesThemeFallback_;
        veilOpacity_ = breathes ? ViewerFrost::veil(now, isPlaying, false) : restingVeil;
        washOpacity_ = 1;
        backdropOpacity_ = 1;
        shadowOpacity_ = 0.28;
    }
}

namespace {

// What the chrome's texts sit on: the mean of the backdrop's lower left quarter, where the layout
// puts them, under the resting veil and the bottom wash about halfway down it.
RGB chromeGround(const QImage& backdrop) {
    // The loop reads red, green and blue at fixed byte places, four bytes to a pixel, so the
    // format has to be settled first.
    const QImage picture = backdrop.convertToFormat(QImage::Format_RGBX8888);
    double r = 0, g = 0, b = 0;
    long count = 0;
    for (int y = picture.height() / 2; y < picture.height(); ++y) {
        const uchar* line = picture.constScanLine(y);
        // A generated backdrop is one pixel wide and half of that rounds to 0, so at least one
        // column is read.
        for (int x = 0; x < std::max(1, picture.width() / 2); ++x, ++count) {
            r += line[4 * x];
            g += line[4 * x + 1];
            b += line[4 * x + 2];
        }
    }
    if (count == 0) {
        return RGB(0, 0, 0);
    }
    // Both layers are reckoned as black: the veil lets 0.84 of the light through and the wash at
    // half strength about 0.89, together about 0.75. A mean channel of 200 thus becomes about
    // 0.59.
    const double kept = (1 - restingVeil) * (1 - 0.5 * 56.0 / 255);
    return RGB(kept * r / count / 255, kept * g / count / 255, kept * b / count / 255);
}

} // namespace

// Renders the backdrop for image_ at the view's current size and picks the chrome's ink to suit
// it. Callers must emit sourcesChanged afterwards. With an empty picture the old backdrop is
// dropped and the ink stays.
void CoverViewerView::renderBackdrop(bool isDefaultCover) {
    ViewerPictures::shared().drop(backdropSource_);
    backdropSource_.clear();
    if (image_.isNull()) {
        return;
    }
    const double w = std::max(width(), 1.0);
    const double h = std::max(height(), 1.0);
    const int outW = backdropWidth;
    // Keeps the window's proportions: 1200 by 800 gives 192 by 128. The limits of 2 and 768 catch
    // extreme window shapes.
    const int outH = std::clamp(static_cast<int>(std::lround(backdropWidth * h / w)), 2, 4 * backdropWidth);
    QImage result;
    if (isDefaultCover && player_) {
        // A generated cover: the theme's two colours from top to bottom.
        const AppTheme look = player_->theme()->look();
        const AmbientPalette app =
            look.softLightPalette().value_or(player_->covers()->coverPalette().softLight());
        const AmbientPalette palette = ViewerFrost::fallbackPalette(player_->theme()->theme(), !look.isLight(), app);
        // One column is enough, since the colours change only from top to bottom and the picture
        // is stretched over the window.
        result = QImage(1, outH, QImage::Format_RGBA8888);
        for (int y = 0; y < outH; ++y) {
            const double t = outH > 1 ? static_cast<double>(y) / (outH - 1) : 0;
            const RGB c{palette.primary.r + (palette.secondary.r - palette.primary.r) * t,
                        palette.primary.g + (palette.secondary.g - palette.primary.g) * t,
                        palette.primary.b + (palette.secondary.b - palette.primary.b) * t};
            result.setPixelColor(0, y, colour(c));
        }
    } else {
        // The cover's wide band without its black side bars, stretched to the window and blurred.
        QImage small = image_.width() > 256 ? image_.scaledToWidth(256, Qt::SmoothTransformation) : image_;
        small = small.convertToFormat(QImage::Format_RGBA8888);
        // Rows are copied one at a time because a QImage's rows may be further apart than their
        // pixels need, while the FrostBand functions get tightly packed bytes.
        std::vector<uint8_t> pixels(static_cast<size_t>(small.width()) * small.height() * 4);
        for (int y = 0; y < small.height(); ++y) {
            std::memcpy(pixels.data() + static_cast<size_t>(y) * small.width() * 4, small.constScanLine(y),
                        static_cast<size_t>(small.width()) * 4);
        }
        const FrostBand::PixelRect band =
            FrostBand::wideBand(FrostBand::columnMeans(pixels, small.width(), small.height()), small.width(),
                                small.height());
        QImage stretched = small.copy(band.x, band.y, band.width, band.height)
                               .scaled(outW, outH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGBA8888);
        std::vector<uint8_t> out(static_cast<size_t>(outW) * outH * 4);
        for (int y = 0; y < outH; ++y) {
            std::memcpy(out.data() + static_cast<size_t>(y) * outW * 4, stretched.constScanLine(y),
                        static_cast<size_t>(outW) * 4);
        }
        // The blur comes after the stretching, so its radius refers to the output width and the
        // scaled picture's edges are smoothed too.
        FrostBand::blur(out, outW, outH, ViewerFrost::blurRadius(outW));
        result = QImage(outW, outH, QImage::Format_RGBA8888);
        for (int y = 0; y < outH; ++y) {
            std::memcpy(result.scanLine(y), out.data() + static_cast<size_t>(y) * outW * 4,
                        static_cast<size_t>(outW) * 4);
        }
    }
    chromeInk_ = colour(ThemeText::inkOn(chromeGround(result)));
    backdropSource_ = ViewerPictures::shared().put(result);
}

void CoverViewerView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move changes neither the fit nor the backdrop.
    if (newGeometry.size() == oldGeometry.size()) {
        return;
    }
    emit layoutChanged();
    if (phase_ != Phase::open || image_.isNull()) {
        if (phase_ != Phase::idle) {
            // In flight, scale and origin do not place the picture yet, so the flight's current
            // rectangle is applied again for the new size.
            apply(phase_ == Phase::flyingIn || phase_ == Phase::flyingOut ? std::optional<Rect>(currentFlyRect())
                                                                          : std::nullopt);
        }
        return;
    }
    // The zoom is kept: the same relative scale and the same image point at the centre.
    ViewerZoom::Frame before = frame();
    // frame() already reports the new size; the old one is put back to find the fitted scale from
    // before the resize.
    before.width = oldGeometry.width();
    before.height = oldGeometry.height();
    const double f0 = std::max(ViewerZoom::fitScale(before), 0.0001);
    const Point centre{(oldGeometry.width() / 2 - origin_.x) / scale_, (oldGeometry.height() / 2 - origin_.y) / scale_};
    const double fit = fitScale();
    if (zoomAnim_) {
        // A running zoom stops where it is. If it was heading beyond the fit, the lock is released
        // so that the scale reached so far is kept below.
        if (zoomAnim_->s1 > ViewerZoom::fitLockFactor * fit) {
            fitLocked_ = false;
        }
        zoomAnim_.reset();
    }
    // The zoom relative to the fit is what survives: at scale 1.0 with an old fit of 0.5, z is 2,
    // and a new fit of 0.75 gives 1.5. A z below 1 is raised to 1, so the picture is not left
    // smaller than its fit.
    const double z = scale_ / f0;
    scale_ = fitLocked_ ? fit : std::max(z, 1.0) * fit;
    if (fitLocked_ || z <= ViewerZoom::zoomedFactor) {
        const Rect box = coverBox();
        origin_ = {box.x, box.y};
    } else {
        origin_ = ViewerZoom::clampedOrigin(frame(), scale_,
                                            {width() / 2 - centre.x * scale_, height() / 2 - centre.y * scale_});
    }
    // Size changes add up against the last rendering, not the last event: from a width of 800, 805
    // keeps the backdrop and 808 renders it anew. Until then the scene stretches the old one.
    if (std::abs(width() - frostOutputSize_.width()) >= 8 || std::abs(height() - frostOutputSize_.height()) >= 8) {
        frostOutputSize_ = size();
        renderBackdrop(usesThemeFallback_);
        emit sourcesChanged();
    }
    apply();
}

void CoverViewerView::mousePressEvent(QMouseEvent* event) {
    if (phase_ != Phase::open || !player_) {
        // An ignored press is offered to the items beneath.
        event->ignore();
        return;
    }
    if (event->button() == Qt::RightButton) {
        popupMenu();
        event->accept();
        return;
    }
    player_->viewer()->poke();
    const QPointF p = event->position();
    downPoint_ = lastDragPoint_ = {p.x(), p.y()};
    // Drags are measured from this origin and not from the previous move, so the resistance at the
    // edges is not applied again and again.
    originAtDown_ = origin_;
    lastDragTime_ = event->timestamp() / 1000.0;
    velocity_ = {0, 0};
    // A press catches a gliding or settling picture; the release decides anew how it goes on.
    momentum_ = settling_ = false;
    if (zoomAnim_) {
        zoomAnim_.reset();
        apply();
    }
    dragging_ = true;
    didDrag_ = false;
    event->accept();
}

void CoverViewerView::mouseMoveEvent(QMouseEvent* event) {
    if (phase_ != Phase::open || !dragging_) {
        return;
    }
    const QPointF p = event->position();
    // Below the threshold the press still counts as a click, which closes the viewer on release.
    // Once passed, it stays a drag even if the pointer returns.
    if (!didDrag_ && std::hypot(p.x() - downPoint_.x, p.y() - downPoint_.y) < Fly::dragThreshold) {
        return;
    }
    didDrag_ = true;
    // An unzoomed picture does not follow the pointer, but didDrag_ is already set, so this
    // release will not close the viewer.
    if (!isZoomed()) {
        return;
    }
    const ViewerZoom::Bounds b = ViewerZoom::bounds(frame(), scale_);
    origin_ = {Fly::rubber(originAtDown_.x + p.x() - downPoint_.x, b.x, width()),
               Fly::rubber(originAtDown_.y + p.y() - downPoint_.y, b.y, height())};
    const double t = event->timestamp() / 1000.0;
    // Two events with the same timestamp would otherwise divide by zero.
    const double stepSeconds = std::max(t - lastDragTime_, 0.001);
    // Smooths the speed over the moves: 20 pixels in 0.01 seconds is 2000 a second, and with an
    // earlier speed of 1000 the result is 0.65 * 2000 + 0.35 * 1000 = 1650.
    velocity_ = {0.65 * (p.x() - lastDragPoint_.x) / stepSeconds + 0.35 * velocity_.x,
                 0.65 * (p.y() - lastDragPoint_.y) / stepSeconds + 0.35 * velocity_.y};
    lastDragPoint_ = {p.x(), p.y()};
    lastDragTime_ = t;
    apply();
}

void CoverViewerView::mouseReleaseEvent(QMouseEvent* event) {
    if (phase_ != Phase::open || !dragging_ || !player_) {
        return;
    }
    // Cleared before the early returns below, so that no later move continues this drag.
    dragging_ = false;
    if (now() < chromeLockUntil_) {
        return;
    }
    if (!didDrag_) {
        player_->viewer()->closeCoverViewer();
        return;
    }
    // A picture that rests unzoomed within its bounds has nothing to glide or settle.
    if (!isZoomed() && ViewerZoom::bounds(frame(), scale_).x.contains(origin_.x)) {
        return;
    }
    // If the pointer was held still before the release, the last measured speed is out of date,
    // and the picture settles instead of gliding off.
    if (event->timestamp() / 1000.0 - lastDragTime_ > Fly::releaseSampleAge) {
        velocity_ = {0, 0};
    }
    lastMomentumDistance_ = 0;
    momentum_ = std::hypot(velocity_.x, velocity_.y) > Fly::glideStartSpeed;
    settling_ = !momentum_;
    startClock();
}

void CoverViewerView::hoverMoveEvent(QHoverEvent* event) {
    // Hover events can also come while the pointer stands still, so only a real change of position
    // counts as activity.
    if (phase_ == Phase::open && player_ && event->position() != event->oldPosF()) {
        player_->viewer()->poke();
    }
}

void CoverViewerView::wheelEvent(QWheelEvent* event) {
    if (phase_ != Phase::open || !player_) {
        event->ignore();
        return;
    }
    player_->viewer()->poke();
    // The zoom ends with the fingers; the trackpad's run-out would carry it on.
    if (event->phase() == Qt::ScrollMomentum) {
        return;
    }
    const bool precise = !event->pixelDelta().isNull();
    // A trackpad gives pixels and is used as it is. A mouse wheel gives 120 units per notch, so
    // 240 becomes 2.
    const double dy = precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
    wheel(dy, precise, {event->position().x(), event->position().y()});
}

} // namespace quarl
