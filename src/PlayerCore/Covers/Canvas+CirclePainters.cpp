// Styles composed around circles: orbit, bokeh, vinyl and retroSun.
#include "PlayerCore/Covers/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarl {

using namespace covermath;

// The order of the rng draws fixes the picture for a given generator state, so adding, removing or
// moving a draw changes everything after it. The orbit lines go down first, then the central disc,
// and last the planets, which the loop only collects. Painting a planet inside the loop would let
// the next orbit's line run across it.
void Canvas::orbit(bool light) {
    const OKLab ground = light ? tone(0.94, 0.2, pal[2]) : tone(0.17, 1.2, pal[0]);
    fill([&](double, double) { return ground; });
    const OKLab orbitColour = light ? tone(0.35, 1.5, pal[0]) : tone(0.85, 1, pal[2]);

    const double cx = 0.5 + 0.2 * (rng.unit() - 0.5);
    const double cy = 0.42 + 0.1 * (rng.unit() - 0.5);
    const double phi = 0.9 * (rng.unit() - 0.5);
    const int count = static_cast<int>(rng.next() % 3) + 3;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);

    struct Planet {
        double x, y, r;
        OKLab colour;
    };
    std::vector<Planet> planets;
    const std::array<OKLab, 3> planetColours{pal[1], pal[3], pal[2]};
    for (int i = 0; i < count; ++i) {
        const double f = rng.unit();
        const double theta = 2 * std::numbers::pi * rng.unit();
        const double pr = 0.01 + 0.016 * rng.unit();
        // The semi-axes grow by 0.075 per orbit, so with five orbits the outermost has a = 0.12 +
        // 0.075 × 4 = 0.42. b is a fraction of a, starting at 0.45 and widened by f, which gives
        // each orbit its own flattening.
        const double a = 0.12 + 0.075 * i;
        const double b = a * (0.45 + 0.2 * f);
        const double minAxis = std::min(a, b);
        const double halfPixel = px / 2;
        shape(
            [=](double x, double y) {
                // Undoes the tilt phi and divides by the semi-axes, which turns the ellipse into
                // the circle X² + Y² = 1.
                const double X = ((x - cx) * cosPhi + (y - cy) * sinPhi) / a;
                const double Y = ((y - cy) * cosPhi - (x - cx) * sinPhi) / b;
                // The gap to that unit circle is scaled back by the shorter axis, giving an
                // approximate distance that is negative within a thin band around the curve. Near
                // the ends of the long axis it comes out smaller than the true distance, so the
                // line is a little wider there.
                return minAxis * std::abs(std::sqrt(X * X + Y * Y) - 1) * 0.9 - halfPixel;
            },
            i == 0 ? 0.9 : 0.55, 1.1, orbitColour);
        // The same tilt applied forwards to (a cos theta, b sin theta), so the planet sits exactly
        // on the orbit just drawn.
        planets.push_back(Planet{cx + cosPhi * a * std::cos(theta) - sinPhi * b * std::sin(theta),
                                 cy + sinPhi * a * std::cos(theta) + cosPhi * b * std::sin(theta), pr,
                                 planetColours[static_cast<std::size_t>(i % 3)]});
    }

    shape([=](double x, double y) { return disc(x, y, cx, cy, 0.055); },
          light ? tone(0.62, 1.6, pal[1]) : tone(0.78, 1.5, pal[1]), around(cx, cy, 0.055, 0.055));
    quarl(0.06, std::max(2, n / 60), 0.16, 0,
          [=](double x, double y) { return disc(x, y, cx - 0.012, cy - 0.012, 0.06); });
    for (const Planet& planet : planets) {
        shape([=](double x, double y) { return disc(x, y, planet.x, planet.y, planet.r); },
              tone(light ? 0.55 : 0.8, 1.6, planet.colour), around(planet.x, planet.y, planet.r, planet.r));
    }
}

