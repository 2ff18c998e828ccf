// TrailingID3v1: the fields of the ID3v1 tag at the end of a file, under FFmpeg's tag keys.

#include "Media/TrailingID3v1.h"

#include <array>
#include <string_view>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarl::TrailingID3v1 {

namespace {

constexpr size_t tagSize = 128;

// A fixed-width field: up to its first NUL, trailing spaces dropped, Latin-1 written as UTF-8.
std::string field(std::string_view bytes) {
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        bytes = bytes.substr(0, nul);
    }
    while (!bytes.empty() && bytes.back() == ' ') {
        bytes.remove_suffix(1);
    }
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text.push_back(c);
        } else {
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

// The last 128 bytes of a regular file; false when it is shorter or cannot be read.
bool readTail(const std::filesystem::path& path, std::array<char, tagSize>& tail) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    struct Closing {
        int fd;
        ~Closing() { ::close(fd); }
    } closing{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < static_cast<off_t>(tagSize)) {
        return false;
    }
    size_t done = 0;
    while (done < tagSize) {
        const ssize_t n = ::pread(fd, tail.data() + done, tagSize - done,
                                  info.st_size - static_cast<off_t>(tagSize - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::map<std::string, std::string> read(const std::filesystem::path& path) {
    std::array<char, tagSize> tail{};
    if (!readTail(path, tail)) {
        return {};
    }
    const std::string_view tag(tail.data(), tail.size());
    if (tag.substr(0, 3) != "TAG") {
        return {};
    }
    std::map<std::string, std::string> fields;
    auto put = [&fields](const char* key, std::string value) {
        if (!value.empty()) {
            fields.emplace(key, std::move(value));
        }
    };
    put("title", field(tag.substr(3, 30)));
    put("artist", field(tag.substr(33, 30)));
    put("album", field(tag.substr(63, 30)));
    put("date", field(tag.substr(93, 4)));
    // ID3v1.1: a NUL before the comment's last byte makes that byte the track number.
    const std::string_view comment = tag.substr(97, 30);
    if (comment[28] == '\0' && comment[29] != '\0') {
        put("comment", field(comment.substr(0, 28)));
        put("track", std::to_string(static_cast<unsigned char>(comment[29])));
    } else {
        put("comment", field(comment));
    }
    return fields;
}

} // namespace quarl::TrailingID3v1
