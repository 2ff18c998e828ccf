// CoverProduction: turns a decoded cover picture, or its absence, into display-ready cover art.
#include "Media/CoverProduction.h"

#include "Media/CoverRowPool.h"
#include "Media/ImageDecoding.h"
#include "PlayerCore/Covers/DefaultCoverRenderer.h"
#include "PlayerCore/Covers/DefaultCoverSpec.h"
#include "PlayerCore/Covers/HugePageAllocator.h"
#include "PlayerCore/Covers/Motifs.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Style/GrainTile.h"
#include "PlayerCore/Style/OKLab.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quarl {

namespace {

// Blurs are computed on a small copy whose sigma is about this many pixels, then scaled up: the
// variants keep no detail finer than their blur, so the result is the same to the eye at a small
// fraction of the work and memory of a full-size blur.
constexpr double workingSigma = 8;

// A separable Gaussian blur of `channels` float planes of w × h, edges repeated outwards.
void gaussianBlur(std::vector<float>& plane, int w, int h, int channels, double sigma) {
    if (sigma <= 0 || w <= 0 || h <= 0) {
        return;
    }
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<float> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel[i + radius] = static_cast<float>(std::exp(-(i * i) / (2 * sigma * sigma)));
        sum += kernel[i + radius];
    }
    for (float& k : kernel) {
        k = static_cast<float>(k / sum);
    }
    std::vector<float> temp(plane.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                float acc = 0;
                for (int i = -radius; i <= radius; ++i) {
                    const int sx = std::clamp(x + i, 0, w - 1);
                    acc += kernel[i + radius] * plane[(static_cast<size_t>(y) * w + sx) * channels + c];
                }
                temp[(static_cast<size_t>(y) * w + x) * channels + c] = acc;
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                float acc = 0;
                for (int i = -radius; i <= radius; ++i) {
                    const int sy = std::clamp(y + i, 0, h - 1);
                    acc += kernel[i + radius] * temp[(static_cast<size_t>(sy) * w + x) * channels + c];
                }
                plane[(static_cast<size_t>(y) * w + x) * channels + c] = acc;
            }
        }
    }
}

uint8_t toByte(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// toByte of a float without a library call: v × 255 is exact in a double, so adding one half and
// cutting off the fraction rounds it half away from zero as lround does.
inline uint8_t unitByte(float v) {
    if (!(v > 0)) {
        return 0;
    }
    if (v >= 1) {
        return 255;
    }
    return static_cast<uint8_t>(static_cast<double>(v) * 255 + 0.5);
}

// An RGBA8888 image of w × h whose pixels live in a block offered for huge pages: a variant of
// 3840 × 3840 otherwise costs some fifteen thousand page faults as it is first written. Its
// pixels are left unset; a null image when the block cannot be had.
QImage largeImage(int w, int h) {
    CoverBytes* pixels = nullptr;
    try {
        pixels = new CoverBytes(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    } catch (const std::bad_alloc&) {
        return {};
    }
    return QImage(
        pixels->data(), w, h, w * 4, QImage::Format_RGBA8888,
        [](void* buffer) { delete static_cast<CoverBytes*>(buffer); }, pixels);
}

// The pixels of one row of a picture as premultiplied r, g, b, a floats of 0 … 1, read straight
// from the picture's own layout; a layout without its own reader is converted one row at a time,
// so no full-size copy of the picture is ever made.
void readRow(const QImage& image, int y, float* out) {
    const int w = image.width();
    constexpr float unit = 1.0f / 255;
    switch (image.format()) {
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied: {
        const uchar* row = image.constScanLine(y);
        const bool plain = image.format() == QImage::Format_RGBA8888;
        const bool opaque = image.format() == QImage::Format_RGBX8888;
        for (int x = 0; x < w; ++x) {
            const float a = opaque ? 1.0f : row[x * 4 + 3] * unit;
            const float k = plain ? a * unit : unit;
            out[x * 4] = row[x * 4] * k;
            out[x * 4 + 1] = row[x * 4 + 1] * k;
            out[x * 4 + 2] = row[x * 4 + 2] * k;
            out[x * 4 + 3] = a;
        }
        return;
    }
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const bool plain = image.format() == QImage::Format_ARGB32;
        const bool opaque = image.format() == QImage::Format_RGB32;
        for (int x = 0; x < w; ++x) {
            const float a = opaque ? 1.0f : qAlpha(row[x]) * unit;
            const float k = plain ? a * unit : unit;
            out[x * 4] = qRed(row[x]) * k;
            out[x * 4 + 1] = qGreen(row[x]) * k;
            out[x * 4 + 2] = qBlue(row[x]) * k;
            out[x * 4 + 3] = a;
        }
        return;
    }
    case QImage::Format_Grayscale8: {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = row[x] * unit;
            out[x * 4 + 3] = 1.0f;
        }
        return;
    }
    default: {
        const QImage line = image.copy(0, y, w, 1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (line.isNull()) {
            std::fill(out, out + static_cast<size_t>(w) * 4, 0.0f);
            return;
        }
        readRow(line, 0, out);
    }
    }
}

// For every cell of an axis of `to` cells laid over `from` pixels: the pixels it covers and the
// share of the cell each one covers (the shares of a cell add up to 1).
std::vector<std::vector<std::pair<int, float>>> areaWeights(int from, int to) {
    std::vector<std::vector<std::pair<int, float>>> cells(static_cast<size_t>(to));
    const double span = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double start = i * span;
        const double end = std::min<double>(from, (i + 1) * span);
        for (int j = static_cast<int>(start); j < from && j < end; ++j) {
            const double overlap = std::min<double>(end, j + 1) - std::max<double>(start, j);
            if (overlap > 0) {
                cells[static_cast<size_t>(i)].emplace_back(j, static_cast<float>(overlap / span));
            }
        }
    }
    return cells;
}

