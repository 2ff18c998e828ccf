// Tests of FastSRGB, SoftCoverRenderer, CoverMath, Canvas, Painters, EveryStyle and DefaultCoverRenderer.
#include "PlayerCore/Covers/BoxBlurStream.h"
#include "PlayerCore/Covers/Canvas.h"
#include "PlayerCore/Covers/CoverMath.h"
#include "PlayerCore/Covers/DefaultCoverRenderer.h"
#include "PlayerCore/Covers/FastSRGB.h"
#include "Support/ThreadRowExecutor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <tuple>

using namespace quarl;

namespace {

// Hashes the raw bytes, so a failed comparison prints one number instead of a whole picture.
uint64_t digest(const CoverBytes& bytes) {
    return fnv1a64(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Pixels take four bytes with alpha last, so the check starts at 3 and steps by 4. An empty
// picture passes, which is why callers check the size as well.
bool opaque(const CoverBytes& bytes) {
    for (std::size_t i = 3; i < bytes.size(); i += 4) {
        if (bytes[i] != 255) {
            return false;
        }
    }
    return true;
}

// The generator advances its state by one fixed odd step per value, so the number of values drawn is
// the state difference times the step's inverse modulo 2^64.
uint64_t drawsBetween(const SplitMix64& before, const SplitMix64& after) {
    constexpr uint64_t step = 0x9E3779B97F4A7C15ULL;
    // An odd number is its own inverse modulo 8, so the start value has three correct bits. Each
    // round of Newton's iteration doubles them (6, 12, 24, 48, 96), so six rounds are more than 64
    // bits need. The wrap-around of unsigned arithmetic is the modulus.
    uint64_t inverse = step;
    for (int i = 0; i < 6; ++i) {
        inverse *= 2 - step * inverse;
    }
    // The subtraction also wraps, so the count stays right when the state has passed 2^64 in
    // between.
    return (after.state - before.state) * inverse;
}

// One executor serves all tests. It is made on first use, so runs that need no parallel rendering
// do not start it.
const ThreadRowExecutor& eightWorkers() {
    static const ThreadRowExecutor executor(8);
    return executor;
}

// Test names may hold only letters, digits and underscores and must be unique, so the raw value is
// used rather than a display name.
std::string styleName(const testing::TestParamInfo<DefaultCoverStyle>& info) {
    return "style" + std::to_string(coverstyle::rawValue(info.param));
}

} // namespace

namespace quarl {
// GoogleTest finds this function by argument-dependent lookup, so it has to stand in the namespace
// of the style and not in the unnamed one above.
void PrintTo(DefaultCoverStyle style, std::ostream* os) { *os << "style " << coverstyle::rawValue(style); }
} // namespace quarl

TEST(FastSRGB, TableEntries) {
    const auto& lut = FastSRGB::lut();
    // The table divides 0 to 1 into 4096 steps and includes both ends, hence one entry more.
    EXPECT_EQ(lut.size(), 4097u);
    EXPECT_EQ(lut[0], 0);
    // Entry 2048 is linear 0.5. The sRGB curve gives about 0.7354, times 255 is 187.5, rounded to
    // 188.
    EXPECT_EQ(lut[2048], 188);
    EXPECT_EQ(lut[4096], 255);
    for (std::size_t i = 1; i < lut.size(); ++i) {
        // A brighter input may never give a darker byte, or smooth gradients would show bands.
        ASSERT_GE(lut[i], lut[i - 1]);
    }
    EXPECT_EQ(FastSRGB::byte(-0.1), 0);
    EXPECT_EQ(FastSRGB::byte(1.0), 255);
    // Values out of range are clamped, but NaN fails every comparison and needs a defined result
    // of its own before it can become a table index.
    EXPECT_EQ(FastSRGB::byte(std::nan("")), 0);
    EXPECT_EQ(FastSRGB::byte(0.5), 188);
}

TEST(SoftCoverRenderer, SizesAndAlpha) {
    // An empty seed is a valid one and still gives a complete spec.
    const auto spec = DefaultCoverSpec::make("");
    EXPECT_TRUE(DefaultCoverRenderer::render(spec, 0).empty());
    // A side of zero or less gives an empty picture, not an error.
    EXPECT_TRUE(DefaultCoverRenderer::render(spec, -3).empty());
    const auto one = DefaultCoverRenderer::render(spec, 1);
    ASSERT_EQ(one.size(), 4u);
    EXPECT_EQ(one[3], 255);
    // An odd side that is no multiple of a usual block size checks that no row or column is left
    // out at the end.
    const auto some = DefaultCoverRenderer::render(spec, 37);
    EXPECT_EQ(some.size(), 37u * 37u * 4u);
    EXPECT_TRUE(opaque(some));
}

TEST(SoftCoverRenderer, EveryMotifDrawsSomethingDifferent) {
    auto spec = DefaultCoverSpec::make("album|motifs|test");
    std::map<uint64_t, int> seen;
    for (auto motif : DefaultCoverSpec::allMotifs()) {
        spec.motif = motif;
        // The digest is the key, so two motifs that draw the same picture would share an entry and
        // the count below would fall short of six.
        seen[digest(DefaultCoverRenderer::render(spec, 96))] = static_cast<int>(motif);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(SoftCoverRenderer, EveryMotifStaysTheSameAcrossBuilds) {
    // Digests of 64-pixel soft covers of one seed, one per motif in raw-value order.
    const std::array<uint64_t, DefaultCoverSpec::motifCount> expected{
        0xace41e925d3832f2ULL, 0xb8b075a8deb26340ULL, 0x2dfb29380652835bULL,
        0x3fd90b48622e639fULL, 0x07d3cc5dda2ae3c0ULL, 0x07dee49e97114a34ULL,
    };
    // The seed fixes everything but the motif, which the loop replaces, so the digests differ by
    // the motif alone.
    auto spec = DefaultCoverSpec::make("album|Golden|Reference");
    for (auto motif : DefaultCoverSpec::allMotifs()) {
        spec.motif = motif;
        // The table is indexed by the motif's raw value, so a new order of the enumeration fails
        // here just as a changed picture does.
        EXPECT_EQ(digest(DefaultCoverRenderer::render(spec, 64)), expected[static_cast<std::size_t>(motif)])
            << "motif " << static_cast<int>(motif);
    }
}

TEST(SoftCoverRenderer, EveryMotifStaysTheSameInBandsAndInParallel) {
    // Digests of 600-pixel soft covers of one seed, one per motif in raw-value order: many bands of
    // rows and a short last one, rows in parallel.
    const std::array<uint64_t, DefaultCoverSpec::motifCount> expected{
        0x386bbe64f20352afULL, 0x7fb395c764f0cd64ULL, 0x63e4134fa4d485a9ULL,
        0x140787c274fca574ULL, 0xcb2108bb356b4374ULL, 0xc0ba890368f243bdULL,
    };
    auto spec = DefaultCoverSpec::make("album|Banded|Reference");
    for (auto motif : DefaultCoverSpec::allMotifs()) {
        spec.motif = motif;
        const CoverBytes bytes = DefaultCoverRenderer::render(spec, 600, eightWorkers());
        EXPECT_EQ(digest(bytes), expected[static_cast<std::size_t>(motif)])
            << "motif " << static_cast<int>(motif);
        // The table is checked against the parallel run and the serial run against the parallel
        // one. If only this line fails, the result depends on how rows are shared out, not on a
        // changed drawing rule.
        EXPECT_EQ(digest(bytes), digest(DefaultCoverRenderer::render(spec, 600))) << static_cast<int>(motif);
    }
}

TEST(CoverMath, CellIndexTruncatesAndStaysInThePicture) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // For ten cells the result stays within 0 to 9: 8.7 is cut to 8, anything below zero becomes
    // 0, and 9.5 as well as infinity stay at 9. NaN gives 0. A plain conversion to int would be
    // undefined for NaN, the infinities and 1e300.
    const std::array<std::pair<double, int>, 11> cases{{{nan, 0},
                                                        {-infinity, 0},
                                                        {-3.5, 0},
                                                        {0.0, 0},
                                                        {0.99, 0},
                                                        {1.0, 1},
                                                        {8.7, 8},
                                                        {9.0, 9},
                                                        {9.5, 9},
                                                        {1e300, 9},
                                                        {infinity, 9}}};
    for (const auto& [position, cell] : cases) {
        EXPECT_EQ(covermath::cellIndex(position, 10), cell) << position;
    }
}

TEST(SoftCoverRenderer, GrainUsesSeedOrOne) {
    auto even = DefaultCoverSpec::make("grain");
    // The lowest bit of the seed is set before use: 1000 and 1001 both become 1001, while 1002
    // becomes 1003 and must give other grain.
    even.grainSeed = 1000;
    auto odd = even;
    odd.grainSeed = 1001;
    auto other = even;
    other.grainSeed = 1002;
    EXPECT_EQ(DefaultCoverRenderer::render(even, 64), DefaultCoverRenderer::render(odd, 64));
    EXPECT_NE(DefaultCoverRenderer::render(even, 64), DefaultCoverRenderer::render(other, 64));
}

TEST(SoftCoverRenderer, AuroraIgnoresMotifPlacement) {
    auto spec = DefaultCoverSpec::make("aurora");
    spec.motif = DefaultCoverSpec::Motif::aurora;
    auto moved = spec;
    // Only the placement changes; all other parts of the two specs stay equal.
    moved.motifX = 0.61;
    moved.motifY = 0.33;
    moved.motifSize = 0.41;
    EXPECT_EQ(DefaultCoverRenderer::render(spec, 64), DefaultCoverRenderer::render(moved, 64));
    // The same two placements with a ring serve as the control: they do change the picture, so the
    // equality above says something about aurora.
    spec.motif = DefaultCoverSpec::Motif::ring;
    moved.motif = DefaultCoverSpec::Motif::ring;
    EXPECT_NE(DefaultCoverRenderer::render(spec, 64), DefaultCoverRenderer::render(moved, 64));
}

TEST(SoftCoverRenderer, HandBuiltSpecWithoutBlobsStillRenders) {
    auto spec = DefaultCoverSpec::make("x");
    // The loop runs every style on a spec changed by hand, and a style that took the first blob
    // without checking would fail here. Only the size of the result is compared.
    spec.blobs.clear();
    spec.paletteIndex = 40;
    for (auto style : coverstyle::allCases()) {
        EXPECT_EQ(DefaultCoverRenderer::render(spec, style, 16).size(), 16u * 16u * 4u);
    }
}

TEST(Canvas, EmptyAndSinglePixel) {
    const auto spec = DefaultCoverSpec::make("c");
    // A canvas of side zero has empty planes, and finishing it must give no bytes rather than read
    // a first pixel.
    EXPECT_TRUE(Canvas(0, spec).finish(0.01, 0.2).empty());
    EXPECT_TRUE(Canvas(0, spec).L.empty());
    EXPECT_EQ(Canvas(1, spec).finish(0.01, 0.2).size(), 4u);
}

TEST(Canvas, FinishOfBlackAndWhite) {
    const auto spec = DefaultCoverSpec::make("c");
    Canvas canvas(12, spec);
    // A new canvas holds zeros, which is black. Grain and vignette are both off, so no other value
    // can appear.
    const auto black = canvas.finish(0, 0);
    for (std::size_t i = 0; i < black.size(); ++i) {
        // Every fourth byte is alpha and is opaque even where the colour is black.
        ASSERT_EQ(black[i], i % 4 == 3 ? 255 : 0);
    }
    // Lightness 1 without colour is pure white, so all four channels must reach 255 exactly,
    // without loss from the colour conversion.
    canvas.fill([](double, double) { return OKLab(1, 0, 0); });
    const auto white = canvas.finish(0, 0);
    for (uint8_t byte : white) {
        ASSERT_EQ(byte, 255);
    }
}

TEST(Canvas, VignetteSparesTheMiddleAndDarkensCorners) {
    const auto spec = DefaultCoverSpec::make("v");
    Canvas canvas(40, spec);
    // An even mid grey leaves room to get darker, so any difference between the two pictures comes
    // from the vignette.
    canvas.fill([](double, double) { return OKLab(0.6, 0, 0); });
    const auto plain = canvas.finish(0, 0);
    const auto vignetted = canvas.finish(0, 0.5);
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) {
            const double dx = canvas.centre(j) - 0.5;
            const double dy = canvas.centre(i) - 0.5;
            const std::size_t at = canvas.index(i, j) * 4;
            // The limit is a squared distance from the middle, a radius of about 0.346. Inside it
            // the bytes must be identical, not just close.
            if (dx * dx + dy * dy <= 0.12) {
                ASSERT_EQ(vignetted[at], plain[at]);
            }
        }
    }
    // The first byte is the red channel of the top left corner, whose squared distance is about
    // 0.475 and so well outside the spared disc.
    EXPECT_LT(vignetted[0], plain[0]);
}

TEST(Canvas, GrainDependsOnSeedOrOneOnly) {
    auto spec = DefaultCoverSpec::make("g");
    spec.grainSeed = 6;
    Canvas even(20, spec);
    even.fill([](double, double) { return OKLab(0.5, 0.01, -0.02); });
    spec.grainSeed = 7;
    Canvas odd(20, spec);
    // The planes are copied over so that the two canvases differ in their grain seed alone: 6 with
    // the lowest bit set is 7, the seed of the other.
    odd.L = even.L;
    odd.A = even.A;
    odd.B = even.B;
    EXPECT_EQ(even.finish(0.05, 0.2), odd.finish(0.05, 0.2));
}

TEST(Canvas, BoxBlurMatchesDirectMeans) {
    // A direct reference: the mean of the values within distance r inside the line, three times over
    // rows then columns.
    auto reference = [](std::vector<double> plane, int n, int r) {
        // The result of the row pass goes to a second plane, since averages written in place would
        // feed into their neighbours.
        std::vector<double> work(plane.size());
        for (int pass = 0; pass < 3; ++pass) {
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    double sum = 0;
                    int count = 0;
                    // The window is cut at the ends of the line, and the divisor shrinks with it.
                    // With n 7 and r 2, place 0 averages places 0 to 2 over three values, and
                    // place 3 averages 1 to 5 over five.
                    for (int k = std::max(0, j - r); k <= std::min(n - 1, j + r); ++k) {
                        sum += plane[static_cast<std::size_t>(i * n + k)];
                        ++count;
                    }
                    work[static_cast<std::size_t>(i * n + j)] = sum / count;
                }
            }
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    double sum = 0;
                    int count = 0;
                    for (int k = std::max(0, i - r); k <= std::min(n - 1, i + r); ++k) {
                        sum += work[static_cast<std::size_t>(k * n + j)];
                        ++count;
                    }
                    plane[static_cast<std::size_t>(i * n + j)] = sum / count;
                }
            }
        }
        return plane;
    };
    // The fixed seed gives the same random planes on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(-1, 1);
    // The pairs include a radius longer than the line, where each window covers all of it, and
    // radius 0, which must leave the plane as it is.
    for (auto [n, r] : {std::pair{7, 2}, std::pair{130, 5}, std::pair{70, 100}, std::pair{9, 0}}) {
        CoverPlane plane(static_cast<std::size_t>(n * n));
        for (double& v : plane) {
            v = value(random);
        }
        const auto blurred = Canvas::boxBlur(plane, n, r);
        const auto expected = reference(std::vector<double>(plane.begin(), plane.end()), n, r);
        for (std::size_t i = 0; i < plane.size(); ++i) {
            // The reference sums every window afresh. Another order of additions rounds
            // differently, so a small tolerance is allowed.
            ASSERT_NEAR(blurred[i], expected[i], 1e-12) << "n " << n << " r " << r << " at " << i;
        }
    }
    // The mean of equal values is the value itself, so any drift or a wrong divisor at the edges
    // shows at once.
    CoverPlane constant(600u * 600u, 0.375);
    const auto flat = Canvas::boxBlur(constant, 600, 9, eightWorkers());
    for (double v : flat) {
        ASSERT_NEAR(v, 0.375, 1e-12);
    }
    // Between serial and parallel runs no tolerance is allowed: sharing out the rows must not
    // change a single bit.
    EXPECT_EQ(Canvas::boxBlur(constant, 600, 9), flat);
}

