#pragma once

// The Qt Quick item that shows the video, its corners, blur, clicks and menu.

#include <functional>
#include <memory>
#include <optional>

#include <QPointF>
#include <QQuickItem>

class QMenu;
class QVariantAnimation;

namespace quarl {

class MPVGLLayer;
class ThreadWakeup;

// The Qt Quick item that shows the video: it draws the video layer's frames (MPVGLLayer) with the
// surface's rounded corners and, while a card covers it, a Gaussian blur, from one scene-graph node
// (VideoSurfaceRenderer) in the window's own render pass. It passes double clicks
// and right clicks to the controller through two handlers (dropped files go to the window's
// FileDropArea).
//
// The controller creates exactly one surface and keeps it for the life of the process; the views
// place it with VideoSurfaceRepresentable, which moves this one item between their slots.
class VideoSurfaceView : public QQuickItem {
    Q_OBJECT
    // The corner radius asked for last (the model value); the animation runs toward it.
    Q_PROPERTY(qreal cornerRadius READ cornerRadius NOTIFY cornerRadiusChanged)
    // The blur radius asked for last.
    Q_PROPERTY(qreal blurRadius READ blurRadius NOTIFY blurRadiusChanged)

public:
    explicit VideoSurfaceView(QQuickItem* parent = nullptr);
    ~VideoSurfaceView() override;

    // Call before the application object exists: forces Qt Quick onto OpenGL and lets its contexts
    // share objects with the video layer's context.
    static void prepareGraphics();

    MPVGLLayer& glLayer() const { return *glLayer_; }

    // Called on a double click.
    std::function<void()> onDoubleClick;
    // Asked for the right-click menu; the surface shows it and keeps it until the next one opens or
    // the surface goes. No menu: nothing shown.
    std::function<std::unique_ptr<QMenu>()> menuProvider;

    // Sets the corner radius (logical pixels), with the corner spring when animated.
    Q_INVOKABLE void setCornerRadius(qreal radius, bool animated);
    // Animates the blur to `radius` (0 removes it) over `duration` seconds, ease in and out. A
    // radius equal to the one asked for last does nothing.
    Q_INVOKABLE void setBlur(qreal radius, qreal duration);

    qreal cornerRadius() const { return cornerRadius_; }
    qreal presentedCornerRadius() const { return presentedCorner_; }
    qreal blurRadius() const { return blurNow_; }
    qreal presentedBlurRadius() const { return presentedBlur_; }
    // The blur exists only while a blur is shown or fading out.
    bool hasBlurFilter() const { return blurFilter_; }

    // Whether a visible item with content is drawn after this one where this one lies (its
    // rectangles in the scene meet), on the GUI thread or while it is blocked.
    bool anythingInFront() const;
    // Whether such an item is drawn before this one there (under the picture).
    bool anythingBehind() const;

signals:
    void cornerRadiusChanged();
    void blurRadiusChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class VideoSurfaceRenderer;

    struct Press {
        ulong time;
        QPointF position;
    };

    // What the scene draws where the surface lies, besides the surface: before it and after it.
    struct Neighbours {
        bool behind = false;
        bool inFront = false;
    };
    Neighbours neighbours() const;
    bool isSecondClick(const QMouseEvent& event);
    void blurFinished();

    MPVGLLayer* glLayer_; // child object
    QVariantAnimation* cornerAnimation_;
    QVariantAnimation* blurAnimation_;
    qreal cornerRadius_ = 0;
    qreal presentedCorner_ = 0;
    qreal blurNow_ = 0;
    qreal presentedBlur_ = 0;
    bool blurFilter_ = false;
    std::optional<Press> lastLeftPress_;
    std::unique_ptr<ThreadWakeup> frameWakeup_; // new frames from the render thread
    QMetaObject::Connection synchronizing_;     // the window's, while the surface is in one
    // The last menu shown. An entry may open a panel with its own event loop inside the menu's
    // handler, so the menu must outlive its hiding: a delete on hide would run inside that loop.
    std::unique_ptr<QMenu> shownMenu_;
};

} // namespace quarl
