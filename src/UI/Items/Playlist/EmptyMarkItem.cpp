/*
 * Draws one of several marks, filled with a single colour and built as a vector path to the item's
 * size. The constructor takes the starting style from the command line, and setMarkStyle and
 * setColor replace style and colour and ask for a repaint. On each paint, path picks the builder
 * for the current style and the result is filled. The builders centre their shapes in the given
 * rectangle and scale them evenly, so a rectangle that is not square does not distort them.
 */
#include "UI/Items/Playlist/EmptyMarkItem.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <array>

namespace quarl {

namespace {

// The values previewFrom accepts from the command line; setMarkStyle does not check against them.
const QStringList knownStyles = {QStringLiteral("none"), QStringLiteral("fan"), QStringLiteral("play"),
                                 QStringLiteral("note"), QStringLiteral("disc")};

// A triangle pointing right with rounded corners and slightly bowed sides at the left and the tip.
// In a 100 × 100 rectangle w is 62 and h is 72, so xL is 26.44, xR is 82.24 and the shape spans 14
// to 86 in height. The curve at the tip is only pulled towards its control point at 86.24 and
// turns at about 81.8.
QPainterPath playMark(const QRectF& r) {
    const double s = std::min(r.width(), r.height());
    const double cx = r.center().x();
    const double cy = r.center().y();
    const double w = 0.62 * s;
    const double h = 0.72 * s;
    const double xL = cx - 0.38 * w;
    const double xR = cx + 0.52 * w;
    const double yT = cy - h / 2;
    const double yB = cy + h / 2;
    QPainterPath p;
    p.moveTo(xL, yT + 0.14 * h);
    p.quadTo(xL - 0.04 * s, cy, xL, yB - 0.14 * h);
    p.quadTo(xL, yB, xL + 0.18 * w, yB - 0.04 * h);
    p.lineTo(xR - 0.08 * w, cy + 0.08 * h);
    p.quadTo(xR + 0.04 * s, cy, xR - 0.08 * w, cy - 0.08 * h);
    p.lineTo(xL + 0.18 * w, yT + 0.04 * h);
    p.quadTo(xL, yT, xL, yT + 0.14 * h);
    p.closeSubpath();
    p.setFillRule(Qt::WindingFill);
    return p;
}

QPainterPath noteMark(const QRectF& r) {
    const double s = std::min(r.width(), r.height());
    const double cx = r.center().x();
    const double cy = r.center().y();
    QPainterPath p;
    p.addEllipse(QRectF(cx - 0.36 * s, cy + 0.08 * s, 0.46 * s, 0.34 * s));
    const double x0 = cx + 0.01 * s;
    const double y0 = cy - 0.46 * s;
    // The stem's right edge meets the head's: 0.01 + 0.09 and -0.36 + 0.46 both give 0.10 of s
    // from the centre. The stem ends at 0.18 below the centre and the head begins at 0.08, so the
    // two overlap.
    p.addRoundedRect(QRectF(x0, y0, 0.09 * s, 0.64 * s), 0.045 * s, 0.045 * s);
    QPainterPath flag;
    flag.moveTo(x0 + 0.09 * s, y0);
    flag.quadTo(x0 + 0.34 * s, y0 + 0.02 * s, x0 + 0.36 * s, y0 + 0.22 * s);
    flag.quadTo(x0 + 0.30 * s, y0 + 0.32 * s, x0 + 0.09 * s, y0 + 0.34 * s);
    flag.closeSubpath();
    p.addPath(flag);
    // Odd-even filling would cut a hole where the stem overlaps the head.
    p.setFillRule(Qt::WindingFill);
    return p;
}

QPainterPath discMark(const QRectF& r) {
    const double s = std::min(r.width(), r.height());
    const QPointF c = r.center();
    QPainterPath p;
    p.addEllipse(c, 0.46 * s, 0.46 * s);
    p.addEllipse(c, 0.09 * s, 0.09 * s);
    // The small circle lies inside the large one, so odd-even filling leaves it open as the disc's
    // hole.
    p.setFillRule(Qt::OddEvenFill);
    return p;
}

// The fan in its 64.75 × 80 box (hundredths of the unit), mapped onto the rectangle.
QPainterPath fanMark(const QRectF& r) {
    // u is the length of 100 drawing units, taken from the tighter side. A 100 × 100 rectangle
    // gives the smaller of 154.4 and 125, so the 80 units of height fill all 100.
    const double u = std::min(r.width() / 0.6475, r.height() / 0.8);
    const double cx = r.center().x();
    const double cy = r.center().y();
    auto at = [&](double x, double y, bool mirror) {
        // Mirrors across the fan's middle line at y = 40; for example 31.96 becomes 48.04.
        const double yy = mirror ? 80 - y : y;
        return QPointF(cx + (x - 32.375) * u / 100, cy + (yy - 40) * u / 100);
    };
    using Point = std::array<double, 2>;
    // The end point comes first here, while cubicTo takes it last; keep the order in mind when
    // editing the tables.
    struct Curve {
        Point end, c1, c2;
    };
    QPainterPath p;
    // The outline.
    p.moveTo(at(2.15, 35.98, false));
    p.lineTo(at(56.03, 0, false));
    p.cubicTo(at(74.40, 23.51, false), at(74.40, 56.49, false), at(56.03, 80, false));
    p.lineTo(at(2.15, 44.02, false));
    p.cubicTo(at(0.81, 43.12, false), at(0, 41.61, false), at(0, 40, false));
    p.cubicTo(at(0, 38.39, false), at(0.81, 36.88, false), at(2.15, 35.98, false));
    p.closeSubpath();
    const std::array<Curve, 3> outerTip = {{
        {{60.82, 17.51}, {60.28, 18.79}, {60.73, 18.20}},
        {{60.07, 15.73}, {60.90, 16.83}, {60.62, 16.15}},
        {{58.15, 15.49}, {59.52, 15.32}, {58.79, 15.22}},
    }};
    const std::array<Curve, 3> innerTip = {{
        {{64.75, 32.98}, {63.91, 34.07}, {64.49, 33.62}},
        {{64.50, 31.06}, {65.02, 32.34}, {64.92, 31.61}},
        {{62.71, 30.33}, {64.08, 30.52}, {63.40, 30.24}},
    }};
    const std::array<Curve, 3> outerPivot = {{
        {{25.01, 31.04}, {25.25, 30.47}, {25.05, 30.73}},
        {{25.35, 31.85}, {24.97, 31.36}, {25.10, 31.66}},
        {{26.22, 31.96}, {25.60, 32.04}, {25.93, 32.08}},
    }};
    const std::array<Curve, 3> innerPivot = {{
        {{26.65, 36.65}, {27.03, 36.15}, {26.77, 36.36}},
        {{26.76, 37.52}, {26.53, 36.94}, {26.57, 37.27}},
        {{27.58, 37.85}, {26.96, 37.77}, {27.27, 37.89}},
    }};
    // A slit: from its pivot end along a line to the rim, round the tip, back along a line and
    // round the pivot end.
    auto fullSlit = [&](Point start, Point rim, const std::array<Curve, 3>& tip, Point back,
                        const std::array<Curve, 3>& pivot, bool mirror) {
        p.moveTo(at(start[0], start[1], mirror));
        p.lineTo(at(rim[0], rim[1], mirror));
        for (size_t i = 0; i < 3; ++i) {
            const Curve& k = tip[i];
            p.cubicTo(at(k.c1[0], k.c1[1], mirror), at(k.c2[0], k.c2[1], mirror), at(k.end[0], k.end[1], mirror));
        }
        p.lineTo(at(back[0], back[1], mirror));
        for (const Curve& k : pivot) {
            p.cubicTo(at(k.c1[0], k.c1[1], mirror), at(k.c2[0], k.c2[1], mirror), at(k.end[0], k.end[1], mirror));
        }
        p.closeSubpath();
    };
    // Two slits above the middle line and their mirror images below it make four. The last pivot
    // point of each equals its start, so the outline closes without an extra edge.
    for (bool mirror : {false, true}) {
        fullSlit({26.22, 31.96}, {59.65, 19.05}, outerTip, {25.54, 30.34}, outerPivot, mirror);
        fullSlit({27.58, 37.85}, {63.22, 34.16}, innerTip, {27.34, 36.11}, innerPivot, mirror);
    }
    // The slits lie inside the outline and do not overlap one another, so odd-even filling cuts
    // them out.
    p.setFillRule(Qt::OddEvenFill);
    return p;
}

} // namespace

EmptyMarkItem::EmptyMarkItem(QQuickItem* parent) : QQuickPaintedItem(parent), style_(preview()) {
    setAntialiasing(true);
}

void EmptyMarkItem::setMarkStyle(const QString& style) {
    if (style_ != style) {
        style_ = style;
        update();
        emit markStyleChanged();
    }
}

void EmptyMarkItem::setColor(const QColor& color) {
    if (color_ != color) {
        color_ = color;
        update();
        emit colorChanged();
    }
}

QString EmptyMarkItem::previewFrom(const QStringList& arguments) {
    // With the arguments "app", "-emptyMarkStyle", "disc" the index is 1 and "disc" is returned.
    // If the option is absent, comes last or has an unknown value, the result is "fan".
    const qsizetype at = arguments.indexOf(QStringLiteral("-emptyMarkStyle"));
    if (at < 0 || at + 1 >= arguments.size()) {
        return QStringLiteral("fan");
    }
    const QString value = arguments[at + 1];
    return knownStyles.contains(value) ? value : QStringLiteral("fan");
}

QString EmptyMarkItem::preview() {
    return previewFrom(QCoreApplication::arguments());
}

QPainterPath EmptyMarkItem::path(const QString& style, const QRectF& rect) {
    if (style == QLatin1String("none")) {
        return {};
    }
    if (style == QLatin1String("play")) {
        return playMark(rect);
    }
    if (style == QLatin1String("note")) {
        return noteMark(rect);
    }
    if (style == QLatin1String("disc")) {
        return discMark(rect);
    }
    // Any other string, the empty one included, draws the fan; only "none" gives an empty path.
    return fanMark(rect);
}

void EmptyMarkItem::paint(QPainter* painter) {
    const QPainterPath shape = path(style_, QRectF(0, 0, width(), height()));
    if (shape.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    // fillPath follows the fill rule stored in the path, so each builder's choice decides which
    // parts stay open.
    painter->fillPath(shape, color_);
}

} // namespace quarl
