#pragma once
// ViewerRectProbe: publishes where a cover sits on screen, under its key, for the cover viewer's flights.

#include "Player/PlayerController.h"
#include "PlayerCore/ViewMath/Viewer/SourceRects.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// An invisible item laid behind a cover with that cover's geometry. While it is in a window it
// keeps the controller's source rect under `key` equal to its frame in window points (checked
// after every animation step, so moving ancestors count) with `radius`; when it goes it withdraws
// the entry unless another probe has written the key since. Publishing redraws nothing.
class ViewerRectProbe : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY changed)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY changed)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)

public:
    explicit ViewerRectProbe(QQuickItem* parent = nullptr);
    ~ViewerRectProbe() override;

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    QString key() const { return key_; }
    void setKey(const QString& key);
    double radius() const { return radius_; }
    void setRadius(double radius);

signals:
    void changed();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watch(QQuickWindow* window);
    void publish();
    void withdraw();

    QPointer<PlayerController> player_;
    QString key_;
    double radius_ = 0;
    QMetaObject::Connection frameWatch_;
    std::optional<SourceRect> published_;
    std::string publishedKey_;
};

} // namespace quarl
