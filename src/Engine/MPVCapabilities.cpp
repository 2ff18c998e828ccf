// The loaded libmpv's capabilities from its client API version.
#include "Engine/MPVCapabilities.h"

#include <mpv/client.h>

namespace quarl {

MPVCapabilities MPVCapabilities::forApiVersion(unsigned long version) {
    MPVCapabilities caps;
    caps.loadfileIndex = version >= MPV_MAKE_VERSION(2, 3);
    caps.afCommandTarget = version >= MPV_MAKE_VERSION(2, 2);
    return caps;
}

MPVCapabilities MPVCapabilities::ofLoadedLibrary() { return forApiVersion(mpv_client_api_version()); }

} // namespace quarl
