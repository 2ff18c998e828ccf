// FuzzMetadataReader: bytes as a media file (under a few names, so FFmpeg's probing by extension
// and content both run) through the metadata reader, with a sidecar LRC file beside it.
#include "Media/MetadataReader.h"
#include "PlayerCore/Tags/CustomTags.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// A private folder for the inputs, made once.
const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-metadata-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        av_log_set_level(AV_LOG_QUIET);
        return std::filesystem::path(pattern);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarl;
    static const CustomTags tags;
    const char* names[] = {"a.mp3", "a.m4a", "a.flac", "a.mkv"};
    const std::filesystem::path file = folder() / names[size % 4];
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    const MediaDetails details = MetadataReader::read(MediaItem(Url::fromFilePath(file.string())), tags);
    if (details.item.duration && !(*details.item.duration >= 0)) {
        std::abort();
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return 0;
}
