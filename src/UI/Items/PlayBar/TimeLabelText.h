#pragma once
// TimeLabelText: the play bar's time text, which changes only when its characters do.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarl {

class DriftGrid;
class PlayerController;

// The time left, or elapsed and total while `hover`; `text` signals only when it changes, so the
// label redraws about once a second however often the position moves. While the drift clock runs,
// playback's progress is taken at its ticks, so a new text shares a frame of the slow motion.
class TimeLabelText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool hover READ hover WRITE setHover NOTIFY hoverChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // While false (its label is hidden) the text holds still, and catches up when set again.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit TimeLabelText(QObject* parent = nullptr);

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    bool hover() const { return hover_; }
    void setHover(bool hover);
    QString text() const { return text_; }
    bool active() const { return active_; }
    void setActive(bool active);

signals:
    void playerChanged();
    void hoverChanged();
    void textChanged();
    void activeChanged();

private:
    void refresh();

    QPointer<PlayerController> player_;
    DriftGrid* positionGrid_; // child object
    bool hover_ = false;
    bool active_ = true;
    QString text_;
};

} // namespace quarl
