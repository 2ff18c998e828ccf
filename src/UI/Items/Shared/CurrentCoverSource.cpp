// CurrentCoverSource: the picture URLs of the current item's cover, for views outside the carousel.
#include "UI/Items/Shared/CurrentCoverSource.h"

#include "Player/PlayerController.h"
#include "Player/Covers/CoverControl.h"
#include "UI/Items/Shared/CoverImageProvider.h"

namespace quarl {

// Turns the cover of the controller's current item into two image URLs, worked out again when the
// queue or the cover version changes. Binding a player and completing the component may come in
// either order: whichever comes second installs the image provider in the QML engine. Both then
// call refresh, which reads the store afresh.
CurrentCoverSource::CurrentCoverSource(QObject* parent) : QObject(parent) {}

void CurrentCoverSource::setPlayer(PlayerController* player) {
    if (!player_.rebind(player)) {
        return;
    }
    if (player_) {
        player_ << connect(player_, &PlayerController::queueChanged, this, &CurrentCoverSource::refresh);
        player_ << connect(player_->covers(), &CoverControl::coverVersionChanged, this,
                           &CurrentCoverSource::refresh);
    }
    emit playerChanged();
    if (complete_) {
        CoverImageProvider::installFor(this, player_);
    }
    refresh();
}

void CurrentCoverSource::componentComplete() {
    complete_ = true;
    CoverImageProvider::installFor(this, player_);
    refresh();
}

void CurrentCoverSource::refresh() {
    QString image;
    QString frosted;
    if (const MediaItem* item = player_ ? player_->current() : nullptr) {
        if (const CoverArt* art = player_->covers()->store().peek(item->id())) {
            image = CoverImageProvider::source("image", *art, item->id());
            frosted = CoverImageProvider::source("frosted", *art, item->id());
        }
    }
    // A queue change that keeps the item and its picture gives equal strings and no signal; losing
    // the item or its art empties both URLs.
    if (image != source_ || frosted != frostedSource_) {
        source_ = image;
        frostedSource_ = frosted;
        emit sourceChanged();
    }
}

} // namespace quarl
