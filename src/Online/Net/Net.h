#pragma once
// The process's one network gate.

#include "Online/Net/NetGate.h"

namespace quarl {

// The process's one network gate (see NetGate). The offline simulation is fixed on first use: on
// only in the preference sandbox with "simulateOffline" set.
class Net {
public:
    Net() = delete;

    static NetGate& gate();

    static void data(QNetworkRequest request, QObject* context, NetGate::Callback done,
                     NetGate::Options options = {}) {
        gate().data(std::move(request), context, std::move(done), std::move(options));
    }
    static bool isOffline() { return gate().isOffline(); }
    static int attempts() { return gate().attempts(); }
    static bool simulateOffline() { return gate().simulateOffline(); }
    static const std::vector<NetErrorCode>& offlineCodes() { return NetGate::offlineCodes(); }
};

} // namespace quarl
