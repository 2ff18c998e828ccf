// Styles computed pixel by pixel from a few parameters: mesh, contour, ripple, wave, prismBurst and
// checkerWarp.
#include "PlayerCore/Covers/Canvas.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarl {

using namespace covermath;

namespace {
constexpr double pi = std::numbers::pi;
}

// Places five coloured points, mixes them by inverse distance at a slightly warped position, then
// adds a soft light streak. The streak comes second because it adds to the lightness the fill has
// written.
void Canvas::mesh() {
    struct Point {
        double x, y;
        OKLab colour;
    };
    std::array<Point, 5> points{};
    const std::array<OKLab, 5> colours{tone(0.72, 1.6, pal[1]), tone(0.86, 1.1, pal[2]),
                                       tone(0.54, 1.7, pal[3]), tone(0.34, 1.6, pal[0]),
                                       tone(0.8, 1.5, mid(pal[1], pal[2]))};
    // Each row holds the lowest x, the x span, the lowest y and the y span of one point, and pairs
    // with the colour at the same position. The first point therefore falls in x from 0.1 to 0.4
    // and y from 0.05 to 0.35.
    const std::array<std::array<double, 4>, 5> ranges{{{0.1, 0.3, 0.05, 0.3},
                                                       {0.6, 0.35, 0.1, 0.3},
                                                       {0.55, 0.4, 0.6, 0.35},
                                                       {0.05, 0.35, 0.6, 0.35},
                                                       {0.35, 0.3, 0.35, 0.3}}};
    for (std::size_t k = 0; k < 5; ++k) {
        const double x = ranges[k][0] + ranges[k][1] * rng.unit();
        const double y = ranges[k][2] + ranges[k][3] * rng.unit();
        points[k] = Point{x, y, colours[k]};
    }
    const double f1 = 2 + 2 * rng.unit();
    const double f2 = 2 + 2 * rng.unit();
    const double psi = 6.28 * rng.unit();

    // The x shift depends on y and the y shift on x, so warpX is looked up by row and warpY by
    // column. Swapping the indices would turn the bending into a mere stretch along each axis.
    const auto warpX = perLine([&](double y) { return 0.07 * std::sin(psi + f1 * pi * y); });
    const auto warpY = perLine([&](double x) { return 0.07 * std::sin(0.7 * psi + f2 * pi * x); });
    fillCells([&](int i, int j, double x, double y) {
        const double wx = x + warpX[static_cast<std::size_t>(i)];
        const double wy = y + warpY[static_cast<std::size_t>(j)];
        double total = 0;
        double l = 0;
        double a = 0;
        double b = 0;
        for (const Point& p : points) {
            const double dx = wx - p.x;
            const double dy = wy - p.y;
            // The 0.004 keeps the weight finite on top of a point, where it is about 6900; at a
            // distance of 0.3 it is about 44. A point therefore dominates its surroundings without
            // a hard border.
            const double w = 1 / std::pow(dx * dx + dy * dy + 0.004, 1.6);
            total += w;
            l += w * p.colour.L;
            a += w * p.colour.a;
            b += w * p.colour.b;
        }
        // All weights are positive, so total is never zero and the result is a true average that
        // stays within the range of the five colours.
        return OKLab(l / total, a / total, b / total);
    });

    const double theta = pi * rng.unit();
    const double offset = 0.3 * rng.unit() - 0.15;
    const double sinT = std::sin(theta);
    const double cosT = std::cos(theta);
    forRows([&](int i) {
        const double y = centre(i);
        for (int j = 0; j < n; ++j) {
            // Signed distance from a line at angle theta, moved off the centre by offset. The
            // streak drops to 1/e of its strength at about 0.063 from that line.
            const double t = sinT * (y - 0.5) + cosT * (centre(j) - 0.5) - offset;
            const std::size_t at = index(i, j);
            L[at] = L[at] + 0.05 * std::exp(-(t * t) / 0.004);
        }
    });
}

