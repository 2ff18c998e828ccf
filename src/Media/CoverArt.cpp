// CoverArt: one display-ready cover with its thumbnail, blurred variants and palette.
#include "Media/CoverArt.h"

namespace quarl {

std::string CoverArt::fadeID() const {
    std::string id = origin;
    if (style) {
        id += "-";
        id += toString(*style);
    }
    return id + "-" + std::to_string(seedHash);
}

} // namespace quarl
