// Motifs: the one decoration of the soft default cover, drawn over its colour field in place.
#include "PlayerCore/Covers/Motifs.h"

#include "PlayerCore/Covers/CoverMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace quarl {

using namespace covermath;

namespace {

// Draws one motif over a picture held in three planes, changing them in place. draw first copies
// the planes if the motif reads the field away from its own pixel, so that rows running in
// parallel never read each other's output; drawRows handles a band of rows for motifs that need no
// copy. Both end in drawRange, which turns each pixel centre into fractions x and y and calls the
// motif's function. Shapes are signed distances, negative inside, which Field turns into coverage
// and edge glow.
struct Field {
    int n;
    double s;
    const CoverPlane& L;
    const CoverPlane& A;
    const CoverPlane& B;

    std::size_t index(double px, double py) const {
        return static_cast<std::size_t>(cellIndex(py * n, n)) * static_cast<std::size_t>(n) +
               static_cast<std::size_t>(cellIndex(px * n, n));
    }

    // The edge is a ramp one pixel wide: d = -s / 2 gives 1, d = 0 gives 0.5 and d = s / 2 gives
    // 0.
    double cov(double d) const { return clamp01(0.5 - d / s); }
    // Centred 0.8 pixel inside the edge, with its width in pixels, so the line gets thinner
    // relative to the picture as n grows.
    double glow(double d) const {
        const double t = (d + 0.8 * s) / (2.2 * s);
        return gaussian(t);
    }
};

// Weights edge light by direction: about 1 towards the upper left, down to 0.09 at the lower
// right, where t is held at -0.4. The 1e-9 avoids 0 / 0 at the centre.
double rim(double dx, double dy) {
    double t = -(0.62 * dx + 0.78 * dy) / (std::sqrt(dx * dx + dy * dy) + 1e-9);
    t = std::clamp(t, -0.4, 1.0);
    return 0.35 + 0.65 * t;
}

// Runs from lift - 0.025 at k = 0 to lift + gain at k = 1, so 0.04 and 0.11 give 0.015 to 0.15. k
// must not be negative, or pow returns NaN; the callers clamp it.
double shade(double k, double lift, double gain) {
    return lift + gain * std::pow(k, 1.8) - 0.025 * (1 - k);
}

// Holds references, so a Pixel passed by value still writes to the planes, and each step sees what
// earlier steps wrote.
struct Pixel {
    double& L;
    double& A;
    double& B;
};

void aurora(const DefaultCoverSpec& spec, double x, double y, Pixel p) {
    // The band's centre line is one sine wave across the width, shifted by the angle: at x = 0 and
    // 90 degrees it lies at 0.42 + 0.18 = 0.6.
    const double v = (y - 0.42 - 0.18 * std::sin(2 * std::numbers::pi * (x + spec.angle / 360))) / 0.16;
    p.L += 0.045 * gaussian(v);
}

void ring(const DefaultCoverSpec& spec, const Field& f, double x, double y, Pixel p) {
    const double S = spec.motifSize;
    const double mx = spec.motifX;
    const double my = spec.motifY;
    const double R = 0.62 * S;
    const double dx = x - mx;
    const double dy = y - my;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double d = r - R;
    const double cov = f.cov(d);

    // The shadow is the disc moved right and down; the factor 1 - cov keeps it off the disc
    // itself.
    const double ds = length(x - mx - 0.012, y - my - 0.03) - R;
    p.L += (ds <= 0 ? 1 : std::exp(-ds / 0.05)) * (1 - cov) * (-0.06);

    const double m = 0.92 * cov;
    if (m > 0) {
        // Reading at 0.94 of the offset magnifies the field behind the disc by about 1.06.
        const std::size_t at = f.index(mx + 0.94 * dx, my + 0.94 * dy);
        const double k = clamp01(0.5 - (0.55 * dx + 0.85 * dy) / std::max(2 * R, 0.001));
        p.L += m * (f.L[at] + shade(k, 0.04, 0.11) - p.L);
        p.A += m * (0.9 * f.A[at] - p.A);
        p.B += m * (0.9 * f.B[at] - p.B);
    }

    const double e = std::abs(r - 0.86 * S);
    const double e1 = e / (1.4 * f.s);
    const double e2 = e / (10 * f.s);
    p.L += 0.15 * f.glow(d) * rim(dx, dy) + 0.1 * gaussian(e1) + 0.03 * gaussian(e2);
}

void horizon(const DefaultCoverSpec& spec, double x, double y, Pixel p) {
    // Only 60 % of motifY's distance from 0.42 counts: 0.52 puts the line at 0.46.
    const double yh = 0.4 + 0.6 * (spec.motifY - 0.42);
    const double v1 = (y - yh) / 0.01;
    const double v2 = (y - yh) / 0.085;
    const double t1 = gaussian(v1);
    const double t2 = gaussian(v2);
    const double f = smoothstep(x / 0.35) * smoothstep((1 - x) / 0.35);
    p.L += (0.16 * t1 + 0.07 * t2) * (0.4 + 0.6 * f);
    p.A *= 1 - 0.25 * t2;
    p.B *= 1 - 0.25 * t2;
}

void arc(const DefaultCoverSpec& spec, const Field& f, double x, double y, Pixel p) {
    const double S = spec.motifSize;
    const double U = 0.62 + 0.6 * S;
    const double cx = spec.motifX - 0.05;
    // The circle's top ends 0.08 U above motifY: motifSize 0.3 gives U = 0.8 and a top 0.064
    // above.
    const double cy = spec.motifY + 0.92 * U;
    const double dx = x - cx;
    const double dy = y - cy;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double d = r - U;
    // Sampling and shading measure height from here, since the circle's centre can lie below the
    // picture, as at 1.236 for motifY 0.5 and U = 0.8.
    const double z = cy - 0.8 * U;

    const double e = std::abs(d);
    const double e1 = e / (1.6 * f.s);
    const double e2 = e / (18 * f.s);
    p.L += smoothstep((cy - y) / 0.2) * (0.13 * gaussian(e1) + 0.05 * gaussian(e2));

    const double m = 0.55 * f.cov(d);
    if (m > 0) {
        const std::size_t at = f.index(cx + 0.94 * dx, z + 0.94 * (y - z));
        const double k = clamp01(0.5 - (0.55 * dx + 0.85 * (y - z)) / 0.8);
        p.L += m * (f.L[at] + shade(k, 0.035, 0.03) - p.L);
        p.A += m * (0.88 * f.A[at] - p.A);
        p.B += m * (0.88 * f.B[at] - p.B);
    }
}

void pane(const Field& f, double cx, double cy, double h, double opacity, double x, double y, Pixel p) {
    const double dx = x - cx;
    const double dy = y - cy;
    // Signed distance to a square of half-side h with corners rounded by 0.06. In the middle of
    // the right side qx is 0.06 and d is 0.06 - 0.06 = 0.
    const double qx = std::abs(dx) - h + 0.06;
    const double qy = std::abs(dy) - h + 0.06;
    const double mx = std::max(qx, 0.0);
    const double my = std::max(qy, 0.0);
    const double d = std::sqrt(mx * mx + my * my) + std::min(std::max(qx, qy), 0.0) - 0.06;
    const double cov = f.cov(d);

    p.L += (d <= 0 ? 1 : std::exp(-d / 0.04)) * (1 - cov) * (-0.045);

    const double m = opacity * cov;
    if (m > 0) {
        const std::size_t at = f.index(cx + 0.94 * dx, cy + 0.94 * dy);
        const double k = clamp01(0.5 - (0.55 * dx + 0.85 * dy) / std::max(2 * h, 0.001));
        p.L += m * (f.L[at] + shade(k, 0.045, 0.09) - p.L);
        p.A += m * (0.84 * f.A[at] - p.A);
        p.B += m * (0.84 * f.B[at] - p.B);
    }

    p.L += 0.15 * f.glow(d) * rim(dx, dy);
}

void panes(const DefaultCoverSpec& spec, const Field& f, double x, double y, Pixel p) {
    const double S = spec.motifSize;
    pane(f, spec.motifX - 0.06, spec.motifY - 0.04, 0.58 * S, 0.75, x, y, p);
    // Drawn second, so it covers the first pane; it samples the copy, where the first pane does
    // not appear.
    pane(f, spec.motifX + 0.07, spec.motifY + 0.08, 0.58 * S * 0.92, 0.95, x, y, p);
}

void orb(const DefaultCoverSpec& spec, const Field& f, double x, double y, Pixel p) {
    const double mx = spec.motifX;
    const double my = spec.motifY;
    const double Q = 0.55 * spec.motifSize;
    const double dx = x - mx;
    const double dy = y - my;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double d = r - Q;
    const double cov = f.cov(d);

    const double ds = length(x - mx - 0.02, y - my - 0.05) - 1.02 * Q;
    const double L0 = p.L + (ds <= 0 ? 1 : std::exp(-ds / 0.06)) * (1 - cov) * (-0.07);

    if (cov > 0) {
        const double u = dx / Q;
        const double t = dy / Q;
        // Depth of the sphere's surface at this pixel; max guards the root for edge pixels whose
        // centre lies just outside.
        const double nz = std::sqrt(std::max(1 - u * u - t * t, 0.0));
        const double sigma = -0.45 * u - 0.55 * t + 0.7 * nz;
        const double hu = u + 0.38;
        const double ht = t + 0.42;
        const double h = std::exp(-(hu * hu + ht * ht) / 0.035);
        const double edge = smoothstep((std::sqrt(u * u + t * t) - 0.75) * 4);
        // Both branches of the sigma term meet at -0.05 when sigma is 0, so no seam shows where
        // the dark side begins.
        const double target =
            L0 + 0.05 + (sigma <= 0 ? -0.05 : 0.1 * (std::min(sigma, 1.0) - 0.5)) + 0.2 * h + 0.06 * edge;
        p.L = L0 + cov * (target - L0);
        // Scales the pixel's own value instead of sampling, which is why orb needs no copy.
        p.A += cov * (0.82 * p.A - p.A);
        p.B += cov * (0.82 * p.B - p.B);
    } else {
        p.L = L0;
    }

    p.L += 0.12 * f.glow(d) * rim(dx, dy);
}

// Draws the motif over rows firstRow … firstRow + rowCount − 1 of the picture, held in the planes
// from their first value on, sampling `field` where the motif does.
void drawRange(const DefaultCoverSpec& spec, const Field& field, int firstRow, int rowCount, CoverPlane& L,
               CoverPlane& A, CoverPlane& B, const RowExecutor& executor) {
    const int n = field.n;
    const double s = field.s;
    const auto motif = spec.motif;
    const auto body = [&](int k) {
        // k is the row within the planes and i the row within the picture: with firstRow 100,
        // plane row 0 is drawn as picture row 100.
        const int i = firstRow + k;
        const double y = (i + 0.5) * s;
        const std::size_t row = static_cast<std::size_t>(k) * static_cast<std::size_t>(n);
        for (int j = 0; j < n; ++j) {
            const double x = (j + 0.5) * s;
            const std::size_t at = row + static_cast<std::size_t>(j);
            Pixel p{L[at], A[at], B[at]};
            switch (motif) {
            case DefaultCoverSpec::Motif::aurora:
                aurora(spec, x, y, p);
                break;
            case DefaultCoverSpec::Motif::ring:
                ring(spec, field, x, y, p);
                break;
            case DefaultCoverSpec::Motif::horizon:
                horizon(spec, x, y, p);
                break;
            case DefaultCoverSpec::Motif::arc:
                arc(spec, field, x, y, p);
                break;
            case DefaultCoverSpec::Motif::panes:
                panes(spec, field, x, y, p);
                break;
            case DefaultCoverSpec::Motif::orb:
                orb(spec, field, x, y, p);
                break;
            }
        }
    };
    // Tests the picture's side, not rowCount, so a short band of a large picture still goes to the
    // executor. Each body call writes only its own row.
    if (n >= parallelRowThreshold) {
        executor.forEach(rowCount, body);
    } else {
        for (int k = 0; k < rowCount; ++k) {
            body(k);
        }
    }
}

} // namespace