// Draws level lines of a height field: a pixel is coloured when its height lies close enough to a
// whole number, with closeness measured in pixels.
void Canvas::contour() {
    fill([&](double, double y) { return tone(0.2 + 0.04 * (1 - y), 1.2, pal[0]); });

    // m scales the heights and so sets how many whole levels the field crosses, which is the
    // density of the lines; o shifts the background waves.
    const double m = 9 + 6 * rng.unit();
    const double o = 6 * rng.unit();

    // The height field at row i, column j.
    const auto heightAt = [&](int i, int j) {
        const double y = centre(i);
        const double x = centre(j);
        double sum = std::cos(5 * y - o) * std::sin(7 * x + o) * 0.08;
        for (std::size_t k = 0; k < spec.blobs.size(); ++k) {
            const auto& blob = spec.blobs[k];
            // The second blob is subtracted at 0.7 strength, making a hollow among the hills.
            const double w = k == 1 ? -0.7 : 1.0;
            const double dx = x - blob.x;
            const double dy = y - blob.y;
            sum += w * std::exp(-(dx * dx + dy * dy) / (0.35 * (blob.r * blob.r)));
        }
        return m * sum;
    };

    // The lines are drawn a band of rows at a time; each band keeps the heights of its rows and of
    // the rows just above and below it, not a plane of the whole picture. The heights come from
    // the formula, not the planes, so a canvas of a band of the picture draws its part of the lines.
    const double D = std::max(static_cast<double>(n) / 1024, 1.0);
    constexpr int band = 64;
    const auto width = static_cast<std::size_t>(n);
    // Reuses the canvas's scratch buffer, whose contents are overwritten by each band. 66 rows are
    // enough: a full band has 64, plus one neighbour on either side.
    std::vector<double>& height = scratch;
    height.resize(static_cast<std::size_t>(band + 2) * width);
    // The first and last rows of the picture get no lines, because the slope needs a neighbour
    // above and below. With top at least 1 and bottom at most n − 2, the heights asked for stay
    // within rows 0 … n − 1.
    const int lastLineRow = std::min(n - 2, lastRow());
    for (int top = std::max(1, firstRow); top <= lastLineRow; top += band) {
        const int bottom = std::min(top + band - 1, lastLineRow);
        // Heights of rows top − 1 … bottom + 1; row i of the picture is row i − top + 1 here.
        forCount(bottom - top + 3, [&](int k) {
            const int i = top - 1 + k;
            for (int j = 0; j < n; ++j) {
                height[static_cast<std::size_t>(k) * width + static_cast<std::size_t>(j)] = heightAt(i, j);
            }
        });
        // Reads the neighbouring rows filled in above, so the heights of the whole band have to be
        // complete before any of its lines are drawn.
        forRowRange(top, bottom, [&](int i) {
            const int r = i - top;
            const double y = centre(i);
            const OKLab lineColour(0.78 + 0.12 * y, 1.3 * pal[1].a + (1.1 * pal[2].a - 1.3 * pal[1].a) * y,
                                   1.3 * pal[1].b + (1.1 * pal[2].b - 1.3 * pal[1].b) * y);
            for (int j = 1; j <= n - 2; ++j) {
                const std::size_t h = static_cast<std::size_t>(r + 1) * width + static_cast<std::size_t>(j);
                const double v = height[h];
                const double J = roundHalfAway(v);
                // Every fifth level is drawn heavier, level 0 and negative levels included, since
                // fmod gives a zero for −5 as well.
                const bool major = std::fmod(J, 5.0) == 0;
                // Central differences give the change in height per pixel. Dividing the height
                // error by that slope turns it into a distance in pixels, which keeps lines
                // equally wide on steep and gentle ground.
                const double gx = (height[h + 1] - height[h - 1]) / 2;
                const double gy = (height[h + width] - height[h - width]) / 2;
                const double g = std::sqrt(gx * gx + gy * gy);
                // With D = 1 a minor line has K = 1.3 minus the distance: full strength up to 0.3
                // pixel, nothing from 1.3. The floor under g covers flat ground, where a height
                // off the level gives a huge quotient and no line.
                const double K = D * (major ? 1.4 : 0.8) + 0.5 - std::abs(v - J) / std::max(g, 1e-6);
                if (K <= 0) {
                    continue;
                }
                const double cov = std::min(K, 1.0) * (major ? 0.95 : 0.62);
                const std::size_t at = index(i, j);
                L[at] = L[at] + cov * (lineColour.L - L[at]);
                A[at] = A[at] + cov * (lineColour.a - A[at]);
                B[at] = B[at] + cov * (lineColour.b - B[at]);
            }
        });
    }
}

