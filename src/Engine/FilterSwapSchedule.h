#pragma once
// The timed audio filter swaps of an offline render.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarl {

// The pending audio filter swaps of an offline render, in time order (equal times keep their
// given order). Each turn of the render's wait loop asks for at most one swap that is due.
class FilterSwapSchedule {
public:
    explicit FilterSwapSchedule(std::vector<std::pair<double, std::string>> swaps);

    bool empty() const { return next_ >= swaps_.size(); }
    // The filter text of the first pending swap when its time is at most `playbackTime`; that swap
    // is then done. Nothing otherwise.
    std::optional<std::string> takeDue(double playbackTime);

private:
    std::vector<std::pair<double, std::string>> swaps_;
    size_t next_ = 0;
};

} // namespace quarl
