#pragma once
// CoverViewerView: the full-window cover viewer's view: flights, zoom, pan, cross-fade, backdrop,
// atmosphere and pointer input; its QML children draw what it lays out.

#include "Player/PlayerController.h"
#include "Player/Viewer/ViewerViewPort.h"
#include "PlayerCore/ViewMath/Viewer/ViewerZoom.h"
#include "UI/Items/Viewer/ViewerChromeLayout.h"
#include "UI/Items/Viewer/ViewerLight.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>

namespace quarl {

// The one viewer view, laid over the whole window. Idle it is hidden and takes no input. All its
// motion runs on the frame clock and only while something moves: at rest (paused, nothing moving)
// it takes no frames and changes nothing, so the window draws nothing. Its layout is published as
// properties (one change signal a frame); the QML layer draws the backdrop, lights, veil, cover
// and glow from them. Rectangles are in the view's own points, which are the window's.
class CoverViewerView : public QQuickItem, public ViewerViewPort {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY frameChanged)
    Q_PROPERTY(QRectF imageRect READ imageRectQt NOTIFY frameChanged)
    Q_PROPERTY(double imageRadius READ imageRadius NOTIFY frameChanged)
    Q_PROPERTY(double imageOpacity READ imageOpacity NOTIFY frameChanged)
    Q_PROPERTY(QRectF oldImageRect READ oldImageRect NOTIFY frameChanged)
    Q_PROPERTY(double oldImageRadius READ oldImageRadius NOTIFY frameChanged)
    Q_PROPERTY(double oldImageOpacity READ oldImageOpacity NOTIFY frameChanged)
    Q_PROPERTY(double backdropOpacity READ backdropOpacity NOTIFY frameChanged)
    Q_PROPERTY(double oldBackdropOpacity READ oldBackdropOpacity NOTIFY frameChanged)
    Q_PROPERTY(QPointF backdropOffset READ backdropOffset NOTIFY frameChanged)
    Q_PROPERTY(double veilOpacity READ veilOpacity NOTIFY frameChanged)
    Q_PROPERTY(double washOpacity READ washOpacity NOTIFY frameChanged)
    Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY frameChanged)
    Q_PROPERTY(bool shadowTight READ shadowTight NOTIFY frameChanged)
    // The three soft lights, in the cover's colours.
    Q_PROPERTY(QList<quarl::ViewerLight> lights READ lights NOTIFY frameChanged)
    Q_PROPERTY(double glowLevel READ glowLevel NOTIFY frameChanged)
    Q_PROPERTY(double glowPulse READ glowPulse NOTIFY frameChanged)
    Q_PROPERTY(QColor glowColor READ glowColor NOTIFY frameChanged)
    Q_PROPERTY(bool zoomed READ isZoomed NOTIFY frameChanged)
    Q_PROPERTY(bool chromeShown READ chromeShown NOTIFY frameChanged)
    Q_PROPERTY(double washHeight READ washHeight NOTIFY frameChanged)
    Q_PROPERTY(double pictureAspect READ pictureAspect NOTIFY sourcesChanged)
    Q_PROPERTY(double oldPictureAspect READ oldPictureAspect NOTIFY sourcesChanged)
    Q_PROPERTY(QString imageSource READ imageSource NOTIFY sourcesChanged)
    Q_PROPERTY(QString oldImageSource READ oldImageSource NOTIFY sourcesChanged)
    Q_PROPERTY(QString backdropSource READ backdropSource NOTIFY sourcesChanged)
    // The ink of the chrome's texts and symbols, from the backdrop under them.
    Q_PROPERTY(QColor chromeInk READ chromeInk NOTIFY sourcesChanged)
    Q_PROPERTY(QString oldBackdropSource READ oldBackdropSource NOTIFY sourcesChanged)
    Q_PROPERTY(QString pixelInfo READ pixelInfo NOTIFY sourcesChanged)
    Q_PROPERTY(bool isFullRes READ isFullRes NOTIFY sourcesChanged)
    Q_PROPERTY(QSize pixelSize READ pixelSizeQt NOTIFY sourcesChanged)
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)
    // The chrome: the layout's places and sizes, and the current item's texts.
    Q_PROPERTY(quarl::ViewerChromeLayout chromeLayout READ chromeLayout NOTIFY layoutChanged)
    Q_PROPERTY(QString itemTitle READ itemTitle NOTIFY itemChanged)
    Q_PROPERTY(QString itemArtist READ itemArtist NOTIFY itemChanged)
    Q_PROPERTY(QString itemAlbum READ itemAlbum NOTIFY itemChanged)

