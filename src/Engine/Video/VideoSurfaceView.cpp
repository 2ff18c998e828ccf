// The video surface item's animations and mouse handling.
#include "Engine/Video/VideoSurfaceView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>
#include <QVariantAnimation>

#include "Engine/Threads/ThreadWakeup.h"
#include "Engine/Video/MPVGLLayer.h"
#include "Engine/Video/VideoFrameExchange.h"
#include "Engine/Video/VideoSurfaceRenderer.h"
#include "PlayerCore/ViewMath/Shared/SurfaceMotion.h"

namespace quarl {

namespace {

qreal cornerEasing(qreal progress) {
    return SurfaceMotion::cornerProgress(progress);
}
qreal blurEasing(qreal progress) {
    return SurfaceMotion::blurProgress(progress);
}

int milliseconds(double seconds) {
    return static_cast<int>(std::lround(seconds * 1000));
}

} // namespace

void VideoSurfaceView::prepareGraphics() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

VideoSurfaceView::VideoSurfaceView(QQuickItem* parent)
    : QQuickItem(parent), glLayer_(new MPVGLLayer(this)), cornerAnimation_(new QVariantAnimation(this)),
      blurAnimation_(new QVariantAnimation(this)),
      frameWakeup_(std::make_unique<ThreadWakeup>([this] { update(); })) {
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    glLayer_->setFrameHandler([this] { frameWakeup_->wake(); });

    QEasingCurve spring;
    spring.setCustomType(&cornerEasing);
    cornerAnimation_->setEasingCurve(spring);
    connect(cornerAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        presentedCorner_ = value.toReal();
        update();
    });

    QEasingCurve easeInOut;
    easeInOut.setCustomType(&blurEasing);
    blurAnimation_->setEasingCurve(easeInOut);
    connect(blurAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        presentedBlur_ = value.toReal();
        update();
    });
    connect(blurAnimation_, &QVariantAnimation::finished, this, &VideoSurfaceView::blurFinished);
}

VideoSurfaceView::~VideoSurfaceView() {
    // The layer outlives this body (it is a child object); it must stop waking us first.
    glLayer_->setFrameHandler({});
    disconnect(synchronizing_);
}

void VideoSurfaceView::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemSceneChange) {
        disconnect(synchronizing_);
        if (QQuickWindow* window = value.window) {
            // Every frame of the window, not only those with a new picture: what lies in front may
            // change while the picture stands still.
            synchronizing_ = connect(
                window, &QQuickWindow::beforeSynchronizing, this,
                [this, window] {
                    const bool shown = isVisible();
                    const Neighbours around = shown ? neighbours() : Neighbours{};
                    VideoFrameExchange& frames = *glLayer_->frames();
                    frames.setNothingInFront(shown && !around.inFront);
                    // With nothing drawn under the picture, its place holds the colour the window's
                    // pass starts with when the picture is drawn.
                    const QColor ground = window->color();
                    frames.setPlaceColour(shown && !around.behind && ground.alpha() == 255
                                              ? std::optional<QRgb>(ground.rgba())
                                              : std::nullopt);
                },
                Qt::DirectConnection);
        }
    }
    // Hidden, the corner takes its radius at once: a running animation keeps every window of the
    // application drawing frames, and none of them would show it.
    if (change == ItemVisibleHasChanged && !value.boolValue && cornerAnimation_->state() == QAbstractAnimation::Running) {
        cornerAnimation_->stop();
        presentedCorner_ = cornerRadius_;
        update();
    }
    QQuickItem::itemChange(change, value);
}

bool VideoSurfaceView::anythingInFront() const {
    return neighbours().inFront;
}

bool VideoSurfaceView::anythingBehind() const {
    return neighbours().behind;
}

