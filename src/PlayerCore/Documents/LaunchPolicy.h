#pragma once
// LaunchPolicy: how the session read at start-up becomes the session the player starts with, and which of
// the URLs handed over at launch are opened.

#include "PlayerCore/Documents/SessionState.h"
#include "PlayerCore/Foundation/Url.h"

#include <vector>

namespace quarl {

// How the session read at start-up becomes the session the player starts with, and which of the
// URLs handed over at launch are opened.
struct LaunchPolicy {
    // The loaded session with `lastPosition` 0 and, unless `resumeQueue`, an empty queue that keeps
    // only the repeat mode and the shuffle flag. Everything else is taken over unchanged.
    static SessionState preparedSession(SessionState loaded, bool resumeQueue);

    // The file URLs among `urls`, in their order, duplicates kept.
    static std::vector<Url> explicitOpenURLs(const std::vector<Url>& urls);
};

} // namespace quarl
