// Panel and duotone styles: fluted, stainedQuarl, grainDuotone and monogram.
#include "PlayerCore/Covers/Canvas.h"

#include <algorithm>
#include <cmath>

namespace quarl {

using namespace covermath;

// Paints four cover styles whose pixels follow from position, palette and a few random values.
// Those values are drawn outside the pixel loops, so thread scheduling cannot change them and each
// band of a picture repeats the same draws. Every painter sets all the pixels its canvas holds,
// which lets it start on a band's unset planes. Three compute colours directly, while fluted first
// paints a blurry field on a second canvas and then reads it back through mirrored vertical
// panels.
void Canvas::fluted() {
    if (!under) {
        // The field needs only this canvas's rows, because the panels shift pixels sideways and
        // never between rows.
        under = std::make_unique<Canvas>(n, spec, *executor, Band{firstRow, rowCount});
    } else {
        under->moveTo(Band{firstRow, rowCount});
    }
    Canvas& field = *under;
    const std::array<OKLab, 3> colours{tone(0.72, 1.5, pal[1]), tone(0.86, 1.3, pal[2]),
                                       tone(0.55, 1.6, pal[3])};
    // Capped at the size of colours; a spec with fewer blobs simply mixes fewer.
    const std::size_t blobCount = std::min<std::size_t>(spec.blobs.size(), 3);
    field.fill([&](double x, double y) {
        OKLab c = tone(0.28, 1.5, pal[0]);
        for (std::size_t k = 0; k < blobCount; ++k) {
            const auto& blob = spec.blobs[k];
            const double dx = x - blob.x;
            const double dy = y - blob.y;
            const double w = std::exp(-2 * (dx * dx + dy * dy) / (0.55 * (blob.r * blob.r)));
            c = lerp(c, colours[k], w);
        }
        return c;
    });

    const int count = static_cast<int>(rng.next() % 7) + 9;
    const double w = 1.0 / count;
    forRows([&](int i) {
        for (int j = 0; j < n; ++j) {
            const double x = centre(j);
            const double O = w * (std::floor(x / w) + 0.5);
            const double t = (x - O) / (w / 2);
            // Equals O + t * (0.02 - 0.4 * w), so each panel shows its own strip mirrored and
            // squeezed. With 9 panels the offset is about -0.024 * t, inside the half width of
            // 0.056.
            const double sx = O + (x - O) * (-0.8) + 0.02 * t;
            const std::size_t source = index(i, cellIndex(sx * n, n));
            const double h = (t + 0.72) / 0.07;
            const std::size_t at = index(i, j);
            L[at] = (0.5 - t) * 0.045 * 0.6 + field.L[source] - 0.05 * std::pow(t, 6) + 0.1 * gaussian(h);
            A[at] = 0.95 * field.A[source];
            B[at] = 0.95 * field.B[source];
        }
    });
}

void Canvas::stainedQuarl() {
    const std::array<OKLab, 6> tones{tone(0.32, 1.55, pal[0]),
                                     tone(0.68, 1.65, pal[1]),
                                     tone(0.84, 1.35, pal[2]),
                                     tone(0.54, 1.65, pal[3]),
                                     tone(0.76, 1.55, mid(pal[1], pal[2])),
                                     tone(0.6, 1.6, mid(pal[1], pal[3]))};
    struct Seed {
        double x, y;
        OKLab colour;
    };
    std::array<Seed, 24> seeds{};
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const OKLab& t = tones[i % 6];
        const double x = 0.05 + 0.9 * rng.unit();
        const double y = 0.05 + 0.9 * rng.unit();
        // The third draw for each seed; reordering the draws would change every existing cover.
        const double l = std::clamp(t.L + 0.14 * (rng.unit() - 0.5), 0.22, 0.9);
        seeds[i] = Seed{x, y, OKLab(l, t.a, t.b)};
    }
    // The floor takes over above about 823 pixels a side; at 400 the width is 2.8 / 400 = 0.007.
    const double h = std::max(2.8 * px, 0.0034);
    const double e = std::max(1.5 * px, 1e-6);
    const OKLab leading = tone(0.1, 0.6, pal[0]);
    const double pixel = px;

