// BoxBlurStream: Canvas::boxBlur delivered a row at a time, holding a few hundred rows instead of a plane.
#include "PlayerCore/Covers/BoxBlurStream.h"

#include "PlayerCore/Covers/Canvas.h"

#include <algorithm>
#include <utility>

namespace quarl {

BoxBlurStream::BoxBlurStream(const CoverPlane& plane, int n, int r)
    : BoxBlurStream(
          [&plane, n](int k) {
              return plane.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(n);
          },
          n, r) {}

BoxBlurStream::BoxBlurStream(RowSource rows, int n, int r)
    : source_(std::move(rows)), n_(std::max(n, 0)), r_(std::max(r, 0)), ringRows_(std::min(n_, 2 * r_ + 2)) {
    const auto width = static_cast<std::size_t>(n_);
    for (int k = 0; k < 3; ++k) {
        columns_[k].ring.resize(static_cast<std::size_t>(ringRows_) * width);
        columns_[k].sums.assign(width, 0.0);
        line_[k].assign(width, 0.0);
    }
}

double* BoxBlurStream::slot(ColumnPass& pass, int row) {
    return pass.ring.data() + static_cast<std::size_t>(row % ringRows_) * static_cast<std::size_t>(n_);
}

void BoxBlurStream::produce(int stage, int row, double* out) {
    if (stage % 2 == 0) {
        // A row pass: of the input for the first, else of the column pass before it.
        if (stage == 0) {
            Canvas::blurLine(source_(row), out, n_, r_);
            return;
        }
        double* line = line_[stage / 2].data();
        produce(stage - 1, row, line);
        Canvas::blurLine(line, out, n_, r_);
        return;
    }
    // A column pass: the same additions, subtractions and divisions, in the same order, as one
    // running sum walking down each column.
    ColumnPass& pass = columns_[stage / 2];
    const auto width = static_cast<std::size_t>(n_);
    auto take = [&](int k) {
        double* into = slot(pass, k);
        produce(stage - 1, k, into);
        return into;
    };
    if (pass.emitted == 0) {
        const int first = std::min(n_ - 1, r_);
        for (int k = 0; k <= first; ++k) {
            const double* values = take(k);
            for (std::size_t c = 0; c < width; ++c) {
                pass.sums[c] += values[c];
            }
        }
        pass.count = first + 1;
    }
    for (std::size_t c = 0; c < width; ++c) {
        out[c] = pass.sums[c] / pass.count;
    }
    const int i = row;
    if (i - r_ >= 0) {
        const double* old = slot(pass, i - r_);
        for (std::size_t c = 0; c < width; ++c) {
            pass.sums[c] -= old[c];
        }
        pass.count -= 1;
    }
    if (i + r_ + 1 < n_) {
        const double* values = take(i + r_ + 1);
        for (std::size_t c = 0; c < width; ++c) {
            pass.sums[c] += values[c];
        }
        pass.count += 1;
    }
    pass.emitted = i + 1;
}

void BoxBlurStream::next(double* out) {
    if (rowsOut_ >= n_) {
        return;
    }
    produce(5, rowsOut_, out);
    rowsOut_ += 1;
}

} // namespace quarl
