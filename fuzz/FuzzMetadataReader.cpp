// FuzzMetadataReader: bytes as a media file (under a few names, so FFmpeg's probing by extension
// and content both run) through the metadata reader; what follows a "\fLRC\f" marker in the
// input is the sidecar LRC file beside it.
#include "Media/MetadataReader.h"
#include "PlayerCore/Tags/CustomTags.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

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
    const std::filesystem::path lyrics = folder() / "a.lrc";
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t marker = all.find(std::string_view("\fLRC\f", 5));
    const std::string_view media = all.substr(0, marker);
    auto write = [](const std::filesystem::path& path, std::string_view bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    write(file, media);
    if (marker != std::string_view::npos) {
        write(lyrics, all.substr(marker + 5));
    }
    const MediaDetails details = MetadataReader::read(MediaItem(Url::fromFilePath(file.string())), tags);
    if (details.item.duration && !(*details.item.duration >= 0)) {
        std::abort();
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::remove(lyrics, ignored);
    return 0;
}