// Lays a diagonal gradient, draws and sorts the discs, works out the pixel block of each, then
// blends them row by row. The randomness is used up before the rows start, so the row work draws
// nothing from rng and its scheduling cannot alter the picture.
void Canvas::bokeh() {
    const double theta = spec.angle * std::numbers::pi / 180;
    const double sinT = std::sin(theta);
    const double cosT = std::cos(theta);
    const OKLab from = tone(0.16, 1.3, pal[0]);
    const OKLab to = tone(0.3, 1.2, pal[3]);
    fill([&](double x, double y) {
        // The middle of the picture projects to 0.5 and so gets t = 0.4; the factor 0.8 stops the
        // gradient short of the full second colour.
        const double t = 0.8 * clamp01(sinT * (y - 0.5) + cosT * (x - 0.5) + 0.5);
        return lerp(from, to, t);
    });

    const std::array<OKLab, 4> lights{pal[1], pal[2], pal[3], mid(pal[1], pal[2])};
    struct Light {
        double r, cx, cy;
        uint64_t k;
        double w;
        int firstRow, lastRow, firstColumn, lastColumn;
    };
    const int count = static_cast<int>(rng.next() % 12) + 26;
    std::vector<Light> discs;
    for (int i = 0; i < count; ++i) {
        Light light{};
        // The power 2.2 favours small discs: a draw of 0.5 gives 0.02 + 0.16 × 0.218, about 0.055,
        // well below the midpoint of the range.
        light.r = 0.02 + 0.16 * std::pow(rng.unit(), 2.2);
        light.cx = 1.1 * rng.unit() - 0.05;
        light.cy = 1.1 * rng.unit() - 0.05;
        // The mask yields 0 to 3, which must match the four entries of lights.
        light.k = rng.next() & 3;
        light.w = 0.25 + 0.5 * rng.unit();
        discs.push_back(light);
    }
    // Small discs are painted first and large ones over them. The stable sort keeps equal radii in
    // the order they were drawn, so the blending order is fully determined.
    std::stable_sort(discs.begin(), discs.end(), [](const Light& p, const Light& q) { return p.r < q.r; });

    // The block of pixels each disc can reach, limited to the picture.
    for (Light& light : discs) {
        // Edge softness grows with the radius: 2.2 px at r = 0.02 and 11.8 px at r = 0.18. The row
        // loop below repeats this formula, and the two must agree. The reach of 2.2 m lies beyond
        // the 2 m cut-off there, so the block loses no pixel the loop would paint.
        const double m = px * (1 + 60 * light.r);
        const double reach = light.r + 2.2 * m;
        light.firstColumn = cellIndex(std::floor((light.cx - reach) * n), n);
        light.lastColumn = cellIndex(std::ceil((light.cx + reach) * n), n);
        light.firstRow = cellIndex(std::floor((light.cy - reach) * n), n);
        light.lastRow = cellIndex(std::ceil((light.cy + reach) * n), n);
    }

    // Discs are painted in order over each other; every row applies all of them in that order, so the
    // rows can still run side by side.
    forRows([&](int i) {
        const double y = centre(i);
        for (const Light& light : discs) {
            if (i < light.firstRow || i > light.lastRow) {
                continue;
            }
            const double m = px * (1 + 60 * light.r);
            const OKLab& colour = lights[light.k];
            for (int j = light.firstColumn; j <= light.lastColumn; ++j) {
                const double d = length(centre(j) - light.cx, y - light.cy) - light.r;
                if (d > 2 * m) {
                    continue;
                }
                // Coverage is one half on the edge, 0 from d = m / 2 outwards and full from d = −m
                // / 2 inwards.
                double cov = 0.5 - d / m;
                if (cov <= 0) {
                    continue;
                }
                cov = std::min(cov, 1.0);
                // e is 0 at d = −0.6 m, which puts the rim just inside the edge, where coverage is
                // already full.
                const double e = (d + 0.6 * m) / (0.9 * m);
                const double rim = gaussian(e);
                const double q = light.w * cov * 0.55;
                const std::size_t at = index(i, j);
                // Added light for the rim, plus a pull towards lightness 0.82. The pull uses the
                // old value, so bright ground gains less from overlapping discs than dark ground
                // does.
                L[at] = L[at] + light.w * rim * 0.25 * 0.25 + q * (0.82 - L[at]) * 0.7;
                A[at] = A[at] + q * (1.35 * colour.a - A[at]);
                B[at] = B[at] + q * (1.35 * colour.b - B[at]);
            }
        }
    });
}

