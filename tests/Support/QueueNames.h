#pragma once
// QueueNames: the file names of the controller's queue, in order, for comparing in tests.

#include "Player/PlayerController.h"

#include <string>
#include <vector>

namespace quarl::testing {

inline std::vector<std::string> names(const PlayerController& c) {
    std::vector<std::string> list;
    for (const auto& item : c.queue().items()) {
        list.push_back(item.url.lastPathComponent());
    }
    return list;
}

} // namespace quarl::testing
