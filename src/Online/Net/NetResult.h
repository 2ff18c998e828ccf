#pragma once
// The outcome of one request through the network gate.

#include "Online/Net/NetError.h"
#include "Online/Net/NetResponse.h"

#include <optional>

namespace quarl {

// The outcome of one request through the network gate: an answer, or a failure.
struct NetResult {
    std::optional<NetError> error;
    NetResponse response; // meaningful when there is no error

    bool ok() const { return !error.has_value(); }
};

} // namespace quarl
