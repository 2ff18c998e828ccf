#pragma once
// MP4Boxes: checks an M4A file's box structure against its own bytes before a tag writer trusts it.

#include <optional>
#include <string>
#include <string_view>

namespace quarl {

namespace MP4Boxes {

// What the check found.
struct Verdict {
    enum class Kind {
        sound,   // every box fits its parent and every offset table fits its box
        notMP4,  // no "moov" box at the top level: not a file the MP4 writer can edit
        damaged, // an MP4 file whose boxes or tables cannot be right
    };
    Kind kind = Kind::sound;
    std::string reason; // names the first fault, for `damaged`
};

// Walks the boxes the way TagLib's MP4 parser does (the same container boxes, "meta" with or
// without its version field, "stsd" past its entry count) and refuses the file when a box is
// shorter than its header, reaches past its parent or the file, has a name TagLib stops at, or
// nests too deep; when an offset table ("stco", "co64") stands anywhere but in a track's sample
// table (moov > trak > mdia > minf > stbl) or lists more entries than its box holds; when a
// fragment header ("tfhd") stands outside moof > traf or is too short for the offset its flags
// announce; or when bytes
// follow the last top-level box. TagLib rewrites every entry an offset table claims, so a count
// the box cannot hold would make it write without end.
Verdict check(std::string_view file);

} // namespace MP4Boxes

} // namespace quarl
