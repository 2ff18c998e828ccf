#pragma once
// Canvas: the working surface of the seventeen painted default-cover styles.

#include "PlayerCore/Covers/BoxBlurStream.h"
#include "PlayerCore/Covers/CoverMath.h"
#include "PlayerCore/Covers/DefaultCoverSpec.h"
#include "PlayerCore/Covers/HugePageAllocator.h"
#include "PlayerCore/Covers/RowExecutor.h"
#include "PlayerCore/Foundation/SplitMix64.h"
#include "PlayerCore/Style/OKLab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quarl {

// The working surface of the seventeen painted default-cover styles: three OKLab planes of n × n
// doubles (row-major, row 0 at the top), the DefaultCoverSpec's rich palette and the painters' own generator.
// Pixel (i, j) has its centre at x = (j + 0.5) / n, y = (i + 0.5) / n, y downwards.
// A canvas may hold a band of rows only: its planes then hold rows firstRow … firstRow + rowCount − 1
// of the picture, and painters change only those. A painter whose pixels depend on no other
// pixel paints the same values into a band as into the whole picture, so a picture can be made a
// band at a time, each band on a new canvas that draws the same values from its generator.
struct Canvas {
    // Rows first … first + count − 1 of the picture.
    struct Band {
        int first = 0;
        int count = 0;
    };

    int n = 0;
    int firstRow = 0;
    int rowCount = 0;
    DefaultCoverSpec spec;
    CoverPlane L;
    CoverPlane A;
    CoverPlane B;
    SplitMix64 rng;
    double px = 0;
    std::array<OKLab, 4> pal;
    // Runs the rows of sides of 512 and more; the result does not depend on it.
    const RowExecutor* executor = &serialExecutor();

    Canvas(int side, const DefaultCoverSpec& coverSpec, const RowExecutor& rows = serialExecutor());
    // A canvas of rows band.first … band.first + band.count − 1 of a picture of side × side. Its
    // planes start unset, not black: only painters that set every pixel first may paint on it.
    Canvas(int side, const DefaultCoverSpec& coverSpec, const RowExecutor& rows, Band band);

    bool holdsWholePicture() const { return firstRow == 0 && rowCount == n; }
    int lastRow() const { return firstRow + rowCount - 1; }

    // Where pixel (i, j) of the picture is in the planes; row i must be one the canvas holds.
    std::size_t index(int i, int j) const {
        return static_cast<std::size_t>(i - firstRow) * static_cast<std::size_t>(n) +
               static_cast<std::size_t>(j);
    }
    double centre(int k) const { return (k + 0.5) * px; }

    // Runs body(i) for every row i the canvas holds, in parallel for large sides.
    template <typename Body> void forRows(Body&& body) const { forRowRange(firstRow, lastRow(), body); }
    // Runs body(i) for the rows first … last that the canvas holds, in parallel for large sides.
    template <typename Body> void forRowRange(int first, int last, Body&& body) const {
        first = std::max(first, firstRow);
        last = std::min(last, lastRow());
        if (first <= last) {
            forCount(last - first + 1, [&body, first](int k) { body(first + k); });
        }
    }
    // Runs body(k) for k = 0 … count − 1, in parallel for large sides (however few the k). Painters
    // reach the pixels only through here: outside its part of a pane phase it runs nothing.
    template <typename Body> void forCount(int count, Body&& body) const {
        if ((phase == PanePhase::beforePane && panesSeen > 0) ||
            (phase == PanePhase::afterPane && panesSeen == 0)) {
            return;
        }
        if (n >= parallelRowThreshold) {
            executor->forEach(count, [&body](int k) { body(k); });
        } else {
            for (int k = 0; k < count; ++k) {
                body(k);
            }
        }
    }

    // Sets every pixel to colour(x, y).
    template <typename ColourFn> void fill(ColourFn&& colour) {
        fillCells([&](int, int, double x, double y) { return colour(x, y); });
    }

    // Sets every pixel to colour(i, j, x, y), for painters that keep values per row or column.
    template <typename ColourFn> void fillCells(ColourFn&& colour) {
        forRows([&](int i) {
            const double y = centre(i);
            for (int j = 0; j < n; ++j) {
                const OKLab c = colour(i, j, centre(j), y);
                const std::size_t at = index(i, j);
                L[at] = c.L;
                A[at] = c.a;
                B[at] = c.b;
            }
        });
    }

    // f(centre(k)) for k = 0 … n − 1: terms of a colour function that depend on x or y alone.
    template <typename Fn> std::vector<double> perLine(Fn&& f) const {
        std::vector<double> values(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            values[static_cast<std::size_t>(k)] = f(centre(k));
        }
        return values;
    }

    // A box x0 … x1 by y0 … y1 that holds a shape: at a point beyond it along x or y by some
    // amount the shape's distance is at least that amount.
    struct Bounds {
        double x0, y0, x1, y1;
    };
    static Bounds around(double cx, double cy, double hx, double hy) {
        return Bounds{cx - hx, cy - hy, cx + hx, cy + hy};
    }

