// MP4Boxes: checks an M4A file's box structure against its own bytes before a tag writer trusts it.
#include "PlayerCore/Tags/MP4Boxes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quarl::MP4Boxes {

namespace {

// The boxes TagLib descends into; it treats every other box as opaque.
constexpr std::array<std::string_view, 11> containers{"moov", "udta", "mdia", "meta", "ilst", "stbl",
                                                     "minf", "moof", "traf", "trak", "stsd"};
// The children that mark a "meta" box written without a version field (QuickTime style).
constexpr std::array<std::string_view, 5> bareMetaChildren{"hdlr", "ilst", "mhdr", "ctry", "lang"};

constexpr int maxDepth = 32;
constexpr size_t maxBoxes = 1'000'000;

uint64_t bigEndian(std::string_view bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

bool nameTagLibReads(std::string_view name) {
    for (char c : name) {
        if ((c < ' ' || c > '~') && c != '\251') {
            return false;
        }
    }
    return true;
}

struct Walk {
    std::string_view file;
    std::vector<std::string_view> path; // the names of the boxes around the one looked at
    size_t boxes = 0;
    bool sawMoov = false;
    std::string fault;

    bool fail(std::string reason) {
        if (fault.empty()) {
            fault = std::move(reason);
        }
        return false;
    }

    // The boxes from `begin` to `end`, one level below `depth`.
    bool boxesIn(size_t begin, size_t end, int depth) {
        if (depth > maxDepth) {
            return fail("盒子嵌套过深");
        }
        size_t at = begin;
        while (at < end) {
            if (++boxes > maxBoxes) {
                return fail("盒子过多");
            }
            if (end - at < 8) {
                return fail("盒子头不完整");
            }
            uint64_t size = bigEndian(file, at, 4);
            size_t header = 8;
            const std::string_view name = file.substr(at + 4, 4);
            if (size == 1) {
                if (end - at < 16) {
                    return fail("盒子头不完整");
                }
                size = bigEndian(file, at + 8, 8);
                header = 16;
            } else if (size == 0) {
                // "To the end of the file": only the last box of the file can say so.
                if (depth != 0) {
                    return fail("盒子长度为 0");
                }
                size = end - at;
            }
            if (size < header || size > end - at) {
                return fail("盒子「" + std::string(name) + "」的长度超出范围");
            }
            if (!nameTagLibReads(name)) {
                return fail("盒子名不可读");
            }
            if (depth == 0 && name == "moov") {
                sawMoov = true;
            }
            if (!box(name, at, at + header, at + static_cast<size_t>(size), depth)) {
                return false;
            }
            at += static_cast<size_t>(size);
        }
        return true;
    }

    // One box: its contents run from `body` to `end`.
    bool box(std::string_view name, size_t start, size_t body, size_t end, int depth) {
        const size_t length = end - start;
        if (name == "stco" || name == "co64") {
            // Only where a sample table has them: TagLib finds offset tables anywhere in "moov"
            // and takes their place before its insertion as unmoved when they start right at it
            // (the first child of "moov" or "udta"), or moves one inside the replaced "ilst":
            // it then reads a count from other bytes.
            if (path != std::vector<std::string_view>{"moov", "trak", "mdia", "minf", "stbl"}) {
                return fail("偏移表「" + std::string(name) + "」不在采样表里");
            }
            // TagLib rewrites `count` entries from 16 bytes into the box, whatever its length.
            const size_t width = name == "stco" ? 4 : 8;
            if (length < 16) {
                return fail("偏移表「" + std::string(name) + "」太短");
            }
            const uint64_t count = bigEndian(file, start + 12, 4);
            if (count > (length - 16) / width) {
                return fail("偏移表「" + std::string(name) + "」的条目数超出它的长度");
            }
            return true;
        }
        if (name == "tfhd") {
            if (path != std::vector<std::string_view>{"moof", "traf"}) {
                return fail("片段头不在片段里");
            }
            if (length < 16) {
                return fail("片段头太短");
            }
            // Base data offset present: 8 bytes at offset 16.
            if ((bigEndian(file, start + 9, 3) & 1) != 0 && length < 24) {
                return fail("片段头太短");
            }
            return true;
        }
        bool container = false;
        for (std::string_view c : containers) {
            container = container || c == name;
        }
        if (!container) {
            return true;
        }
        size_t children = body;
        if (name == "meta") {
            bool bare = false;
            if (end - body >= 8) {
                for (std::string_view child : bareMetaChildren) {
                    bare = bare || file.substr(body + 4, 4) == child;
                }
            }
            children += bare ? 0 : 4;
        } else if (name == "stsd") {
            children += 8;
        }
        if (children > end) {
            return fail("盒子「" + std::string(name) + "」太短");
        }
        path.push_back(name);
        const bool sound = boxesIn(children, end, depth + 1);
        path.pop_back();
        return sound;
    }
};

} // namespace

Verdict check(std::string_view file) {
    Walk walk;
    walk.file = file;
    const bool sound = walk.boxesIn(0, file.size(), 0);
    const bool startsAsMP4 = file.size() >= 8 && file.substr(4, 4) == "ftyp";
    if (!sound && (walk.sawMoov || startsAsMP4)) {
        return {Verdict::Kind::damaged, walk.fault};
    }
    if (!sound || !walk.sawMoov) {
        return {Verdict::Kind::notMP4, {}};
    }
    return {};
}

} // namespace quarl::MP4Boxes
