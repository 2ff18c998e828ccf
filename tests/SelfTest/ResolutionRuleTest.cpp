// The resolution audit's pure parts: the kept-size rule of a held cover and the memory figure.
#include "SelfTest/Audits/ResolutionRule.h"

#include <gtest/gtest.h>

namespace quarl::resolution {
namespace {

// Each row feeds one held cover to judge() and compares the whole verdict. Judging goes by the
// long edge against the 512 side: a 2400×1200 original is rightly held at 512×256, with 256×128
// variants. A known original smaller than 512 lowers the target to its own size, so a 300×300 file
// passes at 300 and fails when enlarged to 512.
TEST(ResolutionRule, JudgesHeldCoversByTheKeptSizes) {
    const KeptSides sides{512, 256};
    // Stands in for both smaller images, the frosted one and the backdrop, at the second kept
    // side.
    const Size variant{256, 256};
    struct Case {
        const char* what;
        HeldCover cover;
        bool passed;
        const char* description;
        // The long edge of a known original below the shown side, such as 300; 0 when the original
        // is large enough or its size is unknown.
        int smallOriginal;
    };
    // Covers list card, frosted image, backdrop, source, video-frame flag, original size and,
    // optionally, bytes held. With no original size a 400 px file card passes, since only the
    // upper bound can be checked, while generated art must match exactly: 511 fails.
    const std::vector<Case> cases{
        {"large file cover kept at the shown side", {{512, 512}, variant, variant, "file", false, Size{3000, 3000}},
         true, "原图 3000×3000", 0},
        {"large file cover kept too large", {{3000, 3000}, variant, variant, "file", false, Size{3000, 3000}},
         false, "原图 3000×3000", 0},
        {"large file cover kept too small", {{300, 300}, variant, variant, "file", false, Size{3000, 3000}}, false,
         "原图 3000×3000", 0},
        {"wide file cover by its long edge", {{512, 256}, {256, 128}, {256, 128}, "file", false, Size{2400, 1200}},
         true, "原图 2400×1200", 0},
        {"small file cover at its own size", {{300, 300}, variant, variant, "file", false, Size{300, 300}}, true,
         "原图 300×300", 300},
        {"small file cover enlarged", {{512, 512}, variant, variant, "file", false, Size{300, 300}}, false,
         "原图 300×300", 300},
        {"file cover of unknown size: the upper bound alone", {{400, 400}, variant, variant, "file", false, {}},
         true, "", 0},
        {"generated at the shown side", {{512, 512}, variant, variant, "generated", false, {}}, true,
         "默认封面（程序画）", 0},
        {"generated a pixel short", {{511, 511}, variant, variant, "generated", false, {}}, false,
         "默认封面（程序画）", 0},
        {"generated at the design size", {{3840, 3840}, variant, variant, "generated", false, {}}, false,
         "默认封面（程序画）", 0},
        {"online cover has no lower bound", {{200, 200}, variant, variant, "online", false, {}}, true, "", 0},
        {"video frame", {{512, 288}, variant, variant, "file", true, {}}, true, "视频截帧", 0},
        {"frosted at full size", {{512, 512}, {3840, 3840}, variant, "generated", false, {}}, false,
         "默认封面（程序画）", 0},
        {"backdrop missing", {{512, 512}, variant, {}, "generated", false, {}}, false, "默认封面（程序画）", 0},
        {"card missing", {{}, variant, variant, "online", false, {}}, false, "", 0},
        {"a full-size image held beside the kept ones",
         {{512, 512}, variant, variant, "file", false, Size{3000, 3000}, 4LL * 3000 * 3000}, false, "原图 3000×3000", 0},
        {"exactly the kept images", {{512, 512}, variant, variant, "generated", false, {}, keptBytes(sides)}, true,
         "默认封面（程序画）", 0},
    };
    for (const Case& c : cases) {
        const Verdict verdict = judge(c.cover, sides);
        EXPECT_EQ(verdict.passed, c.passed) << c.what;
        // A failed verdict must name at least one fault, and a passed one must carry none.
        EXPECT_EQ(verdict.passed, verdict.faults.empty()) << c.what;
        EXPECT_EQ(verdict.description, c.description) << c.what;
        EXPECT_EQ(verdict.smallOriginal, c.smallOriginal) << c.what;
    }
}

TEST(ResolutionRule, ReadsTheResidentSet) {
    // VmPeak comes first with a larger figure, so the label has to be matched: 204800 kB / 1024 =
    // 200 MB.
    EXPECT_DOUBLE_EQ(residentMB("Name:\tquarlplayer\nVmPeak:\t  900000 kB\nVmRSS:\t  204800 kB\n"), 200.0);
    // The last line may lack its newline.
    EXPECT_DOUBLE_EQ(residentMB("VmRSS:\t1536 kB"), 1.5);
    // -1 marks a figure that could not be read, whether the label, its digits or the whole text is
    // absent, so it can't be mistaken for a real size.
    EXPECT_DOUBLE_EQ(residentMB("Name:\tx\n"), -1);
    EXPECT_DOUBLE_EQ(residentMB("VmRSS:\t kB\n"), -1);
    EXPECT_DOUBLE_EQ(residentMB(""), -1);
}

} // namespace
} // namespace quarl::resolution