// Adds three fading circular waves into S, then colours by its value: base in the troughs, two
// brighter tones towards the peaks, and a crest tone along the zero lines.
void Canvas::ripple() {
    const double c1x = 0.24 + 0.26 * rng.unit();
    const double c1y = 0.24 + 0.32 * rng.unit();
    const double c2x = 0.56 + 0.26 * rng.unit();
    const double c2y = 0.34 + 0.36 * rng.unit();
    const double c3x = 0.35 + 0.3 * rng.unit();
    const double c3y = 0.62 + 0.22 * rng.unit();
    const double k1 = 26 + 14 * rng.unit();
    const double k2 = 22 + 14 * rng.unit();

    const OKLab base = tone(0.14, 1.3, pal[0]);
    const OKLab middle = tone(0.56, 1.6, pal[3]);
    const OKLab high = tone(0.72, 1.65, pal[1]);
    const OKLab crest = tone(0.9, 1.3, pal[2]);
    const double highSpan = 0.98 - 0.55;

    fill([&](double x, double y) {
        const double d1 = length(x - c1x, y - c1y);
        const double d2 = length(x - c2x, y - c2y);
        const double d3 = length(x - c3x, y - c3y);
        const double S = std::sin(k1 * d1) * std::exp(-1.4 * d1) + std::sin(k2 * d2) * std::exp(-1.4 * d2) +
                         std::exp(-1.6 * d3) * 0.65 * std::sin(0.85 * k1 * d3);
        // S can fall below −1 where waves add up, and a negative base with a fractional power
        // would give NaN, hence the clamp at 0.
        const double P = std::pow(std::max(0.5 * S + 0.5, 0.0), 1.6);
        // Strongest at S = 0, where it is 0.55, and zero once |S| reaches 1 / 1.8, about 0.56, so
        // it traces narrow lines between peaks and troughs.
        const double Q = 0.55 * std::pow(std::max(1 - 1.8 * std::abs(S), 0.0), 3);
        const double r = smoothstep((P - 0.15) / 0.6);
        const double h = 0.85 * smoothstep((P - 0.55) / highSpan);
        OKLab c = lerp(base, middle, r);
        c = lerp(c, high, h);
        return lerp(c, crest, Q);
    });
}

