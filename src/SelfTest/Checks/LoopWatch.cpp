// LoopWatch: counting the falls and the settled range of the positions read.
#include "SelfTest/Checks/LoopWatch.h"

#include <algorithm>

namespace quarl {

void LoopWatch::look(double position, double elapsed) {
    if (previous_ > position + fall) {
        ++jumps_;
    }
    if (elapsed > settle) {
        smallest_ = std::min(smallest_, position);
        largest_ = std::max(largest_, position);
    }
    previous_ = position;
}

bool LoopWatch::passes(double lowest, double highest) const {
    return jumps_ >= 2 && jumps_ <= 4 && smallest_ >= lowest && largest_ <= highest;
}

} // namespace quarl