// Giving the planes back while the bytes are made changes no byte, and leaves the canvas empty.
TEST(Canvas, FinishAndFreeGivesTheBytesOfFinish) {
    // The sides cover no pixels, one pixel, an odd small picture and one large enough to be worth
    // sharing among the workers.
    for (int side : {0, 1, 37, 800}) {
        Canvas canvas(side, DefaultCoverSpec::make("finish|Free"), eightWorkers());
        canvas.mesh();
        // This call has to come first, because the next one gives up the planes that both results
        // are made from.
        const CoverBytes kept = canvas.finish(0.01, 0.2);
        EXPECT_EQ(canvas.finishAndFree(0.01, 0.2), kept) << side;
        EXPECT_TRUE(canvas.L.empty() && canvas.A.empty() && canvas.B.empty()) << side;
    }
}

// A painter whose pixels depend on their own place only paints, band by band on canvases of a few
// rows each, the bytes of the whole canvas, and draws the same values; serially and in parallel,
// with bands that do not divide the side.
TEST(Canvas, BandsPaintTheBytesOfTheWholeCanvas) {
    const auto spec = DefaultCoverSpec::make("album|Bands|Painter");
    // The painters bauhaus, swiss and orbit from the draw count table are not in this list, so
    // nothing here shows that they can be painted in bands.
    const std::vector<std::pair<const char*, std::function<void(Canvas&)>>> painters{
        {"memphis", [](Canvas& c) { c.memphis(true); }},
        {"bokeh", [](Canvas& c) { c.bokeh(); }},
        {"vinyl", [](Canvas& c) { c.vinyl(); }},
        {"retroSun", [](Canvas& c) { c.retroSun(); }},
        {"mesh", [](Canvas& c) { c.mesh(); }},
        {"contour", [](Canvas& c) { c.contour(); }},
        {"ripple", [](Canvas& c) { c.ripple(); }},
        {"wave", [](Canvas& c) { c.wave(); }},
        {"prismBurst", [](Canvas& c) { c.prismBurst(); }},
        {"checkerWarp", [](Canvas& c) { c.checkerWarp(true); }},
        {"fluted", [](Canvas& c) { c.fluted(); }},
        {"stainedQuarl", [](Canvas& c) { c.stainedQuarl(); }},
        {"grainDuotone", [](Canvas& c) { c.grainDuotone(); }},
        {"monogram", [](Canvas& c) { c.monogram(false); }},
    };
    for (const auto& [name, painter] : painters) {
        // Fresh canvases for each band, or one canvas moved from band to band.
        using Run = std::tuple<int, int, const RowExecutor*, bool>;
        // Side 150 in bands of 37 makes four full bands and one of 2 rows; side 600 in bands of 61
        // makes nine and one of 51 rows.
        for (auto [side, band, rows, reuse] :
             {Run{150, 37, &serialExecutor(), false}, Run{150, 37, &serialExecutor(), true},
              Run{600, 61, &eightWorkers(), true}}) {
            Canvas whole(side, spec, *rows);
            painter(whole);
            const CoverBytes expected = whole.finish(0.02, 0.2);
            // The buffer starts with 7 in every byte, so a band that leaves out some of its rows
            // is bound to change the digest.
            CoverBytes banded(expected.size(), 7);
            // This canvas is made for the first band and later moved. It has the full side, since
            // coordinates refer to the whole picture and not to the band.
            Canvas moved(side, spec, *rows, Canvas::Band{0, band});
            for (int first = 0; first < side; first += band) {
                const Canvas::Band rowsOfBand{first, std::min(band, side - first)};
                // The last band is cut to the rows that are left, so it may be shorter than the
                // one the canvas was made for.
                std::optional<Canvas> fresh;
                if (reuse) {
                    moved.moveTo(rowsOfBand);
                } else {
                    fresh.emplace(side, spec, *rows, rowsOfBand);
                }
                Canvas& part = reuse ? moved : *fresh;
                // The planes hold the rows of the band only, which is where painting in bands
                // saves memory.
                ASSERT_EQ(part.L.size(),
                          static_cast<std::size_t>(part.rowCount) * static_cast<std::size_t>(side));
                painter(part);
                // Each band runs the whole painter from the start state, so it must end with the
                // generator where the whole canvas did. A moved canvas that went on from the
                // previous band's state would paint other shapes.
                EXPECT_EQ(part.rng, whole.rng) << name << " band at " << first;
                // The pointer is the start of the whole picture, not of the band: the canvas finds
                // the place of its own rows.
                part.finishInto(0.02, 0.2, banded.data());
            }
            EXPECT_EQ(digest(banded), digest(expected)) << name << " side " << side;
        }
    }
}