    fill([&](double x, double y) {
        double best = 1e9;
        double second = 1e9;
        std::size_t nearest = 0;
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            const double dx = x - seeds[i].x;
            const double dy = y - seeds[i].y;
            const double d2 = dx * dx + dy * dy;
            if (d2 < best) {
                // The old best must move down before it is overwritten. On an exact tie the
                // earlier seed stays nearest and second equals best, giving X = 0.
                second = best;
                best = d2;
                nearest = i;
            } else if (d2 < second) {
                second = d2;
            }
        }
        const Seed& seed = seeds[nearest];
        const double d1 = std::sqrt(best);
        // Zero on the border between two cells and growing inwards, so it serves as the distance
        // from the leading.
        const double X = std::sqrt(second) - d1;
        const double K = seed.colour.L + ((x - seed.x) * (-0.7) + (y - seed.y) * (-0.9)) * 0.58 - 0.28 * d1;
        const double gl = (X - (h + 0.0045)) / (4 * pixel);
        const double glint = gaussian(gl);
        const double Kc = K < 0.14 ? 0.14 : std::min(K, 0.95);
        const double Lc = std::min(0.2 * glint + Kc, 0.98);
        // The leading fades out as X goes from h - e to h + e, and 0.92 leaves a trace of the
        // cell's colour in it.
        const double k = 0.92 * (1 - smoothstep((X - (h - e)) / (2 * e)));
        return OKLab(Lc + k * (0.1 - Lc), seed.colour.a + k * (leading.a - seed.colour.a),
                     seed.colour.b + k * (leading.b - seed.colour.b));
    });
}

void Canvas::grainDuotone() {
    const double cx = 0.3 + 0.4 * rng.unit();
    const double cy = 0.25 + 0.35 * rng.unit();
    const double R = 0.3 + 0.14 * rng.unit();
    const OKLab inner = tone(0.92, 1.2, pal[2]);
    const OKLab outer = tone(0.74, 1.6, pal[1]);
    const OKLab edge = tone(0.18, 1.6, pal[0]);
    fill([&](double x, double y) {
        const double d = length(x - cx, y - cy);
        const OKLab c = lerp(inner, outer, smoothstep(d / (0.9 * R)));
        return lerp(c, edge, smoothstep(d / 0.95));
    });
    // Must follow the fill, since it blends over what is there. The box is exactly the disc's
    // extent; a smaller one would clip it.
    shape([=](double x, double y) { return disc(x, y, cx, cy, 0.42 * R); }, 0.85, 1.5,
          tone(0.95, 0.8, pal[2]), around(cx, cy, 0.42 * R, 0.42 * R));
}

void Canvas::monogram(bool light) {
    const OKLab start = light ? tone(0.93, 0.3, pal[2]) : tone(0.2, 1.4, pal[0]);
    const OKLab end = light ? tone(0.8, 1.2, pal[1]) : tone(0.38, 1.5, pal[3]);
    const double line = light ? -0.04 : 0.06;
    const double c = 0.35 + 0.3 * rng.unit();
    const double pixel = px;
    fill([&](double x, double y) {
        // Signed distance from a diagonal line: 0.72 is roughly the length of (0.6, 0.4), so
        // dividing by pixel below gives an edge about one pixel wide at any size.
        const double D = (0.4 * y + 0.6 * x - (c + 0.25)) / 0.72;
        const double t = clamp01(D / pixel + 0.5);
        const double fe = D / (1.2 * pixel);
        const double F = gaussian(fe);
        return OKLab(start.L + (end.L - start.L) * t + line * F, start.a + (end.a - start.a) * t,
                     start.b + (end.b - start.b) * t);
    });
}

} // namespace quarl
