// FrostBand: the frosted backdrop's band, column brightness and blur.
#include "PlayerCore/ViewMath/Viewer/FrostBand.h"

#include "PlayerCore/ViewMath/Viewer/ViewerFrost.h"

#include <algorithm>
#include <cmath>

namespace quarl::FrostBand {

// Prepares the pixels of a blurred backdrop. Column brightness from columnMeans goes into
// wideBand, which trims dark side columns and picks a centred strip, while blur softens an RGBA
// buffer in place. The steps share no state; the caller passes results along and must keep width
// and height matched to the data. A buffer too small for its stated size yields zero means here
// and is left untouched by blur.
std::vector<double> columnMeans(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<double> means(static_cast<size_t>(std::max(width, 0)), 0.0);
    if (width < 1 || height < 1 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        return means;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 4;
            means[static_cast<size_t>(x)] += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        }
    }
    for (double& m : means) {
        m = m / std::max(height, 1) / 255.0;
    }
    return means;
}

PixelRect wideBand(const std::vector<double>& columnMeans, int width, int height) {
    if (width < 3 || height < 3) {
        return {0, 0, std::max(width, 0), std::max(height, 0)};
    }
    const ViewerFrost::ContentBox box = ViewerFrost::contentBox(columnMeans, ViewerFrost::nearBlackLuma);
    // The clamps keep the band inside the picture and at least one column wide, even when the
    // means do not match the width; an empty list gives a width of 1.
    const int x = std::clamp(box.x, 0, width - 1);
    const int w = std::max(std::min(box.width, width - x), 1);
    // For 900 picture columns in a height of 1000, the band is 506 rows (506.25 rounded) starting
    // at row 247. A picture already wider than 16:9 keeps its full height.
    const int band = std::min(height, static_cast<int>(std::lround(w / (16.0 / 9.0))));
    const int top = (height - band) / 2;
    return {x, top, w, std::max(band, 1)};
}

namespace {

// One box pass of radius r along rows (stride 4) or columns, edges repeating.
void boxPass(std::vector<uint8_t>& rgba, int width, int height, int r, bool horizontal) {
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    // Each line is copied here first, because the pass overwrites the pixels while the sliding sum
    // still needs their old values.
    std::vector<int> line(static_cast<size_t>(length) * 4);
    const int window = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> uint8_t* {
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
        };
        for (int i = 0; i < length; ++i) {
            const uint8_t* p = at(i);
            for (int c = 0; c < 4; ++c) {
                line[static_cast<size_t>(i) * 4 + c] = p[c];
            }
        }
        int sum[4] = {0, 0, 0, 0};
        // The first window is centred on pixel 0. Clamping counts that pixel r extra times, which
        // is how the edge repeats outward.
        for (int k = -r; k <= r; ++k) {
            const int i = std::clamp(k, 0, length - 1);
            for (int c = 0; c < 4; ++c) {
                sum[c] += line[static_cast<size_t>(i) * 4 + c];
            }
        }
        for (int i = 0; i < length; ++i) {
            uint8_t* p = at(i);
            for (int c = 0; c < 4; ++c) {
                // Adding half the window before the division rounds to nearest instead of down, so
                // repeated passes do not steadily darken the picture.
                p[c] = static_cast<uint8_t>((sum[c] + window / 2) / window);
            }
            // Sliding the window drops one pixel and takes in one, so the cost per pixel does not
            // grow with the radius.
            const int out = std::clamp(i - r, 0, length - 1);
            const int in = std::clamp(i + r + 1, 0, length - 1);
            for (int c = 0; c < 4; ++c) {
                sum[c] += line[static_cast<size_t>(in) * 4 + c] - line[static_cast<size_t>(out) * 4 + c];
            }
        }
    }
}

} // namespace

// The radius solves r (r + 1) = sigma² and is rounded to at least 1: sigma 2 gives 1.56, so r is
// 2. The negated test on sigma also turns NaN away.
void blur(std::vector<uint8_t>& rgba, int width, int height, double sigma) {
    if (width < 1 || height < 1 || !(sigma > 0) || rgba.size() < static_cast<size_t>(width) * height * 4) {
        return;
    }
    // Three passes of a box of radius r have the variance r (r + 1).
    const int r = std::max(1, static_cast<int>(std::lround(std::sqrt(sigma * sigma + 0.25) - 0.5)));
    // A row pass followed by a column pass amounts to a square box, apart from rounding.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(rgba, width, height, r, true);
        boxPass(rgba, width, height, r, false);
    }
}

} // namespace quarl::FrostBand
