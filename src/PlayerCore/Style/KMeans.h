#pragma once
// KMeans: a small, deterministic k-means over OKLab points.

#include "PlayerCore/Style/OKLab.h"

#include <vector>

namespace quarl {

// A small, deterministic k-means over OKLab points. Starting centres are the middle points of k equal
// slices of the points ordered by lightness.
struct KMeans {
    struct Cluster {
        OKLab center;
        long count = 0;
        friend bool operator==(const Cluster&, const Cluster&) = default;
    };

    // Runs `iterations` passes and returns, in centre order, every centre that received at least one
    // point in the last pass. No passes, no points or k ≤ 0 give an empty list.
    static std::vector<Cluster> run(const std::vector<OKLab>& points, int k, int iterations);
};

} // namespace quarl
