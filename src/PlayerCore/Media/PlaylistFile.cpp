// PlaylistFile: converts between item lists and playlist texts.
#include "PlayerCore/Media/PlaylistFile.h"

#include "PlayerCore/Media/MediaFormats.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/UnicodeText.h"

#include <cmath>
#include <optional>

namespace quarl::PlaylistFile {

namespace {

// Length in bytes of the line break that starts at `at`, or 0: LF, CR, CR LF, VT, FF, NEL,
// LINE SEPARATOR and PARAGRAPH SEPARATOR.
size_t lineBreakAt(std::string_view text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\r') {
        return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    }
    if (c == '\n' || c == '\v' || c == '\f') {
        return 1;
    }
    if (c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x85) {
        return 2;
    }
    if (c == 0xE2 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[at + 2]) == 0xA8 ||
         static_cast<unsigned char>(text[at + 2]) == 0xA9)) {
        return 3;
    }
    return 0;
}

bool holdsLineBreak(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (lineBreakAt(text, i) > 0) {
            return true;
        }
    }
    return false;
}

std::string lineBreaksAsBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (const size_t length = lineBreakAt(text, i); length > 0) {
            out.push_back(' ');
            i += length;
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    return out;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        if (const size_t length = lineBreakAt(text, i); length > 0) {
            if (i > start) {
                lines.push_back(text.substr(start, i - start));
            }
            i += length;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

// `relative` under the playlist's folder.
Url underFolder(const std::string& relative, const Url& folder) {
    std::string base = folder.path();
    if (base.empty() || base.back() != '/') {
        base.push_back('/');
    }
    return Url::fromFilePath(base + relative);
}

// The URL an entry names; nothing for a file URL without a path ("file:"), which would name
// the playlist's folder, nor for one whose path decodes to a NUL ("file:%00", "a.flac%00.mp3"),
// which would be cut there and name the folder or another file.
std::optional<Url> entryUrl(const std::string& entry, const Url& folder) {
    if (MediaFormats::lowercasedName(entry.substr(0, 5)) == "file:" &&
        percent::decode(entry).find('\0') != std::string::npos) {
        return std::nullopt;
    }
    if (const auto url = Url::parse(entry)) {
        if (url->scheme() == "file") {
            const std::string path = url->path();
            if (path.empty()) {
                return std::nullopt;
            }
            // "file:sub/b.flac" is relative, like "sub/b.flac"; it has no host to drop.
            return path.starts_with('/') ? Url::fromFilePath(path) : underFolder(path, folder);
        }
        if (url->scheme() == "http" || url->scheme() == "https") {
            return *url;
        }
    }
    if (entry.starts_with('/')) {
        return Url::fromFilePath(entry);
    }
    return underFolder(entry, folder);
}

std::string fromUtf16(std::string_view bytes, bool littleEndian) {
    std::u32string out;
    out.reserve(bytes.size() / 2);
    const auto unit = [&](size_t at) {
        const auto lo = static_cast<unsigned char>(bytes[littleEndian ? at : at + 1]);
        const auto hi = static_cast<unsigned char>(bytes[littleEndian ? at + 1 : at]);
        return static_cast<char32_t>(hi << 8 | lo);
    };
    size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t c = unit(at);
        if (c >= 0xD800 && c < 0xDC00 && at + 3 < bytes.size()) {
            const char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                out.push_back(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        out.push_back(c >= 0xD800 && c < 0xE000 ? U'\uFFFD' : c);
    }
    if (at < bytes.size()) {
        out.push_back(U'\uFFFD');
    }
    return text::fromUtf32(out);
}

} // namespace

std::string decode(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) {
        return fromUtf16(bytes.substr(2), true);
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return fromUtf16(bytes.substr(2), false);
    }
    if (text::isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::u32string latin1;
    latin1.reserve(bytes.size());
    for (const char byte : bytes) {
        latin1.push_back(static_cast<unsigned char>(byte));
    }
    return text::fromUtf32(latin1);
}

std::string m3u8(const std::vector<MediaItem>& items) {
    std::string out = "#EXTM3U\n";
    for (const MediaItem& item : items) {
        const std::string location = item.url.isFileUrl() ? item.url.path() : item.url.absoluteString();
        if (location.empty() || holdsLineBreak(location)) {
            continue; // it cannot be written as one line
        }
        const long long seconds =
            item.duration && std::isfinite(*item.duration) ? roundToInt<long long>(*item.duration) : -1;
        std::string name;
        if (item.artist && !item.artist->empty()) {
            name = *item.artist;
        }
        if (!item.title.empty()) {
            name += name.empty() ? item.title : " - " + item.title;
        }
        out += "#EXTINF:" + numtext::integer(seconds) + "," + lineBreaksAsBlanks(name) + "\n";
        out += location + "\n";
    }
    return out;
}

std::vector<Url> parse(std::string_view text, const Url& folder) {
    static const text::Regex plsFile(R"(^file\d+=)", true);
    // PLS keys that describe an entry or the file; their values may hold "/" ("Title1=AC/DC").
    static const text::Regex plsOtherKey(R"(^(title\d+|length\d+|numberofentries|version)=)", true);
    static constexpr std::string_view bom = "\xEF\xBB\xBF";
    std::vector<Url> urls;
    for (const std::string_view raw : splitLines(text)) {
        std::string line = text::trimSpaces(raw);
        if (line.starts_with(bom)) {
            line.erase(0, bom.size());
        }
        if (line.empty() || line.starts_with('#') || line.starts_with('[')) {
            continue;
        }
        const size_t equals = line.find('=');
        std::string entry;
        if (equals != std::string::npos && MediaFormats::lowercasedName(line).starts_with("file") &&
            plsFile.matches(line)) {
            entry = line.substr(equals + 1);
        } else if (equals != std::string::npos &&
                   (line.find('/') == std::string::npos || plsOtherKey.matches(line))) {
            continue;
        } else {
            entry = line;
        }
        if (entry.empty()) {
            continue; // "File1=" names nothing; resolving it would name the playlist's folder
        }
        if (entry.find('\0') != std::string::npos) {
            continue; // a path cut at the NUL would name another file, or the playlist's folder
        }
        if (std::optional<Url> url = entryUrl(entry, folder)) {
            urls.push_back(std::move(*url));
        }
    }
    return urls;
}

} // namespace quarl::PlaylistFile
