#pragma once
// AmbientFieldItem: the ambient background's soft field as the QML item "AmbientField".

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The ambient background's field (primary colour, drifting blobs, shade, vignette) drawn as one
// quad over a small texture of its colours at grid points: the field is soft everywhere, so
// colours computed at grid points and blended across each cell (by the texture's filtering) look
// the same as per-pixel maths, at a fraction of a software renderer's cost per frame. The film
// grain lies over it in the same pass, and while the field paints the primary colour it is
// opaque, so a frame draws the whole backdrop in one pass without blending, each pixel once. The
// colours are computed again only when an input changes; it takes no input.
class AmbientFieldItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(AmbientField)
    Q_PROPERTY(QColor primary MEMBER primary_ WRITE setPrimary NOTIFY changed)
    Q_PROPERTY(QColor secondary MEMBER secondary_ WRITE setSecondary NOTIFY changed)
    Q_PROPERTY(QColor tertiary MEMBER tertiary_ WRITE setTertiary NOTIFY changed)
    Q_PROPERTY(QColor accent MEMBER accent_ WRITE setAccent NOTIFY changed)
    Q_PROPERTY(bool light MEMBER light_ WRITE setLight NOTIFY changed)
    // False while a picture lies under the field: the primary colour is painted beneath it then.
    Q_PROPERTY(bool paintsPrimary MEMBER paintsPrimary_ WRITE setPaintsPrimary NOTIFY changed)
    // The film grain's strength over the field (0: none); the kit's tile at 512 points a side.
    Q_PROPERTY(double grainOpacity MEMBER grainOpacity_ WRITE setGrainOpacity NOTIFY changed)
    // Seconds of drift, shared by the three blobs.
    Q_PROPERTY(double time MEMBER time_ WRITE setTime NOTIFY changed)

public:
    explicit AmbientFieldItem(QQuickItem* parent = nullptr);

    void setPrimary(const QColor& colour);
    void setSecondary(const QColor& colour);
    void setTertiary(const QColor& colour);
    void setAccent(const QColor& colour);
    void setLight(bool light);
    void setPaintsPrimary(bool paints);
    void setTime(double time);
    void setGrainOpacity(double opacity);

    // How far the farthest blob of a field this size moves between two times, in points.
    Q_INVOKABLE double largestMove(double from, double to) const;

    // The largest grid spacing of the field's colours, in points.
    static constexpr double kCell = 48;
    // The grain tile's side in points (the 1024-pixel tile at two pixels per point).
    static constexpr double kGrainTile = 512;

signals:
    void changed();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    template <typename T> void assign(T& field, const T& value);

    QColor primary_ = Qt::black;
    QColor secondary_ = Qt::black;
    QColor tertiary_ = Qt::black;
    QColor accent_ = Qt::black;
    bool light_ = false;
    bool paintsPrimary_ = true;
    double time_ = 0;
    double grainOpacity_ = 0;
};

} // namespace quarl