// The picture averaged over a grid of w × h cells: premultiplied r, g, b, a floats per cell, handed
// to sink(i, cells) one row i of w cells at a time (rows in parallel). Each cell averages the
// pixels under it by the area they cover.
template <typename Sink>
void areaScaleRows(const QImage& image, int w, int h, const RowExecutor& rows, Sink&& sink) {
    const int sw = image.width();
    const auto across = areaWeights(sw, w);
    const auto down = areaWeights(image.height(), h);
    rows.forEach(h, [&](int i) {
        std::vector<float> sum(static_cast<size_t>(sw) * 4, 0.0f);
        std::vector<float> line(static_cast<size_t>(sw) * 4);
        for (const auto& [sy, weight] : down[static_cast<size_t>(i)]) {
            readRow(image, sy, line.data());
            for (size_t k = 0; k < line.size(); ++k) {
                sum[k] += weight * line[k];
            }
        }
        std::vector<float> cells(static_cast<size_t>(w) * 4);
        float* out = cells.data();
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const auto& [sx, weight] : across[static_cast<size_t>(x)]) {
                for (int c = 0; c < 4; ++c) {
                    acc[c] += weight * sum[static_cast<size_t>(sx) * 4 + c];
                }
            }
            std::copy(acc, acc + 4, out + x * 4);
        }
        sink(i, static_cast<const float*>(out));
    });
}

// The cells of areaScaleRows, row by row in one block.
std::vector<float> areaScale(const QImage& image, int w, int h, const RowExecutor& rows) {
    std::vector<float> cells(static_cast<size_t>(w) * h * 4);
    areaScaleRows(image, w, h, rows, [&](int i, const float* row) {
        std::copy(row, row + static_cast<size_t>(w) * 4, cells.data() + static_cast<size_t>(i) * w * 4);
    });
    return cells;
}

QColor grey(double level, double alpha) {
    return QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level),
                            static_cast<float>(alpha));
}