// The row-at-a-time blur gives exactly the bytes of the whole-plane one, also while the caller
// changes the input rows above the last row it was given.
TEST(Canvas, BoxBlurStreamMatchesBoxBlurBitForBit) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> value(-1, 1);
    // The pairs include a single pixel, radius 0, and radii close to or longer than the side,
    // where the first row already depends on a large part of the plane.
    for (auto [n, r] : {std::pair{1, 0}, std::pair{2, 1}, std::pair{9, 0}, std::pair{7, 2},
                        std::pair{70, 100}, std::pair{130, 5}, std::pair{300, 40}}) {
        CoverPlane plane(static_cast<std::size_t>(n * n));
        for (double& v : plane) {
            v = value(random);
        }
        // The expected plane is made first, because the loop below destroys the input while the
        // stream is still reading from it.
        const CoverPlane expected = Canvas::boxBlur(plane, n, r);
        BoxBlurStream stream(plane, n, r);
        std::vector<double> row(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Each call delivers the next row from the top, so the calls must be made in order,
            // once for each row.
            stream.next(row.data());
            for (int j = 0; j < n; ++j) {
                const std::size_t at = static_cast<std::size_t>(i * n + j);
                ASSERT_EQ(row[static_cast<std::size_t>(j)], expected[at])
                    << "n " << n << " r " << r << " at " << at;
                // The input value is ruined as soon as its row has been delivered. If the stream
                // went back to it for a later row, the 1e6 would show in the result.
                plane[at] = 1e6;
            }
        }
    }
}