// Chooses the disc's place and size, then composes ground, glow, shadow and record inside one
// fill, each layer blended over the one before.
void Canvas::vinyl() {
    const OKLab A0 = tone(0.24, 1.55, pal[0]);
    const OKLab A1 = tone(0.42, 1.55, pal[3]);
    const OKLab G = tone(0.74, 1.65, pal[1]);
    const OKLab T = tone(0.88, 1.35, pal[2]);

    double cx = 0.5;
    double cy = 0.44;
    double R = 0.36;
    // This draw also decides how many follow: the off-centre layout takes two more values, so phi
    // and f come from different places in the sequence in the two layouts.
    if (rng.unit() > 0.45) {
        cx = 0.58 + 0.14 * (rng.unit() - 0.5);
        cy = 0.44 + 0.1 * (rng.unit() - 0.5);
        R = 0.4;
    }
    // Half a turn is enough, because the sheen uses absolute cosines and looks the same after a
    // rotation by pi.
    const double phi = std::numbers::pi * rng.unit();
    const double f = 320 + 140 * rng.unit();

    // Width of the soft edges; the floor keeps the divisions by v defined.
    const double v = std::max(1.4 * px, 1e-6);
    const double C = 0.37 * R;
    const double h = 0.042 * R;
    const double pixel = px;

    fill([=](double x, double y) {
        OKLab ground = lerp(A0, A1, clamp01(0.65 * x + 0.35 * y));
        const double I = length(x - 0.16, y - 0.18);
        if (I < 0.22) {
            // The quotient is 1 at the centre of the glow and 0 at radius 0.22, so it meets the
            // ground without a step.
            ground = lerp(ground, G, 0.22 * smoothstep((I - 0.22) / -0.22));
        }
        const double Q = length(x - (cx + 0.018), y - (cy + 0.026)) - R;
        if (Q < 0.09) {
            // Under the shifted circle the shadow stays at full strength; without this case the
            // exponential would rise above 1 there. Outside it fades, and at Q = 0.09 only 0.42 ×
            // 0.06, about 2.5 percent, is left.
            const double e = Q <= 0 ? 1 : std::exp(-Q / 0.032);
            ground.L = std::max(ground.L * (1 - 0.42 * e), 0.02);
        }
        const double U = length(x - cx, y - cy);
        if (U <= R + 2 * v) {
            const double theta = std::atan2(y - cy, x - cx) - phi;
            // f counts grooves per unit of radius, so f = 400 on a disc of radius 0.4 gives 160
            // rings.
            const double g = std::sin(2 * std::numbers::pi * f * U);
            const double gap =
                (std::abs(U - 0.62 * R) < 0.005 || std::abs(U - 0.8 * R) < 0.0045) ? -0.032 : 0.0;
            const double sheen = 0.25 * std::pow(std::abs(std::cos(theta)), 5) +
                                 0.12 * std::pow(std::abs(std::cos(theta - 0.35)), 12);
            const double rr = (U - 0.992 * R) / (4.5 * pixel);
            const double rim = gaussian(rr);
            OKLab discColour(gap + 0.16 * rim + ((0.5 * g + 0.5) * 0.042 + 0.1 + sheen),
                             A1.a * (0.5 * sheen + 0.08), A1.b * (0.5 * sheen + 0.08));
            if (U <= C + 2 * v) {
                const double k = clamp01((C - U) / v + 0.5);
                const double e = std::abs(U - 0.84 * C);
                const double t = clamp01(0.5 * (y - cy) / C + 0.5);
                // 0.74 and 0.88 repeat the lightness passed to tone for G and T, so a change to
                // either colour has to be made here too.
                double labelL = 0.74 + (0.88 - 0.74) * t;
                double labelA = G.a + (T.a - G.a) * t;
                double labelB = G.b + (T.b - G.b) * t;
                if (e < 3.5 * pixel) {
                    // The ring has faded out at 2.2 pixels, so the wider test around it only saves
                    // work.
                    const double q = clamp01(1 - e / (2.2 * pixel));
                    labelL = std::min(labelL + 0.16 * q, 0.98);
                    labelA = labelA * (1 - 0.45 * q);
                    labelB = labelB * (1 - 0.45 * q);
                }
                discColour = OKLab(discColour.L + k * (labelL - discColour.L),
                                   discColour.a + k * (labelA - discColour.a),
                                   discColour.b + k * (labelB - discColour.b));
            }
            if (U <= h + 2 * v) {
                const double kh = clamp01((h - U) / v + 0.5);
                discColour = lerp(discColour, A0, kh);
            }
            // The finished record, with label and hole, is blended last, so a single coverage
            // softens its outer edge against the shadowed ground. Coverage ends at R + v / 2,
            // inside the outer test at R + 2v.
            const double kd = clamp01((R - U) / v + 0.5);
            ground = lerp(ground, discColour, kd);
        }
        return ground;
    });
}

