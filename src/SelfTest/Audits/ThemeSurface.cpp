/*
 * Averages the pixels of two screen rectangles, one on either side of a window, and compares the
 * averages with a palette or with another reading. A reading is all or nothing: the found flag is
 * set once both sides are in, and comparisons of whole readings look at it first. Channels are
 * held as fractions of one and scaled to 0–255 levels just before a distance is taken, so
 * tolerances are given in levels.
 */
#include "SelfTest/Audits/ThemeSurface.h"

#include <QImage>
#include <QPixmap>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace quarl::selftest {

namespace {

// The mean colour of a rectangle of the screen.
RGB meanOf(const QImage& image) {
    double r = 0, g = 0, b = 0;
    const int count = image.width() * image.height();
    for (int y = 0; y < image.height(); ++y) {
        // Rows are fetched one by one because they may be padded; the cast relies on the 32-bit
        // format that the caller converts to.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            r += qRed(row[x]);
            g += qGreen(row[x]);
            b += qBlue(row[x]);
        }
    }
    return count > 0 ? RGB(r / count / 255.0, g / count / 255.0, b / count / 255.0) : RGB();
}

double levels(double channel) { return channel * 255.0; }

} // namespace

ThemeSurface ThemeSurface::read(QQuickWindow* window) {
    ThemeSurface surface;
    QScreen* screen = window ? window->screen() : nullptr;
    // Hidden or very small windows give an unfound reading, not a wrong colour.
    if (!screen || !window->isExposed() || window->width() < 200 || window->height() < 200) {
        return surface;
    }
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    // For a 1000 × 800 window the strips span x 30–250 and 800–970, both from y 160 and 440 high.
    const int w = window->width();
    const int h = window->height();
    // Beside the cards (which take the middle third), below the top bar and above the play bar.
    const std::array<QRect, 2> rects{QRect(origin.x() + w * 3 / 100, origin.y() + h / 5, w * 22 / 100, h * 11 / 20),
                                     QRect(origin.x() + w * 80 / 100, origin.y() + h / 5, w * 17 / 100, h * 11 / 20)};
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRect rect = rects[i].intersected(screen->geometry());
        if (rect.isEmpty()) {
            // Returns a fresh object, so a first side already read isn't passed on alone.
            return ThemeSurface{};
        }
        const QImage image = screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) {
            return ThemeSurface{};
        }
        surface.sides[i] = meanOf(image);
    }
    surface.found = true;
    return surface;
}

// Projects the side onto each base–light line and clamps to the segment. With a black base, a pure
// red light and a side of (0.5, 0.1, 0), t is 0.5 and the distance 25.5 levels. A light equal to
// the base has zero length, and t = 0 then measures to the base itself.
double ThemeSurface::distanceToBlend(const RGB& side, const RGB& base, const std::array<RGB, 2>& lights) {
    double nearest = INFINITY;
    for (const RGB& light : lights) {
        const double dr = levels(light.r - base.r), dg = levels(light.g - base.g), db = levels(light.b - base.b);
        const double pr = levels(side.r - base.r), pg = levels(side.g - base.g), pb = levels(side.b - base.b);
        const double length = dr * dr + dg * dg + db * db;
        const double t = length > 0 ? std::clamp((pr * dr + pg * dg + pb * db) / length, 0.0, 1.0) : 0.0;
        const double er = pr - t * dr, eg = pg - t * dg, eb = pb - t * db;
        nearest = std::min(nearest, std::sqrt(er * er + eg * eg + eb * eb));
    }
    return nearest;
}

bool ThemeSurface::drawsPalette(const RGB& base, const std::array<RGB, 2>& lights, double tolerance) const {
    return found && std::all_of(sides.begin(), sides.end(), [&](const RGB& side) {
               return distanceToBlend(side, base, lights) <= tolerance;
           });
}

// An unread surface gives infinity, which exceeds any finite limit.
double ThemeSurface::largestChange(const ThemeSurface& a, const ThemeSurface& b) {
    if (!a.found || !b.found) {
        return INFINITY;
    }
    double largest = 0;
    for (size_t i = 0; i < a.sides.size(); ++i) {
        largest = std::max({largest, std::abs(levels(a.sides[i].r - b.sides[i].r)),
                            std::abs(levels(a.sides[i].g - b.sides[i].g)),
                            std::abs(levels(a.sides[i].b - b.sides[i].b))});
    }
    return largest;
}

std::string ThemeSurface::text() const {
    return found ? "左 " + sides[0].hex() + " 右 " + sides[1].hex() : std::string("读不到");
}

} // namespace quarl::selftest
