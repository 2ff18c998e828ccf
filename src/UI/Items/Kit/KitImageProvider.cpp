// KitImageProvider: the style kit's generated images ("image://quarlkit/…"): the grain tile and blobs.
#include "UI/Items/Kit/KitImageProvider.h"

#include "PlayerCore/Style/GrainTile.h"

#include <QColor>
#include <QPainter>
#include <QFile>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cstdlib>

namespace quarl {

// Turns an image id into pixels: requestImage splits the id and calls the grain, blob or symbol
// painter, each of which also works on its own. The results are premultiplied ARGB images. An id
// that does not parse, or a symbol that does not exist, ends as a null image of size 0 by 0.
QImage KitImageProvider::grainImage() {
    // Made once per process: the tile is the same for every surface.
    static const QImage tile = [] {
        constexpr int side = GrainTile::overlaySide;
        const std::vector<uint8_t> grey = GrainTile::make(side, GrainTile::overlaySeed);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < side; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < side; ++x) {
                // The source has four bytes per pixel, and the first is taken as the level.
                const int level = grey[(std::size_t(y) * side + x) * 4];
                // Distance from mid-grey becomes opacity, and the side decides between white and
                // black. Level 200 gives alpha 145 and value 145, which is white; level 50 gives
                // alpha 155 and value 0, which is black. The value never exceeds alpha, as
                // premultiplied pixels require.
                const int alpha = std::min(255, std::abs(level * 2 - 255));
                const int value = level >= 128 ? alpha : 0;
                line[x] = qRgba(value, value, value, alpha);
            }
        }
        return image;
    }();
    return tile;
}

QImage KitImageProvider::blobImage(const QColor& color) {
    constexpr int side = 256;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(QPointF(side / 2.0, side / 2.0), side / 2.0);
    QColor c = color;
    c.setAlphaF(1);
    // Alpha falls from 1 at the centre to 0.4 at 64 pixels and 0 at 128. The last stop carries on
    // beyond the radius, so the corners stay transparent.
    gradient.setColorAt(0, c);
    c.setAlphaF(0.4f);
    gradient.setColorAt(0.5, c);
    c.setAlphaF(0);
    gradient.setColorAt(1, c);
    painter.fillRect(image.rect(), gradient);
    return image;
}

namespace {

// Symbol names are file names of the bundled set only: nothing that could leave its folder.
QString symbolPath(const QString& name) {
    // Lower-case letters and digits, with single dots between groups: "heart.fill" passes, while
    // "Heart", "a..b" and "a/b" give an empty path.
    static const QRegularExpression allowed(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+)*$"));
    if (name.size() > 80 || !allowed.match(name).hasMatch()) {
        return {};
    }
    return QStringLiteral(":/QuarlPlayer/icons/") + name + QStringLiteral(".svg");
}

} // namespace

bool KitImageProvider::hasSymbol(const QString& name) {
    const QString path = symbolPath(name);
    return !path.isEmpty() && QFile::exists(path);
}

QImage KitImageProvider::symbolImage(const QString& name, const QColor& color, QSize size) {
    if (!hasSymbol(name)) {
        return {};
    }
    QSvgRenderer renderer(symbolPath(name));
    if (!renderer.isValid()) {
        return {};
    }
    // Covers a request without a size, and one with either side at zero or below.
    if (!size.isValid() || size.isEmpty()) {
        size = QSize(64, 64);
    }
    // Each side is capped separately, so 2000 by 500 becomes 1024 by 500 and the drawing is
    // stretched to fit.
    size = size.boundedTo(QSize(1024, 1024));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // The drawing's coverage in the one colour asked for.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the fill by the alpha already drawn, so a translucent colour would thin
    // the symbol.
    QColor opaque = color;
    opaque.setAlphaF(1);
    painter.fillRect(image.rect(), opaque);
    return image;
}

QImage KitImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    Q_UNUSED(requestedSize);
    QImage image;
    if (id == QLatin1String("grain")) {
        image = grainImage();
    } else if (id.startsWith(QLatin1String("blob/")) && id.size() == 11) {
        // The length test above leaves six characters here; if they are not hex digits, the colour
        // is invalid and the image stays null.
        const QColor color(QLatin1Char('#') + id.mid(5));
        if (color.isValid()) {
            image = blobImage(color);
        }
    } else if (id.startsWith(QLatin1String("symbol/"))) {
        const QString rest = id.mid(7);
        // The colour follows the last slash: "heart.fill/FF0000" splits at 10. Without a slash the
        // index is -1, which the test below rejects, as it does an empty name.
        const qsizetype slash = rest.lastIndexOf(QLatin1Char('/'));
        const QColor color(QLatin1Char('#') + rest.mid(slash + 1));
        if (slash > 0 && color.isValid()) {
            image = symbolImage(rest.left(slash), color, requestedSize);
        }
    }
    if (size) {
        *size = image.size();
    }
    return image;
}

} // namespace quarl