// Splits the picture at the horizon H: sky, sun and glow above, and reflection with a perspective
// grid below.
void Canvas::retroSun() {
    const double H = 0.56 + 0.06 * (rng.unit() - 0.5);
    const double sx = 0.5 + 0.12 * (rng.unit() - 0.5);
    const double R = 0.27 + 0.05 * rng.unit();
    const double psi = 6.28 * rng.unit();
    // The centre lies 0.35 R above the horizon, so the horizon cuts the disc at (0.35 R + R) / 2R
    // = 0.675 of its height, whatever R is.
    const double sy = H - 0.35 * R;

    const OKLab K0 = tone(0.17, 1.5, pal[0]);
    const OKLab K1 = tone(0.46, 1.65, pal[3]);
    const OKLab K2 = tone(0.72, 1.65, pal[1]);
    const OKLab S0 = tone(0.93, 1.45, pal[2]);
    const OKLab S1 = tone(0.64, 1.75, pal[1]);

    const double v = std::max(1.4 * px, 1e-6);
    // Half the softness of a stripe edge in stripe units: a pixel length divided by the sun's
    // height, times 14 stripes per height. The floor keeps the division by 2F defined.
    const double F = std::max(1.4 * px / (2 * R) * 14, 1e-4);
    const double pixel = px;

    // Both tables depend on x alone, so they are computed once per column and looked up by j.
    const auto ripples = perLine([&](double x) { return std::sin(18 * x + psi); });
    const auto shimmer = perLine([&](double x) { return 0.9 * std::cos(34 * x - psi); });
    fillCells([&](int, int j, double x, double y) {
        if (y <= H) {
            const double t = y / H;
            // Both halves of the sky gradient give K1 at t = 0.55, so they join without a seam.
            OKLab c = t < 0.55 ? lerp(K0, K1, t / 0.55) : lerp(K1, K2, (t - 0.55) / 0.45);
            const double d = length(x - sx, y - sy);
            c = lerp(c, S0, 0.44 * std::exp(-(d * d) / (2.1 * (R * R))));
            if (d <= R + 2 * v) {
                const double W = (y - (sy - R)) / (2 * R);
                double cov = clamp01((R - d) / v + 0.5);
                const double Y = clamp01(W);
                if (W > 0.46) {
                    const double z = Y - 0.46;
                    const double w = 0.15 + 0.62 * z;
                    const double a = 14 * z;
                    // Each stripe period opens with a gap of width w and then shows the sun. w
                    // grows from 0.15 at the first stripe to 0.15 + 0.62 × 0.215, about 0.28, at
                    // the horizon, so the gaps widen downwards.
                    cov = cov * smoothstep(((a - std::floor(a)) - (w - F)) / (2 * F));
                }
                c = lerp(c, lerp(S0, S1, Y), cov);
            }
            const double e = (H - y) / (3 * pixel);
            c.L = std::min(c.L + 0.35 * gaussian(e), 0.99);
            return c;
        }
        const double g = (y - H) / (1 - H);
        const double q = ripples[static_cast<std::size_t>(j)];
        const double r1 = std::sin(68 * g + 1.3 * q);
        const double r2 = std::sin(165 * g - shimmer[static_cast<std::size_t>(j)]);
        // The weights add up to 1 and both waves are mapped to 0 … 1, so the fractional power
        // never sees a negative base.
        const double tex = std::pow(0.7 * (0.5 * r1 + 0.5) + 0.3 * (0.5 * r2 + 0.5), 1.35);
        OKLab c = lerp(K1, K0, std::min(1.15 * g, 1.0));
        const double spread = std::abs(x - sx) / (0.38 * g + 0.14);
        const double rho = (1 - 0.42 * g) * std::exp(-1.85 * (spread * spread)) * (0.72 * tex + 0.28) * 0.88;
        c = lerp(c, lerp(S0, S1, 0.7 * g), rho);

        // Perspective depth, from 12.5 at the horizon to about 0.93 at the bottom edge. Grid lines
        // lie where gu or gv is a whole number, so they crowd together towards the horizon.
        const double k = 1 / (g + 0.08);
        const double gu = 0.55 * k * (x - sx);
        const double gv = k;
        // wu and wv are the size of one pixel in grid units, from the slopes of gu along x and gv
        // along y. Measuring against them keeps lines about equally thick at any depth: solid
        // within 0.8 pixel, gone at 2.2.
        const double wu = 0.55 * k * pixel;
        const double wv = k * k * pixel / (1 - H);
        const double eu = clamp01((std::abs(gu - std::round(gu)) - 0.8 * wu) / (2.2 * wu - 0.8 * wu));
        const double ev = clamp01((std::abs(gv - std::round(gv)) - 0.8 * wv) / (2.2 * wv - 0.8 * wv));
        const double line =
            std::min(((1 - smoothstep(eu)) * 0.16 + (1 - smoothstep(ev)) * 0.24) * (1 - 0.45 * g), 1.0);
        return lerp(c, S0, line);
    });
}

} // namespace quarl
