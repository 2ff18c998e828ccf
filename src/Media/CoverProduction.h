#pragma once
// CoverProduction: turns a decoded cover picture, or its absence, into display-ready cover art.

#include "Media/CoverArt.h"
#include "Media/RenderBudget.h"
#include "PlayerCore/Covers/RowExecutor.h"
#include "PlayerCore/Media/MediaItem.h"

#include <QImage>

#include <optional>
#include <string>
#include <string_view>

class QPainter;

namespace quarl {

// Turns a decoded cover picture, or its absence, into display-ready cover art. A generated cover is
// rendered at twice the side it is kept at, or at its design size of 3840 × 3840 pixels (see
// `renderedSide`): callers run it on worker threads behind ArtGate. The art keeps
// only the sizes the views show: the picture at `shownSide()` and the blurred variants at
// `variantSide`, so a cover held in memory costs a few MB whatever the picture's size; the full
// picture is read again (or rendered again) where a view shows it at full size.
struct CoverProduction {
    // The blurred variants hold nothing finer than their blur: at this size and enlarged on the
    // GPU they look the same as at the full size the blur is defined on.
    static constexpr int variantSide = 256;
    // The side the blurs' sigmas are given in.
    static constexpr int blurReferenceSide = 3840;
    // The largest side views show a cover at, in points (cards, pill, mini player, reflection).
    static constexpr int shownPoints = 512;
    static constexpr int thumbnailSide = 1024; // the largest shown side kept, at a ratio of 2
    // The side a generated cover is designed at: the cover viewer's picture, or an export.
    static constexpr int generatedSide = 3840;
    // The side the generated covers kept in memory are rendered at: twice `shownSide()` (at most
    // `generatedSide`), averaged down to it, so their edges and text are as smooth as those of a
    // full-size rendering scaled down; the grain is scaled to what it averages down to at that
    // size. Some 14 times fewer pixels than the design size at a ratio of 1. The styles whose
    // finest lines are a few pixels of the design size wide (rims, orbits, grooves, bevels) or
    // dense (contours, rays) are rendered at the design size: smaller, their lines would be as
    // many pixels of the smaller side wide and show thicker and brighter once scaled down.
    static int renderedSide(DefaultCoverStyle style);
    // The side pictures are kept at: `shownPoints` at the display's device pixel ratio (at least
    // 1, at most `thumbnailSide`). Set once at start-up from the screens; any thread may read it.
    static int shownSide();
    static void setDevicePixelRatio(double ratio);
    // What a generated cover holds at most while it is made. A soft cover whose motif samples the
    // field: its three planes of doubles and their copy; the picture's bytes replace the planes
    // row by row, and the thumbnail and variants made afterwards hold less. Every other cover is
    // made a band of rows at a time and holds most at the end: the picture, its thumbnail and its
    // two variants.
    static int64_t generatedBytes(const DefaultCoverSpec& spec, DefaultCoverStyle style);

    // With a picture: palette from a 48 × 48 sample, thumbnail (the picture itself when it is no
    // larger than `shownSide()`; `image` is the thumbnail), frosted and backdrop; `origin` is
    // kept ("file" or "online"). Without one: the generated cover of `coverSeed` in `style`, with
    // its text block (album or title, artist), ring and, for the monogram style, the initial,
    // rendered at `renderedSide(style)` and kept at `shownSide()`; the origin is then "generated".
    // The variants are blurred from the thumbnail in both cases, not from the full picture.
    // Always returns complete art, unless the application is ending (`CoverRowPool::stopAll`): then
    // the steps not yet begun are left out and the art comes back empty, for nobody. With a budget,
    // the new images' bytes are charged to it before they are made, so renderings that would not fit
    // beside the others wait their turn.
    static CoverArt makeArt(const std::optional<QImage>& cover, const MediaItem& item,
                            const std::string& coverSeed, DefaultCoverStyle style, const std::string& origin,
                            const RowExecutor& rows = serialExecutor(), RenderBudget* budget = nullptr);
    // The generated cover of `coverSeed` in `style` with its text block, ring and monogram, as
    // `makeArt` makes it, at side `n` (the cover viewer renders it at `generatedSide`); a null image
    // once the application is ending (`CoverRowPool::stopAll`).
    static QImage generatedPicture(const MediaItem& item, const std::string& coverSeed, DefaultCoverStyle style, int n,
                                   const RowExecutor& rows = serialExecutor());
    // The bytes of the thumbnail and the two variants made from a picture of this size.
    static int64_t pictureBytes(QSize picture);

    // High-quality downscale to at most `maxSide` on the longer side (area averaging, read straight
    // from the picture's pixels). The image itself when it is no larger, or when the result would
    // be under 2 pixels.
    static QImage lanczosScale(const QImage& image, int maxSide, const RowExecutor& rows = serialExecutor());
    // Blur of the image, sigma in pixels of the image scaled to `blurReferenceSide` on its longer
    // side, with the saturation and brightness of a colour-controls filter; edges repeat outwards.
    // The result is `variantSide` on its longer side: the blur runs on a small averaged copy. With
    // `shapeOf`, the result has the proportions of a picture of that size, of which `image` is a
    // smaller copy (a thumbnail's sides are rounded up).
    static QImage gradedBlur(const QImage& image, double sigma, double saturation, double brightness,
                             const RowExecutor& rows = serialExecutor(), QSize shapeOf = {});
    // The large initial letter of a generated cover on a canvas of side n (y downwards).
    static void drawMonogram(QPainter& painter, std::string_view title, double n, bool light);
    // The film-grain tile of GrainTile::make as an opaque image of size × size (a null image for a
    // side below 1).
    static QImage grainTile(int size, uint64_t seed);
    // The palette of a picture from its 48 × 48 sample.
    static AmbientPalette samplePalette(const QImage& image);
};

} // namespace quarl
