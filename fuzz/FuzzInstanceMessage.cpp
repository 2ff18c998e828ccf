// FuzzInstanceMessage: what a later launch sends the running instance; only absolute paths
// without NUL pass, and what passes survives its own encoding.
#include "App/InstanceChannel.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using quarl::InstanceChannel;
    const QByteArray message(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto paths = InstanceChannel::decode(message);
    if (!paths) {
        return 0;
    }
    for (const QString& path : *paths) {
        if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) {
            std::abort();
        }
    }
    if (InstanceChannel::decode(InstanceChannel::encode(*paths)) != paths) {
        std::abort();
    }
    return 0;
}