TEST(Canvas, ShapeAlphaAndFullCover) {
    const auto spec = DefaultCoverSpec::make("s");
    Canvas canvas(16, spec);
    canvas.fill([](double x, double y) { return OKLab(x, y, 0); });
    const auto before = canvas.L;
    // The distance is negative everywhere, so each pixel lies inside the shape, yet an opacity of
    // 0 must leave the plane bit for bit as it was.
    canvas.shape([](double, double) { return -1.0; }, 0, 1, OKLab(0.9, 0.1, 0.1));
    EXPECT_EQ(canvas.L, before);
    // The short form paints at full opacity. Deep inside the shape the colour replaces the ground
    // completely, so nothing of the gradient may remain.
    canvas.shape([](double, double) { return -1.0; }, OKLab(0.9, 0.1, -0.1));
    for (std::size_t i = 0; i < canvas.L.size(); ++i) {
        ASSERT_DOUBLE_EQ(canvas.L[i], 0.9);
        ASSERT_DOUBLE_EQ(canvas.A[i], 0.1);
        ASSERT_DOUBLE_EQ(canvas.B[i], -0.1);
    }
}

TEST(Canvas, BoundedShapesPaintWhatUnboundedOnesPaint) {
    // Discs and boxes right at the edges, partly outside and soft: leaving out the pixels beyond the
    // bounds must change nothing.
    const auto spec = DefaultCoverSpec::make("bounds");
    for (int n : {1, 2, 5, 31, 64}) {
        Canvas whole(n, spec);
        Canvas bounded(n, spec);
        // The ground varies with the place, so a pixel painted wrongly or left out cannot go
        // unnoticed by having its neighbour's colour.
        const auto ground = [](double x, double y) { return OKLab(0.2 + 0.5 * x, 0.1 * y, -0.05); };
        whole.fill(ground);
        bounded.fill(ground);
        // Each row holds centre x, centre y, radius and softness. One centre lies beyond the right
        // edge, and a radius of 0.004 is less than a pixel at every side tested here.
        const std::array<std::array<double, 4>, 5> discs{{{0.5, 0.5, 0.2, 1},
                                                          {0.0, 0.0, 0.07, 1.5},
                                                          {1.02, 0.3, 0.1, 3},
                                                          {0.3, 0.99, 0.01, 1},
                                                          {0.61, 0.12, 0.004, 2}}};
        for (const auto& [cx, cy, r, soft] : discs) {
            const auto sdf = [=](double x, double y) { return covermath::disc(x, y, cx, cy, r); };
            whole.shape(sdf, 0.8, soft, OKLab(0.9, 0.05, 0.02));
            // The soft edge reaches past the radius, so the bounds have to leave room for it;
            // otherwise the outermost faint pixels would be missing here.
            bounded.shape(sdf, 0.8, soft, OKLab(0.9, 0.05, 0.02), Canvas::around(cx, cy, r, r));
        }
        const auto box = [](double x, double y) { return covermath::rbox(x, y, 0.8, 0.75, 0.25, 0.1, 0.03); };
        whole.shape(box, OKLab(0.4, -0.1, 0.1));
        // The bounds take half the width and half the height. The box reaches x 1.05, so its right
        // part lies outside the picture.
        bounded.shape(box, OKLab(0.4, -0.1, 0.1), Canvas::around(0.8, 0.75, 0.25, 0.1));
        EXPECT_EQ(whole.L, bounded.L) << n;
        EXPECT_EQ(whole.A, bounded.A) << n;
        EXPECT_EQ(whole.B, bounded.B) << n;
    }
}

