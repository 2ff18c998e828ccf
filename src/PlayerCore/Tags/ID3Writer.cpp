// ID3Writer: rewrites the ID3v2.3/2.4 tag at the start of an MP3 file held in memory.
#include "PlayerCore/Tags/ID3Writer.h"

#include "PlayerCore/Foundation/UnicodeText.h"

#include <algorithm>
#include <array>
#include <functional>
#include <tuple>

namespace quarl::ID3Writer {

namespace {

constexpr size_t paddingBytes = 1024;
const std::string tooLarge = "标签太大（超过 256 MB）";

uint8_t byteAt(std::string_view bytes, size_t i) {
    return static_cast<uint8_t>(bytes[i]);
}

// Four 7-bit groups; nothing when a byte has its top bit set (not a syncsafe number).
std::optional<uint32_t> readSyncsafe(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        const uint8_t b = byteAt(bytes, at + i);
        if (b & 0x80) {
            return std::nullopt;
        }
        value = (value << 7) | b;
    }
    return value;
}

uint32_t readBE32(std::string_view bytes, size_t at) {
    return (uint32_t{byteAt(bytes, at)} << 24) | (uint32_t{byteAt(bytes, at + 1)} << 16) |
           (uint32_t{byteAt(bytes, at + 2)} << 8) | uint32_t{byteAt(bytes, at + 3)};
}

bool isFrameIdChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string_view body(const Frame& frame) {
    return frame.raw.substr(10);
}

// Text as UTF-16 code units, low byte first.
std::string utf16le(std::string_view text) {
    std::string out;
    for (char32_t c : text::toUtf32(text)) {
        auto unit = [&](uint32_t u) {
            out.push_back(static_cast<char>(u & 0xFF));
            out.push_back(static_cast<char>(u >> 8));
        };
        if (c >= 0x10000) {
            const uint32_t v = static_cast<uint32_t>(c) - 0x10000;
            unit(0xD800 + (v >> 10));
            unit(0xDC00 + (v & 0x3FF));
        } else {
            unit(static_cast<uint32_t>(c));
        }
    }
    return out;
}

std::optional<std::string> decodeUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    std::u32string out;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        auto unitAt = [&](size_t j) {
            const uint32_t a = byteAt(bytes, j);
            const uint32_t b = byteAt(bytes, j + 1);
            return bigEndian ? (a << 8 | b) : (b << 8 | a);
        };
        const uint32_t u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 2 >= bytes.size()) {
                return std::nullopt;
            }
            const uint32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::nullopt;
            }
            out.push_back(static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        } else {
            out.push_back(static_cast<char32_t>(u));
        }
    }
    return text::fromUtf32(out);
}

// The text of a text frame's body, by its encoding byte; nothing when it does not decode.
std::optional<std::string> decodeText(std::string_view bytes) {
    const uint8_t encoding = byteAt(bytes, 0);
    const std::string_view rest = bytes.substr(1);
    std::optional<std::string> decoded;
    if (encoding == 0) {
        std::u32string latin;
        for (char c : rest) {
            latin.push_back(static_cast<char32_t>(static_cast<uint8_t>(c)));
        }
        decoded = text::fromUtf32(latin);
    } else if (encoding == 1) {
        // A byte-order mark decides; without one the units are big-endian.
        if (rest.size() >= 2 && byteAt(rest, 0) == 0xFF && byteAt(rest, 1) == 0xFE) {
            decoded = decodeUtf16(rest.substr(2), false);
        } else if (rest.size() >= 2 && byteAt(rest, 0) == 0xFE && byteAt(rest, 1) == 0xFF) {
            decoded = decodeUtf16(rest.substr(2), true);
        } else {
            decoded = decodeUtf16(rest, true);
        }
    } else if (encoding == 2) {
        decoded = decodeUtf16(rest, true);
    } else if (text::isValidUtf8(rest)) {
        decoded = std::string(rest);
    }
    if (!decoded) {
        return std::nullopt;
    }
    const size_t first = decoded->find_first_not_of('\0');
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = decoded->find_last_not_of('\0');
    return decoded->substr(first, last - first + 1);
}

} // namespace

