#pragma once
// MotionWindow: a native child window over an item's region that draws the motion laid there.

#include <atomic>
#include <memory>

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "UI/Items/Motion/MotionFrame.h"
#include "UI/Items/Motion/MotionWindowGate.h"

namespace quarl {

class DriftTime;
class MotionFrameMailbox;

// Qt Quick redraws its whole window for any change, so a motion that runs on while music plays
// (a card's breathing glow, its playing bars) would cost the whole window's frame on every step.
// This item stands in the scene just before the moving layer and covers its rectangle. While
// `shown` (and the gate open, no obstacle over it), it reads back, on each frame of the main
// window, what that window has drawn there so far (the backdrop) and the layer's two still
// textures (`frontSource`, `maskSource`), and shows a native child window over the rectangle
// whose `content` lays the motion over them, step by step, as the main window would. Once the
// child has drawn, `held` tells the main window to stop its own copy of the motion and the drift
// clock to gather the main window's slow changes, so it draws only a few frames a second. The
// child shows only while nothing lies over its rectangle: before every frame of the main window
// (and on every frame of its own, for the other windows) it asks the scene whether an item drawn
// after `scope` meets the rectangle, and the application whether another of its windows does
// (MotionCover). When `shown` ends or something covers it, `held` clears first and the child hides
// once the main window has drawn that frame without the hold, so nothing stale shows. The hidden
// child is kept, with its content and graphics resources, for the next showing (a card layer
// opening and closing over the card hands the motion back and forth each time); it goes once
// `shown` has stayed off for `keptFor`, or with the item's scene. The child takes no input: the
// pointer reaches the main window through it.
//
// `time` is the drift clock's seconds for `content`'s motion. On a step that the main window
// draws too (a beat of the clock), it waits for that frame's read-back (or its swap, when it has
// none), so that the child draws the step and the new backdrop in one frame instead of two.
class MotionWindow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(quarl::MotionWindowGate* gate READ gate WRITE setGate NOTIFY gateChanged)
    // The item whose drawing `content` stands for (the card): what it draws after this item is the
    // child's to draw; the parent item when unset.
    Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(QQmlComponent* content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QQuickItem* frontSource READ frontSource WRITE setFrontSource NOTIFY frontSourceChanged)
    Q_PROPERTY(QQuickItem* maskSource READ maskSource WRITE setMaskSource NOTIFY maskSourceChanged)
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)
    Q_PROPERTY(QPointF itemOffset READ itemOffset NOTIFY frameChanged)
    Q_PROPERTY(double time READ time NOTIFY timeChanged)

public:
    explicit MotionWindow(QQuickItem* parent = nullptr);
    ~MotionWindow() override;

    bool shown() const { return shown_; }
    void setShown(bool shown);
    MotionWindowGate* gate() const { return gate_; }
    void setGate(MotionWindowGate* gate);
    QQuickItem* scope() const { return scope_; }
    void setScope(QQuickItem* scope);
    QQmlComponent* content() const { return content_; }
    void setContent(QQmlComponent* content);
    QQuickItem* frontSource() const { return front_; }
    void setFrontSource(QQuickItem* front);
    QQuickItem* maskSource() const { return mask_; }
    void setMaskSource(QQuickItem* mask);
    bool held() const { return held_; }
    double time() const { return time_; }

    // The newest frame read back; its pictures are empty before the first.
    const MotionFrame& frame() const { return frame_; }
    // Where this item lies in the child window, in the child's points.
    QPointF itemOffset() const;
    // The child window while it shows (a hidden one is kept for the next showing).
    QQuickWindow* childWindow() const { return childShows() ? child_.data() : nullptr; }
    // The child window, shown or kept hidden; null before the first showing and once it has gone.
    QQuickWindow* keptWindow() const { return child_; }
    // How long a child is kept hidden once the motion no longer asks to show, in milliseconds.
    static constexpr int keptFor = 10000;

signals:
    void shownChanged();
    void gateChanged();
    void scopeChanged();
    void contentChanged();
    void frontSourceChanged();
    void maskSourceChanged();
    void heldChanged();
    void frameChanged();
    void timeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    enum class Phase {
        Off,       // nothing shown, nothing read
        Capturing, // waiting for the main window's first frame read back
        Showing,   // the child is shown, waiting for its first frame
        Held,      // the child draws the motion, the main window holds it
        Releasing, // the hold is off, waiting for the main window to draw without it
    };

    bool wanted() const;
    // The rectangle the child takes (or would take) on the screen.
    QRect globalRect() const;
    bool windowCovered() const;
    void evaluate();
    void takeFrame();
    void ensureChild();
    void placeChild();
    void onChildSwapped();
    void onMainSynchronizing();
    void onMainSwapped();
    void setHeld(bool held);
    // Hands the motion back to the main window; `stale`: what the child shows is out of date.
    void release(bool stale);
    // Hides the child and stops its clock; the window itself is kept for the next showing.
    void dropChild();
    void deleteChild();
    bool childShows() const;
    void onClockStep();
    void applyTime();

    bool shown_ = false;
    QPointer<MotionWindowGate> gate_;
    QPointer<QQuickItem> scope_;
    QPointer<QQmlComponent> content_;
    QPointer<QQuickItem> front_;
    QPointer<QQuickItem> mask_;
    bool held_ = false;
    Phase phase_ = Phase::Off;
    MotionFrame frame_;
    std::shared_ptr<MotionFrameMailbox> mailbox_;
    QPointer<QQuickWindow> child_;
    // The content the child was made of.
    QPointer<QQmlComponent> childContent_;
    QList<QMetaObject::Connection> mainConnections_;
    // Set on the main window's render thread once it has synchronised the release.
    std::atomic<bool> releaseSynced_{false};
    std::atomic<bool> releasePending_{false};
    // The child's picture is older than the main window's: it is dropped, not shown again.
    bool stale_ = false;
    // The content's clock: runs while the child exists.
    DriftTime* clock_ = nullptr;
    double time_ = 0;
    double pendingTime_ = 0;
    // A beat's step waits for the main window's frame; `mainAnimating_`: that frame has begun.
    bool waitingForMain_ = false;
    bool mainAnimating_ = false;
    // A beat on which the main window begins no frame soon: the step is drawn without it.
    QTimer mainLate_;
    // Ends a hidden child that `shown` has not asked for during `keptFor`.
    QTimer idle_;
};

} // namespace quarl
