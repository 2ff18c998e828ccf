// CoverProduction: turns a decoded cover picture, or its absence, into display-ready cover art.
#include "Media/CoverProduction.h"

#include "PlayerCore/Covers/DefaultCoverRenderer.h"
#include "PlayerCore/Covers/DefaultCoverSpec.h"
#include "PlayerCore/Foundation/SplitMix64.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Style/OKLab.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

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

AmbientPalette CoverProduction::samplePalette(const QImage& image) {
    QImage sample(48, 48, QImage::Format_RGBA8888_Premultiplied);
    if (sample.isNull() || sample.bytesPerLine() != 192 || image.isNull()) {
        return AmbientPalette::fallback;
    }
    sample.fill(Qt::transparent);
    {
        QPainter painter(&sample);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, 48, 48), image);
    }
    return AmbientPalette::extract(sample.constBits(), 48 * 48 * 4, 48, 48);
}

QImage CoverProduction::lanczosScale(const QImage& image, int maxSide) {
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
    QImage scaled = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.isNull() ? image : scaled;
}

QImage CoverProduction::gradedBlur(const QImage& image, double sigma, double saturation, double brightness) {
    const int longer = std::max(image.width(), image.height());
    if (longer < 1) {
        return image;
    }
    const double k = static_cast<double>(variantSide) / longer;
    const int W = std::max(2, static_cast<int>(std::lround(k * image.width())));
    const int H = std::max(2, static_cast<int>(std::lround(k * image.height())));
    // The working copy: sigma becomes about `workingSigma` pixels.
    const double workScale = sigma > workingSigma ? workingSigma / sigma : 1.0;
    const int w = std::max(1, static_cast<int>(std::lround(W * workScale)));
    const int h = std::max(1, static_cast<int>(std::lround(H * workScale)));
    const QImage small = image.convertToFormat(QImage::Format_RGBA8888)
                             .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (small.isNull()) {
        return image;
    }
    std::vector<float> plane(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const uchar* row = small.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                plane[(static_cast<size_t>(y) * w + x) * 3 + c] = row[x * 4 + c] / 255.0f;
            }
        }
    }
    gaussianBlur(plane, w, h, 3, sigma * (static_cast<double>(w) / W));
    QImage graded(w, h, QImage::Format_RGBA8888);
    if (graded.isNull()) {
        return image;
    }
    for (int y = 0; y < h; ++y) {
        uchar* row = graded.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const float* p = &plane[(static_cast<size_t>(y) * w + x) * 3];
            // Colour controls: saturation around the luma, then brightness added.
            const double luma = 0.2125 * p[0] + 0.7154 * p[1] + 0.0721 * p[2];
            for (int c = 0; c < 3; ++c) {
                row[x * 4 + c] = toByte(luma + saturation * (p[c] - luma) + brightness);
            }
            row[x * 4 + 3] = 255;
        }
    }
    QImage result = graded.scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (result.isNull()) {
        return image;
    }
    return result.format() == QImage::Format_RGBA8888 ? result
                                                      : result.convertToFormat(QImage::Format_RGBA8888);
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
    QImage tile(std::max(1, size), std::max(1, size), QImage::Format_RGBA8888);
    if (tile.isNull()) {
        return tile;
    }
    SplitMix64 random(seed);
    for (int y = 0; y < tile.height(); ++y) {
        uchar* row = tile.scanLine(y);
        for (int x = 0; x < tile.width(); ++x) {
            const double u1 = random.unit();
            const double u2 = random.unit();
            const double u3 = random.unit();
            const double v = ((u1 + u2) + u3) / 3 * 255;
            const auto level = static_cast<uint8_t>(std::clamp(static_cast<int>(v), 0, 255));
            row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = level;
            row[x * 4 + 3] = 255;
        }
    }
    return tile;
}

CoverArt CoverProduction::makeArt(const std::optional<QImage>& cover, const MediaItem& item,
                                  const std::string& coverSeed, DefaultCoverStyle style,
                                  const std::string& origin, const RowExecutor& rows) {
    CoverArt art;
    if (cover && !cover->isNull()) {
        art.image = *cover;
        art.palette = samplePalette(*cover);
        art.thumbnail = lanczosScale(*cover, thumbnailSide);
        art.frosted = gradedBlur(*cover, 249.6, 0.85, 0.02);
        art.backdrop = gradedBlur(*cover, 576, 0.75, -0.04);
        art.origin = origin;
        return art;
    }

    const DefaultCoverSpec spec = DefaultCoverSpec::make(coverSeed);
    const int n = generatedSide;
    const std::string albumText = item.album && !item.album->empty() ? *item.album : item.title;
    const std::string artistText = item.displayArtist();
    auto* pixels = new CoverBytes(DefaultCoverRenderer::render(spec, style, n, rows));
    QImage canvas;
    if (pixels->size() == static_cast<size_t>(n) * n * 4) {
        // The picture owns the rendered buffer; no copy of the 59 MB is made.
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
    art.image = canvas;
    art.thumbnail = lanczosScale(canvas, thumbnailSide);
    art.palette = specPalette(spec, style);
    art.frosted = gradedBlur(canvas, 249.6, 0.9, 0.02);
    art.backdrop = gradedBlur(canvas, 576, 0.85, -0.03);
    art.isGenerated = true;
    art.style = style;
    art.origin = "generated";
    art.seedHash = spec.hash;
    return art;
}

} // namespace quarl
