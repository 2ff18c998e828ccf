#pragma once
// DrawnContrast: the contrast of a text item as the window drew it, measured from its pixels.

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarl::testing {

// The relative luminance of a colour (sRGB, as the contrast ratio of text is defined over it).
inline double luminanceOf(QColor c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The contrast of a text item as drawn: its strongest ink pixel against the median of its box,
// which is mostly the surface under the glyphs. 0 when the item covers no pixel.
inline double drawnContrast(QQuickWindow* window, QQuickItem* text) {
    const QImage shot = window->grabWindow();
    const double dpr = window->effectiveDevicePixelRatio();
    const QRectF box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
    const QRect pixels = QRectF(box.topLeft() * dpr, box.size() * dpr).toAlignedRect() & shot.rect();
    std::vector<double> levels;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            levels.push_back(luminanceOf(shot.pixelColor(x, y)));
        }
    }
    if (levels.empty()) {
        return 0;
    }
    std::vector<double> sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double ground = sorted[sorted.size() / 2];
    double best = 1;
    for (const double l : levels) {
        best = std::max(best, (std::max(l, ground) + 0.05) / (std::min(l, ground) + 0.05));
    }
    return best;
}

} // namespace quarl::testing
