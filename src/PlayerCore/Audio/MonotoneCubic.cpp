// MonotoneCubic: monotone piecewise-cubic interpolation (Fritsch–Carlson).
#include "PlayerCore/Audio/MonotoneCubic.h"

#include <algorithm>
#include <cmath>

namespace quarl::MonotoneCubic {

// Computes a tangent per point and evaluates the cubic between two neighbours from them.
// tangents() starts from the slopes between points, then limits the tangents segment by segment to
// prevent overshoot. One interpolate() takes prepared tangents, the other computes them on each
// call.
std::vector<double> tangents(const std::vector<double>& xs, const std::vector<double>& ys) {
    const size_t n = std::min(xs.size(), ys.size());
    if (n < 2) {
        return std::vector<double>(n, 0.0);
    }
    std::vector<double> delta(n - 1);
    for (size_t k = 0; k + 1 < n; ++k) {
        // The floor avoids dividing by zero when two points share an x.
        delta[k] = (ys[k + 1] - ys[k]) / std::max(xs[k + 1] - xs[k], 1e-9);
    }
    std::vector<double> m(n);
    m[0] = delta[0];
    m[n - 1] = delta[n - 2];
    for (size_t k = 1; k + 1 < n; ++k) {
        // A peak, dip or level stretch gets a flat tangent: slopes 2 and -1 give 0, slopes 2 and 4
        // give 3.
        m[k] = delta[k - 1] * delta[k] <= 0 ? 0.0 : (delta[k - 1] + delta[k]) / 2;
    }
    for (size_t k = 0; k + 1 < n; ++k) {
        if (delta[k] == 0) {
            m[k] = 0;
            m[k + 1] = 0;
            continue;
        }
        const double a = m[k] / delta[k];
        const double b = m[k + 1] / delta[k];
        const double s = a * a + b * b;
        // Shortens both tangents in proportion: a = 4 and b = 3 give s = 25 and t = 0.6, so 2.4
        // and 1.8 times the slope.
        if (s > 9) {
            const double t = 3 / std::sqrt(s);
            m[k] = t * a * delta[k];
            m[k + 1] = t * b * delta[k];
        }
    }
    return m;
}

double interpolate(const std::vector<double>& xs, const std::vector<double>& ys, double x) {
    return interpolate(xs, ys, tangents(xs, ys), x);
}

double interpolate(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<double>& m,
                   double x) {
    const size_t n = std::min(xs.size(), ys.size());
    if (n < 2) {
        return ys.empty() ? 0.0 : ys.front();
    }
    // Stays at the last segment when x lies beyond every point.
    size_t i = n - 2;
    for (size_t k = 0; k + 1 < n; ++k) {
        if (x <= xs[k + 1]) {
            i = k;
            break;
        }
    }
    const double h = xs[i + 1] - xs[i];
    if (h <= 0) {
        return ys[i];
    }
    const double t = (x - xs[i]) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * ys[i] + h * (t3 - 2 * t2 + t) * m[i] + (3 * t2 - 2 * t3) * ys[i + 1] +
           h * (t3 - t2) * m[i + 1];
}

} // namespace quarl::MonotoneCubic
