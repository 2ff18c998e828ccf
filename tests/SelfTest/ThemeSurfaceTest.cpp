// The theme check's reading of the background: a side is drawn by a palette when it lies near a blend
// of the base and one light; a green window under 朱青 is not.
#include "SelfTest/Audits/ThemeSurface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarl::selftest {
namespace {

RGB levels(int r, int g, int b) { return RGB(r / 255.0, g / 255.0, b / 255.0); }

// 朱青's soft-light palette: base and its two lights.
const RGB base = levels(0x0E, 0x24, 0x30);
const std::array<RGB, 2> lights{levels(0x0E, 0xA5, 0xB7), levels(0xE8, 0x3B, 0x35)};

ThemeSurface surface(RGB left, RGB right) {
    ThemeSurface s;
    s.found = true;
    s.sides = {left, right};
    return s;
}

TEST(ThemeSurface, BackgroundsAreJudgedAgainstThePalettesBlends) {
    struct Case {
        const char* what;
        ThemeSurface seen;
        bool drawn;
    };
    const Case cases[] = {
        // Read from a run: the blue light on the left, the red on the right.
        {"朱青 as drawn", surface(levels(20, 98, 111), levels(90, 43, 48)), true},
        {"the base alone", surface(base, base), true},
        {"the whole window green", surface(levels(20, 200, 40), levels(30, 210, 50)), false},
        {"the cover-following theme before the switch", surface(levels(5, 104, 115), levels(2, 115, 78)), false},
        {"white", surface(levels(238, 241, 247), levels(245, 239, 238)), false},
        {"not read", ThemeSurface{}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.seen.drawsPalette(base, lights, 24), c.drawn) << c.what;
    }
}

TEST(ThemeSurface, ChangeIsTheLargestChannelStepOnEitherSide) {
    const ThemeSurface a = surface(levels(10, 20, 30), levels(40, 50, 60));
    EXPECT_DOUBLE_EQ(ThemeSurface::largestChange(a, a), 0);
    EXPECT_NEAR(ThemeSurface::largestChange(a, surface(levels(10, 20, 30), levels(40, 50, 77))), 17, 1e-9);
    EXPECT_TRUE(std::isinf(ThemeSurface::largestChange(a, ThemeSurface{})));
}

} // namespace
} // namespace quarl::selftest
