// ServiceRequests: one online service's requests through the network gate, counted while they are out.
#include "Online/Net/ServiceRequests.h"

#include <QNetworkRequest>

namespace quarl {

ServiceRequests::ServiceRequests(NetGate& gate, QObject* owner, QList<Header> headers)
    : gate_(gate), owner_(owner), headers_(std::move(headers)) {}

void ServiceRequests::get(const QUrl& url, int timeoutMs, qint64 maxBytes, NetGate::Callback done) {
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers_) {
        request.setRawHeader(name, value);
    }
    request.setTransferTimeout(timeoutMs);
    NetGate::Options options;
    options.maxBytes = maxBytes;
    ++inFlight_;
    // The gate never answers once the owner is gone, and this object lives as long as its owner.
    gate_.data(
        std::move(request), owner_,
        [this, done = std::move(done)](const NetResult& result) {
            --inFlight_;
            done(result);
        },
        std::move(options));
}

} // namespace quarl
