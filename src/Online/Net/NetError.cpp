// Texts of the network failures (the user's, in Chinese) and their mapping from Qt's reply errors.
#include "Online/Net/NetError.h"

#include "Online/Net/Net.h"

#include <algorithm>

namespace quarl {

// Returns string literals in UTF-8, valid for the whole run and not to be freed. The switch has no
// default, so a compiler can warn when a new code lacks its text.
const char* describe(NetErrorCode code) {
    switch (code) {
    case NetErrorCode::notConnectedToInternet:
        return "没有联网";
    case NetErrorCode::networkConnectionLost:
        return "网络连接断了";
    case NetErrorCode::cannotFindHost:
        return "找不到服务器";
    case NetErrorCode::cannotConnectToHost:
        return "连不上服务器";
    case NetErrorCode::dnsLookupFailed:
        return "域名解析失败";
    case NetErrorCode::timedOut:
        return "服务器太久没有回应";
    case NetErrorCode::internationalRoamingOff:
        return "国际漫游已关闭";
    case NetErrorCode::dataNotAllowed:
        return "不允许使用移动数据";
    case NetErrorCode::secureConnectionFailed:
        return "安全连接失败";
    case NetErrorCode::cancelled:
        return "已取消";
    case NetErrorCode::unsupportedURL:
        return "不支持这种地址";
    case NetErrorCode::redirectNotAllowed:
        return "服务器转去了不安全的地址";
    case NetErrorCode::tooManyRedirects:
        return "服务器转址次数太多";
    case NetErrorCode::dataLengthExceedsMaximum:
        return "服务器的回答太大";
    case NetErrorCode::badServerResponse:
        return "服务器的回答不对";
    case NetErrorCode::other:
        return "网络出错";
    }
    // Reached only by a value that is none of the enumerators.
    return "网络出错";
}

// Searches the same list that decides whether the gate opens its offline window, so a code added
// there changes both. A time-out counts as offline, a cancel does not.
bool NetError::isOffline() const {
    const auto& codes = Net::offlineCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string NetError::text() const {
    return describe(code);
}

// Several Qt errors share one code, and proxy failures take the codes of the matching host
// failures, so they can open the offline window too.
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
    // The gate doesn't pass this error on to here: it reports its own cancels itself and reads the
    // remaining ones as time-outs.
    case E::OperationCanceledError:
        return NetErrorCode::cancelled;
    case E::SslHandshakeFailedError:
        return NetErrorCode::secureConnectionFailed;
    case E::TemporaryNetworkFailureError:
        return NetErrorCode::networkConnectionLost;
    // Also the error OfflineSimulator raises, so a simulated failure opens the offline window like
    // a real one.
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
    // The gate changes this code to redirectNotAllowed when the reply's status is 300 to 399.
    case E::ProtocolUnknownError:
        return NetErrorCode::unsupportedURL;
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
        return NetErrorCode::badServerResponse;
    // NoError and the errors that stand for HTTP statuses end here as well, so a caller has to
    // sort those out first, as the gate does.
    default:
        return NetErrorCode::other;
    }
}

} // namespace quarl
