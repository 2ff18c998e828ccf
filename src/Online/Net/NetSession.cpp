// The network gate's session without cache or cookies.
#include "Online/Net/NetSession.h"

#include "Online/Net/OfflineSimulator.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace quarl {

namespace {

// A jar that never keeps or hands out a cookie.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
    bool insertCookie(const QNetworkCookie&) override { return false; }
    bool updateCookie(const QNetworkCookie&) override { return false; }
};

} // namespace

NetSession::NetSession(bool simulateOffline, QObject* parent)
    : QNetworkAccessManager(parent), simulateOffline_(simulateOffline) {
    // The manager takes ownership of the jar, which replaces Qt's default one that keeps cookies
    // in memory.
    setCookieJar(new NoCookieJar(this));
    setCache(nullptr);
    setStrictTransportSecurityEnabled(false);
}

// Qt calls this for each request the manager sends, whatever the verb, so the rules set here can't
// be missed by a new caller.
QNetworkReply* NetSession::createRequest(Operation operation, const QNetworkRequest& request,
                                         QIODevice* outgoingData) {
    // Decided before anything reaches Qt's own request code, so no connection is opened.
    if (simulateOffline_) {
        return new OfflineSimulator(operation, request, this);
    }
    // A copy, as the request is const. The attributes below override whatever the caller set.
    QNetworkRequest plain(request);
    // Manual makes Qt bypass the cookie jar when sending, and the next line does the same for
    // cookies received.
    plain.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    plain.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    plain.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    plain.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return QNetworkAccessManager::createRequest(operation, plain, outgoingData);
}

} // namespace quarl
