// MotionWindow: the read-back, the child window's life and the hand-over of the motion.
#include "UI/Items/Motion/MotionWindow.h"

#include <cmath>

#include <QGuiApplication>
#include <QQmlContext>

#include "UI/Items/Kit/DriftClock.h"
#include "UI/Items/Motion/ExposeAsFrame.h"
#include "UI/Items/Motion/MotionCaptureNode.h"
#include "UI/Items/Motion/MotionCover.h"
#include "UI/Items/Motion/MotionFrameMailbox.h"
#include "UI/Items/Motion/MotionWindowGate.h"

namespace quarl {

namespace {

bool onScreen(const QWindow* window) {
    return window->visibility() != QWindow::Minimized && window->visibility() != QWindow::Hidden;
}

} // namespace

MotionWindow::MotionWindow(QQuickItem* parent)
    : QQuickItem(parent), mailbox_(std::make_shared<MotionFrameMailbox>()), clock_(new DriftTime(this)) {
    setFlag(ItemHasContents, true);
    clock_->setFine(true);
    connect(clock_, &DriftTime::timeChanged, this, &MotionWindow::onClockStep);
    // Half a step: a window that draws for a beat has begun its frame by then.
    mainLate_.setSingleShot(true);
    mainLate_.setInterval(1000 / DriftClock::rate / 2);
    connect(&mainLate_, &QTimer::timeout, this, [this] {
        if (waitingForMain_ && !mainAnimating_) {
            applyTime();
        }
    });
    // A child not shown for a while goes with its window system and graphics resources.
    idle_.setSingleShot(true);
    idle_.setInterval(keptFor);
    connect(&idle_, &QTimer::timeout, this, [this] {
        if (!shown_ && phase_ == Phase::Off) {
            deleteChild();
        }
    });
    mailbox_->setReceiver(this, [this] { takeFrame(); });
    connect(this, &QQuickItem::visibleChanged, this, &MotionWindow::evaluate);
    // A dialog or a menu of the player's usually takes the focus as it opens.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MotionWindow::evaluate);
}

MotionWindow::~MotionWindow() {
    // The clock's gathering ends with the hold (no signal: nothing is left to take the motion back).
    if (held_) {
        DriftClock::shared().releaseGathered();
    }
    mailbox_->clearReceiver();
    for (const auto& connection : mainConnections_) {
        disconnect(connection);
    }
    delete child_.data();
}

void MotionWindow::setShown(bool shown) {
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    if (shown_) {
        idle_.stop();
    } else if (child_ != nullptr && phase_ == Phase::Off) {
        idle_.start();
    }
    emit shownChanged();
    evaluate();
}

void MotionWindow::setGate(MotionWindowGate* gate) {
    if (gate == gate_) {
        return;
    }
    if (gate_ != nullptr) {
        disconnect(gate_, nullptr, this, nullptr);
    }
    gate_ = gate;
    if (gate_ != nullptr) {
        connect(gate_, &MotionWindowGate::openChanged, this, &MotionWindow::evaluate);
    }
    emit gateChanged();
    evaluate();
}

void MotionWindow::setScope(QQuickItem* scope) {
    if (scope == scope_) {
        return;
    }
    scope_ = scope;
    emit scopeChanged();
    evaluate();
}

void MotionWindow::setContent(QQmlComponent* content) {
    if (content == content_) {
        return;
    }
    content_ = content;
    emit contentChanged();
    evaluate();
}

void MotionWindow::setFrontSource(QQuickItem* front) {
    if (front == front_) {
        return;
    }
    front_ = front;
    emit frontSourceChanged();
    update();
    evaluate();
}

void MotionWindow::setMaskSource(QQuickItem* mask) {
    if (mask == mask_) {
        return;
    }
    mask_ = mask;
    emit maskSourceChanged();
    update();
    evaluate();
}

QPointF MotionWindow::itemOffset() const {
    const qreal ratio = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    return frame_.itemOffset / ratio;
}

bool MotionWindow::wanted() const {
    if (!shown_ || !isVisible() || window() == nullptr || content_ == nullptr || front_ == nullptr ||
        mask_ == nullptr || gate_ == nullptr || !gate_->open() || !onScreen(window())) {
        return false;
    }
    const QQuickItem* scope = scope_ != nullptr ? scope_.data() : parentItem();
    return !windowCovered() && !MotionCover::sceneCovers(scope, mapRectToScene(boundingRect()));
}

QRect MotionWindow::globalRect() const {
    if (window() == nullptr) {
        return {};
    }
    // The main window's place as last configured (no round trip to the X server).
    const QPoint origin = window()->geometry().topLeft();
    if (childShows()) {
        return child_->geometry().translated(origin);
    }
    return mapRectToScene(boundingRect()).toAlignedRect().translated(origin);
}

bool MotionWindow::windowCovered() const {
    return window() != nullptr && MotionCover::windowCovers(window(), globalRect());
}

void MotionWindow::evaluate() {
    const bool want = wanted();
    switch (phase_) {
    case Phase::Off:
        if (want) {
            phase_ = Phase::Capturing;
            update();
        }
        break;
    case Phase::Capturing:
        if (!want) {
            phase_ = Phase::Off;
            update();
        }
        break;
    case Phase::Showing:
    case Phase::Held:
        if (!want) {
            // Minimised or hidden, the window draws nothing: nothing shows, the child can go.
            if (window() == nullptr || !onScreen(window())) {
                setHeld(false);
                dropChild();
                phase_ = Phase::Off;
                update();
                break;
            }
            release(false);
        }
        break;
    case Phase::Releasing:
        if (want && childShows() && !stale_) {
            releasePending_ = false;
            phase_ = Phase::Showing;
            update();
            child_->update();
        }
        break;
    }
}

void MotionWindow::release(bool stale) {
    setHeld(false);
    // The main window takes the motion back; the child stays over it until the main window has
    // drawn a frame with it. A stale child is not shown again before a new frame is read.
    phase_ = Phase::Releasing;
    stale_ = stale_ || stale;
    releaseSynced_ = false;
    releasePending_ = true;
    update();
}

void MotionWindow::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange) {
        return;
    }
    for (const auto& connection : mainConnections_) {
        disconnect(connection);
    }
    mainConnections_.clear();
    QQuickWindow* main = value.window;
    if (main != nullptr) {
        // The child's hiding uncovers part of this window: that Expose is answered with a frame
        // that does not hold this thread.
        ExposeAsFrame::watch(main);
        // Before each frame is synchronised: a layer that first draws in this frame hides the child
        // as the frame reaches the screen.
        mainConnections_.append(connect(main, &QQuickWindow::afterAnimating, this, &MotionWindow::evaluate,
                                        Qt::DirectConnection));
        mainConnections_.append(connect(
            main, &QQuickWindow::afterAnimating, this, [this] { mainAnimating_ = true; }, Qt::DirectConnection));
        mainConnections_.append(connect(main, &QQuickWindow::beforeSynchronizing, this,
                                        &MotionWindow::onMainSynchronizing, Qt::DirectConnection));
        mainConnections_.append(connect(main, &QQuickWindow::frameSwapped, this,
                                        &MotionWindow::onMainSwapped, Qt::QueuedConnection));
        mainConnections_.append(connect(main, &QWindow::visibilityChanged, this, &MotionWindow::evaluate));
    } else {
        setHeld(false);
        dropChild();
        deleteChild();
        phase_ = Phase::Off;
    }
    evaluate();
}

