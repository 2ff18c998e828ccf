// FuzzUrl: URL texts through the URL parser and every part the player reads, and through the
// percent coding.
#include "PlayerCore/Foundation/Url.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto url = quarl::Url::parse(text)) {
        (void)url->path();
        (void)url->lastPathComponent();
        (void)url->pathExtension();
        (void)url->baseName();
        (void)url->deletingLastPathComponent();
        // A parsed URL's own text parses back to the same URL.
        const auto again = quarl::Url::parse(url->absoluteString());
        if (!again || !(*again == *url)) {
            std::abort();
        }
    }
    const quarl::Url file = quarl::Url::fromFilePath(text);
    (void)file.path();
    (void)quarl::percent::decode(text);
    // Encoding then decoding gives the bytes back.
    if (quarl::percent::decode(quarl::percent::encodePath(text)) != text ||
        quarl::percent::decode(quarl::percent::encodeComponent(text)) != text) {
        std::abort();
    }
    return 0;
}