// Fills `path` with a soft shadow under it (Core Graphics style: offset, blur about twice sigma),
// then with `fill`. The shadow is blurred on a reduced mask, so large blurs stay cheap.
void fillWithShadow(QPainter& painter, const QPainterPath& path, const QColor& fill, const QColor& shadow,
                    QPointF offset, double blur) {
    const double sigma = blur / 2;
    const QRectF box =
        path.boundingRect().translated(offset).adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
    const double scale = sigma > workingSigma / 2 ? (workingSigma / 2) / sigma : 1.0;
    const int mw = std::max(1, static_cast<int>(std::ceil(box.width() * scale)));
    const int mh = std::max(1, static_cast<int>(std::ceil(box.height() * scale)));
    QImage mask(mw, mh, QImage::Format_Alpha8);
    if (!mask.isNull() && !box.isEmpty()) {
        mask.fill(0);
        {
            QPainter maskPainter(&mask);
            maskPainter.setRenderHint(QPainter::Antialiasing);
            maskPainter.scale(scale, scale);
            maskPainter.translate(offset - box.topLeft());
            maskPainter.fillPath(path, Qt::white);
        }
        std::vector<float> alpha(static_cast<size_t>(mw) * mh);
        for (int y = 0; y < mh; ++y) {
            const uchar* row = mask.constScanLine(y);
            for (int x = 0; x < mw; ++x) {
                alpha[static_cast<size_t>(y) * mw + x] = row[x] / 255.0f;
            }
        }
        gaussianBlur(alpha, mw, mh, 1, sigma * scale);
        QImage shade(mw, mh, QImage::Format_ARGB32_Premultiplied);
        const double sa = shadow.alphaF();
        for (int y = 0; y < mh; ++y) {
            auto* row = reinterpret_cast<QRgb*>(shade.scanLine(y));
            for (int x = 0; x < mw; ++x) {
                const double a = std::clamp<double>(alpha[static_cast<size_t>(y) * mw + x], 0, 1) * sa;
                row[x] = qRgba(toByte(shadow.redF() * a), toByte(shadow.greenF() * a),
                               toByte(shadow.blueF() * a), toByte(a));
            }
        }
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, shade);
        painter.restore();
    }
    painter.fillPath(path, fill);
}

QFont coverFont(double pixelSize, QFont::Weight weight) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(weight);
    return font;
}

// One line of the text block, cut with "…" to the width limit, its baseline at (x, y) (y down).
void drawTextLine(QPainter& painter, const std::string& text, QFont font, double kerning, QPointF baseline,
                  double widthLimit, const QColor& colour, const QColor& shadow, double n) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, kerning);
    const QFontMetricsF metrics(font);
    const QString line = metrics.elidedText(QString::fromStdString(text), Qt::ElideRight, widthLimit);
    QPainterPath path;
    path.addText(baseline, font, line);
    fillWithShadow(painter, path, colour, shadow, QPointF(0, 0.0012 * n), 0.0038 * n);
}

RGB mixTowards(const RGB& x, const RGB& y, double t) {
    return OKLab(x).mix(OKLab(y), t).rgb();
}

AmbientPalette specPalette(const DefaultCoverSpec& spec, DefaultCoverStyle style) {
    const DefaultCoverSpec::Palette& source =
        style == DefaultCoverStyle::softQuarl ? spec.palette() : spec.richPalette();
    const RGB base = RGB::fromHex(source.base);
    const RGB a = RGB::fromHex(source.a);
    const RGB b = RGB::fromHex(source.b);
    const RGB c = RGB::fromHex(source.c);
    return AmbientPalette{base, mixTowards(c, base, 0.45), mixTowards(a, base, 0.35), b,
                          mixTowards(b, a, 0.4)};
}

} // namespace

namespace {
std::atomic<int> shownPixels{CoverProduction::shownPoints};
} // namespace

int CoverProduction::shownSide() {
    return shownPixels.load(std::memory_order_relaxed);
}

void CoverProduction::setDevicePixelRatio(double ratio) {
    const double r = std::isfinite(ratio) ? std::clamp(ratio, 1.0, 2.0) : 1.0;
    shownPixels.store(static_cast<int>(std::ceil(shownPoints * r)), std::memory_order_relaxed);
}

