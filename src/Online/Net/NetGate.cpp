// The network gate: request counting, the offline window and transfer time-outs.
#include "Online/Net/NetGate.h"

#include "Online/Net/NetSession.h"
#include "Online/Net/UserRequest.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QThread>

#include <mutex>

namespace quarl {

// What the gate shares with its running requests. It is held by shared_ptr, so a reply that
// finishes after the gate is gone can still open the window. The lock guards the time and the
// count, which may be read from other threads.
struct NetGate::State {
    explicit State(Clock c) : clock(std::move(c)) {}

    Clock clock;
    mutable std::mutex lock;
    // The earliest possible time, so a new gate starts outside the window.
    std::chrono::steady_clock::time_point offlineUntil = std::chrono::steady_clock::time_point::min();
    int attempts = 0;

    bool offlineNow() const {
        std::lock_guard guard(lock);
        // The end is exclusive: after a failure at second 0, second 89 is still offline and second
        // 90 is not.
        return clock() < offlineUntil;
    }
    void countAttempt() {
        std::lock_guard guard(lock);
        ++attempts;
    }
    void openWindow() {
        std::lock_guard guard(lock);
        // A further failure restarts the full 90 seconds from now; it does not add to what is
        // left.
        offlineUntil = clock() + offlineWindow;
    }
};

namespace {

// Why the gate itself stopped a reply.
enum class Stop { none, cancelled, tooLarge, unsafeRedirect };

// Per-request notes shared by the reply's handlers. Set `stop` before calling abort(), because
// abort() can emit finished() before it returns, and the finished handler reads the reason from
// here.
struct Call {
    Stop stop = Stop::none;
    QUrl currentUrl;
};

bool isHttpScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Errors that stand for an HTTP status: the answer comes back with its body.
bool isStatusError(QNetworkReply::NetworkError error) {
    // Qt numbers its content errors 201 to 299 and its server errors 401 to 499. A 404 arrives as
    // ContentNotFoundError, 203, and so counts as an answer; protocol errors, from 301, stay
    // failures.
    const int e = static_cast<int>(error);
    return (e >= 201 && e <= 299) || (e >= 401 && e <= 499) ||
           error == QNetworkReply::ProxyAuthenticationRequiredError;
}

// The call is always queued, so `done` never runs inside data(), even when the request is refused
// at once. The context is checked when posting and again when the call runs.
void deliver(const QPointer<QObject>& context, const NetGate::Callback& done, NetResult result) {
    if (!context || !done) {
        return;
    }
    QMetaObject::invokeMethod(
        context.data(),
        [context, done, result = std::move(result)] {
            if (context) {
                done(result);
            }
        },
        Qt::QueuedConnection);
}

NetResult failure(NetErrorCode code, const QString& message = {}) {
    NetResult result;
    result.error = NetError{code, message.isEmpty() ? QString::fromUtf8(describe(code)) : message};
    return result;
}

} // namespace

const std::vector<NetErrorCode>& NetGate::offlineCodes() {
    static const std::vector<NetErrorCode> codes = {
        NetErrorCode::notConnectedToInternet,  NetErrorCode::networkConnectionLost,
        NetErrorCode::cannotFindHost,          NetErrorCode::cannotConnectToHost,
        NetErrorCode::dnsLookupFailed,         NetErrorCode::timedOut,
        NetErrorCode::internationalRoamingOff, NetErrorCode::dataNotAllowed,
        NetErrorCode::secureConnectionFailed};
    return codes;
}

// Expects an absolute `to`: a relative address has no scheme and would be refused, so the caller
// resolves it first.
bool NetGate::redirectAllowed(const QUrl& from, const QUrl& to) {
    const QString target = to.scheme().toLower();
    if (target == QLatin1String("https")) {
        return true;
    }
    return target == QLatin1String("http") && from.scheme().toLower() == QLatin1String("http");
}

NetGate::NetGate(bool simulateOffline, Clock clock)
    : simulateOffline_(simulateOffline), state_(std::make_shared<State>(std::move(clock))) {}

NetGate::~NetGate() {
    // The application owns the session and may have deleted it already; the QPointer is null then,
    // which prevents a second delete.
    if (session_) {
        delete session_.data();
    }
}

bool NetGate::isOffline() const {
    return state_->offlineNow();
}

int NetGate::attempts() const {
    std::lock_guard guard(state_->lock);
    return state_->attempts;
}

// Called only from start(), on the application's thread, so creating the session needs no lock.
NetSession* NetGate::session() {
    if (!session_) {
        session_ = new NetSession(simulateOffline_, QCoreApplication::instance());
    }
    return session_;
}

void NetGate::data(QNetworkRequest request, QObject* context, Callback done, Options options) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application or a context the request is dropped and `done` is never called.
    if (!app || !context) {
        return;
    }
    QPointer<QObject> guard(context);
    if (QThread::currentThread() != app->thread()) {
        // The session lives on the application's thread.
        QMetaObject::invokeMethod(
            app,
            [this, request = std::move(request), guard, done = std::move(done),
             options = std::move(options)] { start(request, guard, done, options); },
            Qt::QueuedConnection);
        return;
    }
    start(std::move(request), guard, std::move(done), std::move(options));
}

