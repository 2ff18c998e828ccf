// KMeans: a small, deterministic k-means over OKLab points.
#include "PlayerCore/Style/KMeans.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quarl {

// Groups colours by spreading starting centres over the lightness range, then alternately
// assigning each point to its nearest centre and moving the centres to the mean of their points.
// Nothing is random, so equal input gives equal clusters. The number of passes is fixed, with no
// early stop on convergence.
std::vector<KMeans::Cluster> KMeans::run(const std::vector<OKLab>& points, int k, int iterations) {
    if (points.empty() || k <= 0 || iterations <= 0) {
        return {};
    }
    const std::size_t count = points.size();
    const auto centreCount = static_cast<std::size_t>(k);

    std::vector<OKLab> sorted = points;
    // Sorts a copy, stably, so that points of equal lightness keep their input order and the
    // starting centres are reproducible.
    std::stable_sort(sorted.begin(), sorted.end(), [](const OKLab& x, const OKLab& y) { return x.L < y.L; });

    std::vector<OKLab> centres(centreCount);
    for (std::size_t i = 0; i < centreCount; ++i) {
        // Takes the middle of slice i: 10 points and k = 3 give indices 1, 5 and 8. With more
        // centres than points, some start on the same point.
        const std::size_t index = std::min((2 * i + 1) * count / (2 * centreCount), count - 1);
        centres[i] = sorted[index];
    }

    std::vector<std::array<double, 3>> sums(centreCount);
    std::vector<long> counts(centreCount);
    for (int pass = 0; pass < iterations; ++pass) {
        std::fill(sums.begin(), sums.end(), std::array<double, 3>{0, 0, 0});
        std::fill(counts.begin(), counts.end(), 0);
        for (const OKLab& point : points) {
            std::size_t best = 0;
            double bestDistance = point.distance(centres[0]);
            for (std::size_t c = 1; c < centreCount; ++c) {
                const double d = point.distance(centres[c]);
                // Strictly less: a tie goes to the lower index, so of two identical centres the
                // later one gets no points.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = c;
                }
            }
            sums[best][0] += point.L;
            sums[best][1] += point.a;
            sums[best][2] += point.b;
            counts[best] += 1;
        }
        for (std::size_t c = 0; c < centreCount; ++c) {
            // A centre without points stays where it is, which also avoids dividing by zero, and
            // may win points in a later pass.
            if (counts[c] > 0) {
                const auto n = static_cast<double>(counts[c]);
                centres[c] = OKLab(sums[c][0] / n, sums[c][1] / n, sums[c][2] / n);
            }
        }
    }

    std::vector<Cluster> result;
    for (std::size_t c = 0; c < centreCount; ++c) {
        if (counts[c] > 0) {
            result.push_back(Cluster{centres[c], counts[c]});
        }
    }
    return result;
}

} // namespace quarl