int CoverProduction::renderedSide(DefaultCoverStyle style) {
    // The styles with lines a few design pixels wide, which a smaller rendering draws wider, or
    // so dense that they come near the pixels of a smaller rendering.
    switch (style) {
    case DefaultCoverStyle::contour:
    case DefaultCoverStyle::prismBurst:
    case DefaultCoverStyle::bokeh:
    case DefaultCoverStyle::orbit:
    case DefaultCoverStyle::vinyl:
    case DefaultCoverStyle::wave:
    case DefaultCoverStyle::stainedQuarl:
    case DefaultCoverStyle::retroSun:
    case DefaultCoverStyle::checkerWarp:
        return generatedSide;
    default:
        return std::min(generatedSide, 2 * shownSide());
    }
}

int64_t CoverProduction::pictureBytes(QSize picture) {
    const int longer = std::max(picture.width(), picture.height());
    if (longer < 1) {
        return 0;
    }
    const double k = static_cast<double>(variantSide) / longer;
    const int64_t variant = 4LL * std::max(2L, std::lround(k * picture.width())) *
                            std::max(2L, std::lround(k * picture.height()));
    const int side = shownSide();
    const double t = std::min(1.0, static_cast<double>(side) / longer);
    const int64_t thumbnail =
        longer > side
            ? static_cast<int64_t>(4 * std::ceil(t * picture.width()) * std::ceil(t * picture.height()))
            : 0;
    return 2 * variant + thumbnail;
}

AmbientPalette CoverProduction::samplePalette(const QImage& image) {
    if (image.isNull()) {
        return AmbientPalette::fallback;
    }
    // The picture squeezed into 48 × 48 by area averaging, as premultiplied RGBA bytes.
    const std::vector<float> cells = areaScale(image, 48, 48, serialExecutor());
    std::vector<uint8_t> sample(cells.size());
    std::transform(cells.begin(), cells.end(), sample.begin(), [](float v) { return toByte(v); });
    return AmbientPalette::extract(sample.data(), sample.size(), 48, 48);
}

QImage CoverProduction::lanczosScale(const QImage& image, int maxSide, const RowExecutor& rows) {
    const int longer = std::max(image.width(), image.height());
    if (longer <= maxSide || maxSide < 1) {
        return image;
    }
    const double scale = static_cast<double>(maxSide) / longer;
    // The smallest whole-pixel size that holds the scaled picture.
    const int w = static_cast<int>(std::ceil(image.width() * scale - 1e-9));
    const int h = static_cast<int>(std::ceil(image.height() * scale - 1e-9));
    if (w < 2 || h < 2) {
        return image;
    }
    // Averaged straight from the picture's pixels, so the only new image is the small one.
    const bool alpha = image.hasAlphaChannel();
    QImage scaled(w, h, alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888);
    if (scaled.isNull()) {
        return image;
    }
    // Each row of cells goes straight into its row of bytes: no float copy of the result is held.
    uchar* bits = scaled.bits();
    const qsizetype stride = scaled.bytesPerLine();
    areaScaleRows(image, w, h, rows, [&](int y, const float* cell) {
        uchar* row = bits + y * stride;
        for (int x = 0; x < w * 4; ++x) {
            row[x] = toByte(cell[x]);
        }
    });
    return scaled;
}