// Stacks seven bands from top to bottom. Crest heights and colours are tabulated per column first,
// so the pixel loop only compares y with the tables and blends.
void Canvas::wave() {
    const std::array<OKLab, 3> bands{tone(0.72, 1.65, pal[1]), tone(0.58, 1.65, pal[3]),
                                     tone(0.9, 1.35, pal[2])};
    const double f1 = 2 + 2.5 * rng.unit();
    const double f2 = 3 + 3 * rng.unit();
    const double p1 = 6.28 * rng.unit();
    const double p2 = 6.28 * rng.unit();
    const double s = std::max(1.6 * px, 1e-6);
    const double pixel = px;

    // The crest lines and band colours depend on x alone.
    std::array<std::vector<double>, 7> crests;
    std::array<std::vector<OKLab>, 7> bandColours;
    for (int i = 0; i < 7; ++i) {
        // k runs from 0 to 1 over the bands, moving the mean crest from 0.18 to 0.78, while the
        // amplitude swells from 0.065 at the ends to 0.1 for the middle band.
        const double k = static_cast<double>(i) / 6;
        const double amp = 0.065 + 0.035 * std::sin(3.14 * k);
        crests[static_cast<std::size_t>(i)] = perLine([&](double x) {
            return 0.6 * k + 0.18 + amp * std::sin(p1 + f1 * pi * x + 1.15 * k) +
                   0.45 * amp * std::cos(p2 + f2 * pi * x - 0.8 * k);
        });
        auto& colours = bandColours[static_cast<std::size_t>(i)];
        for (int j = 0; j < n; ++j) {
            // One entry per column in order, so j indexes the table directly. Colours drift up to
            // 35 percent towards the third tone at the right.
            colours.push_back(lerp(bands[static_cast<std::size_t>(i % 3)], bands[2], 0.35 * centre(j)));
        }
    }

    fillCells([&](int, int j, double, double y) {
        OKLab c = tone(0.14 + 0.06 * (1 - y), 1.35, pal[0]);
        // The order matters: each band is blended over the result of the earlier ones, so lower
        // bands overlap upper ones. At 0.94 coverage a trace of what lies beneath remains.
        for (std::size_t i = 0; i < 7; ++i) {
            const double d = y - crests[i][static_cast<std::size_t>(j)];
            // d is negative above the crest. More than 0.025 above it this band is skipped and the
            // colour so far is kept.
            if (d <= -0.025) {
                continue;
            }
            const OKLab& band = bandColours[i][static_cast<std::size_t>(j)];
            const double cov = 0.94 * smoothstep((s + d) / (2 * s));
            const double e1 = d / (2.6 * pixel);
            const double e2 = d / 0.007;
            const double line = 0.34 * gaussian(e1) + 0.14 * gaussian(e2);
            const double toLine = std::min(line, 1.0);
            double a = c.a + (band.a - c.a) * cov;
            double b = c.b + (band.b - c.b) * cov;
            a = a + (bands[2].a - a) * toLine;
            b = b + (bands[2].b - b) * toLine;
            // Full brightness at the crest, falling towards 0.45 with depth below it. Both cases
            // give 1 at d = 0, so there is no visible edge.
            const double t = d <= 0 ? 1 : 0.45 + 0.55 * std::exp(-4.8 * d);
            const double l = std::min(line + (c.L + cov * (t * band.L - c.L)), 0.99);
            c = OKLab(l, a, b);
        }
        return c;
    });
}

// Twisted rays around a centre, with a bright core and a faceted diamond blended on top.
void Canvas::prismBurst() {
    const double cx = 0.5 + 0.16 * (rng.unit() - 0.5);
    const double cy = 0.44 + 0.12 * (rng.unit() - 0.5);
    // Gives the even numbers 8 to 18. Evenness matters: atan2 jumps by a full turn on the left of
    // the centre, and the cosine of half k times the angle hides that jump only if k / 2 is whole.
    // With k = 9 a seam would appear.
    const double k = static_cast<double>(rng.next() % 6) * 2 + 8;
    const double rho = 6.28 * rng.unit();
    const double tau = 2.4 * (rng.unit() - 0.5);

    const OKLab base = tone(0.14, 1.35, pal[0]);
    const OKLab C1 = tone(0.58, 1.7, pal[3]);
    const OKLab C2 = tone(0.74, 1.7, pal[1]);
    const OKLab C3 = tone(0.92, 1.4, pal[2]);
    const double s = std::max(1.6 * px, 1e-6);
    const double pixel = px;

    fill([&](double x, double y) {
        const double dx = x - cx;
        const double dy = y - cy;
        const double r = std::sqrt(dx * dx + dy * dy);
        // The term tau × r turns the rays further the farther out they are, which bends them into
        // a spiral; rho rotates the whole figure.
        const double alpha = tau * r + (rho + std::atan2(dy, dx));
        const double F = std::cos(k * alpha);
        const double G = std::cos(0.5 * k * alpha + 1.2);
        OKLab c = lerp(base, C1, 0.62 * (0.5 * G + 0.5));
        c = lerp(c, C2, 0.88 * std::exp(-0.65 * r) * std::pow(0.5 * F + 0.5, 2.2));
        c = lerp(c, C3, std::min(0.85 * std::exp(-(r * r) / 0.08) + 0.35 * std::pow(0.5 * F + 0.5, 6), 1.0));
        // The sum of absolute offsets is constant along a diamond, here with its corners 0.17 from
        // the centre.
        const double e = std::abs(dx) + std::abs(dy);
        if (e < 0.17 + 2 * s) {
            // The quotient is 1 at 0.17 − s and 0 at 0.17 + s, so the diamond fades across its
            // edge.
            const double g = 0.9 * smoothstep((e - 0.17 - s) / (-2 * s));
            const double le = (e - 0.17) / (2.5 * pixel);
            const double line = gaussian(le);
            // Gives each quadrant its own shade, as if lit from one corner: +0.17 for dy ≤ 0 and
            // dx ≥ 0, +0.05 and +0.03 for the two beside it, and −0.09 opposite.
            const double facet = (dy <= 0 ? 0.09 : -0.05) + (dx >= 0 ? 0.08 : -0.04);
            const OKLab target = lerp(c, C3, 0.25);
            const double l =
                std::min(c.L + g * (std::min(c.L + 0.14 + facet, 0.96) - c.L) + 0.3 * line, 0.99);
            c = OKLab(l, c.a + g * (target.a - c.a), c.b + g * (target.b - c.b));
        }
        return c;
    });
}