TEST(Canvas, StartStateAndPaletteFollowTheSpec) {
    auto spec = DefaultCoverSpec::make("p");
    const Canvas a(8, spec);
    const Canvas b(8, spec);
    EXPECT_EQ(a.rng, b.rng);
    // The generator starts from the spec's hash alone, so two canvases of one spec draw the same
    // values. Tests that predict draws repeat this start state.
    EXPECT_EQ(a.rng.state, spec.hash ^ 0x5EEDC0DEULL);
    EXPECT_EQ(a.pal, b.pal);
    EXPECT_EQ(a.pal[1], OKLab(RGB::fromHex(spec.richPalette().a)));
    // Flipping one bit of the hash changes the palette while the spec's palette index stays the
    // same, so the hash has a say in the colours too.
    spec.hash ^= 1ULL << 18;
    EXPECT_NE(Canvas(8, spec).pal, a.pal);
}

TEST(Painters, DrawCounts) {
    const auto spec = DefaultCoverSpec::make("album|draws|counted");
    // Repeats the first values that a painter will see, from the start state of a new canvas, so
    // that counts which depend on drawn values can be predicted.
    auto firstDraws = [&](int count) {
        SplitMix64 rng(spec.hash ^ 0x5EEDC0DEULL);
        std::vector<uint64_t> values;
        for (int i = 0; i < count; ++i) {
            values.push_back(rng.next());
        }
        return values;
    };
    const auto start = firstDraws(4);
    // Takes the top 53 bits, as many as a double holds exactly, and scales them to the range from
    // 0 up to but not including 1.
    const auto unit = [](uint64_t v) { return static_cast<double>(v >> 11) * 0x1.0p-53; };
    // The fourth value gives 3 to 5 orbits. With four draws up front and three for each orbit, the
    // expected total lies between 13 and 19.
    const uint64_t orbits = start[3] % 3 + 3;
    // The first value gives 26 to 37 discs. At five draws each, plus the one for the number
    // itself, that makes 131 to 186.
    const uint64_t discs = start[0] % 12 + 26;
    const uint64_t vinyl = unit(start[0]) > 0.45 ? 5 : 3;

    // One draw more or less shifts every later value from the same generator and so changes the
    // picture. These counts point to such a slip more directly than a changed digest does.
    const std::vector<std::pair<const char*, std::pair<std::function<void(Canvas&)>, uint64_t>>> cases{
        {"bauhaus", {[](Canvas& c) { c.bauhaus(); }, 29}},
        {"swiss", {[](Canvas& c) { c.swiss(true); }, 17}},
        {"memphis", {[](Canvas& c) { c.memphis(false); }, 55}},
        {"orbit", {[](Canvas& c) { c.orbit(true); }, 4 + 3 * orbits}},
        {"bokeh", {[](Canvas& c) { c.bokeh(); }, 1 + 5 * discs}},
        {"vinyl", {[](Canvas& c) { c.vinyl(); }, vinyl}},
        {"retroSun", {[](Canvas& c) { c.retroSun(); }, 4}},
        {"mesh", {[](Canvas& c) { c.mesh(); }, 15}},
        {"contour", {[](Canvas& c) { c.contour(); }, 2}},
        {"ripple", {[](Canvas& c) { c.ripple(); }, 8}},
        {"wave", {[](Canvas& c) { c.wave(); }, 4}},
        {"prismBurst", {[](Canvas& c) { c.prismBurst(); }, 5}},
        {"checkerWarp", {[](Canvas& c) { c.checkerWarp(false); }, 7}},
        {"fluted", {[](Canvas& c) { c.fluted(); }, 1}},
        {"stainedQuarl", {[](Canvas& c) { c.stainedQuarl(); }, 72}},
        {"grainDuotone", {[](Canvas& c) { c.grainDuotone(); }, 3}},
        {"monogram", {[](Canvas& c) { c.monogram(true); }, 1}},
    };
    for (const auto& [name, painter] : cases) {
        Canvas canvas(24, spec);
        // The generator is copied, because the painter moves the canvas's own one forward.
        const SplitMix64 before = canvas.rng;
        painter.first(canvas);
        EXPECT_EQ(drawsBetween(before, canvas.rng), painter.second) << name;
    }
    // The vinyl's position draws depend on the first value; both branches are reached by some seed.
    int centred = 0;
    for (int i = 0; i < 40; ++i) {
        const auto s = DefaultCoverSpec::make("v" + std::to_string(i));
        Canvas canvas(8, s);
        const SplitMix64 before = canvas.rng;
        canvas.vinyl();
        const uint64_t draws = drawsBetween(before, canvas.rng);
        ASSERT_TRUE(draws == 3 || draws == 5);
        // Three draws mean that the position was not drawn. The limits below only ask that both
        // cases occur among the 40 seeds, not how often.
        centred += draws == 3 ? 1 : 0;
    }
    EXPECT_GT(centred, 0);
    EXPECT_LT(centred, 40);
}

