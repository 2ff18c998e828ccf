#pragma once
// CurrentCoverSource: the picture URLs of the current item's cover, for views outside the carousel.

#include "UI/Items/Shared/PlayerBinding.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// `source` ("image://quarlcover/image/…") and `frostedSource` of the current item's cover, empty
// while it has none; they change only when the picture does, so every view showing the cover shares
// the carousel's texture.
class CurrentCoverSource : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(QString source READ source NOTIFY sourceChanged)
    Q_PROPERTY(QString frostedSource READ frostedSource NOTIFY sourceChanged)

public:
    explicit CurrentCoverSource(QObject* parent = nullptr);

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    QString source() const { return source_; }
    QString frostedSource() const { return frostedSource_; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void playerChanged();
    void sourceChanged();

private:
    void refresh();

    PlayerBinding player_;
    bool complete_ = false;
    QString source_;
    QString frostedSource_;
};

} // namespace quarl