public:
    explicit CoverViewerView(QQuickItem* parent = nullptr);
    ~CoverViewerView() override;

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);

    // ---- ViewerViewPort ----
    Phase phase() const override { return phase_; }
    void open(const QImage& image, std::optional<ViewerFrost::Rect> fromWindow, double radius,
              bool isDefaultCover) override;
    void close(std::optional<ViewerFrost::Rect> toWindow, double radius, std::function<void()> done) override;
    void crossfade(const QImage& image, bool isDefaultCover) override;
    void upgrade(const QImage& image) override;
    void zoomTo(double scale, bool animated) override { zoom(scale, std::nullopt, animated); }
    void panByKey(double dx, double dy) override;
    double scale() const override { return scale_; }
    double fitScale() const override { return ViewerZoom::fitScale(frame()); }
    double actualScale() const override { return ViewerZoom::actualScale(frame()); }
    bool isZoomed() const override;
    QString pixelInfo() const override;

    // Zoom about a point of the view (none: its centre).
    void zoom(double target, std::optional<ViewerFrost::Point> anchor, bool animated);
    // Zoom by a scroll delta about a point (while open).
    void wheel(double dy, bool precise, ViewerFrost::Point at);
    // A chrome control took a click: clicks in the next 0.3 s do not close the viewer.
    Q_INVOKABLE void chromeClicked();
    // Pops the viewer's context menu at the pointer.
    Q_INVOKABLE void popupMenu();
    // A transport button of the chrome ("prev", "play", "next", "loop"); previous and next end a
    // running hold-to-scan instead, and do nothing within 0.4 s after one ended.
    Q_INVOKABLE void chromeAction(const QString& control);
    // A press, drag (`ended` false) or release on the progress line at `x` points along it.
    Q_INVOKABLE void scrubAt(double x, bool ended);

    ViewerChromeLayout chromeLayout() const;
    QString itemTitle() const;
    QString itemArtist() const;
    QString itemAlbum() const;

    // ---- Read by the layer and the tests ----
    QString phaseName() const;
    ViewerFrost::Rect imageRect() const;
    QRectF imageRectQt() const;
    double imageRadius() const { return cornerRadius_; }
    double imageOpacity() const { return imageOpacity_; }
    QRectF oldImageRect() const { return oldRect_; }
    double oldImageRadius() const { return oldRadius_; }
    double oldImageOpacity() const { return oldImageOpacity_; }
    double backdropOpacity() const { return backdropOpacity_; }
    double oldBackdropOpacity() const { return oldBackdropOpacity_; }
    QPointF backdropOffset() const { return backdropOffset_; }
    double veilOpacity() const { return veilOpacity_; }
    double washOpacity() const { return washOpacity_; }
    double shadowOpacity() const { return shadowOpacity_; }
    bool shadowTight() const;
    QList<ViewerLight> lights() const { return lights_; }
    double glowLevel() const { return glowLevel_; }
    double glowPulse() const { return glowPulse_; }
    QColor glowColor() const { return glowColor_; }
    bool chromeShown() const;
    double washHeight() const;
    double pictureAspect() const;
    double oldPictureAspect() const { return oldAspect_; }
    QString imageSource() const { return imageSource_; }
    QString oldImageSource() const { return oldImageSource_; }
    QString backdropSource() const { return backdropSource_; }
    QColor chromeInk() const { return chromeInk_; }
    QString oldBackdropSource() const { return oldBackdropSource_; }
    bool isFullRes() const { return isFullRes_; }
    QSize pixelSizeQt() const { return image_.size(); }
    bool ticking() const { return clockID_.has_value(); }
    ViewerFrost::Point origin() const { return origin_; }
    bool fitLocked() const { return fitLocked_; }
    double lastMomentumDistance() const { return lastMomentumDistance_; }
    bool inBounds() const { return ViewerZoom::inBounds(frame(), scale_, origin_); }
    // The image pixel under a view point.
    ViewerFrost::Point imagePoint(ViewerFrost::Point p) const;
    // A pan by `d` released at velocity `v` (points per second), as a drag would end.
    void debugPan(ViewerFrost::Point d, ViewerFrost::Point v);
    // The zoom limits of the picture shown: its fit for inspecting and its largest scale.
    double inspectFitScale() const { return ViewerZoom::inspectFitScale(frame()); }
    double maxScale() const { return ViewerZoom::maxScale(frame()); }
    // The range the picture's origin may take at the current scale.
    ViewerZoom::Bounds panBounds() const { return ViewerZoom::bounds(frame(), scale_); }
    // Whether a zoom, a glide, a settle or a cross-fade still runs, or frames are awaited.
    bool isMoving() const;
    // The clock time the last cross-fade began, 0 before any.
    double lastCrossfade() const { return lastCrossfade_; }

