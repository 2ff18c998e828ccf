#pragma once
// QueueNames: the file names of a queue (or the controller's), in order, for comparing in tests.

#include "Player/PlayerController.h"
#include "PlayerCore/Media/PlayQueue.h"

#include <string>
#include <vector>

namespace quarl::testing {

inline std::vector<std::string> names(const PlayQueue& queue) {
    std::vector<std::string> list;
    for (const auto& item : queue.items()) {
        list.push_back(item.url.lastPathComponent());
    }
    return list;
}

inline std::vector<std::string> names(const PlayerController& c) {
    return names(c.queue());
}

} // namespace quarl::testing