// Builds a checkerboard from the sign of a product of two sines, after swirling and wobbling the
// coordinates.
void Canvas::checkerWarp(bool light) {
    const OKLab ground = light ? tone(0.94, 0.2, pal[2]) : tone(0.17, 1.45, pal[0]);
    const OKLab T0 = tone(light ? 0.62 : 0.72, 1.75, pal[1]);
    const OKLab T1 = tone(light ? 0.52 : 0.62, 1.7, pal[3]);
    const OKLab glow = tone(0.86, 1.5, pal[2]);

    const double cx = 0.45 + 0.22 * (rng.unit() - 0.5);
    const double cy = 0.44 + 0.18 * (rng.unit() - 0.5);
    // Gives 6, 8, 10 or 12 squares per unit length, as each sine changes sign every 1 / k.
    const double k = static_cast<double>(rng.next() & 3) * 2 + 6;
    const double u4 = rng.unit();
    const double u5 = rng.unit();
    // u4 picks the swirl's direction and u5 its strength. Both are drawn beforehand, so either
    // direction uses the same number of draws.
    const double sigma = u4 > 0.5 ? 1.8 + 2.2 * u5 : -(1.8 + 2.2 * u5);
    const double a = 0.06 + 0.05 * rng.unit();
    const double phi = 6.28 * rng.unit();
    // A sine crosses zero with slope k pi, so scaling by k keeps the soft edge about 4.2 / pi, or
    // 1.3 pixels, to each side whatever the number of squares.
    const double e = std::max(4.2 * k * px, 0.004);

    const auto wobbleY = perLine([&](double y) { return a * std::sin(6 * y + phi); });
    const auto wobbleX = perLine([&](double x) { return a * std::cos(6 * x - phi); });
    fillCells([&](int i, int j, double x, double y) {
        const double dx = x - cx;
        const double dy = y - cy;
        const double r = std::sqrt(dx * dx + dy * dy);
        // The turn is sigma at the centre and only about 11 percent of it at distance 1, so the
        // board is twisted in the middle and nearly straight far out.
        const double beta = sigma * std::exp(-2.2 * r);
        const double cosB = std::cos(beta);
        const double sinB = std::sin(beta);
        const double N = std::sin(k * pi * (dx * cosB - dy * sinB + wobbleY[static_cast<std::size_t>(i)]));
        const double M = std::sin(k * pi * (dx * sinB + dy * cosB + wobbleX[static_cast<std::size_t>(j)]));
        // The product is positive on alternate squares and zero on their borders: t is 0 up to −e,
        // one half on the border and 1 from e on.
        const double t = smoothstep((e + N * M) / (2 * e));
        const OKLab tile = lerp(T0, T1, clamp01(0.6 * x + 0.4 * y));
        const OKLab c = lerp(ground, tile, t);
        return lerp(c, glow, 0.48 * std::exp(-(r * r) / 0.045));
    });
}

} // namespace quarl