// Runs on the application's thread. The scheme is checked before the window, so a bad address is
// reported as such even while offline, and neither refusal counts as an attempt.
void NetGate::start(QNetworkRequest request, QPointer<QObject> context, Callback done, Options options) {
    if (!context) {
        return;
    }
    if (!isHttpScheme(request.url())) {
        deliver(context, done, failure(NetErrorCode::unsupportedURL));
        return;
    }
    // Requests marked by UserRequest go out even while the window is open.
    if (state_->offlineNow() && !UserRequest::marked(request)) {
        deliver(context, done, failure(NetErrorCode::notConnectedToInternet));
        return;
    }
    state_->countAttempt();

    if (request.transferTimeout() <= 0) {
        request.setTransferTimeout(defaultTimeoutMs);
    }
    // With this policy Qt holds each redirect until redirectAllowed() is emitted, which gives the
    // handler below its chance to judge the target.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);

    NetSession* net = session();
    // The body is sent only with verbs other than "GET".
    QNetworkReply* reply = options.verb == "GET"
                               ? net->get(request)
                               : net->sendCustomRequest(request, options.verb, options.body);
    auto call = std::make_shared<Call>();
    call->currentUrl = request.url();
    const qint64 maxBytes = options.maxBytes;

    // The reply is the receiver, so this connection ends with it. An earlier stop reason is kept.
    QObject::connect(context.data(), &QObject::destroyed, reply, [reply, call] {
        if (call->stop == Stop::none) {
            call->stop = Stop::cancelled;
        }
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, call](const QUrl& target) {
        // The target may be relative: "/b" keeps the current scheme and host.
        const QUrl next = call->currentUrl.resolved(target);
        if (!NetGate::redirectAllowed(call->currentUrl, next)) {
            call->stop = Stop::unsafeRedirect;
            reply->abort();
            return;
        }
        // The next hop is judged from here, so http to https and back to http is refused at the
        // second step.
        call->currentUrl = next;
        emit reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, call, maxBytes](qint64 received, qint64 total) {
                         // `total` is the announced length, or -1 if unknown. A body announced as
                         // too large is stopped early, others once the bytes received pass the
                         // cap; exactly `maxBytes` is allowed.
                         if (call->stop == Stop::none && (received > maxBytes || total > maxBytes)) {
                             call->stop = Stop::tooLarge;
                             reply->abort();
                         }
                     });
    // Captures the shared state, not `this`, since the gate may be gone by now.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, call, context, done, state = state_] {
        reply->deleteLater();
        NetResult result;
        // The gate's own stops come first: the reply's error would only show a cancelled
        // operation. They don't open the offline window.
        switch (call->stop) {
        case Stop::cancelled:
            result = failure(NetErrorCode::cancelled);
            break;
        case Stop::tooLarge:
            result = failure(NetErrorCode::dataLengthExceedsMaximum);
            break;
        case Stop::unsafeRedirect:
            result = failure(NetErrorCode::redirectNotAllowed);
            break;
        case Stop::none: {
            const QNetworkReply::NetworkError error = reply->error();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (error == QNetworkReply::NoError || (status > 0 && isStatusError(error))) {
                result.response.body = reply->readAll();
                result.response.statusCode = status;
                result.response.url = reply->url();
                result.response.headers = reply->rawHeaderPairs();
                break;
            }
            // Qt reports a transfer time-out as a cancelled operation; the gate's own cancels are
            // told apart above.
            NetErrorCode code = error == QNetworkReply::OperationCanceledError ? NetErrorCode::timedOut
                                                                               : NetError::codeFor(error);
            // Qt itself stops a redirect to a scheme it cannot fetch.
            if (code == NetErrorCode::unsupportedURL && status >= 300 && status < 400) {
                code = NetErrorCode::redirectNotAllowed;
            }
            result = failure(code, reply->errorString());
            // Time-outs are among these codes, so one silent server closes the gate to unmarked
            // requests for every host.
            if (result.error->isOffline()) {
                state->openWindow();
            }
            break;
        }
        }
        deliver(context, done, std::move(result));
    });
}

} // namespace quarl