QImage CoverProduction::gradedBlur(const QImage& image, double sigma, double saturation, double brightness,
                                   const RowExecutor& rows, QSize shapeOf) {
    if (std::max(image.width(), image.height()) < 1) {
        return image;
    }
    const QSize shape = shapeOf.isEmpty() ? image.size() : shapeOf;
    const double k = static_cast<double>(variantSide) / std::max(shape.width(), shape.height());
    const int W = std::max(2, static_cast<int>(std::lround(k * shape.width())));
    const int H = std::max(2, static_cast<int>(std::lround(k * shape.height())));
    // Sigma in pixels of the variant.
    sigma *= static_cast<double>(variantSide) / blurReferenceSide;
    // The working copy: sigma becomes about `workingSigma` pixels. It is averaged straight from
    // the picture, and the full-size variant is only made at the end, from the graded copy, so no
    // other image of the full size is made on the way.
    const double workScale = sigma > workingSigma ? workingSigma / sigma : 1.0;
    const int w = std::max(1, static_cast<int>(std::lround(W * workScale)));
    const int h = std::max(1, static_cast<int>(std::lround(H * workScale)));
    const std::vector<float> cells = areaScale(image, w, h, rows);
    std::vector<float> plane(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        std::copy(cells.begin() + static_cast<std::ptrdiff_t>(i * 4),
                  cells.begin() + static_cast<std::ptrdiff_t>(i * 4 + 3),
                  plane.begin() + static_cast<std::ptrdiff_t>(i * 3));
    }
    gaussianBlur(plane, w, h, 3, sigma * (static_cast<double>(w) / W));
    // Colour controls on the small copy: saturation around the luma, then brightness added.
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        float* p = &plane[i * 3];
        const double luma = 0.2125 * p[0] + 0.7154 * p[1] + 0.0721 * p[2];
        for (int c = 0; c < 3; ++c) {
            p[c] = static_cast<float>(std::clamp(luma + saturation * (p[c] - luma) + brightness, 0.0, 1.0));
        }
    }
    QImage result = largeImage(W, H);
    if (result.isNull()) {
        return image;
    }
    // Bilinear enlargement to the variant's size, sample centres aligned. The blend along a row
    // depends only on the small row and the column, so each small row is blended across once
    // (the same float operations in the same order as per pixel) and the output rows only blend
    // two such rows.
    const double fx = static_cast<double>(w) / W;
    const double fy = static_cast<double>(h) / H;
    struct Tap {
        int x0, x1;
        float tx;
    };
    std::vector<Tap> taps(static_cast<size_t>(W));
    for (int X = 0; X < W; ++X) {
        const double sx = std::clamp((X + 0.5) * fx - 0.5, 0.0, w - 1.0);
        const int x0 = static_cast<int>(sx);
        taps[static_cast<size_t>(X)] = Tap{x0, std::min(x0 + 1, w - 1), static_cast<float>(sx - x0)};
    }
    const size_t across = static_cast<size_t>(W) * 3;
    std::vector<float, HugePageAllocator<float>> wide(static_cast<size_t>(h) * across);
    rows.forEach(h, [&](int y) {
        const float* small = plane.data() + static_cast<size_t>(y) * w * 3;
        float* out = wide.data() + static_cast<size_t>(y) * across;
        for (int X = 0; X < W; ++X) {
            const Tap& tap = taps[static_cast<size_t>(X)];
            for (int c = 0; c < 3; ++c) {
                const float left = small[tap.x0 * 3 + c];
                out[X * 3 + c] = left + tap.tx * (small[tap.x1 * 3 + c] - left);
            }
        }
    });
    forEachRow(rows, H, [&](int Y) {
        const double sy = std::clamp((Y + 0.5) * fy - 0.5, 0.0, h - 1.0);
        const int y0 = static_cast<int>(sy);
        const int y1 = std::min(y0 + 1, h - 1);
        const float ty = static_cast<float>(sy - y0);
        const float* upper = wide.data() + static_cast<size_t>(y0) * across;
        const float* lower = wide.data() + static_cast<size_t>(y1) * across;
        uchar* row = result.scanLine(Y);
        for (int X = 0; X < W; ++X) {
            for (int c = 0; c < 3; ++c) {
                const size_t k = static_cast<size_t>(X) * 3 + static_cast<size_t>(c);
                row[X * 4 + c] = unitByte(upper[k] + ty * (lower[k] - upper[k]));
            }
            row[X * 4 + 3] = 255;
        }
    });
    return result;
}