    // Blends an anti-aliased shape given by its signed distance (negative inside) into the planes.
    template <typename Sdf> void shape(Sdf&& sdf, double alpha, double soft, const OKLab& colour) {
        shapeIn(sdf, alpha, soft, colour, 0, n - 1, 0, n - 1);
    }
    // The same, visiting only the pixels near the shape's bounds: the others are too far to change.
    template <typename Sdf>
    void shape(Sdf&& sdf, double alpha, double soft, const OKLab& colour, const Bounds& bounds) {
        // One pixel more on each side than the reach, so that rounding never leaves a pixel out.
        const double reach = 2 * px * soft;
        auto first = [this, reach](double v) {
            return covermath::cellIndex(std::floor((v - reach) * n) - 1, n);
        };
        auto last = [this, reach](double v) {
            return covermath::cellIndex(std::ceil((v + reach) * n) + 1, n);
        };
        shapeIn(sdf, alpha, soft, colour, first(bounds.y0), last(bounds.y1), first(bounds.x0),
                last(bounds.x1));
    }
    template <typename Sdf> void shape(Sdf&& sdf, const OKLab& colour) { shape(sdf, 1, 1, colour); }
    template <typename Sdf> void shape(Sdf&& sdf, const OKLab& colour, const Bounds& bounds) {
        shape(sdf, 1, 1, colour, bounds);
    }

    // A frosted pane: inside the shape the blurred, slightly desaturated picture under it, lifted and
    // rimmed with light; a soft drop shadow up to 0.08 outside it. On a whole canvas it blurs the
    // planes itself; on a band (see PanePhase) it takes the blurred rows from the caller.
    template <typename Sdf>
    void quarl(double lift, std::optional<int> blur, double edge, double shadow, Sdf&& sdf) {
        // Without a radius the pane still frosts a little: one pixel.
        const int radius = blur ? *blur : 1;
        paneRadius = radius;
        panesSeen += 1;
        if (phase == PanePhase::beforePane) {
            return;
        }
        if (phase == PanePhase::afterPane) {
            forRows([&](int i) {
                const std::size_t at = index(i, 0);
                tintRow(A, i, paneBlurred.A + at, sdf);
                tintRow(B, i, paneBlurred.B + at, sdf);
                lightRow(i, paneBlurred.L + at, lift, edge, shadow, sdf);
            });
            return;
        }
        // The blurred planes come a band of rows at a time from a BoxBlurStream, one plane after
        // the other: the A and B passes change only their own plane inside the pane, and each band
        // is changed only after the stream has read its input rows, so the picture is the one of
        // blurring all three planes first, with no second plane of 3840 × 3840 doubles held.
        forBlurredRows(A, radius, [&](int i, const double* blurred) { tintRow(A, i, blurred, sdf); });
        forBlurredRows(B, radius, [&](int i, const double* blurred) { tintRow(B, i, blurred, sdf); });
        forBlurredRows(L, radius, [&](int i, const double* bL) { lightRow(i, bL, lift, edge, shadow, sdf); });
    }

    // How a canvas of a band takes part in painting a picture with one frosted pane: the painter
    // runs twice on it. Before the pane it paints only what lies under the pane, which is then
    // blurred across the bands; after the pane it paints only the pane, from the blurred rows of
    // its band, and what lies on top. A whole canvas paints everything at once.
    enum class PanePhase { whole, beforePane, afterPane };
    PanePhase phase = PanePhase::whole;
    // How many panes the painter has reached in this run, and the radius of the last one.
    int panesSeen = 0;
    int paneRadius = 0;
    // After the pane: the blurred planes of the canvas's rows, rowCount × n values each.
    struct BlurredRows {
        const double* L = nullptr;
        const double* A = nullptr;
        const double* B = nullptr;
    } paneBlurred;
    // Prepares the canvas for a run of its painter in `phase`: the generator starts again, so the
    // painter draws the values of its first run.
    void restart(PanePhase next);
    // Makes this canvas one of the band `band` of the same picture, as a new canvas of it would be
    // (planes unset), keeping the memory of its planes and working rows for it.
    void moveTo(Band band);

    // Working memory painters keep from one band to the next, so a picture painted in bands
    // asks for fresh pages only once: the field under the fluted panels, the contour's heights.
    std::unique_ptr<Canvas> under;
    std::vector<double> scratch;

