#pragma once
// Marking a network request the user asked for by hand.

#include <QNetworkRequest>

namespace quarl::UserRequest {

// Carried by a request the user has just asked for (an update check): the network gate sends it
// even inside its offline window, which spares background lookups, not the user's own retry.
inline constexpr auto attribute = static_cast<QNetworkRequest::Attribute>(QNetworkRequest::User + 1);

inline void mark(QNetworkRequest& request) {
    request.setAttribute(attribute, true);
}

inline bool marked(const QNetworkRequest& request) {
    return request.attribute(attribute).toBool();
}

} // namespace quarl::UserRequest
