// Canvas: the working surface of the seventeen painted default-cover styles.
#include "PlayerCore/Covers/Canvas.h"

#include "PlayerCore/Covers/FastSRGB.h"

#include <algorithm>

namespace quarl {

using namespace covermath;

Canvas::Canvas(int side, const DefaultCoverSpec& coverSpec, const RowExecutor& rows)
    : n(std::max(side, 0)), spec(coverSpec), rng(coverSpec.hash ^ 0x5EEDC0DEULL), executor(&rows) {
    const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    L.resize(count);
    A.resize(count);
    B.resize(count);
    forRows([this](int i) {
        const std::size_t first = index(i, 0);
        const std::size_t last = first + static_cast<std::size_t>(n);
        std::fill(L.begin() + static_cast<std::ptrdiff_t>(first),
                  L.begin() + static_cast<std::ptrdiff_t>(last), 0.0);
        std::fill(A.begin() + static_cast<std::ptrdiff_t>(first),
                  A.begin() + static_cast<std::ptrdiff_t>(last), 0.0);
        std::fill(B.begin() + static_cast<std::ptrdiff_t>(first),
                  B.begin() + static_cast<std::ptrdiff_t>(last), 0.0);
    });
    px = n > 0 ? 1.0 / n : 0.0;
    const auto& palette = spec.richPalette();
    const std::array<uint32_t, 4> colours{palette.base, palette.a, palette.b, palette.c};
    for (std::size_t k = 0; k < 4; ++k) {
        pal[k] = OKLab(RGB::fromHex(colours[k]));
    }
}

namespace {

// Columns are blurred in groups: a group walks down the rows with one running sum per column, which
// keeps memory access row by row. Each column still sees exactly the additions of the one-line rule.
constexpr int columnGroup = 64;

// Blurs the columns of one group in place: the group's values are copied aside first, so every
// sum is made of the values before this pass, as the one-line rule has it.
void blurColumns(CoverPlane& plane, int n, int r, int group) {
    const int j0 = group * columnGroup;
    const int width = std::min(columnGroup, n - j0);
    std::vector<double> in(static_cast<std::size_t>(n) * columnGroup);
    const auto stride = static_cast<std::size_t>(n);
    auto source = [&](int i, int c) -> double& {
        return in[static_cast<std::size_t>(i) * columnGroup + static_cast<std::size_t>(c)];
    };
    auto at = [&](int i, int c) {
        return static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(j0 + c);
    };
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < width; ++c) {
            source(i, c) = plane[at(i, c)];
        }
    }
    std::array<double, columnGroup> sums{};
    const int first = std::min(n - 1, r);
    for (int k = 0; k <= first; ++k) {
        for (int c = 0; c < width; ++c) {
            sums[static_cast<std::size_t>(c)] += source(k, c);
        }
    }
    int count = first + 1;
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < width; ++c) {
            plane[at(i, c)] = sums[static_cast<std::size_t>(c)] / count;
        }
        if (i - r >= 0) {
            for (int c = 0; c < width; ++c) {
                sums[static_cast<std::size_t>(c)] -= source(i - r, c);
            }
            count -= 1;
        }
        if (i + r + 1 < n) {
            for (int c = 0; c < width; ++c) {
                sums[static_cast<std::size_t>(c)] += source(i + r + 1, c);
            }
            count += 1;
        }
    }
}

} // namespace

void Canvas::blurLine(const double* v, double* out, int n, int r) {
    const int first = std::min(n - 1, r);
    double sum = 0;
    for (int k = 0; k <= first; ++k) {
        sum += v[k];
    }
    int count = first + 1;
    for (int i = 0; i < n; ++i) {
        out[i] = sum / count;
        if (i - r >= 0) {
            sum -= v[i - r];
            count -= 1;
        }
        if (i + r + 1 < n) {
            sum += v[i + r + 1];
            count += 1;
        }
    }
}

CoverPlane Canvas::boxBlur(const CoverPlane& plane, int n, int r, const RowExecutor& executor) {
    if (n <= 0) {
        return {};
    }
    r = std::max(r, 0);
    const auto stride = static_cast<std::size_t>(n);
    // The first pass reads the input; the rest run in place on the result, with only a line or a
    // column group set aside at a time, so the blur holds one plane besides its input.
    CoverPlane result(plane.size());
    const int groups = (n + columnGroup - 1) / columnGroup;
    for (int pass = 0; pass < 3; ++pass) {
        forEachRow(executor, n, [&](int i) {
            const std::size_t first = static_cast<std::size_t>(i) * stride;
            double* row = result.data() + first;
            if (pass == 0) {
                blurLine(plane.data() + first, row, n, r);
            } else {
                const std::vector<double> line(row, row + n);
                blurLine(line.data(), row, n, r);
            }
        });
        auto column = [&](int g) { blurColumns(result, n, r, g); };
        if (n >= parallelRowThreshold) {
            executor.forEach(groups, column);
        } else {
            for (int g = 0; g < groups; ++g) {
                column(g);
            }
        }
    }
    return result;
}

namespace {

// Grain and vignette of the canvas into 8-bit sRGB, a band of rows at a time; after each band
// bandDone(end) is called with the index of the first value of the planes not yet read.
template <typename BandDone>
CoverBytes canvasBytes(const Canvas& canvas, double grain, double vignette, BandDone&& bandDone) {
    const int n = canvas.n;
    const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    CoverBytes out(count * 4);
    const auto& lut = FastSRGB::lut();
    const auto row = [&](int i) {
        SplitMix64 grainRng(grainRowState(canvas.spec.grainSeed, i));
        const double y = canvas.centre(i);
        const double dy = y - 0.5;
        for (int j = 0; j < n; ++j) {
            const double noise = grainNoise(grainRng, grain);
            const double dx = canvas.centre(j) - 0.5;
            const double t = clamp01((dx * dx + dy * dy - 0.12) * 2);
            const double s = t * t * (3 - 2 * t);
            const std::size_t at = canvas.index(i, j);
            FastSRGB::store(
                lut, OKLab(canvas.L[at] * (1 - vignette * s) + noise, canvas.A[at], canvas.B[at]).linearRGB(),
                out.data() + at * 4);
        }
    };
    forEachBand(*canvas.executor, n, 64, row,
                [&](int end) { bandDone(static_cast<std::size_t>(end) * static_cast<std::size_t>(n)); });
    return out;
}

} // namespace

CoverBytes Canvas::finish(double grain, double vignette) const {
    return canvasBytes(*this, grain, vignette, [](std::size_t) {});
}

CoverBytes Canvas::finishAndFree(double grain, double vignette) {
    std::size_t freed = 0;
    CoverBytes out = canvasBytes(*this, grain, vignette, [&](std::size_t end) {
        // The rows already turned into bytes are not read again: their pages go back as the
        // bytes grow, so the planes and the picture are not held whole at once.
        for (CoverPlane* plane : {&L, &A, &B}) {
            discardFront(*plane, freed, end);
        }
        freed = end;
    });
    L = CoverPlane();
    A = CoverPlane();
    B = CoverPlane();
    return out;
}

} // namespace quarl
