// Flat geometric styles: bauhaus, swiss and memphis.
#include "PlayerCore/Covers/Canvas.h"

#include <cmath>
#include <numbers>

namespace quarl {

using namespace covermath;

// Fills a 3 × 3 grid with randomly chosen motifs, then lays one round pane over a grid crossing.
// Three cells of 0.86 / 3 and a margin of 0.07 make the grid run from 0.07 to 0.93.
void Canvas::bauhaus() {
    const OKLab ground(0.93, 0.25 * pal[2].a, 0.25 * pal[2].b + 0.006);
    fill([&](double, double) { return ground; });

    const std::array<OKLab, 4> colours{tone(0.66, 1.5, pal[1]), tone(0.5, 1.5, pal[3]),
                                       tone(0.26, 1.4, pal[0]), tone(0.8, 1.6, pal[2])};
    const double s = 0.86 / 3;
    const double g = 0.04 * s;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const double x0 = 0.07 + c * s;
            const double y0 = 0.07 + r * s;
            const double cx = x0 + s / 2;
            const double cy = y0 + s / 2;
            // Every cell takes exactly three draws, colour, kind and bits, even when its motif
            // ignores bits. That keeps later cells independent of which motif was chosen here.
            const OKLab colour = colours[rng.next() & 3];
            const uint64_t kind = rng.next() % 6;
            const uint64_t bits = rng.next();
            const double half = s / 2 - g;
            auto box = [=](double x, double y) { return rbox(x, y, cx, cy, half, half, 0); };
            switch (kind) {
            case 0: {
                // Two bits choose a corner of the cell as the centre of a large disc. Taking the
                // maximum with the box keeps only their overlap, a quarter disc, so the bounds of
                // the box are enough.
                const double kx = x0 + ((bits & 1) != 0 ? s : 0);
                const double ky = y0 + ((bits & 2) != 0 ? s : 0);
                shape([=](double x, double y) { return std::max(disc(x, y, kx, ky, s - g), box(x, y)); },
                      colour, around(cx, cy, half, half));
                break;
            }
            case 1:
                shape([=](double x, double y) { return disc(x, y, cx, cy, s / 2 - 2 * g); }, colour,
                      around(cx, cy, s / 2 - 2 * g, s / 2 - 2 * g));
                break;
            case 2: {
                const double R = s / 2 - g;
                if ((bits & 1) == 0) {
                    // The disc is centred on the bottom edge of the inset box and only the part
                    // with y ≤ base is kept, so the half disc fills the lower half of the cell.
                    // The other branch keeps the left half of a centred disc.
                    const double base = y0 + s - g;
                    shape([=](double x,
                              double y) { return std::max(disc(x, y, x0 + s / 2, base, R), y - base); },
                          colour, around(x0 + s / 2, base, R, R));
                } else {
                    shape(
                        [=](double x, double y) { return std::max(disc(x, y, cx, cy, R), x - (x0 + s / 2)); },
                        colour, around(cx, cy, R, R));
                }
                break;
            }
            case 3:
                shape([=](double x, double y) { return rbox(x, y, cx, cy, half, half, 0.02 * s); }, colour,
                      around(cx, cy, half, half));
                break;
            case 4: {
                const bool falling = (bits & 1) != 0;
                shape(
                    [=](double x, double y) {
                        const double u = (x - x0) / s;
                        const double v = (y - y0) / s;
                        // Zero on one of the cell's diagonals and negative on the side that is
                        // filled. The factor 0.7, about 1 / √2, together with s turns it into a
                        // perpendicular distance.
                        const double t = falling ? v - u : u + v - 1;
                        return std::max(t * s * 0.7, box(x, y));
                    },
                    colour, around(cx, cy, half, half));
                break;
            }
            default:
                // A ring of radius 0.32 s and half-width 0.05 s, so its outer edge is the 0.37 s
                // given as bounds.
                shape([=](double x,
                          double y) { return std::abs(length(x - cx, y - cy) - 0.32 * s) - 0.05 * s; },
                      colour, around(cx, cy, 0.37 * s, 0.37 * s));
                break;
            }
        }
    }

    const double paneX = 0.07 + static_cast<double>(1 + (rng.next() & 1)) * s;
    const double paneY = 0.07 + static_cast<double>(1 + (rng.next() & 1)) * s;
    quarl(0.03, std::max(2, n / 45), 0.1, 0.06,
          [=](double x, double y) { return disc(x, y, paneX, paneY, 0.55 * s); });
}

