// ResponseCurveItem: the response curve's motion and its geometry.
#include "UI/Items/Equalizer/ResponseCurveItem.h"

#include "PlayerCore/Audio/EQState.h"
#include "PlayerCore/ViewMath/Equalizer/ResponseCurve.h"
#include "System/Frames/FrameClock.h"
#include "UI/Items/Equalizer/ColouredTriangles.h"

#include <QPointer>
#include <QSGGeometryNode>

#include <algorithm>
#include <cmath>

namespace quarl {

namespace {

// The panel animation's spring.
constexpr SpringParameters panelSpring{0.5, 0.86};

using ColouredTriangles::gridQuads;
using ColouredTriangles::mixed;
using ColouredTriangles::setVertex;
using ColouredTriangles::Vertex;

// A node of coloured triangles; made once, its geometry replaced in size as needed.
QSGGeometryNode* trianglesNode() { return ColouredTriangles::makeNode(0, 0, QSGGeometry::UnsignedIntType); }

} // namespace

// Draws the sampled response curve as a fill, a glow and a line, and springs it to new gains. The
// setters for gains and band count lead to retarget, which samples the goal into target_ and takes
// the shown curve as from_. Frame callbacks then run progress_ from 0 to 1 and blend the two into
// shown_, from which updatePaintNode builds all geometry. At construction all three curves are
// equal, so the first drawing has no motion.
ResponseCurveItem::ResponseCurveItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
    retarget();
    shown_ = target_;
    from_ = target_;
}

ResponseCurveItem::~ResponseCurveItem() { stopMotion(); }

void ResponseCurveItem::setGains(const QList<double>& gains) {
    if (gains_ != gains) {
        gains_ = gains;
        // No update() is needed here: retarget asks for a repaint itself when the curve changes.
        retarget();
    }
}

void ResponseCurveItem::setBandCount(int count) {
    // An unsupported count is ignored and the last valid one stays.
    if (bandCount_ != count && EQBandCount::fromRawValue(count)) {
        bandCount_ = count;
        retarget();
    }
}

void ResponseCurveItem::setColumnWidth(double width) {
    if (columnWidth_ != width) {
        columnWidth_ = width;
        emit columnWidthChanged();
        update();
    }
}

void ResponseCurveItem::setLow(const QColor& c) {
    if (low_ != c) {
        low_ = c;
        emit colorsChanged();
        update();
    }
}

void ResponseCurveItem::setMid(const QColor& c) {
    if (mid_ != c) {
        mid_ = c;
        emit colorsChanged();
        update();
    }
}

void ResponseCurveItem::setHigh(const QColor& c) {
    if (high_ != c) {
        high_ = c;
        emit colorsChanged();
        update();
    }
}

QList<double> ResponseCurveItem::shownSamples() const { return QList<double>(shown_.begin(), shown_.end()); }

QList<double> ResponseCurveItem::targetSamples() const { return QList<double>(target_.begin(), target_.end()); }

void ResponseCurveItem::retarget() {
    std::vector<double> gains;
    for (double db : gains_) {
        // A gain that is NaN or infinite counts as 0 dB and so stays out of the sampling.
        gains.push_back(std::isfinite(db) ? db : 0);
    }
    const auto count = EQBandCount::fromRawValue(bandCount_).value_or(EQBandCount::sixteen);
    std::vector<double> next = ResponseCurve::sample(EQState(true, count, gains, 0));
    // Comes before the comparison, since gains can differ while the curve does not: a NaN replaced
    // by 0 gives the same samples.
    emit gainsChanged();
    if (next == target_) {
        return;
    }
    target_ = std::move(next);
    // Starts from what is on screen, not from the old goal, so a curve caught halfway does not
    // jump. Its speed begins again at zero.
    from_ = shown_;
    progress_ = {0, 0};
    // Off screen there is nothing to animate: the curve is simply at its new place.
    if (!window() || !isVisible()) {
        shown_ = target_;
        progress_ = {1, 0};
        emit shownChanged();
        update();
        return;
    }
    startMotion();
}

