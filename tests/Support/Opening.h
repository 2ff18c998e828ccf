#pragma once
// Opening: opens files through the controller's listed open path and waits until the request has
// been applied to the queue.

#include "Player/PlayerController.h"
#include "Player/Queue/QueueControl.h"
#include "PlayerCore/Foundation/Url.h"

#include <QEventLoop>
#include <QObject>

#include <vector>

namespace quarl::testing {

// The product's open: `openListed`, then the event loop spun until every listed request (folder
// walks on a worker thread, large batches going in a chunk per turn) has been applied. Plain files
// with nothing waiting are applied at once, and then no event runs here.
inline void openAndWait(PlayerController& player, const std::vector<Url>& urls, bool playNow) {
    player.queueing()->openListed(urls, playNow);
    while (player.queueing()->isListingFiles()) {
        QEventLoop loop;
        QObject::connect(player.queueing(), &QueueControl::listingFilesChanged, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace quarl::testing
