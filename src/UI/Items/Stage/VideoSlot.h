#pragma once
// VideoSlot: a place in the view tree where the one video surface should show, published to the
// window's VideoHost.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quarl {

class VideoHost;

// A place where the video should show: its own rectangle, a corner radius and whether a mini stage
// published it. The slot draws nothing; the host behind the layout moves the surface onto the slot
// it chooses. The slot follows its own and its ancestors' moves, so the host always knows where
// it is in the window.
class VideoSlot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::VideoHost* host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY slotChanged)
    Q_PROPERTY(bool mini READ mini WRITE setMini NOTIFY slotChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen WRITE setFullScreen NOTIFY slotChanged)

public:
    explicit VideoSlot(QQuickItem* parent = nullptr);
    ~VideoSlot() override;

    VideoHost* host() const { return host_; }
    void setHost(VideoHost* host);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);
    bool mini() const { return mini_; }
    void setMini(bool mini);
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool fullScreen);

signals:
    void hostChanged();
    void slotChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watchAncestors();

    QPointer<VideoHost> host_;
    qreal radius_ = 0;
    bool mini_ = false;
    bool fullScreen_ = false;
    std::vector<QMetaObject::Connection> ancestorWatch_;
};

} // namespace quarl
