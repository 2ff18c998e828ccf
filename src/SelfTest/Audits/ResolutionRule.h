#pragma once
// The resolution audit's pure parts: the sizes a held cover must have, the memory figure.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarl::resolution {

// A pixel size; 0 × 0 for a missing image.
struct Size {
    int width = 0;
    int height = 0;
    int longEdge() const { return width > height ? width : height; }
};

// What the store holds for one item, and what its file's own cover measures.
struct HeldCover {
    Size card;     // the picture the cards show
    Size frosted;  // the softly blurred variant
    Size backdrop; // the strongly blurred variant
    std::string origin; // "file", "generated", "online"
    bool video = false;
    // The file's own cover picture as stored (only read for an audio item of origin "file").
    std::optional<Size> fileCover;
    // What the cover costs the store (4 bytes per pixel of each distinct image).
    int64_t bytes = 0;
};

// The sizes covers are kept at: pictures at the shown side, the blurred variants at theirs.
struct KeptSides {
    int shown = 0;
    int variant = 0;
};

struct Verdict {
    bool passed = true;
    // After "：": "原图 W×H", "默认封面（程序画）", "视频截帧" or empty.
    std::string description;
    // The long edge of the file's own cover when it is smaller than the shown side (a picture kept
    // at its own size, never enlarged); 0 otherwise.
    int smallOriginal = 0;
    // What failed, one short Chinese phrase each.
    std::vector<std::string> faults;
};

// Judges a held cover by the rule covers are kept by: the card picture at the shown side, never
// larger (a file picture smaller than that at its own size, never enlarged), and both blurred
// variants at the variant side, costing the store no more than those three images. A file cover whose size is unknown, an online cover and a video's
// are judged by the upper bound of the card alone.
Verdict judge(const HeldCover& cover, const KeptSides& sides);

// "W×H".
std::string sizeText(Size size);

// The most one held cover may cost: a picture at the shown side and two variants at theirs.
int64_t keptBytes(const KeptSides& sides);

// The resident set of a /proc/<pid>/status text in MB (kB / 1024), or -1 when it has no
// readable "VmRSS:" line.
double residentMB(const std::string& statusText);

} // namespace quarl::resolution