void Motifs::draw(const DefaultCoverSpec& spec, int n, CoverPlane& L, CoverPlane& A, CoverPlane& B,
                  const RowExecutor& executor) {
    if (n <= 0) {
        return;
    }
    const auto motif = spec.motif;
    // Only ring, arc and panes read the field away from the pixel they draw; the other motifs
    // change each pixel from its own value and need no copy.
    const bool samples = samplesField(motif);
    const auto count = samples ? static_cast<std::size_t>(n) * static_cast<std::size_t>(n) : 0;
    CoverPlane copyL(count);
    CoverPlane copyA(count);
    CoverPlane copyB(count);
    if (samples) {
        // The copy has to be complete before drawRange starts to overwrite the planes.
        forEachRow(executor, n, [&](int i) {
            const auto first =
                static_cast<std::ptrdiff_t>(static_cast<std::size_t>(i) * static_cast<std::size_t>(n));
            std::copy_n(L.begin() + first, n, copyL.begin() + first);
            std::copy_n(A.begin() + first, n, copyA.begin() + first);
            std::copy_n(B.begin() + first, n, copyB.begin() + first);
        });
    }
    drawRange(spec, Field{n, 1.0 / n, copyL, copyA, copyB}, 0, n, L, A, B, executor);
}

void Motifs::drawRows(const DefaultCoverSpec& spec, int n, int firstRow, int rowCount, CoverPlane& L,
                      CoverPlane& A, CoverPlane& B, const RowExecutor& executor) {
    // A sampled point may lie outside the band, so for sampling motifs this leaves the planes
    // unchanged; they have to go through draw.
    if (n <= 0 || rowCount <= 0 || samplesField(spec.motif)) {
        return;
    }
    // Only fills Field's references; a motif drawn this way must not call index or read these
    // planes.
    const CoverPlane none;
    drawRange(spec, Field{n, 1.0 / n, none, none, none}, firstRow, rowCount, L, A, B, executor);
}

} // namespace quarl
