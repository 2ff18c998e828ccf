// FuzzInstanceMessage: what a later launch sends the running instance; only absolute, lexically
// normal file paths without NUL pass, and what passes survives its own encoding.
#include "App/InstanceChannel.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using quarl::InstanceChannel;
    const QByteArray message(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto files = InstanceChannel::decode(message);
    if (!files) {
        return 0;
    }
    for (const quarl::Url& file : *files) {
        const std::string path = file.path();
        if (!file.isFileUrl() || !path.starts_with('/') || path.find('\0') != std::string::npos ||
            path.find("//") != std::string::npos || path.find("/./") != std::string::npos ||
            path.find("/../") != std::string::npos) {
            std::abort();
        }
    }
    if (InstanceChannel::decode(InstanceChannel::encode(*files)) != files) {
        std::abort();
    }
    return 0;
}