TEST(Painters, ContourLeavesTheOutermostPixelsAlone) {
    const auto spec = DefaultCoverSpec::make("contour");
    Canvas canvas(64, spec);
    canvas.contour();
    const OKLab& p0 = canvas.pal[0];
    for (int k = 0; k < 64; ++k) {
        // Walks along all four edges at once: top, bottom, left and right. The corners are simply
        // checked twice.
        for (auto [i, j] : {std::pair{0, k}, std::pair{63, k}, std::pair{k, 0}, std::pair{k, 63}}) {
            const double y = canvas.centre(i);
            // On the edge only the background may be seen: its lightness falls from about 0.24 at
            // the top to 0.2 at the bottom. The comparison is exact, so even a faint line would
            // fail.
            ASSERT_EQ(canvas.L[canvas.index(i, j)], 0.2 + 0.04 * (1 - y));
            ASSERT_EQ(canvas.A[canvas.index(i, j)], 1.2 * p0.a);
        }
    }
    // With side 2 every pixel is an edge pixel, so no contour may be drawn at all. The first row
    // has its centre at 0.25, which gives 0.23.
    Canvas tiny(2, spec);
    tiny.contour();
    EXPECT_EQ(tiny.L[0], 0.2 + 0.04 * (1 - 0.25));
}

