// FuzzMimeDatabase: the shared MIME-info database's globs2, generic-icons and aliases files,
// cut from one input at the first two form feeds; every answer is sorted and each type once.
#include "PlayerCore/Media/MimeDatabase.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarl;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t first = std::min(all.find('\f'), all.size());
    const std::string_view rest = all.substr(std::min(first + 1, all.size()));
    const size_t second = std::min(rest.find('\f'), rest.size());
    const MimeDatabase database =
        MimeDatabase::parse(all.substr(0, first), rest.substr(0, second), rest.substr(std::min(second + 1, rest.size())));
    const std::vector<std::string> types =
        database.mediaTypesFor({"mp3", "flac", "m4a", "mkv", "ts", "gif", "", "*", "MP3"});
    if (!std::is_sorted(types.begin(), types.end()) ||
        std::adjacent_find(types.begin(), types.end()) != types.end()) {
        std::abort();
    }
    for (const std::string& type : types) {
        if (!database.isAudioOrVideo(type)) {
            std::abort();
        }
    }
    return 0;
}
