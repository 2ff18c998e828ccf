#pragma once
// CoverProduction: turns a decoded cover picture, or its absence, into display-ready cover art.

#include "Media/CoverArt.h"
#include "PlayerCore/Covers/RowExecutor.h"
#include "PlayerCore/Media/MediaItem.h"

#include <QImage>

#include <optional>
#include <string>
#include <string_view>

class QPainter;

namespace quarl {

// Turns a decoded cover picture, or its absence, into display-ready cover art. Every call renders
// several images of up to 3840 × 3840 pixels: callers run it on worker threads behind ArtGate.
struct CoverProduction {
    static constexpr int variantSide = 3840;
    static constexpr int thumbnailSide = 1024;
    static constexpr int generatedSide = 3840;

    // With a picture: palette from a 48 × 48 sample, thumbnail, frosted and backdrop; `origin` is
    // kept ("file" or "online"). Without one: the generated cover of `coverSeed` in `style`, with
    // its text block (album or title, artist), ring and, for the monogram style, the initial; the
    // origin is then "generated". Always returns complete art.
    static CoverArt makeArt(const std::optional<QImage>& cover, const MediaItem& item,
                            const std::string& coverSeed, DefaultCoverStyle style, const std::string& origin,
                            const RowExecutor& rows = serialExecutor());

    // High-quality downscale to at most `maxSide` on the longer side (Qt's smooth area-averaging
    // scaler). The image itself when it is no larger, or when the result would be under 2 pixels.
    static QImage lanczosScale(const QImage& image, int maxSide);
    // Blur of the image scaled to 3840 pixels on its longer side, sigma in pixels of that size, with
    // the saturation and brightness of a colour-controls filter; edges repeat outwards.
    static QImage gradedBlur(const QImage& image, double sigma, double saturation, double brightness);
    // The large initial letter of a generated cover on a canvas of side n (y downwards).
    static void drawMonogram(QPainter& painter, std::string_view title, double n, bool light);
    // A greyscale noise tile of size × size from a SplitMix64 stream seeded with `seed`.
    static QImage grainTile(int size, uint64_t seed);
    // The palette of a picture from its 48 × 48 sample.
    static AmbientPalette samplePalette(const QImage& image);
};

} // namespace quarl