// A 4 × 4 grid whose colours run diagonally along a four-colour ramp. Tiles of 0.199 at a pitch of
// 0.217 leave gaps of 0.018 and span 0.075 to 0.925.
void Canvas::swiss(bool light) {
    const OKLab ground = light ? OKLab(0.95, 0, 0.004) : tone(0.15, 1.1, pal[0]);
    fill([&](double, double) { return ground; });

    const std::array<OKLab, 4> ramp{pal[1], pal[2], pal[3], pal[0]};
    const double m = rng.unit();
    const double S = 0.199;
    for (int r = 0; r < 4; ++r) {
        // One draw decides for the whole picture whether the ramp runs down or up the rows.
        const int offset = m > 0.5 ? r : 3 - r;
        for (int c = 0; c < 4; ++c) {
            const double cx = 0.1745 + 0.217 * c;
            const double cy = 0.1745 + 0.217 * r;
            const double t = static_cast<double>(c + offset) / 6;
            // The ramp has three segments. At t = 1 the product is 3, and the cap at 2 selects the
            // last segment with f = 1 instead of reading past the end of ramp.
            const int D = std::min(static_cast<int>(std::floor(3 * t)), 2);
            const double f = 3 * t - D;
            const OKLab& from = ramp[static_cast<std::size_t>(D)];
            const OKLab& to = ramp[static_cast<std::size_t>(D + 1)];
            const OKLab colour(light ? 0.52 + 0.36 * t : 0.38 + 0.45 * (1 - t),
                               1.5 * (from.a + (to.a - from.a) * f), 1.5 * (from.b + (to.b - from.b) * f));
            // Of the seven outcomes one gives a disc, one an outline and the other five a filled
            // rounded square.
            const uint64_t kind = rng.next() % 7;
            const Bounds cell = around(cx, cy, S / 2, S / 2);
            if (kind == 0) {
                shape([=](double x, double y) { return disc(x, y, cx, cy, S / 2); }, colour, cell);
            } else if (kind == 1) {
                shape(
                    [=](double x, double y) {
                        // The outline is 0.004 to each side of a square inset by 0.006, so it ends
                        // 0.002 inside the tile.
                        return std::abs(rbox(x, y, cx, cy, S / 2 - 0.006, S / 2 - 0.006, 0.22 * S)) - 0.004;
                    },
                    0.9, 1, colour, cell);
            } else {
                shape([=](double x, double y) { return rbox(x, y, cx, cy, S / 2, S / 2, 0.22 * S); }, colour,
                      cell);
            }
        }
    }

    quarl(light ? 0.02 : 0.05, std::max(2, n / 45), 0.1, 0.03,
          [](double x, double y) { return rbox(x, y, 0.5, 0.86, 0.47, 0.105, 0.05); });
}

// Layers a dot patch, a disc, a ring, a wavy ribbon and nine sticks in that order, each over the
// earlier ones.
void Canvas::memphis(bool light) {
    const OKLab ground =
        light ? OKLab(0.95, 0.18 * pal[2].a, 0.22 * pal[2].b + 0.008) : tone(0.17, 1.35, pal[0]);
    fill([&](double, double) { return ground; });

    const OKLab C1 = tone(light ? 0.64 : 0.74, 1.75, pal[1]);
    const OKLab C2 = tone(light ? 0.76 : 0.88, 1.55, pal[2]);
    const OKLab C3 = tone(light ? 0.54 : 0.66, 1.7, pal[3]);
    const OKLab D = light ? tone(0.24, 1.3, pal[0]) : OKLab(0.94, 0, 0);
    const double dotOpacity = light ? 0.24 : 0.28;

    const double gx = 0.08 + 0.18 * rng.unit();
    const double gy = 0.08 + 0.18 * rng.unit();
    shape(
        [=](double x, double y) {
            const double ox = x - gx;
            const double oy = y - gy;
            // A constant distance of 1 means no paint outside the patch. The dots lie at 0, 0.055
            // … 0.33, seven to a side, and the margins of 0.02 and 0.01 exceed their radius of
            // 0.0085, so none is cut off.
            if (ox < -0.02 || ox > 0.34 || oy < -0.02 || oy > 0.34) {
                return 1.0;
            }
            // Offset to the nearest dot centre, which repeats a single dot across the patch.
            const double qx = ox - std::round(ox / 0.055) * 0.055;
            const double qy = oy - std::round(oy / 0.055) * 0.055;
            return std::sqrt(qx * qx + qy * qy) - 0.0085;
        },
        dotOpacity, 1, D);

    const double discX = 0.34 + 0.34 * rng.unit();
    const double discY = 0.34 + 0.26 * rng.unit();
    const double discR = 0.2 + 0.08 * rng.unit();
    shape([=](double x, double y) { return disc(x, y, discX, discY, discR); }, C1,
          around(discX, discY, discR, discR));

    const double ringX = 0.58 + 0.28 * (rng.unit() - 0.5);
    const double ringY = 0.48 + 0.22 * (rng.unit() - 0.5);
    shape([=](double x, double y) { return std::abs(length(x - ringX, y - ringY) - 0.16) - 0.028; }, C3,
          around(ringX, ringY, 0.188, 0.188));

    const double yc = 0.3 + 0.36 * rng.unit();
    const double k = 5 + 4 * rng.unit();
    const double phi = 6.28 * rng.unit();
    shape(
        [=](double x, double y) {
            if (x < 0.12 || x > 0.88) {
                return 1.0;
            }
            // Measures vertically from the curve, not at right angles to it, so the ribbon looks
            // thinner where it is steep.
            return std::abs(y - (yc + 0.045 * std::sin(phi + k * std::numbers::pi * x))) - 0.015;
        },
        C2);

    const std::array<OKLab, 4> stickColours{C1, C2, C3, D};
    for (int i = 0; i < 9; ++i) {
        const double cx = 0.1 + 0.8 * rng.unit();
        const double cy = 0.1 + 0.68 * rng.unit();
        const double theta = std::numbers::pi * rng.unit();
        const double h = 0.035 + 0.045 * rng.unit();
        const double w = 0.011 + 0.01 * rng.unit();
        const double cosT = std::cos(theta);
        const double sinT = std::sin(theta);
        shape(
            [=](double x, double y) {
                const double along = std::abs((x - cx) * cosT + (y - cy) * sinT);
                const double across = std::abs((y - cy) * cosT - (x - cx) * sinT);
                // A segment of half-length h − w thickened by w, giving a stick with round ends.
                // At the tip along is h and across is 0, so qx = w and the result is w − w = 0. No
                // point lies farther than h from the centre, so the square bounds hold at any
                // angle.
                const double qx = along - h + w;
                const double qy = across;
                const double mx = std::max(qx, 0.0);
                const double my = std::max(qy, 0.0);
                return std::min(std::max(qx, qy), 0.0) + std::sqrt(mx * mx + my * my) - w;
            },
            stickColours[static_cast<std::size_t>(i & 3)], around(cx, cy, h, h));
    }
}

} // namespace quarl