TEST(Painters, StainedGlassLightnessStaysInItsRange) {
    const auto spec = DefaultCoverSpec::make("glass");
    Canvas canvas(128, spec);
    canvas.stainedQuarl();
    for (double l : canvas.L) {
        // The lower limit allows for rounding in the last digits, while the upper one is strict.
        ASSERT_GE(l, 0.1 - 1e-12);
        ASSERT_LE(l, 0.98);
    }
}

// Every style, at the two sides the player uses: the same bytes from one run to the next and whether
// the rows run on one thread or eight.
class EveryStyle : public testing::TestWithParam<DefaultCoverStyle> {};

// Digests of every style at the two sides, in raw-value order. Generated covers are seeded: a change
// here changes the full-size pictures every user already has.
constexpr std::array<uint64_t, 18> digests900{
    0x825fbb913a676253ULL, 0x3d0bc0d566b049b1ULL, 0x6ac845fe6bd79e33ULL, 0x0f6fe9b634391a8dULL,
    0x0b7e4b11b64db218ULL, 0xc22e509df50dd0d8ULL, 0x5c266df952c3e5f9ULL, 0x77a9b9a1f9da879eULL,
    0xba31d9493c26164aULL, 0x939889be6c2e6937ULL, 0x6f793631f077ce1cULL, 0x2a898643827d17b1ULL,
    0x5a4dae4923208749ULL, 0x62bfdc5c7c52d7c5ULL, 0xa543d379133e8c09ULL, 0xb5ef0cbd4950af64ULL,
    0xf0fd14ebe3037c18ULL, 0x35f1e18d22a58ec6ULL,
};
// This table belongs to another seed than the one for side 900, so the two entries of a style have
// nothing to do with each other.
constexpr std::array<uint64_t, 18> digests3840{
    0xf224bd4870608f44ULL, 0xe0bbaac23667b3c4ULL, 0x16c517f5c830e79eULL, 0x2776e8eaaced919bULL,
    0xdb7857124909b493ULL, 0x66280019fe17f377ULL, 0x9b5267a148171cbeULL, 0x7d5659996ca6a622ULL,
    0x29e26a1373793a71ULL, 0x52f0b63ebf4cb1bcULL, 0xfac636c2bbce2b05ULL, 0x83483b7dfa765221ULL,
    0x4635da4ce966d9eaULL, 0x53acb8b59b184793ULL, 0x4973c273693c7d4fULL, 0x0107c94be9f10669ULL,
    0x72928cbd6c3b6490ULL, 0x61411af16bb50a8cULL,
};

