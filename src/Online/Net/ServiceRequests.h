#pragma once
// ServiceRequests: one online service's requests through the network gate, counted while they are out.

#include "Online/Net/NetGate.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

namespace quarl {

// One online service's requests through the network gate. Every request carries the service's
// headers (in their order), its own transfer time-out and its own size cap; the answer comes back on
// the owner's thread, never after the owner is gone. Requests sent and not yet answered are counted,
// so that tests and the controller can wait until a service is idle.
class ServiceRequests {
public:
    using Header = std::pair<QByteArray, QByteArray>;

    ServiceRequests(NetGate& gate, QObject* owner, QList<Header> headers = {});

    ServiceRequests(const ServiceRequests&) = delete;
    ServiceRequests& operator=(const ServiceRequests&) = delete;

    // A GET of `url` with the service's headers, a transfer time-out of `timeoutMs` and the size cap
    // `maxBytes`; `done` is called once, later (HTTP error statuses are answers, not failures).
    void get(const QUrl& url, int timeoutMs, qint64 maxBytes, NetGate::Callback done);

    // Requests sent and not yet answered.
    int inFlight() const { return inFlight_; }
    // The gate's offline window is open (read after a failure to word it).
    bool offline() const { return gate_.isOffline(); }

private:
    NetGate& gate_;
    QObject* owner_;
    QList<Header> headers_;
    int inFlight_ = 0;
};

} // namespace quarl
