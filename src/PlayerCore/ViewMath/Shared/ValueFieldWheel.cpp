// ValueFieldWheel: turns the scroll-wheel deltas over a typed-value field into single steps.
#include "PlayerCore/ViewMath/Shared/ValueFieldWheel.h"

#include <cmath>

namespace quarl {

int ValueFieldWheel::feed(double deltaY, bool precise) {
    if (!std::isfinite(deltaY)) {
        return 0;
    }
    sum_ += precise ? deltaY * 0.1 : deltaY;
    if (std::abs(sum_) < 1) {
        return 0;
    }
    const int step = sum_ > 0 ? 1 : -1;
    sum_ = 0;
    return step;
}

} // namespace quarl
