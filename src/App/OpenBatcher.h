#pragma once

// Batches the files handed to the application into one open call per burst.

#include "System/Time/Clock.h"

#include <QList>
#include <QUrl>

#include <functional>

namespace quarl {

// Collects the files the system hands to the application and passes each burst on as one call:
// before launch has finished they wait; afterwards every arrival restarts a 0.15 s wait.
class OpenBatcher {
public:
    using Sink = std::function<void(const QList<QUrl>&)>;

    OpenBatcher(Clock& clock, Sink sink);
    ~OpenBatcher();

    OpenBatcher(const OpenBatcher&) = delete;
    OpenBatcher& operator=(const OpenBatcher&) = delete;

    // Logs the batch ("QuarlPlayer open: " + paths joined by " | "), keeps its file URLs and, once
    // launched, (re)starts the 0.15 s hand-over.
    void receive(const QList<QUrl>& urls);

    // Launch has finished: from now on `receive` hands files over itself. Returns the files that
    // arrived before (and clears them) so launch can open them at once.
    QList<QUrl> finishLaunching();

    bool didLaunch() const { return didLaunch_; }
    const QList<QUrl>& pending() const { return pending_; }

    static constexpr double batchDelay = 0.15;

private:
    void flush();

    Clock& clock_;
    Sink sink_;
    QList<QUrl> pending_;
    bool didLaunch_ = false;
    DelayTask openTask_;
};

} // namespace quarl