    // One row of the pane's tint of plane A or B, from row i of the blurred plane.
    template <typename Sdf> void tintRow(CoverPlane& plane, int i, const double* blurred, Sdf& sdf) {
        const double y = centre(i);
        for (int j = 0; j < n; ++j) {
            const double d = sdf(centre(j), y);
            if (!(d <= 0)) {
                continue;
            }
            const double k = std::min(0.95 * covermath::clamp01(0.5 - d / px), 1.0);
            const std::size_t at = index(i, j);
            plane[at] = plane[at] + k * (0.86 * blurred[j] - plane[at]);
        }
    }
    // One row of the pane's lightness, rim and shadow, from row i of the blurred L plane.
    template <typename Sdf>
    void lightRow(int i, const double* bL, double lift, double edge, double shadow, Sdf& sdf) {
        const double y = centre(i);
        const double sheen = 0.03 * covermath::clamp01(0.5 - 0.9 * (y - 0.5));
        for (int j = 0; j < n; ++j) {
            const double x = centre(j);
            const double d = sdf(x, y);
            if (d > 0.08) {
                continue;
            }
            const double cov = covermath::clamp01(0.5 - d / px);
            const std::size_t at = index(i, j);
            if (d <= 0) {
                const double k = std::min(0.95 * cov, 1.0);
                L[at] = L[at] + k * (sheen + (lift + bL[j]) - L[at]);
                const double r = (0.8 * px + d) / (1.8 * px);
                L[at] = L[at] + edge * covermath::gaussian(r);
            } else {
                const double ds = sdf(x, y - 0.012);
                const double f = ds <= 0 ? 1 : std::exp(-ds / 0.035);
                const double g = ds < 0 ? 1 : 0.6;
                L[at] = L[at] - (1 - cov) * g * shadow * f;
            }
        }
    }

    // Runs body(i, row i of boxBlur(plane, n, r)) for every row i, a band of rows at a time; the
    // rows of a band run in parallel for large sides. The body may change the rows of `plane` it is
    // given: the blur has read them already.
    template <typename Body> void forBlurredRows(const CoverPlane& plane, int r, Body&& body) const {
        constexpr int band = 64;
        BoxBlurStream stream(plane, n, r);
        std::vector<double> rows(static_cast<std::size_t>(band) * static_cast<std::size_t>(n));
        for (int first = 0; first < n; first += band) {
            const int count = std::min(band, n - first);
            for (int k = 0; k < count; ++k) {
                stream.next(rows.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(n));
            }
            const auto run = [&](int k) {
                body(first + k, rows.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(n));
            };
            if (n >= parallelRowThreshold) {
                executor->forEach(count, run);
            } else {
                for (int k = 0; k < count; ++k) {
                    run(k);
                }
            }
        }
    }

    // One running-mean pass of radius r along a line of n values, from v into out; near the ends
    // only the values inside the line are averaged.
    static void blurLine(const double* v, double* out, int n, int r);

    // Three passes of a running-mean blur of radius r, each along the rows and then the columns;
    // near the borders only the values inside the picture are averaged.
    static CoverPlane boxBlur(const CoverPlane& plane, int n, int r,
                              const RowExecutor& executor = serialExecutor());

    // Grain and vignette, then 8-bit sRGB bytes with alpha 255. Changes nothing.
    CoverBytes finish(double grain, double vignette) const;
    // The bytes of finish for the rows the canvas holds, written at their places in `picture`, the
    // n × n × 4 bytes of the whole picture.
    void finishInto(double grain, double vignette, uint8_t* picture) const;
    // The bytes of finish, with the planes' memory given back row by row as it goes; the canvas
    // holds no planes afterwards.
    CoverBytes finishAndFree(double grain, double vignette);

    // shape() over rows firstRow … lastRow and columns firstColumn … lastColumn only.
    template <typename Sdf>
    void shapeIn(Sdf&& sdf, double alpha, double soft, const OKLab& colour, int fromRow, int toRow,
                 int firstColumn, int lastColumn) {
        const double width = px * soft;
        const double reach = 2 * px * soft;
        forRowRange(fromRow, toRow, [&](int i) {
            const double y = centre(i);
            for (int j = firstColumn; j <= lastColumn; ++j) {
                const double d = sdf(centre(j), y);
                if (d >= reach) {
                    continue;
                }
                double k = alpha * covermath::clamp01(0.5 - d / width);
                if (k > 1) {
                    k = 1;
                }
                if (!(k > 0)) {
                    continue;
                }
                const std::size_t at = index(i, j);
                L[at] = L[at] + k * (colour.L - L[at]);
                A[at] = A[at] + k * (colour.a - A[at]);
                B[at] = B[at] + k * (colour.b - B[at]);
            }
        });
    }

    // Painters: each changes the planes and draws from rng in its fixed order.
    void bauhaus();
    void swiss(bool light);
    void memphis(bool light);
    void orbit(bool light);
    void bokeh();
    void vinyl();
    void retroSun();
    void mesh();
    void contour();
    void ripple();
    void wave();
    void prismBurst();
    void checkerWarp(bool light);
    void fluted();
    void stainedQuarl();
    void grainDuotone();
    void monogram(bool light);
};

} // namespace quarl