QSGNode* MotionWindow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<MotionCaptureNode*>(old);
    if (node == nullptr) {
        node = new MotionCaptureNode(mailbox_);
    }
    const bool capturing = phase_ == Phase::Capturing || phase_ == Phase::Showing || phase_ == Phase::Held;
    node->setCapturing(capturing);
    const qreal ratio = window()->effectiveDevicePixelRatio();
    node->setGeometry(size(), QSize(static_cast<int>(std::lround(window()->width() * ratio)),
                                    static_cast<int>(std::lround(window()->height() * ratio))));
    node->setSources(front_ != nullptr ? front_->textureProvider() : nullptr,
                     mask_ != nullptr ? mask_->textureProvider() : nullptr);
    return node;
}

void MotionWindow::takeFrame() {
    std::optional<MotionFrame> next = mailbox_->take();
    if (!next || phase_ == Phase::Off || phase_ == Phase::Releasing) {
        return;
    }
    // A frame without its still layers (a texture not made yet) is no frame to show; a child
    // already shown would go on showing an older picture than the main window's, so it goes and
    // comes back with the next whole frame.
    if (next->front.isNull() || next->mask.isNull()) {
        if (phase_ == Phase::Showing || phase_ == Phase::Held) {
            release(true);
        }
        return;
    }
    frame_ = std::move(*next);
    emit frameChanged();
    // The step that waited for this frame is drawn with its backdrop.
    if (waitingForMain_) {
        applyTime();
    }
    if (phase_ == Phase::Capturing) {
        // A kept child made of a former content gives way to one of the present.
        if (child_ != nullptr && childContent_ != content_) {
            deleteChild();
        }
        ensureChild();
        if (child_ == nullptr) {
            phase_ = Phase::Off;
            return;
        }
        idle_.stop();
        // The content starts at the clock's present step.
        clock_->setRunning(true);
        waitingForMain_ = false;
        pendingTime_ = clock_->time();
        applyTime();
        placeChild();
        child_->show();
        phase_ = Phase::Showing;
        child_->update();
    } else {
        placeChild();
    }
    // The region may have moved under an obstacle.
    evaluate();
}

