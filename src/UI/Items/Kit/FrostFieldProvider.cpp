// FrostFieldProvider: swaps in the newest copy and tells the surfaces.
#include "UI/Items/Kit/FrostFieldProvider.h"

#include <utility>

namespace quarl {

void FrostFieldProvider::setTexture(std::unique_ptr<QSGTexture> texture) {
    previous_ = std::exchange(texture_, std::move(texture));
    emit textureChanged();
}

} // namespace quarl