void CoverProduction::drawMonogram(QPainter& painter, std::string_view title, double n, bool light) {
    const std::string trimmed = text::trimWhitespace(title);
    if (trimmed.empty()) {
        return;
    }
    const std::string letter = text::truncateGraphemes(trimmed, 1);
    const std::u32string scalars = text::toUtf32(letter);
    const bool wide = !scalars.empty() && scalars.front() >= 0x2E80;
    const QFont font = wide ? coverFont(0.56 * n, QFont::DemiBold) : coverFont(0.66 * n, QFont::Bold);
    QPainterPath glyph;
    glyph.addText(QPointF(0, 0), font, QString::fromStdString(text::uppercased(letter)));
    const QRectF bounds = glyph.boundingRect();
    // Centred on the outline, its vertical centre 0.56 n from the bottom.
    glyph.translate((n - bounds.width()) / 2 - bounds.left(),
                    0.44 * n - (bounds.top() + bounds.height() / 2));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    fillWithShadow(painter, glyph, grey(1, light ? 0.55 : 0.16), grey(0, light ? 0.12 : 0.3),
                   QPointF(0, 0.012 * n), 0.04 * n);
    painter.strokePath(glyph, QPen(light ? grey(0.15, 0.3) : grey(1, 0.55), std::max(n / 420, 1.0)));
    painter.restore();
}

QImage CoverProduction::grainTile(int size, uint64_t seed) {
    const std::vector<uint8_t> bytes = GrainTile::make(size, seed);
    return MetadataReader::makeImage(bytes.data(), bytes.size(), size, size).value_or(QImage());
}

int64_t CoverProduction::generatedBytes(const DefaultCoverSpec& spec, DefaultCoverStyle style) {
    const int64_t n = renderedSide(style);
    const int64_t row = n * int64_t{sizeof(double)};
    if (style == DefaultCoverStyle::softQuarl && Motifs::samplesField(spec.motif)) {
        // The whole field and the copy its motif samples.
        return 6 * n * row;
    }
    // The other renderings are made a band at a time. At the end they hold the picture, its
    // thumbnail (at most `thumbnailSide`) and its two small variants, and while a variant is made
    // its small rows blended across (three floats a pixel of the variant).
    constexpr int64_t band = DefaultCoverRenderer::bandRows;
    const int64_t picture = 4 * n * n;
    constexpr int64_t variant = 4LL * variantSide * variantSide;
    const int64_t ending = picture + 4LL * thumbnailSide * thumbnailSide + 5 * variant;
    if (!DefaultCoverRenderer::drawsPane(style)) {
        // While it is painted: the picture's bytes and at most six planes of a band (fluted).
        // A soft cover holds three.
        return std::max(ending, picture + 6 * band * row);
    }
    // A pane's blur (radius at most n / 45) holds the bands it has read ahead, three column passes
    // of 2r + 2 rows for each of the three planes, and a band of blurred rows of each.
    const int64_t r = n / 45;
    const int64_t heldBands = (3 * r + 3) / band + 2;
    const int64_t painting =
        picture + heldBands * 3 * band * row + 9 * (2 * r + 2) * row + 3 * band * row;
    return std::max(ending, painting);
}

