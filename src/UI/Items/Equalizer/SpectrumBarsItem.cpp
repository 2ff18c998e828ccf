// SpectrumBarsItem: the bars' frames and geometry.
#include "UI/Items/Equalizer/SpectrumBarsItem.h"

#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"
#include "System/Frames/FrameClock.h"
#include "UI/Items/Equalizer/ColouredTriangles.h"

#include <QSGGeometryNode>

#include <algorithm>
#include <cmath>

namespace quarl {

namespace {

using ColouredTriangles::setVertex;
using ColouredTriangles::Vertex;

// Depths below a bar's top of its corner rows, as fractions of the corner radius.
constexpr double cornerRows[] = {0, 0.1, 0.3, 0.6, 1};
// Five corner rows plus two make 7, and updatePaintNode must call put exactly this many times per
// bar. Each row holds two vertices, so a bar owns 14; another entry in cornerRows without a higher
// count here would write into the next bar's vertices.
constexpr int rowsPerBar = 7; // the corner rows, the 35 % stop and the bottom
// Shared by reconsider and frame, so both agree on when paused bars may stop asking for frames.
constexpr double settledWithin = 0.0005;

// A bar's alpha at a fraction of its height from the top: 1, 0.68 at 35 %, 0.02 at the bottom.
double barAlpha(double f) {
    // Two straight pieces that meet at 0.68. For f = 0.675 the second gives 0.68 - 0.66 * 0.5 =
    // 0.35.
    return f < 0.35 ? 1 + (0.68 - 1) * (f / 0.35) : 0.68 + (0.02 - 0.68) * ((f - 0.35) / 0.65);
}

} // namespace

SpectrumBarsItem::SpectrumBarsItem(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag the scene graph never calls updatePaintNode.
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::NoButton);
}

SpectrumBarsItem::~SpectrumBarsItem() { stop(); }

void SpectrumBarsItem::setPlayer(PlayerController* player) {
    if (!player_.rebind(player)) {
        return;
    }
    // A null player gets no connections, but the reconsider below still runs and ends any frame
    // subscription.
    if (player_) {
        // The music starting again, or the sound coming back, wakes the bars.
        player_ << connect(player_->transport(), &TransportControl::isPlayingChanged, this,
                           &SpectrumBarsItem::reconsider);
        // While paused with settled bars, these signals start no frames, because reconsider also
        // asks for playback or unsettled bars.
        player_ << connect(player_->audio(), &AudioControl::eqChanged, this, &SpectrumBarsItem::reconsider);
        player_ << connect(player_->audio(), &AudioControl::trackSpectrumChanged, this,
                           &SpectrumBarsItem::reconsider);
        player_ << connect(player_->transport(), &TransportControl::mutedChanged, this,
                           &SpectrumBarsItem::reconsider);
        player_ << connect(player_->transport(), &TransportControl::volumeChanged, this,
                           &SpectrumBarsItem::reconsider);
    }
    emit playerChanged();
    reconsider();
}

void SpectrumBarsItem::setRunning(bool running) {
    if (running_ != running) {
        running_ = running;
        emit runningChanged();
        reconsider();
    }
}

void SpectrumBarsItem::setLow(const QColor& c) {
    if (low_ != c) {
        low_ = c;
        emit colorsChanged();
        // The colours are baked into the vertices, so a new one shows only after updatePaintNode
        // has rebuilt them.
        update();
    }
}

void SpectrumBarsItem::setMid(const QColor& c) {
    if (mid_ != c) {
        mid_ = c;
        emit colorsChanged();
        update();
    }
}

void SpectrumBarsItem::setHigh(const QColor& c) {
    if (high_ != c) {
        high_ = c;
        emit colorsChanged();
        update();
    }
}

SpectrumBars::Inputs SpectrumBarsItem::inputs() const {
    SpectrumBars::Inputs in;
    // Without a player the bars step on default inputs.
    if (!player_) {
        return in;
    }
    const EQState& eq = player_->audio()->eq();
    in.eqOn = eq.enabled;
    in.gains = eq.gains;
    in.isPlaying = player_->transport()->isPlaying();
    in.muted = player_->transport()->muted();
    in.volume = player_->transport()->volume();
    // live judges the fields filled in above, so they must be set first. When it declines, no
    // spectrum is sampled and in.spectrum keeps its default.
    if (SpectrumBars::live(in) && player_->audio()->trackSpectrum()) {
        // The controller's position follows every frame.
        in.spectrum = player_->audio()->trackSpectrum()->sample(player_->transport()->position());
    }
    return in;
}

void SpectrumBarsItem::reconsider() {
    // The player is tested before it is dereferenced. Unsettled bars keep the frames coming after
    // a pause, so they can finish falling.
    const bool wanted = running_ && player_ && window() && isVisible() &&
                        (player_->transport()->isPlaying() || !bars_.settled(settledWithin));
    if (wanted) {
        start();
    } else {
        stop();
    }
}

