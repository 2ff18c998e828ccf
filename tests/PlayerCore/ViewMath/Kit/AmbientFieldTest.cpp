// The ambient field's drift paths and point colours.
#include "PlayerCore/ViewMath/Kit/AmbientField.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::AmbientField;

TEST(AmbientField, EaseHoldsItsEndsAndHalfway) {
    EXPECT_NEAR(ease(0), 0, 1e-9);
    EXPECT_NEAR(ease(1), 1, 1e-9);
    EXPECT_NEAR(ease(0.5), 0.5, 1e-6);
    EXPECT_LT(ease(0.1), 0.1); // slow start
    EXPECT_GT(ease(0.9), 0.9); // slow end
}

TEST(AmbientField, BlobsGoThereAndBackOnTheirPaths) {
    // Blob 1 of a 1600 × 900 field starts at (800 − 448, 450 − 90), reaches its end after 18 s and is
    // back at its start after 36 s.
    struct Case {
        int blob;
        double time;
        double x;
        double y;
    };
    const Case cases[] = {
        {0, 0, 352, 360},   {0, 18, 544, 252}, {0, 36, 352, 360}, {1, 0, 1152, 324},
        {1, 22, 1312, 522}, {2, 0, 928, 666},  {2, 26, 736, 756},
    };
    for (const Case& c : cases) {
        const Point p = centre(c.blob, c.time, 1600, 900);
        EXPECT_NEAR(p.x, c.x, 1e-6) << c.blob << " at " << c.time;
        EXPECT_NEAR(p.y, c.y, 1e-6) << c.blob << " at " << c.time;
    }
    // The drift is slowest at the turns: the first tenth of a second moves no blob by a pixel, the
    // same time halfway along moves blob 1 by more than one.
    EXPECT_LT(largestMove(0, 0.1, 1600, 900), 1.0);
    EXPECT_GT(largestMove(9, 9.1, 1600, 900), 1.0);
    EXPECT_EQ(largestMove(5, 5, 1600, 900), 0);
}

TEST(AmbientField, ColoursLayerPrimaryBlobsShadeAndVignette) {
    Field field;
    field.width = 1000;
    field.height = 600;
    field.primary = {0.2, 0.4, 0.6};
    field.blobs = {Rgb{1, 0, 0}, Rgb{0, 1, 0}, Rgb{0, 0, 1}};
    // Blob 1's centre at time 0: (1000 × 0.22, 600 × 0.4) = (220, 240), alpha 0.68 of red there.
    const Rgba atBlob = colourAt(field, {220, 240});
    EXPECT_NEAR(atBlob.a, 1, 1e-9);
    EXPECT_GT(atBlob.r, 0.6);
    // The corner: no blob reaches it (blob 1's radius is 590 points); primary under the shade and
    // vignette, darker than the primary itself.
    const Rgba corner = colourAt(field, {1000, 600});
    EXPECT_LT(corner.b, 0.6);
    EXPECT_GT(corner.b, 0.4);
    // Under a picture the primary is left out: a corner lets the picture through.
    field.paintsPrimary = false;
    const Rgba clear = colourAt(field, {1000, 0});
    EXPECT_LT(clear.a, 0.5);
    EXPECT_NEAR(colourAt(field, {220, 240}).a, 0.68, 0.05); // blob 1 alone, no primary under it
    // The light look shades less.
    field.paintsPrimary = true;
    field.light = true;
    EXPECT_GT(colourAt(field, {500, 599}).b, corner.b);
}