QImage CoverProduction::generatedPicture(const MediaItem& item, const std::string& coverSeed, DefaultCoverStyle style,
                                         int n, const RowExecutor& rows) {
    const DefaultCoverSpec spec = DefaultCoverSpec::make(coverSeed);
    const std::string albumText = item.album && !item.album->empty() ? *item.album : item.title;
    const std::string artistText = item.displayArtist();
    auto* pixels = new CoverBytes(
        DefaultCoverRenderer::render(spec, style, n, rows, static_cast<double>(n) / generatedSide));
    QImage canvas;
    if (pixels->size() == static_cast<size_t>(n) * n * 4) {
        // The picture owns the rendered buffer; no copy of it is made.
        canvas = QImage(
            pixels->data(), n, n, n * 4, QImage::Format_RGBA8888_Premultiplied,
            [](void* buffer) { delete static_cast<CoverBytes*>(buffer); }, pixels);
    } else {
        delete pixels;
    }
    if (canvas.isNull()) {
        canvas = QImage(n, n, QImage::Format_RGBA8888_Premultiplied);
        canvas.fill(QColor::fromRgb(spec.palette().base));
    }
    if (CoverRowPool::stopped()) {
        return {};
    }
    const bool light = coverstyle::isLight(style, spec);
    const double w = light ? 0.08 : 1.0;
    {
        QPainter painter(&canvas);
        if (painter.isActive()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            if (style == DefaultCoverStyle::monogram) {
                drawMonogram(painter, albumText, n, light);
            }
            const QColor shadow = light ? grey(1, 0.3) : grey(0, 0.34);
            drawTextLine(painter, artistText, coverFont(0.033 * n, QFont::Medium), 1.2672,
                         QPointF(0.075 * n, n - 0.068 * n), 0.82 * n, grey(w, 0.72), shadow, n);
            drawTextLine(painter, albumText, coverFont(0.056 * n, QFont::Bold), 2.1504,
                         QPointF(0.075 * n, n - 0.124 * n), 0.82 * n, grey(w, 0.96), shadow, n);
            painter.setPen(QPen(grey(w, 0.38), n / 520.0));
            painter.setBrush(Qt::NoBrush);
            const double side = 0.036 * n;
            painter.drawEllipse(QRectF(0.897 * n, n - 0.897 * n - side, side, side));
        }
    }
    // Every pixel stays opaque, so the premultiplied bytes are the plain ones.
    canvas.reinterpretAsFormat(QImage::Format_RGBA8888);
    return canvas;
}

namespace {
// A cover's production frees planes and pictures of up to tens of MiB. The allocator keeps the
// freed pages of its heaps for later blocks, but covers are made now and then, and in between
// those pages would only count to the player's memory: they go back to the system once a cover
// is made.
void releaseFreedPages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
} // namespace

CoverArt CoverProduction::makeArt(const std::optional<QImage>& cover, const MediaItem& item,
                                  const std::string& coverSeed, DefaultCoverStyle style,
                                  const std::string& origin, const RowExecutor& rows, RenderBudget* budget) {
    CoverArt art;
    // An ending application waits for renderings in flight: none starts a step from then on.
    if (CoverRowPool::stopped()) {
        return art;
    }
    if (cover && !cover->isNull()) {
        std::optional<RenderBudget::Charge> charge;
        if (budget) {
            charge.emplace(budget->take(pictureBytes(cover->size())));
        }
        if (CoverRowPool::stopped()) {
            return art;
        }
        art.palette = samplePalette(*cover);
        art.thumbnail = lanczosScale(*cover, shownSide(), rows);
        art.image = art.thumbnail;
        // The variants are blurred from the thumbnail, which holds every detail they keep: it is
        // at least twice their side, and reading it costs a small part of reading the picture.
        art.frosted = gradedBlur(art.thumbnail, 249.6, 0.85, 0.02, rows, cover->size());
        art.backdrop = gradedBlur(art.thumbnail, 576, 0.75, -0.04, rows, cover->size());
        art.origin = origin;
        releaseFreedPages();
        return art;
    }

    const DefaultCoverSpec spec = DefaultCoverSpec::make(coverSeed);
    const int n = renderedSide(style);
    std::optional<RenderBudget::Charge> charge;
    if (budget) {
        charge.emplace(budget->take(generatedBytes(spec, style)));
    }
    if (CoverRowPool::stopped()) {
        return art;
    }
    {
        const QImage canvas = generatedPicture(item, coverSeed, style, n, rows);
        if (canvas.isNull() || CoverRowPool::stopped()) {
            return art;
        }
        art.thumbnail = lanczosScale(canvas, shownSide(), rows);
        art.image = art.thumbnail;
        art.palette = specPalette(spec, style);
        // From the thumbnail, as for a picture: the rendering is read once.
        art.frosted = gradedBlur(art.thumbnail, 249.6, 0.9, 0.02, rows, canvas.size());
        art.backdrop = gradedBlur(art.thumbnail, 576, 0.85, -0.03, rows, canvas.size());
    }
    releaseFreedPages();
    art.isGenerated = true;
    art.style = style;
    art.origin = "generated";
    art.seedHash = spec.hash;
    return art;
}

} // namespace quarl
