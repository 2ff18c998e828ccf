// FuzzCoverImage: embedded and downloaded cover bytes through the image decoder and the header
// size reader; every decoded picture keeps to the side limit.
#include "Media/ImageDecoding.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarl::MetadataReader;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)pixelSize(bytes);
    if (const auto image = decodeImage(bytes)) {
        if (image->isNull() || image->width() > maxImageSide || image->height() > maxImageSide) {
            std::abort();
        }
    }
    return 0;
}
