// FLACWriter: rewrites the Vorbis comment, picture and padding blocks of a FLAC file held in memory.
#include "PlayerCore/Tags/FLACWriter.h"

#include "PlayerCore/Foundation/UnicodeText.h"

#include <array>

namespace quarl::FLACWriter {

namespace {

// Splits a FLAC file into metadata blocks and audio, and builds a new file with edited comments
// and cover. parse walks the blocks; payload, rewrite, readComments and hasFrontCover start from
// it and pass on its error. The parsed blocks are views, so the input bytes must outlive them.
// rewrite edits a decoded copy of the comments, lists the output blocks, checks their sizes and
// only then joins them with the audio in a new string.
constexpr uint8_t streamInfo = 0;
constexpr uint8_t padding = 1;
constexpr uint8_t vorbisComment = 4;
constexpr uint8_t picture = 6;
constexpr size_t paddingBytes = 1024;

// The cast matters where char is signed: byte 0xFF would otherwise widen to 0xFFFFFFFF and spoil
// the shifts and ORs built on it.
uint8_t byteAt(std::string_view bytes, size_t i) {
    return static_cast<uint8_t>(bytes[i]);
}

// Most significant byte first, so 3 becomes 00 00 00 03. Picture blocks use this order, while
// comment lengths use le32Bytes.
std::string be32Bytes(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The comment's field name (before the first "="), ASCII upper-cased; nothing without "=".
// Vorbis field names are ASCII by the format.
std::optional<std::string> fieldName(std::string_view comment) {
    const size_t eq = comment.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    std::string name(comment.substr(0, eq));
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return name;
}

// Invalid UTF-8 sequences replaced by U+FFFD, for showing a text.
std::string displayText(std::string_view bytes) {
    if (text::isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = text::utf8SequenceLength(bytes, i);
        if (n == 0) {
            // Only one byte is skipped, so valid text right after it survives: 41 FF 42 becomes
            // "A", U+FFFD, "B".
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out += bytes.substr(i, n);
            i += n;
        }
    }
    return out;
}

} // namespace

// Does no bounds check: the caller must make sure that four bytes exist from `at`. Bytes 10 01 00
// 00 give 16 + 256 = 272.
uint32_t le32(std::string_view bytes, size_t at) {
    return uint32_t{byteAt(bytes, at)} | (uint32_t{byteAt(bytes, at + 1)} << 8) |
           (uint32_t{byteAt(bytes, at + 2)} << 16) | (uint32_t{byteAt(bytes, at + 3)} << 24);
}

std::string le32Bytes(uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

// The type is the big-endian number that opens a picture body; 3 means front cover. A body under
// four bytes has no type.
std::optional<uint32_t> pictureType(std::string_view body) {
    if (body.size() < 4) {
        return std::nullopt;
    }
    return (uint32_t{byteAt(body, 0)} << 24) | (uint32_t{byteAt(body, 1)} << 16) |
           (uint32_t{byteAt(body, 2)} << 8) | uint32_t{byteAt(body, 3)};
}

TagResult<Parsed> parse(std::string_view file) {
    // Eight bytes are the least that can hold the marker and one block header.
    if (file.size() < 8 || file.substr(0, 4) != "fLaC") {
        if (file.size() >= 3 && file.substr(0, 3) == "ID3") {
            return TagWriteError::unsafeTag("FLAC 前面带 ID3");
        }
        return TagWriteError::malformed("不是 FLAC");
    }
    Parsed parsed;
    size_t offset = 4;
    while (true) {
        if (offset + 4 > file.size()) {
            return TagWriteError::malformed("元数据块");
        }
        const uint8_t head = byteAt(file, offset);
        // The length is big-endian and leaves out the 4-byte header: bytes 00 04 00 mean a body of
        // 1024.
        const size_t length = (size_t{byteAt(file, offset + 1)} << 16) |
                              (size_t{byteAt(file, offset + 2)} << 8) | size_t{byteAt(file, offset + 3)};
        // Without this check substr would silently shorten a body that runs past the end of the
        // file.
        if (offset + 4 + length > file.size()) {
            return TagWriteError::malformed("块长度");
        }
        // The low seven bits are the type and the top bit marks the last block: 0x84 is a final
        // Vorbis comment block.
        parsed.blocks.push_back({static_cast<uint8_t>(head & 0x7F), file.substr(offset + 4, length)});
        offset += 4 + length;
        if (head & 0x80) {
            // At least one block has been pushed by now, so front() is valid. rewrite relies on
            // STREAMINFO being first when it inserts a comment block.
            if (parsed.blocks.front().type != streamInfo) {
                return TagWriteError::malformed("缺 STREAMINFO");
            }
            parsed.audioStart = offset;
            return parsed;
        }
    }
}

// Returns a view into `file` of the same bytes that rewrite copies unchanged after the new
// metadata.
TagResult<std::string_view> payload(std::string_view file) {
    auto parsed = parse(file);
    if (!parsed) {
        return parsed.error();
    }
    return file.substr(parsed->audioStart);
}

TagResult<Comments> comments(std::string_view body) {
    if (body.size() < 8) {
        return TagWriteError::malformed("Vorbis comment");
    }
    const size_t vendorLength = le32(body, 0);
    // The 8 covers the two 4-byte numbers around the vendor, its length and the comment count: a
    // 5-byte vendor needs at least 13 bytes.
    if (body.size() < vendorLength + 8) {
        return TagWriteError::malformed("vendor");
    }
    Comments result;
    result.vendor = std::string(body.substr(4, vendorLength));
    size_t offset = 4 + vendorLength;
    const uint32_t count = le32(body, offset);
    offset += 4;
    // Nothing is reserved from count, so a number larger than the data holds simply ends at a
    // bounds check.
    for (uint32_t i = 0; i < count; ++i) {
        if (offset + 4 > body.size()) {
            return TagWriteError::malformed("comment");
        }
        const size_t length = le32(body, offset);
        offset += 4;
        // offset is at most body.size() here, so the subtraction cannot wrap.
        if (length > body.size() - offset) {
            return TagWriteError::malformed("comment 长度");
        }
        result.comments.emplace_back(body.substr(offset, length));
        offset += length;
    }
    return result;
}

// The inverse of comments(): vendor "abc" and the single comment "TITLE=A" give 4 + 3 + 4 + 4 + 7
// = 22 bytes.
std::string commentBlock(const std::string& vendor, const std::vector<std::string>& list) {
    std::string out = le32Bytes(static_cast<uint32_t>(vendor.size()));
    out += vendor;
    out += le32Bytes(static_cast<uint32_t>(list.size()));
    for (const std::string& comment : list) {
        out += le32Bytes(static_cast<uint32_t>(comment.size()));
        out += comment;
    }
    return out;
}

// Writes type 3, so pictureType and hasFrontCover recognise the block as a front cover.
std::string pictureBlock(std::string_view image, std::string_view mime) {
    std::string out;
    // The 32 is eight 4-byte numbers: the type, two lengths and the five zeros.
    out.reserve(image.size() + mime.size() + 32);
    out += be32Bytes(3);
    out += be32Bytes(static_cast<uint32_t>(mime.size()));
    out += mime;
    for (int i = 0; i < 5; ++i) {
        out += be32Bytes(0); // description length, width, height, depth, colours
    }
    out += be32Bytes(static_cast<uint32_t>(image.size()));
    out += image;
    return out;
}

TagResult<std::string> rewrite(std::string_view file, const TagEdit& edit) {
    auto parsed = parse(file);
    if (!parsed) {
        return parsed.error();
    }
    // This vendor stays only when the file has no comment block; otherwise the file's own replaces
    // it.
    Comments current{"瓦蕊", {}};
    bool hadComments = false;
    for (const Block& block : parsed->blocks) {
        if (block.type == vorbisComment) {
            auto read = comments(block.body);
            if (!read) {
                return read.error();
            }
            current = std::move(*read);
            hadComments = true;
            break;
        }
    }

    struct TextRule {
        const std::optional<std::string>* field;
        std::string_view removed;
        std::string_view alsoRemoved; // empty: none
        std::string_view written;
    };
    // Names in the third column are other spellings of the same field, removed so that no old
    // value remains. Setting year to "2020" on YEAR=1999 and DATE=1999-05 drops both and appends
    // DATE=2020.
    const std::array<TextRule, 7> rules{{{&edit.title, "TITLE", {}, "TITLE"},
                                         {&edit.artist, "ARTIST", {}, "ARTIST"},
                                         {&edit.album, "ALBUM", {}, "ALBUM"},
                                         {&edit.albumArtist, "ALBUMARTIST", "ALBUM ARTIST", "ALBUMARTIST"},
                                         {&edit.track, "TRACKNUMBER", {}, "TRACKNUMBER"},
                                         {&edit.year, "DATE", "YEAR", "DATE"},
                                         {&edit.genre, "GENRE", {}, "GENRE"}}};
    for (const TextRule& rule : rules) {
        if (!*rule.field) {
            continue;
        }
        // Removes every comment with a matching name, whatever its letter case. Comments without
        // "=" have no name and stay.
        std::erase_if(current.comments, [&](const std::string& comment) {
            const auto name = fieldName(comment);
            return name &&
                   (*name == rule.removed || (!rule.alsoRemoved.empty() && *name == rule.alsoRemoved));
        });
        const std::string text = TagEdit::trimmed(**rule.field);
        // A text that is empty after trimming only removes the field.
        if (!text.empty()) {
            current.comments.push_back(std::string(rule.written) + "=" + text);
        }
    }

    using Kind = TagEdit::CoverChange::Kind;
    // The bodies are views, so newComments, newPicture and zeros must stay alive and unchanged
    // until the result is joined.
    struct OutBlock {
        uint8_t type;
        std::string_view body;
    };
    const std::string newComments = commentBlock(current.vendor, current.comments);
    std::vector<OutBlock> out;
    bool commentsPlaced = false;
    for (const Block& block : parsed->blocks) {
        if (block.type == padding) {
            continue;
        }
        if (block.type == picture && edit.cover.kind != Kind::keep) {
            const auto type = pictureType(block.body);
            // Back covers and other picture types are kept. A body too short to hold a type goes
            // along with the front cover.
            if (!type || *type == 3) {
                continue;
            }
        }
        if (block.type == vorbisComment) {
            // The edited comments take the place of the first comment block, and further ones are
            // dropped.
            if (!commentsPlaced) {
                out.push_back({vorbisComment, newComments});
                commentsPlaced = true;
            }
            continue;
        }
        out.push_back({block.type, block.body});
    }
    if (!hadComments) {
        // Goes in second place, because STREAMINFO must remain the first block.
        out.insert(out.begin() + 1, {vorbisComment, newComments});
    }
    std::string newPicture;
    if (edit.cover.kind == Kind::set) {
        // Assigned before its view is taken, as a later assignment could leave that view dangling.
        newPicture = pictureBlock(edit.cover.data, edit.cover.mime);
        out.push_back({picture, newPicture});
    }
    const std::string zeros(paddingBytes, '\0');
    out.push_back({padding, zeros});

    const std::string_view audio = file.substr(parsed->audioStart);
    size_t total = 4 + audio.size();
    for (const OutBlock& block : out) {
        // Checked before any output is built: the header keeps 24 bits of the length, so 16777216
        // would be written as 0.
        if (block.body.size() > maxBlockLength) {
            return TagWriteError::unsafeTag("封面太大（超过 16 MB）");
        }
        total += 4 + block.body.size();
    }
    std::string result;
    result.reserve(total);
    result += "fLaC";
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t length = out[i].body.size();
        // The last-block flag follows the new order, not the old headers. Padding is pushed last,
        // so its header byte is 1 | 0x80 = 0x81.
        result.push_back(static_cast<char>(out[i].type | (i + 1 == out.size() ? 0x80 : 0)));
        result.push_back(static_cast<char>(length >> 16));
        result.push_back(static_cast<char>(length >> 8));
        result.push_back(static_cast<char>(length));
        result += out[i].body;
    }
    result += audio;
    return result;
}

TagResult<std::map<std::string, std::string>> readComments(std::string_view file) {
    auto parsed = parse(file);
    if (!parsed) {
        return parsed.error();
    }
    std::map<std::string, std::string> values;
    for (const Block& block : parsed->blocks) {
        if (block.type != vorbisComment) {
            continue;
        }
        auto read = comments(block.body);
        if (!read) {
            return read.error();
        }
        for (const std::string& comment : read->comments) {
            const size_t eq = comment.find('=');
            if (eq == std::string::npos) {
                continue;
            }
            // A repeated name keeps its last value: Artist=A followed by ARTIST=B gives ARTIST →
            // B.
            values[text::uppercased(displayText(std::string_view(comment).substr(0, eq)))] =
                displayText(std::string_view(comment).substr(eq + 1));
        }
        // Stops after the first comment block, the same one rewrite edits.
        break;
    }
    return values;
}

TagResult<bool> hasFrontCover(std::string_view file) {
    auto parsed = parse(file);
    if (!parsed) {
        return parsed.error();
    }
    for (const Block& block : parsed->blocks) {
        // Comparing optionals lets a body without a readable type count as no match.
        if (block.type == picture && pictureType(block.body) == std::optional<uint32_t>(3)) {
            return true;
        }
    }
    return false;
}

} // namespace quarl::FLACWriter
