// TagLibTags: the tags TagLib reads from a file, for files FFmpeg cannot open.

#include "Media/TagLibTags.h"

#include "PlayerCore/Foundation/AsciiText.h"

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarl::TagLibTags {

namespace {

// TagLib's property names where FFmpeg's keys differ.
std::string ffmpegKey(const std::string& property) {
    if (property == "ALBUMARTIST") {
        return "album_artist";
    }
    if (property == "TRACKNUMBER") {
        return "track";
    }
    if (property == "DISCNUMBER") {
        return "disc";
    }
    return text::asciiLowercased(property);
}

} // namespace

std::map<std::string, std::string> read(const std::filesystem::path& path) {
    // TagLib opens the file by name (it tells the format by the extension, which a descriptor has
    // not), so the path is first checked to be a regular file without blocking on it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular) {
        return {};
    }
    const TagLib::FileRef file(path.c_str(), false);
    std::map<std::string, std::string> tags;
    if (file.isNull() || file.file() == nullptr || !file.file()->isValid()) {
        return tags;
    }
    for (const auto& [name, values] : file.file()->properties()) {
        if (values.isEmpty() || name.isEmpty()) {
            continue;
        }
        tags.try_emplace(ffmpegKey(name.to8Bit(true)), values.front().to8Bit(true));
    }
    return tags;
}

} // namespace quarl::TagLibTags
