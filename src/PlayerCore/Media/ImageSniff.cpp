// ImageSniff: the picture type of encoded image bytes, told by their first bytes, not by a file name.

#include "PlayerCore/Media/ImageSniff.h"

namespace quarl {

std::optional<std::string_view> sniffImageType(std::string_view bytes) {
    constexpr std::string_view jpeg("\xFF\xD8\xFF", 3);
    constexpr std::string_view png("\x89PNG\r\n\x1A\n", 8);
    if (bytes.substr(0, jpeg.size()) == jpeg) {
        return "image/jpeg";
    }
    if (bytes.substr(0, png.size()) == png) {
        return "image/png";
    }
    return std::nullopt;
}

} // namespace quarl
