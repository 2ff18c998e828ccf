#pragma once
// ColouredTriangles: the scene-graph pieces the equalizer's curve and bars are drawn with: a node
// of vertex-coloured triangles, its premultiplied vertices, the quads of a vertex grid and the
// palette's low → mid → high colour ramp.

#include <QColor>
#include <QSGGeometry>

class QSGGeometryNode;

namespace quarl {

namespace ColouredTriangles {

using Vertex = QSGGeometry::ColoredPoint2D;

// A node of coloured triangles owning its geometry (`vertices` and `indices` allocated, of
// `indexType`) and its vertex-colour material.
QSGGeometryNode* makeNode(int vertices, int indices, QSGGeometry::Type indexType);

// A vertex of colour `c` at `alpha` times the colour's own alpha, premultiplied as the vertex-colour
// material takes it.
void setVertex(Vertex& v, float x, float y, const QColor& c, double alpha);

// `a` blended towards `b` by `t` (0 … 1), opaque.
QColor mixed(const QColor& a, const QColor& b, double t);

// The palette's ramp at `t` (0 … 1): low at 0, mid at 0.5, high at 1.
QColor ramp(const QColor& low, const QColor& mid, const QColor& high, double t);

// Two triangles for every cell of a grid of `columns` × `rows` vertices, stored column after
// column from vertex `first`; writes 6 × (columns − 1) × (rows − 1) indices and returns past them.
template <typename Index> Index* gridQuads(Index* index, int columns, int rows, int first = 0) {
    for (int c = 0; c + 1 < columns; ++c) {
        for (int r = 0; r + 1 < rows; ++r) {
            const auto a = Index(first + c * rows + r);
            const auto b = Index(a + 1);
            const auto d = Index(first + (c + 1) * rows + r);
            const auto e = Index(d + 1);
            *index++ = a;
            *index++ = b;
            *index++ = d;
            *index++ = b;
            *index++ = e;
            *index++ = d;
        }
    }
    return index;
}

} // namespace ColouredTriangles

} // namespace quarl