void ResponseCurveItem::startMotion() {
    // A running callback reads from_, target_ and progress_ at each frame, so it takes up a new
    // goal without a second subscription.
    if (frameID_) {
        return;
    }
    QPointer<ResponseCurveItem> self(this);
    frameID_ = FrameClock::shared().subscribe([self](double dt, double) {
        if (!self) {
            return false;
        }
        // One spring drives a single progress value for the whole curve, so its samples move in
        // step.
        self->progress_ = Spring::step(self->progress_, 1, panelSpring, dt);
        const bool settled = Spring::isSettled(self->progress_, 1, 0.001);
        if (settled) {
            // Set to exactly 1, so that the last blend is not made up to 0.001 off the goal.
            self->progress_ = {1, 0};
        }
        self->shown_ = ResponseCurve::blend(self->from_, self->target_, self->progress_.value);
        if (settled) {
            // Cleared before the signal: a handler that sets new gains can then start a new motion
            // instead of finding this one still registered.
            self->frameID_.reset();
        }
        emit self->shownChanged();
        self->update();
        return !settled;
    });
    emit shownChanged();
}

void ResponseCurveItem::stopMotion() {
    if (frameID_) {
        FrameClock::shared().unsubscribe(*frameID_);
        frameID_.reset();
    }
}

void ResponseCurveItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The geometry depends on the item's size, not its position, so a mere move needs no rebuild.
    if (newGeometry.size() != oldGeometry.size()) {
        update();
    }
}

void ResponseCurveItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // Out of the window or hidden, the curve goes straight to its goal, the same state retarget
    // sets off screen.
    if ((change == ItemSceneChange && !value.window) || (change == ItemVisibleHasChanged && !value.boolValue)) {
        stopMotion();
        shown_ = target_;
        progress_ = {1, 0};
    }
}

