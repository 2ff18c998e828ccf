#pragma once
// The one door to the network, with its offline window.

#include "Online/Net/NetError.h"
#include "Online/Net/NetResult.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quarl {

class NetSession;

// The one door to the network. It counts the requests that really go out and keeps an offline
// window: after a connectivity failure every request of the next 90 seconds fails at once with
// `notConnectedToInternet`, without touching the network. Only http and https addresses are
// fetched; every request has a transfer time-out and a size cap, redirects go only to equally safe
// schemes, and the session keeps no cache and no cookies.
class NetGate {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Callback = std::function<void(const NetResult&)>;

    struct Options {
        QByteArray verb = "GET";
        QByteArray body;
        qint64 maxBytes = 64 * 1024 * 1024; // bodies above this fail with dataLengthExceedsMaximum
    };

    static constexpr std::chrono::seconds offlineWindow{90};
    // Used when the request sets no transfer time-out of its own.
    static constexpr int defaultTimeoutMs = 60'000;

    // The nine connectivity failures, in their fixed order.
    static const std::vector<NetErrorCode>& offlineCodes();

    // A redirect may keep its scheme or move from http to https; nothing else.
    static bool redirectAllowed(const QUrl& from, const QUrl& to);

    explicit NetGate(bool simulateOffline, Clock clock = &std::chrono::steady_clock::now);
    ~NetGate();

    NetGate(const NetGate&) = delete;
    NetGate& operator=(const NetGate&) = delete;

    // Sends the request and calls `done` once, later, on the thread of `context`; never when
    // `context` is gone first (its destruction cancels the request). HTTP error statuses are
    // answers, not failures. May be called from any thread.
    void data(QNetworkRequest request, QObject* context, Callback done, Options options);
    void data(QNetworkRequest request, QObject* context, Callback done) {
        data(std::move(request), context, std::move(done), Options());
    }

    bool isOffline() const;
    int attempts() const;
    bool simulateOffline() const { return simulateOffline_; }

private:
    struct State;
    void start(QNetworkRequest request, QPointer<QObject> context, Callback done, Options options);
    NetSession* session();

    const bool simulateOffline_;
    std::shared_ptr<State> state_;
    QPointer<NetSession> session_;
};

} // namespace quarl