VideoSurfaceView::Neighbours VideoSurfaceView::neighbours() const {
    Neighbours found;
    if (window() == nullptr) {
        return found;
    }
    const QRectF mine = mapRectToScene(boundingRect());
    bool passed = false;
    // Items an effect source beside them hides (its "hideSource"): the scene draws them only into
    // that source's texture.
    std::vector<const QQuickItem*> hidden;
    // The items in the order they are drawn: children below their parent (negative z) first,
    // then the parent, then the others, each group by z and then in order.
    const std::function<void(QQuickItem*, qreal)> visit = [&](QQuickItem* item, qreal opacity) {
        opacity *= item->opacity();
        if (found.inFront || !item->isVisible() || opacity <= 0 ||
            std::find(hidden.begin(), hidden.end(), item) != hidden.end()) {
            return;
        }
        QList<QQuickItem*> children = item->childItems();
        for (const QQuickItem* child : children) {
            if (child->inherits("QQuickShaderEffectSource") && child->property("hideSource").toBool()) {
                hidden.push_back(child->property("sourceItem").value<QQuickItem*>());
            }
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
        const auto firstAbove = std::find_if(children.begin(), children.end(),
                                             [](const QQuickItem* child) { return child->z() >= 0; });
        for (auto it = children.begin(); it != firstAbove; ++it) {
            visit(*it, opacity);
        }
        if (item == this) {
            passed = true;
        } else if (item->flags().testFlag(ItemHasContents) &&
                   item->mapRectToScene(item->boundingRect()).intersects(mine)) {
            (passed ? found.inFront : found.behind) = true;
            if (passed) {
                return;
            }
        }
        for (auto it = firstAbove; it != children.end(); ++it) {
            visit(*it, opacity);
        }
    };
    visit(window()->contentItem(), 1.0);
    return found;
}

QSGNode* VideoSurfaceView::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
    // Render thread, GUI thread blocked: hand the node this frame's geometry, corners and blur.
    auto* renderer = static_cast<VideoSurfaceRenderer*>(node);
    if (renderer == nullptr) {
        renderer = new VideoSurfaceRenderer(glLayer_->frames());
    }
    const double scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF logical = size();
    const QSize pixels(std::max(0, static_cast<int>(std::lround(logical.width() * scale))),
                       std::max(0, static_cast<int>(std::lround(logical.height() * scale))));
    const double blur = blurFilter_ ? std::max<qreal>(0, presentedBlur_) * scale : 0.0;
    renderer->setGeometry(logical, pixels, std::max<qreal>(0, presentedCorner_), blur);
    if (window()) {
        renderer->setWindowPixels((QSizeF(window()->size()) * scale).toSize());
        renderer->setWindow(window());
    }
    renderer->markDirty(QSGNode::DirtyMaterial);
    return renderer;
}

void VideoSurfaceView::setCornerRadius(qreal radius, bool animated) {
    if (!std::isfinite(radius)) {
        return;
    }
    radius = std::max<qreal>(radius, 0);
    cornerAnimation_->stop();
    if (animated && window() != nullptr && isVisible()) {
        cornerAnimation_->setStartValue(presentedCorner_);
        cornerAnimation_->setEndValue(radius);
        cornerAnimation_->setDuration(milliseconds(SurfaceMotion::cornerSettlingDuration()));
        cornerAnimation_->start();
    } else {
        presentedCorner_ = radius;
    }
    if (radius != cornerRadius_) {
        cornerRadius_ = radius;
        emit cornerRadiusChanged();
    }
    update();
}

void VideoSurfaceView::setBlur(qreal radius, qreal duration) {
    if (!std::isfinite(radius)) {
        return;
    }
    radius = std::max<qreal>(radius, 0);
    if (radius == blurNow_) {
        return;
    }
    const qreal previous = blurNow_;
    blurNow_ = radius;
    emit blurRadiusChanged();
    if (!blurFilter_) {
        blurFilter_ = true;
        presentedBlur_ = previous;
    }
    blurAnimation_->stop();
    if (!(duration > 0) || !std::isfinite(duration)) {
        presentedBlur_ = radius;
        blurFinished();
        return;
    }
    blurAnimation_->setStartValue(presentedBlur_);
    blurAnimation_->setEndValue(radius);
    blurAnimation_->setDuration(std::max(1, milliseconds(duration)));
    blurAnimation_->start();
}

void VideoSurfaceView::blurFinished() {
    // Cleared and not asked for again meanwhile: the blur goes away entirely.
    if (blurNow_ == 0) {
        blurFilter_ = false;
        presentedBlur_ = 0;
    }
    update();
}

void VideoSurfaceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        lastLeftPress_.reset();
        if (std::unique_ptr<QMenu> menu = menuProvider ? menuProvider() : nullptr) {
            if (shownMenu_) {
                shownMenu_->close();
            }
            shownMenu_ = std::move(menu);
            shownMenu_->popup(event->globalPosition().toPoint());
            event->accept();
            return;
        }
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton && isSecondClick(*event)) {
        // The second press of a double click; a third press starts over, so a triple click
        // toggles only once.
        lastLeftPress_.reset();
        if (onDoubleClick) {
            onDoubleClick();
            event->accept();
            return;
        }
    }
    if (event->button() == Qt::LeftButton) {
        // A single click on the picture is the picture's and does nothing: passed on, it would
        // reach the window's blank-area catcher and leave the video stage, so the first click of
        // every double click would drop the stage instead of toggling full screen.
        event->accept();
        return;
    }
    event->ignore();
}

bool VideoSurfaceView::isSecondClick(const QMouseEvent& event) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    const bool second =
        lastLeftPress_ &&
        event.timestamp() - lastLeftPress_->time <= ulong(hints->mouseDoubleClickInterval()) &&
        (event.position() - lastLeftPress_->position).manhattanLength() <= hints->startDragDistance();
    if (!second) {
        lastLeftPress_ = Press{event.timestamp(), event.position()};
    }
    return second;
}

void VideoSurfaceView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Double clicks are recognised from the presses themselves; the synthesised event would count
    // them twice.
    event->ignore();
}

} // namespace quarl