QSGNode* ResponseCurveItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    QSGNode* root = old;
    if (!root) {
        // Children are drawn in the order they are added, so the glow covers the fill and the line
        // covers both. The casts below rely on the same order.
        root = new QSGNode;
        root->appendChildNode(trianglesNode()); // the fill
        root->appendChildNode(trianglesNode()); // the glow
        root->appendChildNode(trianglesNode()); // the line
    }
    auto* fill = static_cast<QSGGeometryNode*>(root->childAtIndex(0));
    auto* glow = static_cast<QSGGeometryNode*>(root->childAtIndex(1));
    auto* line = static_cast<QSGGeometryNode*>(root->childAtIndex(2));

    // Half a column stays free on each side: a width of 600 with columns of 40 gives x0 = 20 and w
    // = 560. An item narrower than one column gets w = 0, not a negative width.
    const double pad = columnWidth_ * 0.5;
    const double x0 = pad;
    const double w = std::max(width() - 2 * pad, 0.0);
    const double h = height();
    const auto points = ResponseCurve::outline(shown_, x0, 0, w, h, 3);
    const int n = static_cast<int>(points.size());
    const double midY = h / 2;

    // The fill: per column the curve, the middle line (or the curve again below it) and the bottom,
    // coloured by height: mid at 24 % at the top, low at 9 % in the middle, transparent at the bottom.
    auto fillColour = [&](double y, double* alpha) {
        // At a quarter of the height t is 0.25, which gives alpha 0.165 and a colour halfway from
        // mid to low.
        const double t = h > 0 ? std::clamp(y / h, 0.0, 1.0) : 0;
        if (t < 0.5) {
            *alpha = 0.24 + (0.09 - 0.24) * (t / 0.5);
            return mixed(mid_, low_, t / 0.5);
        }
        *alpha = 0.09 * (1 - (t - 0.5) / 0.5);
        return mixed(low_, mid_, (t - 0.5) / 0.5);
    };
    QSGGeometry* fg = fill->geometry();
    // Three vertices per point make two cells between neighbouring points, at 6 indices each. No
    // points allocate nothing.
    fg->allocate(std::max(n, 0) * 3, std::max(n - 1, 0) * 12);
    Vertex* fv = fg->vertexDataAsColoredPoint2D();
    for (int i = 0; i < n; ++i) {
        const auto& p = points[static_cast<size_t>(i)];
        // y grows downwards. Where the curve is below the middle this vertex falls on the curve
        // itself, so the upper cell has no height and no fill appears above the curve.
        const double my = std::max(p.y, midY);
        double a = 0;
        QColor c = fillColour(p.y, &a);
        setVertex(fv[i * 3], float(p.x), float(p.y), c, a);
        c = fillColour(my, &a);
        setVertex(fv[i * 3 + 1], float(p.x), float(my), c, a);
        setVertex(fv[i * 3 + 2], float(p.x), float(h), mid_, 0);
    }
    // The vertices lie point after point, three to each, which is the column order gridQuads
    // expects; the 32-bit indices match the type trianglesNode asks for.
    gridQuads(fg->indexDataAsUInt(), n, 3);
    // Tells the renderer that the vertices were rewritten; without it the earlier curve could stay
    // on screen.
    fill->markDirty(QSGNode::DirtyGeometry);

    // Normals of the outline, for the line's width and its glow.
    std::vector<QPointF> normals(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The direction at a point runs between its two neighbours; at either end the point stands
        // in for the missing one.
        const auto& a = points[static_cast<size_t>(std::max(i - 1, 0))];
        const auto& b = points[static_cast<size_t>(std::min(i + 1, n - 1))];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        // The direction turned by a right angle at length 1: (3, 4) gives (-0.8, 0.6). Points that
        // coincide have no direction and get a vertical normal, which avoids a division by zero.
        normals[static_cast<size_t>(i)] = len > 0 ? QPointF(-dy / len, dx / len) : QPointF(0, 1);
    }
    auto alongColour = [&](double x) {
        // With no width every point takes the low colour.
        return ColouredTriangles::ramp(low_, mid_, high_, w > 0 ? (x - x0) / w : 0);
    };
    // The glow: mid at 75 % fading out over 6 points on each side of the line.
    QSGGeometry* gg = glow->geometry();
    gg->allocate(n * 3, std::max(n - 1, 0) * 12);
    Vertex* gv = gg->vertexDataAsColoredPoint2D();
    for (int i = 0; i < n; ++i) {
        const auto& p = points[static_cast<size_t>(i)];
        // 7.5 is the line's half width of 1.5 plus the 6 points of glow beyond it.
        const QPointF nn = normals[static_cast<size_t>(i)] * 7.5;
        setVertex(gv[i * 3], float(p.x + nn.x()), float(p.y + nn.y()), mid_, 0);
        // Alpha is 0.375 on the curve and falls evenly to 0 at the rim, so at the line's edge it
        // is 0.3.
        setVertex(gv[i * 3 + 1], float(p.x), float(p.y), mid_, 0.75 * 0.5);
        setVertex(gv[i * 3 + 2], float(p.x - nn.x()), float(p.y - nn.y()), mid_, 0);
    }
    gridQuads(gg->indexDataAsUInt(), n, 3);
    glow->markDirty(QSGNode::DirtyGeometry);

    // The line: 3 points wide, low → mid → high from left to right.
    QSGGeometry* lg = line->geometry();
    // Two vertices per point make one cell, so 6 indices, between neighbours.
    lg->allocate(n * 2, std::max(n - 1, 0) * 6);
    Vertex* lv = lg->vertexDataAsColoredPoint2D();
    for (int i = 0; i < n; ++i) {
        const auto& p = points[static_cast<size_t>(i)];
        const QPointF nn = normals[static_cast<size_t>(i)] * 1.5;
        const QColor c = alongColour(p.x);
        setVertex(lv[i * 2], float(p.x + nn.x()), float(p.y + nn.y()), c, 1);
        setVertex(lv[i * 2 + 1], float(p.x - nn.x()), float(p.y - nn.y()), c, 1);
    }
    gridQuads(lg->indexDataAsUInt(), n, 2);
    line->markDirty(QSGNode::DirtyGeometry);
    return root;
}

} // namespace quarl
