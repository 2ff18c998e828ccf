// Texts of the network failures and their mapping from Qt's reply errors.
#include "Online/Net/NetError.h"

#include "Online/Net/Net.h"

#include <algorithm>

namespace quarl {

const char* describe(NetErrorCode code) {
    switch (code) {
    case NetErrorCode::notConnectedToInternet:
        return "not connected to the internet";
    case NetErrorCode::networkConnectionLost:
        return "the network connection was lost";
    case NetErrorCode::cannotFindHost:
        return "cannot find the host";
    case NetErrorCode::cannotConnectToHost:
        return "cannot connect to the host";
    case NetErrorCode::dnsLookupFailed:
        return "the DNS lookup failed";
    case NetErrorCode::timedOut:
        return "the request timed out";
    case NetErrorCode::internationalRoamingOff:
        return "international roaming is off";
    case NetErrorCode::dataNotAllowed:
        return "data is not allowed";
    case NetErrorCode::secureConnectionFailed:
        return "the secure connection failed";
    case NetErrorCode::cancelled:
        return "cancelled";
    case NetErrorCode::unsupportedURL:
        return "unsupported address";
    case NetErrorCode::redirectNotAllowed:
        return "redirect not allowed";
    case NetErrorCode::tooManyRedirects:
        return "too many redirects";
    case NetErrorCode::dataLengthExceedsMaximum:
        return "the answer is too large";
    case NetErrorCode::badServerResponse:
        return "bad server response";
    case NetErrorCode::other:
        return "network error";
    }
    return "network error";
}

bool NetError::isOffline() const {
    const auto& codes = Net::offlineCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string NetError::text() const {
    return message.isEmpty() ? std::string(describe(code)) : message.toStdString();
}

NetErrorCode NetError::codeFor(QNetworkReply::NetworkError error) {
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::ConnectionRefusedError:
        return NetErrorCode::cannotConnectToHost;
    case E::RemoteHostClosedError:
        return NetErrorCode::networkConnectionLost;
    case E::HostNotFoundError:
        return NetErrorCode::cannotFindHost;
    case E::TimeoutError:
        return NetErrorCode::timedOut;
    case E::OperationCanceledError:
        return NetErrorCode::cancelled;
    case E::SslHandshakeFailedError:
        return NetErrorCode::secureConnectionFailed;
    case E::TemporaryNetworkFailureError:
        return NetErrorCode::networkConnectionLost;
    case E::NetworkSessionFailedError:
        return NetErrorCode::notConnectedToInternet;
    case E::BackgroundRequestNotAllowedError:
        return NetErrorCode::dataNotAllowed;
    case E::TooManyRedirectsError:
        return NetErrorCode::tooManyRedirects;
    case E::InsecureRedirectError:
        return NetErrorCode::redirectNotAllowed;
    // A socket-level failure Qt has no name for (no route, network down): no network.
    case E::UnknownNetworkError:
        return NetErrorCode::notConnectedToInternet;
    case E::ProxyConnectionRefusedError:
        return NetErrorCode::cannotConnectToHost;
    case E::ProxyConnectionClosedError:
        return NetErrorCode::networkConnectionLost;
    case E::ProxyNotFoundError:
        return NetErrorCode::cannotFindHost;
    case E::ProxyTimeoutError:
        return NetErrorCode::timedOut;
    case E::ProtocolUnknownError:
        return NetErrorCode::unsupportedURL;
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
        return NetErrorCode::badServerResponse;
    default:
        return NetErrorCode::other;
    }
}

} // namespace quarl