TEST_P(EveryStyle, At900IsOpaqueAndIdenticalSeriallyAndInParallel) {
    const auto spec = DefaultCoverSpec::make("album|Nine Hundred|Tester");
    const auto serial = DefaultCoverRenderer::render(spec, GetParam(), 900);
    ASSERT_EQ(serial.size(), 900u * 900u * 4u);
    EXPECT_TRUE(opaque(serial));
    // The message prints the digest in hex, the notation of the table, so the two can be compared
    // directly.
    EXPECT_EQ(digest(serial), digests900[static_cast<std::size_t>(coverstyle::rawValue(GetParam()))])
        << std::hex << digest(serial);
    // A second serial run must give the same bytes, which would fail if a render left some state
    // behind for the next.
    EXPECT_EQ(digest(serial), digest(DefaultCoverRenderer::render(spec, GetParam(), 900)));
    EXPECT_EQ(digest(serial), digest(DefaultCoverRenderer::render(spec, GetParam(), 900, eightWorkers())));
}

TEST_P(EveryStyle, At3840IsIdenticalSeriallyAndInParallel) {
    const auto spec = DefaultCoverSpec::make("track|Full Size|Tester");
    // Only the digest is kept. The picture takes 3840 * 3840 * 4 bytes, about 59 million, and is
    // freed before the serial one is made.
    const uint64_t parallel = digest(DefaultCoverRenderer::render(spec, GetParam(), 3840, eightWorkers()));
    const auto serial = DefaultCoverRenderer::render(spec, GetParam(), 3840);
    ASSERT_EQ(serial.size(), 3840u * 3840u * 4u);
    EXPECT_TRUE(opaque(serial));
    // Comes before the check against the table: if this one fails, the rows depend on each other's
    // timing; if only the table differs, the picture itself has changed.
    EXPECT_EQ(digest(serial), parallel);
    EXPECT_EQ(parallel, digests3840[static_cast<std::size_t>(coverstyle::rawValue(GetParam()))])
        << std::hex << parallel;
}

TEST_P(EveryStyle, SmallSidesDoNotBreak) {
    const auto spec = DefaultCoverSpec::make("small");
    // At these sides shapes are smaller than a pixel and there are hardly any inner pixels, so
    // painters that look at neighbours or divide by the side are put to the test. Side 0 must give
    // no bytes.
    for (int side : {0, 1, 2, 3, 5}) {
        EXPECT_EQ(DefaultCoverRenderer::render(spec, GetParam(), side).size(),
                  static_cast<std::size_t>(side * side * 4));
    }
}

// The list of styles comes from the code under test, so a new style joins these tests by itself
// and then needs an entry in both digest tables.
INSTANTIATE_TEST_SUITE_P(DefaultCoverRenderer, EveryStyle, testing::ValuesIn(coverstyle::allCases()),
                         styleName);

TEST(DefaultCoverRenderer, PicturesStayTheSameAcrossBuilds) {
    // Digests of 64-pixel covers of one seed. A change here changes every user's generated covers.
    const std::array<uint64_t, 18> expected{
        0x07dee49e97114a34ULL, 0x5151093c62f65040ULL, 0x4329e4b76d7ce650ULL, 0xd7cf5831c9cfb6d3ULL,
        0x69eaee2a6bea72daULL, 0xa0580f4c80fec58dULL, 0xb68e1bbcb356be8fULL, 0xb01cd80792fe3643ULL,
        0x112161c19ce98820ULL, 0x32ba6bf7bbb43e05ULL, 0xcaaacaa100e377a3ULL, 0x6980b36f83ec86aaULL,
        0xc6d985d8eee3f748ULL, 0x0868c27112c0aa1eULL, 0xb9073c14119b0310ULL, 0x2dc7bf69a3b21947ULL,
        0xe867b3fa0fc5133fULL, 0x9032fe414ba74d4aULL,
    };
    // Seed and side are those of the test for the six motifs, and the first entry here equals the
    // last digest there: the first style draws the same picture as the soft cover with that motif.
    const auto spec = DefaultCoverSpec::make("album|Golden|Reference");
    for (auto style : coverstyle::allCases()) {
        // The table is indexed by raw value, so giving a style another number fails here even if
        // its drawing is unchanged.
        EXPECT_EQ(digest(DefaultCoverRenderer::render(spec, style, 64)),
                  expected[static_cast<std::size_t>(coverstyle::rawValue(style))])
            << coverstyle::name(style);
    }
}