void MotionWindow::ensureChild() {
    // Made once and kept while hidden: a new window's first frame (its graphics context, every
    // shader compiled anew) holds the application's thread until it is on the screen, which
    // stalls the main window's frames each time the motion comes back to the child.
    if (child_ != nullptr || window() == nullptr || content_ == nullptr) {
        return;
    }
    auto* child = new QQuickWindow;
    child->setObjectName(QStringLiteral("motionWindow"));
    child->setFlags(Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    child->setColor(Qt::black);
    child->setParent(window());
    QObject* object = content_->create(content_->creationContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr) {
        delete object;
        delete child;
        return;
    }
    item->setParent(child->contentItem());
    item->setParentItem(child->contentItem());
    connect(child, &QQuickWindow::frameSwapped, this, &MotionWindow::onChildSwapped, Qt::QueuedConnection);
    child_ = child;
    childContent_ = content_;
}

void MotionWindow::placeChild() {
    if (child_ == nullptr || window() == nullptr) {
        return;
    }
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QRect& r = frame_.region;
    const QRect place(
        static_cast<int>(std::lround(r.x() / ratio)), static_cast<int>(std::lround(r.y() / ratio)),
        static_cast<int>(std::lround(r.width() / ratio)), static_cast<int>(std::lround(r.height() / ratio)));
    if (child_->geometry() != place) {
        child_->setGeometry(place);
    }
}

void MotionWindow::onChildSwapped() {
    if (phase_ == Phase::Showing) {
        phase_ = Phase::Held;
        setHeld(true);
    }
    // Another window of the player over the child makes no frame of the main window.
    if (windowCovered()) {
        evaluate();
    }
}

void MotionWindow::onMainSynchronizing() {
    // Render thread, the main thread waiting: what this sync takes has the hold released.
    if (releasePending_.exchange(false)) {
        releaseSynced_ = true;
    }
}

void MotionWindow::onMainSwapped() {
    // A frame without a read-back (the child is on its way out, or the item is not upright).
    if (waitingForMain_) {
        applyTime();
    }
    if (phase_ != Phase::Releasing || !releaseSynced_) {
        return;
    }
    releaseSynced_ = false;
    dropChild();
    phase_ = Phase::Off;
    update();
    evaluate();
}

void MotionWindow::setHeld(bool held) {
    if (held == held_) {
        return;
    }
    held_ = held;
    if (held_) {
        DriftClock::shared().holdGathered();
    } else {
        DriftClock::shared().releaseGathered();
    }
    emit heldChanged();
}

void MotionWindow::dropChild() {
    stale_ = false;
    clock_->setRunning(false);
    waitingForMain_ = false;
    mainLate_.stop();
    if (child_ == nullptr) {
        return;
    }
    child_->hide();
    if (!shown_) {
        idle_.start();
    }
}

void MotionWindow::deleteChild() {
    idle_.stop();
    if (child_ == nullptr) {
        return;
    }
    child_->hide();
    child_->deleteLater();
    child_ = nullptr;
}

bool MotionWindow::childShows() const {
    return child_ != nullptr && child_->isVisible();
}

void MotionWindow::onClockStep() {
    pendingTime_ = clock_->time();
    if (DriftClock::shared().beating() && child_ != nullptr) {
        waitingForMain_ = true;
        mainAnimating_ = false;
        mainLate_.start();
        return;
    }
    applyTime();
}

void MotionWindow::applyTime() {
    waitingForMain_ = false;
    mainLate_.stop();
    if (pendingTime_ != time_) {
        time_ = pendingTime_;
        emit timeChanged();
    }
}

} // namespace quarl
