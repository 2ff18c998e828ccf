// HeldTextureProvider: swaps in the newest texture and tells its readers.
#include "UI/Items/Shared/HeldTextureProvider.h"

#include <utility>

namespace quarl {

void HeldTextureProvider::setTexture(std::unique_ptr<QSGTexture> texture) {
    previous_ = std::exchange(texture_, std::move(texture));
    emit textureChanged();
}

} // namespace quarl
