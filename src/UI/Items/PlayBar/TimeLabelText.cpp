// TimeLabelText: the play bar's time text, which changes only when its characters do.
#include "UI/Items/PlayBar/TimeLabelText.h"

#include "Player/PlayerController.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/ViewMath/PlayBar/PlayBarText.h"
#include "UI/Items/Kit/DriftClock.h"
#include "UI/Items/Kit/DriftGrid.h"

namespace quarl {

// Keeps one formatted time string in step with the player. Position changes reach refresh through
// positionGrid_, while a new duration, player, hover or active state calls it directly. Whatever
// the cause, refresh formats the text anew and signals only if it differs from the last one.
TimeLabelText::TimeLabelText(QObject* parent)
    : QObject(parent), positionGrid_(new DriftGrid(
                           DriftClock::shared(), [this] { refresh(); }, this)) {
    refresh();
}

void TimeLabelText::setPlayer(PlayerController* player) {
    if (player_ == player) {
        return;
    }
    if (player_) {
        disconnect(player_->transport(), nullptr, this, nullptr);
    }
    player_ = player;
    if (player_) {
        connect(player_->transport(), &TransportControl::positionChanged, positionGrid_, &DriftGrid::request);
        connect(player_->transport(), &TransportControl::durationChanged, this, &TimeLabelText::refresh);
    }
    emit playerChanged();
    refresh();
}

void TimeLabelText::setHover(bool hover) {
    if (hover_ == hover) {
        return;
    }
    hover_ = hover;
    emit hoverChanged();
    refresh();
}

void TimeLabelText::setActive(bool active) {
    if (active_ == active) {
        return;
    }
    active_ = active;
    emit activeChanged();
    // When active_ has just become false this returns at once and the old text stays; when true it
    // takes in all that was missed.
    refresh();
}

void TimeLabelText::refresh() {
    if (!active_) {
        return;
    }
    // Without a player the label is formatted for position 0 and no duration.
    const QString text =
        player_ ? QString::fromStdString(PlayBarText::timeLabel(player_->transport()->position(),
                                                                player_->transport()->duration(), hover_))
                : QString::fromStdString(PlayBarText::timeLabel(0, std::nullopt, hover_));
    if (text != text_) {
        text_ = text;
        emit textChanged();
    }
}

} // namespace quarl