void SpectrumBarsItem::start() {
    // One subscription at most: reconsider calls this on many signals, often while already
    // ticking.
    if (frameID_) {
        return;
    }
    // The clock's callback holds a guarded pointer, so a call after the item is destroyed returns
    // false and touches nothing.
    QPointer<SpectrumBarsItem> self(this);
    frameID_ = FrameClock::shared().subscribe([self](double dt, double now) { return self && self->frame(dt, now); });
    emit tickingChanged();
}

void SpectrumBarsItem::stop() {
    if (frameID_) {
        FrameClock::shared().unsubscribe(*frameID_);
        frameID_.reset();
        emit tickingChanged();
    }
}

bool SpectrumBarsItem::frame(double dt, double now) {
    // Checked again on each frame. Clearing frameID_ without unsubscribing relies on the false
    // return to end the subscription, and a later reconsider can then subscribe afresh.
    if (!running_ || !window() || !isVisible()) {
        frameID_.reset();
        emit tickingChanged();
        return false;
    }
    bars_.step(inputs(), dt, now);
    ++steps_;
    update();
    // Paused and still: no more frames until the music starts again.
    if (!(player_ && player_->transport()->isPlaying()) && bars_.settled(settledWithin)) {
        frameID_.reset();
        emit tickingChanged();
        return false;
    }
    return true;
}

void SpectrumBarsItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Vertices are in item coordinates, so a mere move needs no rebuild.
    if (newGeometry.size() != oldGeometry.size()) {
        update();
    }
}

void SpectrumBarsItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // Both window() and isVisible() feed reconsider, so entering or leaving a window, or being
    // shown or hidden, has to run it again.
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) {
        reconsider();
    }
}

// Runs on the scene graph's render thread while the GUI thread is blocked, which lets it read
// bars_ and the colours without a lock.
QSGNode* SpectrumBarsItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGGeometryNode*>(old);
    if (!node) {
        // For 32 bars this is 448 vertices and 1152 indices, so vertex numbers fit in 16 bits.
        node = ColouredTriangles::makeNode(SpectrumBars::count * rowsPerBar * 2,
                                           SpectrumBars::count * (rowsPerBar - 1) * 6, QSGGeometry::UnsignedShortType);
        // The indices never change: quads between each bar's rows of two vertices.
        quint16* index = node->geometry()->indexDataAsUShort();
        for (int bar = 0; bar < SpectrumBars::count; ++bar) {
            // The last argument is the bar's first vertex: 0, 14, 28 and so on.
            index = ColouredTriangles::gridQuads(index, rowsPerBar, 2, bar * rowsPerBar * 2);
        }
    }
    const double W = width();
    const double H = height();
    Vertex* v = node->geometry()->vertexDataAsColoredPoint2D();
    const double b = SpectrumBars::barWidth(W);
    for (int i = 0; i < SpectrumBars::count; ++i) {
        const double t = double(i) / (SpectrumBars::count - 1);
        const QColor c = ColouredTriangles::ramp(low_, mid_, high_, t);
        // In a tiny item each bar collapses to zero height at the bottom edge, which keeps the
        // vertex count fixed.
        const bool drawn = W > 4 && H > 4;
        const double h = drawn ? SpectrumBars::barHeight(bars_.levels()[static_cast<size_t>(i)], H) : 0;
        const double x = SpectrumBars::barX(i, W);
        const double top = H - h;
        // At most half the width, so the two corners cannot cross, and at most the height. With b
        // = 8 and h = 3 the radius is 3.
        const double r = std::min({6.0, b / 2, h});
        Vertex* row = v + i * rowsPerBar * 2;
        int n = 0;
        auto put = [&](double depth, double inset) {
            // A bar of zero height would otherwise divide by zero.
            const double f = h > 0 ? depth / h : 0;
            const double a = barAlpha(std::clamp(f, 0.0, 1.0));
            setVertex(row[n * 2], float(x + inset), float(top + depth), c, a);
            setVertex(row[n * 2 + 1], float(x + b - inset), float(top + depth), c, a);
            ++n;
        };
        // The rounded top corners, then the 35 % colour stop (or the corner's end again when the
        // stop lies within it) and the bottom.
        for (double d : cornerRows) {
            const double dy = d * r;
            // The circle's edge at depth dy: the inset is r at the top and 0 at depth r. For r = 6
            // and d = 0.3, dy is 1.8 and the inset 6 - sqrt(36 - 17.64), about 1.72. The max keeps
            // rounding from putting a negative number under the root.
            const double inset = r - std::sqrt(std::max(r * r - (r - dy) * (r - dy), 0.0));
            put(dy, inset);
        }
        // Depths must not decrease, or the quads would fold over. With h = 10 and r = 6, 3.5
        // becomes 6 and the quad above it is empty; with h = 100 the stop lies at 35.
        put(std::max(h * 0.35, r), 0);
        put(h, 0);
    }
    // The vertices were rewritten in place, which the scene graph notices only through this mark.
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

} // namespace quarl
