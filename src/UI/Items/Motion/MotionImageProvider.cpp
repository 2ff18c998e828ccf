// MotionImageProvider: swaps in the newest texture and tells its readers.
#include "UI/Items/Motion/MotionImageProvider.h"

#include <utility>

namespace quarl {

void MotionImageProvider::setTexture(std::unique_ptr<QSGTexture> texture) {
    previous_ = std::exchange(texture_, std::move(texture));
    emit textureChanged();
}

} // namespace quarl
