#pragma once
// BoxBlurStream: Canvas::boxBlur delivered a row at a time, holding a few hundred rows instead of a plane.

#include "PlayerCore/Covers/HugePageAllocator.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace quarl {

// The three-pass running-mean blur of Canvas::boxBlur, bit for bit, handed out row by row from the
// top. Each column pass keeps only the 2r + 2 rows its running sums still need, so a 3840-pixel plane
// costs a few megabytes instead of a second plane. The input rows are read once each, in order and
// ahead of the rows handed out, so a caller may change input rows above the last row it was given.
class BoxBlurStream {
public:
    // Gives row k (0 … n − 1) of the input: n values that stay readable until the next call.
    using RowSource = std::function<const double*(int k)>;

    BoxBlurStream(const CoverPlane& plane, int n, int r);
    // The blur of a plane handed over a row at a time, each row asked for once, from the top.
    BoxBlurStream(RowSource rows, int n, int r);

    // Blurs the next row (0, 1, … n − 1) into `out`, which holds n values.
    void next(double* out);

private:
    // A column pass over the rows of the pass before it, with a ring of the rows its sums need.
    struct ColumnPass {
        // Every slot is written before it is read, so the ring starts unset; a block of huge pages
        // for a large side.
        CoverPlane ring;
        std::vector<double> sums;
        int count = 0;
        int emitted = 0;
    };

    // Row `row` of pass `stage` (0 … 5: row, column, row, column, row, column) into `out`.
    void produce(int stage, int row, double* out);
    double* slot(ColumnPass& pass, int row);

    RowSource source_;
    int n_;
    int r_;
    int ringRows_;
    int rowsOut_ = 0;
    ColumnPass columns_[3];
    std::vector<double> line_[3];
};

} // namespace quarl
