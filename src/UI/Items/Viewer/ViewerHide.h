#pragma once
// ViewerHide: tells a cover to vanish while the cover viewer flies or shows it.

#include "Player/PlayerController.h"
#include "Player/Carousel/CarouselControl.h"
#include "UI/Items/Shared/PlayerBinding.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// `hidden` is true while the controller's hidden source key equals `key`; a cover binds its
// opacity to it. Changes come in whatever animation changed the key.
class ViewerHide : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY changed)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY changed)
    Q_PROPERTY(bool hidden READ hidden NOTIFY changed)

public:
    explicit ViewerHide(QObject* parent = nullptr) : QObject(parent) {}

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    QString key() const { return key_; }
    void setKey(const QString& key);
    bool hidden() const { return player_ && player_->carousel()->sourceRects().hides(key_.toStdString()); }

signals:
    void changed();

private:
    PlayerBinding player_;
    QString key_;
};

} // namespace quarl
