#pragma once
// KitImageProvider: the style kit's generated images ("image://quarlkit/…"): the grain tile and blobs.

#include <QQuickImageProvider>

namespace quarl {

// "grain": the film-grain tile as signed light (premultiplied: white where the tile is lighter than
// mid grey, black where darker, alpha the distance from mid grey × 2), so that drawing it at an
// opacity brightens and darkens like an overlay blend over mid tones.
// "blob/RRGGBB": a 256 × 256 radial blob of that colour, alpha 1 at the centre, 0.4 halfway and 0
// at the rim (the inscribed circle).
// "symbol/<name>/RRGGBB": the bundled symbol of that name (letters, digits and dots only) drawn in
// that colour at the requested size (64 × 64 when none is asked for); none for an unknown name.
class KitImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* name = "quarlkit";

    KitImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    static QImage grainImage();
    static QImage blobImage(const QColor& color);
    static QImage symbolImage(const QString& name, const QColor& color, QSize size);
    // Whether a symbol of that name is bundled.
    static bool hasSymbol(const QString& name);
};

} // namespace quarl