signals:
    void playerChanged();
    void frameChanged();
    void sourcesChanged();
    void tickingChanged();
    void layoutChanged();
    void itemChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct ZoomAnim {
        double t = 0;
        double s0 = 1, s1 = 1;
        ViewerFrost::Point o0, o1;
    };

    ViewerZoom::Frame frame() const;
    ViewerFrost::Rect coverBox() const { return ViewerZoom::coverBox(frame()); }
    // Lays the picture out at `rect` (none: the image rectangle) with `radius` (none: its own).
    void apply(std::optional<ViewerFrost::Rect> rect = std::nullopt, std::optional<double> radius = std::nullopt);
    void startClock();
    bool step(double dt, double now);
    void setImage(const QImage& image);
    void renderBackdrop(bool isDefaultCover);
    void refreshLivingColors();
    // One frame of the lights, veil and glow; `dt` 0 only places them.
    void updateAtmosphere(double now, double dt);
    bool atmosphereMoving() const;
    ViewerFrost::Rect currentFlyRect() const;
    ViewerFrost::Rect toView(const ViewerFrost::Rect& window) const;
    double now() const;
    bool playing() const;
    void setPhase(Phase phase);
    void clearContents();

    QPointer<PlayerController> player_;
    Phase phase_ = Phase::idle;
    QImage image_;
    bool isFullRes_ = false;
    // A full-resolution picture that arrived while the cover flew in: swapped in once it has
    // landed, so that its texture upload (59 MB at 3840 px) does not stall a frame of the flight.
    QImage pendingFullRes_;
    double scale_ = 1;
    ViewerFrost::Point origin_;
    double cornerRadius_ = 4;
    bool fitLocked_ = true;
    std::optional<ZoomAnim> zoomAnim_;

    std::optional<std::string> clockID_;
    int waitFrames_ = 0;
    std::function<void()> afterWait_;
    double flyT_ = 0;
    ViewerFrost::Rect flyFrom_, flyTo_;
    double flyR0_ = 0, flyR1_ = 4;
    std::function<void()> flyDone_;
    double backdropFrom_ = 0, backdropTo_ = 1;

    bool dragging_ = false, didDrag_ = false;
    ViewerFrost::Point downPoint_, originAtDown_, velocity_, lastDragPoint_;
    double lastDragTime_ = 0;
    bool momentum_ = false, settling_ = false;
    double lastMomentumDistance_ = 0;
    double chromeLockUntil_ = 0;
    bool usesThemeFallback_ = false;
    QSizeF frostOutputSize_;

    // Cross-fade: seconds since it began, none when none runs.
    std::optional<double> xfadeT_;
    double lastCrossfade_ = 0;
    double xfadeBackdropFrom_ = 0;

    // What the QML layer draws.
    ViewerFrost::Rect lastRect_;
    double imageOpacity_ = 1;
    QRectF oldRect_;
    double oldRadius_ = 0;
    double oldImageOpacity_ = 0;
    double oldAspect_ = 1;
    double backdropOpacity_ = 0;
    double oldBackdropOpacity_ = 0;
    QPointF backdropOffset_;
    double veilOpacity_ = 0;
    double washOpacity_ = 0;
    double shadowOpacity_ = 0;
    QList<ViewerLight> lights_{ViewerLight{}, ViewerLight{}, ViewerLight{}};
    QColor lightColors_[3];
    double glowLevel_ = 0;
    double glowPulse_ = 0.5;
    QColor glowColor_;
    QColor chromeInk_{Qt::white};
    double flowPhase_ = 0;
    double atmosphereAccum_ = 0;
    QString imageSource_, oldImageSource_, backdropSource_, oldBackdropSource_;
};

} // namespace quarl
