// ViewerHide: tells a cover to vanish while the cover viewer flies or shows it.
#include "UI/Items/Viewer/ViewerHide.h"
#include "Player/Carousel/CarouselControl.h"

namespace quarl {

void ViewerHide::setPlayer(PlayerController* player) {
    if (!player_.rebind(player)) {
        return;
    }
    if (player_) {
        player_ << connect(player_->carousel(), &CarouselControl::sourceHiddenKeyChanged, this,
                           &ViewerHide::changed);
    }
    emit changed();
}

void ViewerHide::setKey(const QString& key) {
    if (key_ != key) {
        key_ = key;
        emit changed();
    }
}

} // namespace quarl
