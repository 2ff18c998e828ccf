// LaunchPolicy: how the session read at start-up becomes the session the player starts with, and which of
// the URLs handed over at launch are opened.
#include "PlayerCore/Documents/LaunchPolicy.h"

namespace quarl {

SessionState LaunchPolicy::preparedSession(SessionState loaded, bool resumeQueue) {
    if (!resumeQueue) {
        PlayQueue fresh;
        fresh.setRepeatMode(loaded.queue.repeatMode());
        fresh.setShuffle(loaded.queue.shuffle()); // also rebuilds the (empty) play order
        loaded.queue = std::move(fresh);
    }
    loaded.lastPosition = 0;
    return loaded;
}

std::vector<Url> LaunchPolicy::explicitOpenURLs(const std::vector<Url>& urls) {
    std::vector<Url> files;
    for (const Url& url : urls) {
        if (url.isFileUrl()) {
            files.push_back(url);
        }
    }
    return files;
}

} // namespace quarl
