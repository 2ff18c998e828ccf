#pragma once
// Why a request through the network gate failed.

#include <QNetworkReply>
#include <QString>

#include <string>

namespace quarl {

// Why a request through the network gate failed. The first nine are the connectivity failures that
// open the gate's offline window.
enum class NetErrorCode {
    notConnectedToInternet,
    networkConnectionLost,
    cannotFindHost,
    cannotConnectToHost,
    dnsLookupFailed,
    timedOut,
    internationalRoamingOff,
    dataNotAllowed,
    secureConnectionFailed,
    cancelled,
    unsupportedURL,     // not an http or https address
    redirectNotAllowed, // a redirect to a less safe scheme, or to anything but http(s)
    tooManyRedirects,
    dataLengthExceedsMaximum, // the body passed the request's size cap
    badServerResponse,
    other
};

// The failure as the user reads it, in Chinese.
const char* describe(NetErrorCode code);

struct NetError {
    NetErrorCode code = NetErrorCode::other;
    // The network layer's own words (Qt's English error string), for the log only.
    QString message;

    // One of the nine connectivity failures.
    bool isOffline() const;
    // The failure as the services word it to the user: the code's description, never Qt's text.
    std::string text() const;

    // The failure a network reply error stands for (transport errors only; HTTP statuses are answers).
    static NetErrorCode codeFor(QNetworkReply::NetworkError error);
};

} // namespace quarl
