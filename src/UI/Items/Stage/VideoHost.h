#pragma once
// VideoHost: chooses among the published video slots and says where the one video surface goes.

#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quarl {

class VideoSlot;

// The one host behind the window's layout. Of the slots published to it, the last one of the
// window's mode (mini or not) is chosen, else the last slot; its rectangle (in the host's
// coordinates), radius and full-screen flag are kept as the memo, so without any slot the surface
// stays where the last slot had it. `surfaceVisible` is the shown test on the controller's state.
class VideoHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pinnedMini READ pinnedMini WRITE setPinnedMini NOTIFY inputsChanged)
    Q_PROPERTY(bool video READ video WRITE setVideo NOTIFY inputsChanged)
    Q_PROPERTY(bool stageDismissed READ stageDismissed WRITE setStageDismissed NOTIFY inputsChanged)
    Q_PROPERTY(bool nowPlaying READ nowPlaying WRITE setNowPlaying NOTIFY inputsChanged)
    Q_PROPERTY(bool queueHasItems READ queueHasItems WRITE setQueueHasItems NOTIFY inputsChanged)
    Q_PROPERTY(QRectF slotRect READ slotRect NOTIFY placementChanged)
    Q_PROPERTY(qreal slotRadius READ slotRadius NOTIFY placementChanged)
    Q_PROPERTY(bool slotFullScreen READ slotFullScreen NOTIFY placementChanged)
    Q_PROPERTY(bool hasSlot READ hasSlot NOTIFY placementChanged)
    Q_PROPERTY(bool surfaceVisible READ surfaceVisible NOTIFY placementChanged)

public:
    explicit VideoHost(QQuickItem* parent = nullptr);

    bool pinnedMini() const { return pinnedMini_; }
    void setPinnedMini(bool on);
    bool video() const { return video_; }
    void setVideo(bool on);
    bool stageDismissed() const { return stageDismissed_; }
    void setStageDismissed(bool on);
    bool nowPlaying() const { return nowPlaying_; }
    void setNowPlaying(bool on);
    bool queueHasItems() const { return queueHasItems_; }
    void setQueueHasItems(bool on);

    QRectF slotRect() const { return rect_; }
    qreal slotRadius() const { return radius_; }
    bool slotFullScreen() const { return fullScreen_; }
    bool hasSlot() const { return hasSlot_; }
    bool surfaceVisible() const;

    void addSlot(VideoSlot* slot);
    void removeSlot(VideoSlot* slot);

signals:
    void inputsChanged();
    void placementChanged();

private:
    void setFlag(bool& field, bool value);
    void place();

    std::vector<QPointer<VideoSlot>> slots_;
    bool pinnedMini_ = false;
    bool video_ = false;
    bool stageDismissed_ = false;
    bool nowPlaying_ = true;
    bool queueHasItems_ = false;
    // The memo: the last chosen slot's geometry.
    QRectF rect_;
    qreal radius_ = 22;
    bool fullScreen_ = false;
    bool hasSlot_ = false;
};

} // namespace quarl
