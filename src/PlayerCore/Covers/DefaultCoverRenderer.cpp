// DefaultCoverRenderer: paints generated default covers.
#include "PlayerCore/Covers/DefaultCoverRenderer.h"

#include "PlayerCore/Covers/Canvas.h"
#include "PlayerCore/Covers/CoverMath.h"
#include "PlayerCore/Covers/FastSRGB.h"
#include "PlayerCore/Covers/Motifs.h"

#include <cmath>
#include <cstddef>
#include <deque>
#include <memory>
#include <numbers>

namespace quarl {

using namespace covermath;

CoverBytes DefaultCoverRenderer::render(const DefaultCoverSpec& spec, int size, const RowExecutor& executor,
                                        double grainScale) {
    if (size <= 0) {
        return {};
    }
    const int n = size;
    const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    const double s = 1.0 / n;

    const auto& palette = spec.palette();
    const OKLab base(RGB::fromHex(palette.base));
    const std::array<OKLab, 3> colours{OKLab(RGB::fromHex(palette.a)), OKLab(RGB::fromHex(palette.b)),
                                       OKLab(RGB::fromHex(palette.c))};
    constexpr std::array<double, 3> strengths{0.92, 0.70, 0.85};
    const double theta = spec.angle * std::numbers::pi / 180;
    const double sinTheta = std::sin(theta);
    const double cosTheta = std::cos(theta);
    // A hand-built spec may carry fewer blobs; the missing ones simply add no colour.
    const std::size_t blobCount = std::min<std::size_t>(spec.blobs.size(), 3);

    // A motif that reads the field only at the pixel it draws is drawn a band of rows at a time,
    // field, motif and bytes, so only planes of a band are held; one that samples the field away
    // from its pixel draws over the whole picture.
    const bool whole = Motifs::samplesField(spec.motif);
    const int window = whole ? n : std::min(bandRows, n);
    const auto windowValues = static_cast<std::size_t>(window) * static_cast<std::size_t>(n);
    CoverPlane L(windowValues);
    CoverPlane A(windowValues);
    CoverPlane B(windowValues);
    int first = 0; // the first row of the picture the planes hold
    // Runs body(i) for rows i = from … from + rows − 1, in parallel for large sides.
    const auto forRowsOf = [&](int from, int rows, const auto& body) {
        if (n >= parallelRowThreshold) {
            executor.forEach(rows, [&](int k) { body(from + k); });
        } else {
            for (int k = 0; k < rows; ++k) {
                body(from + k);
            }
        }
    };
    const auto fieldRow = [&](int i) {
        const double y = (i + 0.5) * s;
        const std::size_t row = static_cast<std::size_t>(i - first) * static_cast<std::size_t>(n);
        for (int j = 0; j < n; ++j) {
            const double x = (j + 0.5) * s;
            const double g = smoothstep(sinTheta * (y - 0.5) + cosTheta * (x - 0.5) + 0.5);
            double l = base.L + 0.05 * g;
            double a = base.a;
            double b = base.b;
            for (std::size_t k = 0; k < blobCount; ++k) {
                const auto& blob = spec.blobs[k];
                const double dy = y - blob.y;
                const double dx = x - blob.x;
                const double w =
                    std::exp((dy * dy + dx * dx) * (-1 / (blob.r * blob.r)) * 2.4) * strengths[k];
                l = l + w * (colours[k].L - l);
                a = a + w * (colours[k].a - a);
                b = b + w * (colours[k].b - b);
            }
            L[row + static_cast<std::size_t>(j)] = l;
            A[row + static_cast<std::size_t>(j)] = a;
            B[row + static_cast<std::size_t>(j)] = b;
        }
    };

    CoverBytes out(count * 4);
    const auto& lut = FastSRGB::lut();
    const double lowerSpan = 1 - 0.55;
    const auto rowBytes = [&](int i) {
        const double y = (i + 0.5) * s;
        const double M = 0.1 * smoothstep((y - 0.55) / lowerSpan);
        const double vy = (y - 0.5) * (y - 0.5);
        SplitMix64 grainRng(grainRowState(spec.grainSeed, i));
        const std::size_t row = static_cast<std::size_t>(i - first) * static_cast<std::size_t>(n);
        uint8_t* bytes = out.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(n) * 4;
        for (int j = 0; j < n; ++j) {
            const double x = (j + 0.5) * s;
            const double v = ((x - 0.5) * (x - 0.5) + vy - 0.1) / 0.52;
            const double factor = 1 - 0.3 * smoothstep(v);
            const double grain = grainNoise(grainRng, 0.011 * grainScale);
            const std::size_t at = row + static_cast<std::size_t>(j);
            FastSRGB::store(lut, OKLab(L[at] * factor - M + grain, A[at], B[at]).linearRGB(),
                            bytes + static_cast<std::size_t>(j) * 4);
        }
    };
    if (!whole) {
        for (first = 0; first < n; first += window) {
            const int rows = std::min(window, n - first);
            forRowsOf(first, rows, fieldRow);
            Motifs::drawRows(spec, n, first, rows, L, A, B, executor);
            forRowsOf(first, rows, rowBytes);
        }
        return out;
    }
    forRowsOf(0, n, fieldRow);
    Motifs::draw(spec, n, L, A, B, executor);
    // The rows already turned into bytes are not read again: their pages go back as the bytes grow.
    std::size_t freed = 0;
    forEachBand(executor, n, 64, rowBytes, [&](int end) {
        const std::size_t done = static_cast<std::size_t>(end) * static_cast<std::size_t>(n);
        for (CoverPlane* plane : {&L, &A, &B}) {
            discardFront(*plane, freed, done);
        }
        freed = done;
    });
    return out;
}

namespace {

// The grain and vignette a style finishes with.
struct Finish {
    double grain = 0.01;
    double vignette = 0.2;
};

// Runs the style's painter on the canvas.
Finish paint(Canvas& canvas, DefaultCoverStyle style) {
    const DefaultCoverSpec& spec = canvas.spec;
    const bool light = coverstyle::lightFlag(spec);
    const double lightVignette = light ? 0.07 : 0.2;
    Finish finish;
    double& grain = finish.grain;
    double& vignette = finish.vignette;
    switch (style) {
    case DefaultCoverStyle::softQuarl:
        break;
    case DefaultCoverStyle::mesh:
        canvas.mesh();
        break;
    case DefaultCoverStyle::bauhaus:
        canvas.bauhaus();
        vignette = 0.07;
        break;
    case DefaultCoverStyle::contour:
        canvas.contour();
        break;
    case DefaultCoverStyle::bokeh:
        canvas.bokeh();
        break;
    case DefaultCoverStyle::fluted:
        canvas.fluted();
        break;
    case DefaultCoverStyle::grain:
        canvas.grainDuotone();
        grain = 0.045;
        break;
    case DefaultCoverStyle::orbit:
        canvas.orbit(light);
        vignette = lightVignette;
        break;
    case DefaultCoverStyle::swiss:
        canvas.swiss(light);
        vignette = lightVignette;
        break;
    case DefaultCoverStyle::monogram:
        canvas.monogram(light);
        vignette = lightVignette;
        break;
    case DefaultCoverStyle::vinyl:
        canvas.vinyl();
        grain = 0.016;
        break;
    case DefaultCoverStyle::wave:
        canvas.wave();
        break;
    case DefaultCoverStyle::stainedQuarl:
        canvas.stainedQuarl();
        break;
    case DefaultCoverStyle::retroSun:
        canvas.retroSun();
        grain = 0.016;
        break;
    case DefaultCoverStyle::memphis:
        canvas.memphis(light);
        vignette = lightVignette;
        break;
    case DefaultCoverStyle::ripple:
        canvas.ripple();
        break;
    case DefaultCoverStyle::prismBurst:
        canvas.prismBurst();
        break;
    case DefaultCoverStyle::checkerWarp:
        canvas.checkerWarp(light);
        vignette = lightVignette;
        break;
    }
    return finish;
}

} // namespace

namespace {

// A style with a frosted pane, band by band: the bands are painted up to the pane as the blur
// streams reach them and kept until the pane and what lies on it are painted over them from
// their blurred rows, then turned into bytes. The blur streams read the rows of the picture once
// each, from the top, exactly as the whole-canvas pane reads its planes, so the bytes are the
// same; about (3r + 3) / bandRows + 2 bands are held at a time instead of the whole picture.
CoverBytes renderWithPane(const DefaultCoverSpec& spec, DefaultCoverStyle style, int n,
                          const RowExecutor& executor, double grainScale) {
    constexpr int band = DefaultCoverRenderer::bandRows;
    std::deque<std::unique_ptr<Canvas>> held; // the bands painted up to the pane, from the first not finished
    std::vector<std::unique_ptr<Canvas>> spare; // finished bands, whose memory the next bands take
    int firstHeld = 0;                          // the band index of held.front()
    const auto bandAt = [&](int b) -> Canvas& {
        while (firstHeld + static_cast<int>(held.size()) <= b) {
            const int first = (firstHeld + static_cast<int>(held.size())) * band;
            const Canvas::Band rows{first, std::min(band, n - first)};
            std::unique_ptr<Canvas> canvas;
            if (spare.empty()) {
                canvas = std::make_unique<Canvas>(n, spec, executor, rows);
            } else {
                canvas = std::move(spare.back());
                spare.pop_back();
                canvas->moveTo(rows);
            }
            canvas->restart(Canvas::PanePhase::beforePane);
            paint(*canvas, style);
            held.push_back(std::move(canvas));
        }
        return *held[static_cast<std::size_t>(b - firstHeld)];
    };
    const int radius = bandAt(0).paneRadius;
    const auto source = [&](CoverPlane Canvas::*plane) {
        return [&, plane](int k) -> const double* {
            Canvas& canvas = bandAt(k / band);
            return ((canvas.*plane).data()) + canvas.index(k, 0);
        };
    };
    BoxBlurStream blurL(source(&Canvas::L), n, radius);
    BoxBlurStream blurA(source(&Canvas::A), n, radius);
    BoxBlurStream blurB(source(&Canvas::B), n, radius);
    const auto width = static_cast<std::size_t>(n);
    std::vector<double> rowsL(band * width);
    std::vector<double> rowsA(band * width);
    std::vector<double> rowsB(band * width);
    CoverBytes out(width * width * 4);
    for (int b = 0; b * band < n; ++b) {
        const int count = std::min(band, n - b * band);
        for (int k = 0; k < count; ++k) {
            blurA.next(rowsA.data() + static_cast<std::size_t>(k) * width);
            blurB.next(rowsB.data() + static_cast<std::size_t>(k) * width);
            blurL.next(rowsL.data() + static_cast<std::size_t>(k) * width);
        }
        Canvas& canvas = bandAt(b);
        canvas.restart(Canvas::PanePhase::afterPane);
        canvas.paneBlurred = Canvas::BlurredRows{rowsL.data(), rowsA.data(), rowsB.data()};
        const Finish finish = paint(canvas, style);
        canvas.restart(Canvas::PanePhase::whole);
        canvas.finishInto(finish.grain * grainScale, finish.vignette, out.data());
        spare.push_back(std::move(held.front()));
        held.pop_front();
        firstHeld += 1;
    }
    return out;
}

} // namespace

bool DefaultCoverRenderer::drawsPane(DefaultCoverStyle style) {
    return style == DefaultCoverStyle::bauhaus || style == DefaultCoverStyle::swiss ||
           style == DefaultCoverStyle::orbit;
}

CoverBytes DefaultCoverRenderer::render(const DefaultCoverSpec& spec, DefaultCoverStyle style, int size,
                                        const RowExecutor& executor, double grainScale) {
    if (style == DefaultCoverStyle::softQuarl) {
        return render(spec, size, executor, grainScale);
    }
    if (size <= 0) {
        return {};
    }
    if (drawsPane(style)) {
        return renderWithPane(spec, style, size, executor, grainScale);
    }
    // Every pixel of these styles depends on its own place only: each band of rows is painted on
    // a canvas of its own and turned into bytes, so no plane of the whole picture is ever held.
    CoverBytes out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    Canvas canvas(size, spec, executor, Canvas::Band{0, std::min(bandRows, size)});
    for (int first = 0; first < size; first += bandRows) {
        canvas.moveTo(Canvas::Band{first, std::min(bandRows, size - first)});
        const Finish finish = paint(canvas, style);
        canvas.finishInto(finish.grain * grainScale, finish.vignette, out.data());
    }
    return out;
}

} // namespace quarl