std::string syncsafeBytes(uint32_t value) {
    return {static_cast<char>((value >> 21) & 0x7F), static_cast<char>((value >> 14) & 0x7F),
            static_cast<char>((value >> 7) & 0x7F), static_cast<char>(value & 0x7F)};
}

std::string be32Bytes(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string header(std::string_view id, uint32_t bodyLength, uint8_t major) {
    std::string out(id);
    out += major == 4 ? syncsafeBytes(bodyLength) : be32Bytes(bodyLength);
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

std::string textFrame(std::string_view id, std::string_view text, uint8_t major) {
    std::string frameBody;
    if (major == 4) {
        frameBody.push_back('\x03');
        frameBody += text;
    } else {
        frameBody = "\x01\xFF\xFE";
        frameBody += utf16le(text);
    }
    return header(id, static_cast<uint32_t>(frameBody.size()), major) + frameBody;
}

std::string apicFrame(std::string_view image, std::string_view mime, uint8_t major) {
    const size_t bodyLength = image.size() + mime.size() + 4;
    std::string out = header("APIC", static_cast<uint32_t>(bodyLength), major);
    out.reserve(10 + bodyLength);
    out.push_back('\0');
    out += mime;
    out.push_back('\0');
    out.push_back('\x03');
    out.push_back('\0');
    out += image;
    return out;
}

std::optional<uint8_t> apicType(const Frame& frame) {
    const std::string_view b = body(frame);
    if (b.size() < 3) {
        return std::nullopt;
    }
    const size_t end = b.find('\0', 1);
    if (end == std::string_view::npos || end + 1 >= b.size()) {
        return std::nullopt;
    }
    return byteAt(b, end + 1);
}

TagResult<std::optional<Tag>> parse(std::string_view file) {
    if (file.size() < 10 || file.substr(0, 3) != "ID3") {
        return std::optional<Tag>();
    }
    Tag tag;
    tag.major = byteAt(file, 3);
    if (tag.major != 3 && tag.major != 4) {
        return TagWriteError::unsafeTag("ID3v2." + std::to_string(tag.major));
    }
    const uint8_t flags = byteAt(file, 5);
    if (flags & 0x80) {
        return TagWriteError::unsafeTag("整体反同步");
    }
    if (flags & 0x40) {
        return TagWriteError::unsafeTag("扩展头");
    }
    // A size byte with its top bit set is no syncsafe number: the size cannot be trusted.
    const std::optional<uint32_t> size = readSyncsafe(file, 6);
    if (!size) {
        return TagWriteError::malformed("标签长度");
    }
    const size_t end = size_t{*size} + 10; // end of the frames area
    tag.length = end + ((tag.major == 4 && (flags & 0x10)) ? 10 : 0);
    if (file.size() < tag.length) {
        return TagWriteError::malformed("标签长度超出文件");
    }
    size_t pos = 10;
    while (pos + 10 <= end) {
        if (file[pos] == '\0') {
            break;
        }
        const std::string_view id = file.substr(pos, 4);
        if (!std::all_of(id.begin(), id.end(), isFrameIdChar)) {
            return TagWriteError::malformed("帧名");
        }
        std::optional<uint32_t> frameSize;
        if (tag.major == 4) {
            frameSize = readSyncsafe(file, pos + 4);
        } else {
            frameSize = readBE32(file, pos + 4);
        }
        if (!frameSize || pos + 10 + size_t{*frameSize} > end) {
            return TagWriteError::malformed("帧 " + std::string(id) + " 长度");
        }
        tag.frames.push_back({std::string(id), file.substr(pos, 10 + size_t{*frameSize})});
        pos += 10 + size_t{*frameSize};
    }
    // What follows the frames is dropped on rewrite, so it must be padding: zero bytes only.
    // Anything else (frames behind a stray zero, junk) would be lost.
    const std::string_view rest = file.substr(pos, end - pos);
    if (rest.find_first_not_of('\0') != std::string_view::npos) {
        return TagWriteError::unsafeTag("填充里有数据");
    }
    return std::optional<Tag>(std::move(tag));
}

std::optional<std::string_view> id3v1(std::string_view file) {
    if (file.size() < id3v1Size || file.substr(file.size() - id3v1Size, 3) != "TAG") {
        return std::nullopt;
    }
    return file.substr(file.size() - id3v1Size);
}

TagResult<std::string_view> payload(std::string_view file) {
    auto parsed = parse(file);
    if (!parsed) {
        return parsed.error();
    }
    std::string_view rest = *parsed ? file.substr((*parsed)->length) : file;
    // Every ID3v1 tag at the end: with the last one gone, a reader sees the one before it.
    while (id3v1(rest)) {
        rest.remove_suffix(id3v1Size);
    }
    return rest;
}

namespace {

// A field of an ID3v1 tag: Latin-1 bytes up to the first NUL, trailing blanks removed.
std::string v1Field(std::string_view tag, size_t at, size_t width) {
    std::string_view field = tag.substr(at, width);
    field = field.substr(0, field.find('\0'));
    while (!field.empty() && field.back() == ' ') {
        field.remove_suffix(1);
    }
    return std::string(field);
}

// A text frame holding Latin-1 bytes as they are (encoding 0).
std::string latin1Frame(std::string_view id, std::string_view bytes, uint8_t major) {
    std::string body(1, '\0');
    body += bytes;
    return header(id, static_cast<uint32_t>(body.size()), major) + body;
}

// The ID3v1 tag's fields as ID3v2 frames, each only where `wanted` says the new tag has no such
// frame yet.
std::vector<std::string> v1Frames(std::string_view tag, uint8_t major,
                                  const std::function<bool(std::string_view)>& wanted) {
    std::vector<std::string> frames;
    const std::string_view yearId = major == 4 ? "TDRC" : "TYER";
    const std::array<std::tuple<std::string_view, size_t, size_t>, 4> texts{
        {{"TIT2", 3, 30}, {"TPE1", 33, 30}, {"TALB", 63, 30}, {yearId, 93, 4}}};
    for (const auto& [id, at, width] : texts) {
        const std::string text = v1Field(tag, at, width);
        if (!text.empty() && wanted(id)) {
            frames.push_back(latin1Frame(id, text, major));
        }
    }
    // ID3v1.1: a NUL at byte 28 of the comment and the track number after it.
    const bool hasTrack = tag[125] == '\0' && tag[126] != '\0';
    const std::string comment = v1Field(tag, 97, hasTrack ? 28 : 30);
    if (!comment.empty() && wanted("COMM")) {
        std::string body("\0eng\0", 5);
        body += comment;
        frames.push_back(header("COMM", static_cast<uint32_t>(body.size()), major) + body);
    }
    if (hasTrack && wanted("TRCK")) {
        frames.push_back(latin1Frame("TRCK", std::to_string(static_cast<unsigned char>(tag[126])), major));
    }
    const auto genre = static_cast<unsigned char>(tag[127]);
    if (genre != 255 && wanted("TCON")) {
        const std::string number = std::to_string(genre);
        frames.push_back(latin1Frame("TCON", major == 4 ? number : "(" + number + ")", major));
    }
    return frames;
}

} // namespace

TagResult<std::string> rewrite(std::string_view file, const TagEdit& edit) {
    auto parsed = parse(file);
    if (!parsed) {
        return parsed.error();
    }
    const uint8_t major = *parsed ? (*parsed)->major : 3;
    std::vector<Frame> kept = *parsed ? (*parsed)->frames : std::vector<Frame>();
    std::string_view rest = *parsed ? file.substr((*parsed)->length) : file;
    std::vector<std::string> added;

    struct TextRule {
        const std::optional<std::string>* field;
        std::string_view removed;
        std::string_view alsoRemoved; // empty: none
        std::string_view written;
    };
    const std::string_view yearId = major == 4 ? "TDRC" : "TYER";
    const std::array<TextRule, 7> rules{{{&edit.title, "TIT2", {}, "TIT2"},
                                         {&edit.artist, "TPE1", {}, "TPE1"},
                                         {&edit.album, "TALB", {}, "TALB"},
                                         {&edit.albumArtist, "TPE2", {}, "TPE2"},
                                         {&edit.track, "TRCK", {}, "TRCK"},
                                         {&edit.year, "TYER", "TDRC", yearId},
                                         {&edit.genre, "TCON", {}, "TCON"}}};
    for (const TextRule& rule : rules) {
        if (!*rule.field) {
            continue;
        }
        std::erase_if(kept, [&](const Frame& f) { return f.id == rule.removed || f.id == rule.alsoRemoved; });
        const std::string text = TagEdit::trimmed(**rule.field);
        if (!text.empty()) {
            added.push_back(textFrame(rule.written, text, major));
        }
    }
    // An ID3v1 tag at the end would go on showing the old values in readers that prefer it,
    // or once a field is cleared: an edit of a field it has drops it, and its other fields move
    // into the new ID3v2 tag where that has no such frame.
    const std::optional<std::string_view> v1 = id3v1(rest);
    const bool touchesV1 = edit.title || edit.artist || edit.album || edit.year || edit.track || edit.genre;
    if (v1 && touchesV1) {
        auto wanted = [&](std::string_view id) {
            for (const TextRule& rule : rules) {
                if (*rule.field && (id == rule.removed || id == rule.alsoRemoved || id == rule.written)) {
                    return false;
                }
            }
            const bool alsoYear = id == "TYER" || id == "TDRC";
            return std::none_of(kept.begin(), kept.end(), [&](const Frame& f) {
                return f.id == id || (alsoYear && (f.id == "TYER" || f.id == "TDRC"));
            });
        };
        for (std::string& frame : v1Frames(*v1, major, wanted)) {
            added.push_back(std::move(frame));
        }
        // The fields come from the last tag, the one readers show; older ones before it go as
        // well, or the next of them would show up in its place.
        while (id3v1(rest)) {
            rest.remove_suffix(id3v1Size);
        }
    }
    using Kind = TagEdit::CoverChange::Kind;
    if (edit.cover.kind != Kind::keep) {
        std::erase_if(kept, [](const Frame& f) {
            if (f.id != "APIC") {
                return false;
            }
            const auto type = apicType(f);
            return !type || *type == 3;
        });
    }
    size_t bodyLength = paddingBytes;
    for (const Frame& f : kept) {
        bodyLength += f.raw.size();
    }
    for (const std::string& f : added) {
        bodyLength += f.size();
    }
    if (edit.cover.kind == Kind::set) {
        // A frame body must fit its size field: 28 bits in 2.4, 32 bits in 2.3.
        const size_t pictureBody = edit.cover.data.size() + edit.cover.mime.size() + 4;
        if ((major == 4 && pictureBody > maxSyncsafe) || pictureBody > UINT32_MAX) {
            return TagWriteError::unsafeTag(tooLarge);
        }
        bodyLength += 10 + pictureBody;
    }
    // The tag size field holds 28 bits; a larger tag is refused rather than written truncated.
    if (bodyLength > maxSyncsafe) {
        return TagWriteError::unsafeTag(tooLarge);
    }
    if (edit.cover.kind == Kind::set) {
        added.push_back(apicFrame(edit.cover.data, edit.cover.mime, major));
    }
    std::string out;
    out.reserve(10 + bodyLength + rest.size());
    out += "ID3";
    out.push_back(static_cast<char>(major));
    out.push_back('\0');
    out.push_back('\0');
    out += syncsafeBytes(static_cast<uint32_t>(bodyLength));
    for (const Frame& f : kept) {
        out += f.raw;
    }
    for (const std::string& f : added) {
        out += f;
    }
    out.append(paddingBytes, '\0');
    out += rest;
    return out;
}

TagResult<std::map<std::string, std::string>> readText(std::string_view file) {
    auto parsed = parse(file);
    if (!parsed) {
        return parsed.error();
    }
    std::map<std::string, std::string> texts;
    if (!*parsed) {
        return texts;
    }
    for (const Frame& f : (*parsed)->frames) {
        if (f.id[0] != 'T' || body(f).empty()) {
            continue;
        }
        if (auto decoded = decodeText(body(f))) {
            texts[f.id] = std::move(*decoded);
        } else {
            texts.erase(f.id);
        }
    }
    return texts;
}

TagResult<bool> hasFrontCover(std::string_view file) {
    auto parsed = parse(file);
    if (!parsed) {
        return parsed.error();
    }
    if (!*parsed) {
        return false;
    }
    for (const Frame& f : (*parsed)->frames) {
        if (f.id == "APIC" && apicType(f) == std::optional<uint8_t>(3)) {
            return true;
        }
    }
    return false;
}

} // namespace quarl::ID3Writer
