// FuzzPlaylistFile: M3U, M3U8 and PLS texts through the playlist reader, resolved under a local
// folder and under a stream address.
#include "PlayerCore/Media/PlaylistFile.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const quarl::Url localFolder = quarl::Url::fromFilePath("/music/lists/");
    static const quarl::Url streamFolder = *quarl::Url::parse("http://radio.example/lists/");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const quarl::Url& url : quarl::PlaylistFile::parse(text, localFolder)) {
        (void)url.path();
        (void)url.lastPathComponent();
    }
    (void)quarl::PlaylistFile::parse(text, streamFolder);
    return 0;
}
