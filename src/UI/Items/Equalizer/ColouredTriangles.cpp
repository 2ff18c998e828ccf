// ColouredTriangles: the scene-graph pieces the equalizer's curve and bars are drawn with.
#include "UI/Items/Equalizer/ColouredTriangles.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>

namespace quarl::ColouredTriangles {

// Makes triangle nodes and computes the premultiplied vertices and blended colours to fill them
// with. A node owns its geometry and material, so deleting it frees both; the vertices and indices
// are allocated but still to be written by the caller.
QSGGeometryNode* makeNode(int vertices, int indices, QSGGeometry::Type indexType) {
    auto* node = new QSGGeometryNode;
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), vertices, indices, indexType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    node->setMaterial(new QSGVertexColorMaterial);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

void setVertex(Vertex& v, float x, float y, const QColor& c, double alpha) {
    // Colour and alpha are scaled together: full red at alpha 0.5 gives the bytes 128, 0, 0, 128.
    const double a = std::clamp(alpha * c.alphaF(), 0.0, 1.0);
    v.set(x, y, uchar(std::lround(c.redF() * a * 255)), uchar(std::lround(c.greenF() * a * 255)),
          uchar(std::lround(c.blueF() * a * 255)), uchar(std::lround(a * 255)));
}

QColor mixed(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QColor ramp(const QColor& low, const QColor& mid, const QColor& high, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Each half is stretched to 0 … 1: 0.25 is halfway from low to mid, 0.75 halfway from mid to
    // high.
    return t < 0.5 ? mixed(low, mid, 2 * t) : mixed(mid, high, 2 * (t - 0.5));
}

} // namespace quarl::ColouredTriangles
