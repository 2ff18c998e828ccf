#pragma once
// CardBackModel: what the back of a lifted carousel card shows about its item.

#include "Player/PlayerController.h"
#include "UI/Items/Shared/PlayerBinding.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The facts of the item at `path`: title, subtitle, format and duration chips, the facts list
// (labels and values side by side), whether lyrics are offered and whether the tag editor's button
// shows. Setting the path asks the controller to load the item's file properties.
class CardBackModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY inputsChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY inputsChanged)
    Q_PROPERTY(QString title READ title NOTIFY factsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY factsChanged)
    Q_PROPERTY(QString formatLine READ formatLine NOTIFY factsChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY factsChanged)
    Q_PROPERTY(QStringList factLabels READ factLabels NOTIFY factsChanged)
    Q_PROPERTY(QStringList factValues READ factValues NOTIFY factsChanged)
    Q_PROPERTY(bool offersLyrics READ offersLyrics NOTIFY factsChanged)
    Q_PROPERTY(bool showsEditButton READ showsEditButton NOTIFY factsChanged)

public:
    explicit CardBackModel(QObject* parent = nullptr) : QObject(parent) {}

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    QString path() const { return path_; }
    void setPath(const QString& path);
    QString title() const;
    QString subtitle() const;
    QString formatLine() const;
    QString durationText() const;
    QStringList factLabels() const;
    QStringList factValues() const;
    bool offersLyrics() const;
    bool showsEditButton() const;

    Q_INVOKABLE void openTagEditor();
    // The back's "返回": a lifted card is put down.
    Q_INVOKABLE void putDown();

signals:
    void inputsChanged();
    void factsChanged();

private:
    std::optional<MediaItem> item() const;

    PlayerBinding player_;
    QString path_;
};

} // namespace quarl
