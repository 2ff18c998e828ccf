// Canvas: the working surface of the seventeen painted default-cover styles.
#include "PlayerCore/Covers/Canvas.h"

#include "PlayerCore/Covers/FastSRGB.h"

#include <algorithm>

namespace quarl {

using namespace covermath;

Canvas::Canvas(int side, const DefaultCoverSpec& coverSpec, const RowExecutor& rows)
    : Canvas(side, coverSpec, rows, Band{0, std::max(side, 0)}) {}

Canvas::Canvas(int side, const DefaultCoverSpec& coverSpec, const RowExecutor& rows, Band band)
    : n(std::max(side, 0)), firstRow(std::clamp(band.first, 0, std::max(side, 0))),
      rowCount(std::clamp(band.count, 0, n - firstRow)), spec(coverSpec), rng(coverSpec.hash ^ 0x5EEDC0DEULL),
      executor(&rows) {
    const auto count = static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(n);
    L.resize(count);
    A.resize(count);
    B.resize(count);
    // A whole canvas starts black. A band's planes are left unset: the painters that paint in bands
    // set every pixel before they read one, and the band's rows are not touched twice.
    if (holdsWholePicture()) {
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
    }
    px = n > 0 ? 1.0 / n : 0.0;
    const auto& palette = spec.richPalette();
    const std::array<uint32_t, 4> colours{palette.base, palette.a, palette.b, palette.c};
    for (std::size_t k = 0; k < 4; ++k) {
        pal[k] = OKLab(RGB::fromHex(colours[k]));
    }
}

void Canvas::moveTo(Band band) {
    firstRow = std::clamp(band.first, 0, n);
    rowCount = std::clamp(band.count, 0, n - firstRow);
    const auto count = static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(n);
    L.resize(count);
    A.resize(count);
    B.resize(count);
    paneBlurred = BlurredRows{};
    restart(PanePhase::whole);
}

void Canvas::restart(PanePhase next) {
    phase = next;
    panesSeen = 0;
    rng = SplitMix64(spec.hash ^ 0x5EEDC0DEULL);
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

// Grain and vignette of rows first … last of the canvas into 8-bit sRGB at their places in
// `picture`, the bytes of the whole picture.
void finishRows(const Canvas& canvas, double grain, double vignette, int first, int last, uint8_t* picture) {
    const int n = canvas.n;
    const auto& lut = FastSRGB::lut();
    // The vignette's horizontal term, the same for every row.
    std::vector<double> across(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const double dx = canvas.centre(j) - 0.5;
        across[static_cast<std::size_t>(j)] = dx * dx;
    }
    canvas.forRowRange(first, last, [&](int i) {
        SplitMix64 grainRng(grainRowState(canvas.spec.grainSeed, i));
        const double y = canvas.centre(i);
        const double dy = y - 0.5;
        const double dy2 = dy * dy;
        const double* L = canvas.L.data() + canvas.index(i, 0);
        const double* A = canvas.A.data() + canvas.index(i, 0);
        const double* B = canvas.B.data() + canvas.index(i, 0);
        uint8_t* out = picture + (static_cast<std::size_t>(i) * static_cast<std::size_t>(n)) * 4;
        for (int j = 0; j < n; ++j) {
            const double noise = grainNoise(grainRng, grain);
            const double t = clamp01((across[static_cast<std::size_t>(j)] + dy2 - 0.12) * 2);
            const double s = t * t * (3 - 2 * t);
            FastSRGB::store(lut, OKLab(L[j] * (1 - vignette * s) + noise, A[j], B[j]).linearRGB(),
                            out + static_cast<std::size_t>(j) * 4);
        }
    });
}

// Grain and vignette of the whole canvas into 8-bit sRGB, a band of rows at a time; after each
// band bandDone(end) is called with the index of the first value of the planes not yet read.
template <typename BandDone>
CoverBytes canvasBytes(const Canvas& canvas, double grain, double vignette, BandDone&& bandDone) {
    const int n = canvas.n;
    const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    CoverBytes out(count * 4);
    constexpr int band = 64;
    for (int first = 0; first < n; first += band) {
        const int last = std::min(first + band, n) - 1;
        finishRows(canvas, grain, vignette, first, last, out.data());
        bandDone(static_cast<std::size_t>(last + 1) * static_cast<std::size_t>(n));
    }
    return out;
}

} // namespace

CoverBytes Canvas::finish(double grain, double vignette) const {
    return canvasBytes(*this, grain, vignette, [](std::size_t) {});
}

void Canvas::finishInto(double grain, double vignette, uint8_t* picture) const {
    finishRows(*this, grain, vignette, firstRow, lastRow(), picture);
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
