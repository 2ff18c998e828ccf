// FuzzLegacyText: lyric-file bytes through the UTF-8-then-GB 18030 decoder, the image-type sniffer
// and the track-number reader; every decoded text must be valid UTF-8.
#include "PlayerCore/Foundation/LegacyText.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Media/ImageSniff.h"
#include "PlayerCore/Media/TagNumber.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto text = quarl::decodeUtf8OrGB18030(bytes); text && !quarl::text::isValidUtf8(*text)) {
        std::abort();
    }
    if (const auto text = quarl::decodeGB18030(bytes); text && !quarl::text::isValidUtf8(*text)) {
        std::abort();
    }
    (void)quarl::sniffImageType(bytes);
    (void)quarl::tagNumber(bytes);
    return 0;
}
