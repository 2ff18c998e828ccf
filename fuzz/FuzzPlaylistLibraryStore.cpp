// FuzzPlaylistLibraryStore: "playlists.json" bytes through the document reader and the library
// decoder; a decoded library must survive its own encoding.
#include "PlayerCore/Documents/PlaylistLibraryStore.h"
#include "PlayerCore/Foundation/JsonReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = quarl::JsonReader::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) {
        return 0;
    }
    if (const auto library = quarl::PlaylistLibrary::fromJson(*json)) {
        const auto again = quarl::JsonReader::parse(quarl::PlaylistLibraryStore::encode(*library));
        if (!again || !quarl::PlaylistLibrary::fromJson(*again)) {
            std::abort();
        }
    }
    return 0;
}
