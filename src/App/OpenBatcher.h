#pragma once

// Batches the files handed to the application into one open call per burst.

#include "PlayerCore/Foundation/Url.h"
#include "System/Time/Clock.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <vector>

namespace quarl {

// Collects the files the system hands to the application and passes each burst on as one call:
// before launch has finished they wait; afterwards every arrival restarts a 0.15 s wait.
class OpenBatcher {
public:
    using Sink = std::function<void(const std::vector<Url>&)>;

    OpenBatcher(Clock& clock, Sink sink);
    ~OpenBatcher();

    OpenBatcher(const OpenBatcher&) = delete;
    OpenBatcher& operator=(const OpenBatcher&) = delete;

    // Logs the batch ("QuarlPlayer open: " + paths joined by " | "), keeps its files and, once
    // launched, (re)starts the 0.15 s hand-over. The files are the edge's (`Url::fromLocalPath`).
    void receive(const std::vector<Url>& files);

    // Launch has finished: from now on `receive` hands files over itself. Returns the files that
    // arrived before (and clears them) so launch can open them at once.
    std::vector<Url> finishLaunching();

    bool didLaunch() const { return didLaunch_; }
    const std::vector<Url>& pending() const { return pending_; }

    static constexpr double batchDelay = 0.15;

private:
    void flush();

    Clock& clock_;
    Sink sink_;
    std::vector<Url> pending_;
    bool didLaunch_ = false;
    DelayTask openTask_;
};

} // namespace quarl
