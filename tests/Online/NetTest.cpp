// The network gate over a loopback server: answers, failures, time-outs, offline window.
#include "Online/Net/Net.h"
#include "Online/NetRoutes.h"
#include "Online/Net/NetError.h"
#include "Online/Net/NetGate.h"

#include "System/Prefs/Prefs.h"
#include "Support/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>

namespace quarl {
namespace {

using namespace std::chrono_literals;

// A gate with a clock the test moves by hand.
struct Rig {
    // The gate's clock reads this member, so it is declared, and therefore initialised, before the
    // gate.
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    NetGate gate;
    // Receiver of the callbacks. Declared after the gate, it is destroyed first, so a request
    // still open is dropped while the gate exists.
    QObject context;

    // The clock captures this object's address, so a Rig has to stay where it was built.
    explicit Rig(bool simulateOffline = false) : gate(simulateOffline, [this] { return now; }) {}

    // Sends one request and runs the event loop until it is answered. The transfer time-out and
    // the 15-second guard run on real time; only the gate's offline window follows "now". An
    // answer given inside data() itself skips the loop.
    NetResult fetch(const QString& url, int timeoutMs = 5000, NetGate::Options options = {}) {
        QNetworkRequest request{QUrl(url)};
        request.setTransferTimeout(timeoutMs);
        std::optional<NetResult> result;
        gate.data(
            request, &context, [&](const NetResult& r) { result = r; }, options);
        QElapsedTimer timer;
        timer.start();
        while (!result && timer.elapsed() < 15000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_TRUE(result) << "no answer for " << url.toStdString();
        return result.value_or(NetResult{NetError{NetErrorCode::other, "no answer"}, {}});
    }
};

// A success also yields "other", so comparing with any other code proves both that the request
// failed and how.
NetErrorCode codeOf(const NetResult& result) {
    return result.error ? result.error->code : NetErrorCode::other;
}

// A loopback port with nobody listening on it.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before closing, because serverPort() is 0 once the server no longer listens.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// A status such as 404 or 500 proves that the server was reached. It therefore comes back as a
// response without an error, and the offline window stays closed.
TEST(NetTest, HttpErrorStatusesAreAnswersWithTheirBodies) {
    NetRoutes server;
    Rig rig;
    const NetResult ok = rig.fetch(server.url("/ok"));
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.response.statusCode, 200);
    EXPECT_EQ(ok.response.body, "hello");
    const NetResult missing = rig.fetch(server.url("/404"));
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing.response.statusCode, 404);
    EXPECT_EQ(missing.response.body, "missing");
    const NetResult broken = rig.fetch(server.url("/500"));
    ASSERT_TRUE(broken.ok());
    EXPECT_EQ(broken.response.statusCode, 500);
    EXPECT_EQ(broken.response.body, "boom");
    EXPECT_EQ(rig.gate.attempts(), 3);
    EXPECT_FALSE(rig.gate.isOffline());
}

TEST(NetTest, RefusedConnectionOpensTheOfflineWindowForNinetySeconds) {
    NetRoutes server;
    Rig rig;
    const NetResult refused = rig.fetch(QStringLiteral("http://127.0.0.1:%1/ok").arg(closedPort()));
    EXPECT_EQ(codeOf(refused), NetErrorCode::cannotConnectToHost);
    EXPECT_TRUE(rig.gate.isOffline());
    EXPECT_EQ(rig.gate.attempts(), 1);

    // Inside the window nothing goes out.
    rig.now += 89s;
    // The clock stands 89 seconds into the 90-second window. The address is now a working one, so
    // the failure can only come from the gate; the attempt count stays at 1 and the server sees no
    // connection.
    const NetResult blocked = rig.fetch(server.url("/ok"));
    EXPECT_EQ(codeOf(blocked), NetErrorCode::notConnectedToInternet);
    EXPECT_EQ(rig.gate.attempts(), 1);
    EXPECT_EQ(server.connections(), 0);

    // 89 + 2 = 91 seconds, just past the end. The window closes by the clock alone, with no
    // successful request needed first.
    rig.now += 2s;
    EXPECT_FALSE(rig.gate.isOffline());
    const NetResult again = rig.fetch(server.url("/ok"));
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(rig.gate.attempts(), 2);
    EXPECT_EQ(server.requests(), 1);
}

TEST(NetTest, TimeOutOpensTheWindowAndLaterCallsDoNotTouchTheNetwork) {
    NetRoutes server;
    Rig rig;
    // The 300 ms pass in real time. The server has counted the request by then, so the failure is
    // a missing answer and not a missing connection.
    const NetResult slow = rig.fetch(server.url("/hang"), 300);
    EXPECT_EQ(codeOf(slow), NetErrorCode::timedOut);
    EXPECT_TRUE(rig.gate.isOffline());
    EXPECT_EQ(server.requests(), 1);

    // The test's clock has not moved since the time-out, so the window is still open however long
    // these calls take. Both counters must stay at 1.
    for (const char* path : {"/ok", "/404"}) {
        EXPECT_EQ(codeOf(rig.fetch(server.url(path))), NetErrorCode::notConnectedToInternet);
    }
    EXPECT_EQ(rig.gate.attempts(), 1);
    EXPECT_EQ(server.requests(), 1);
}

TEST(NetTest, OtherFailuresLeaveTheWindowClosed) {
    NetRoutes server;
    Rig rig;
    // Addresses that are not http(s) are refused before anything is counted.
    EXPECT_EQ(codeOf(rig.fetch(QStringLiteral("file:///etc/hostname"))), NetErrorCode::unsupportedURL);
    EXPECT_EQ(codeOf(rig.fetch(QStringLiteral("data:text/plain,hi"))), NetErrorCode::unsupportedURL);
    EXPECT_EQ(rig.gate.attempts(), 0);
    // A redirect to another scheme is not followed.
    EXPECT_EQ(codeOf(rig.fetch(server.url("/to-file"))), NetErrorCode::redirectNotAllowed);
    // A body over the cap.
    NetGate::Options small;
    // The body of /big has 100 000 bytes, a hundred times this cap.
    small.maxBytes = 1000;
    EXPECT_EQ(codeOf(rig.fetch(server.url("/big"), 5000, small)), NetErrorCode::dataLengthExceedsMaximum);
    EXPECT_FALSE(rig.gate.isOffline());
    // The same body passes under the default cap. It also shows that none of the failures above
    // blocks later requests.
    EXPECT_TRUE(rig.fetch(server.url("/big")).ok());
}

// Whether a text holds a Latin letter: a failure the user reads is worded in Chinese.
bool hasLatinLetter(const std::string& text) {
    // Looking at single bytes is enough: in UTF-8 every byte of a Chinese character lies outside
    // the ASCII range, so none can be mistaken for a letter.
    return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

TEST(NetTest, EveryFailureReadsInChineseWhateverQtSays) {
    // Walks the codes by number, which needs the enumerators to run from 0 without gaps and
    // "other" to be the last. A code added after it would go unchecked.
    for (int code = 0; code <= static_cast<int>(NetErrorCode::other); ++code) {
        const std::string text = describe(static_cast<NetErrorCode>(code));
        EXPECT_FALSE(text.empty() || hasLatinLetter(text)) << code << ": " << text;
    }
    // Real failures, each through a fresh gate (a connectivity failure closes the gate for a while):
    // the user's text is the kind's own, Qt's words stay in the message for the log.
    NetRoutes server;
    NetGate::Options small;
    small.maxBytes = 1000;
    struct Case {
        QString url;
        int timeoutMs;
        NetGate::Options options;
        NetErrorCode code;
    };
    // Each row gives the address, the time-out, the options and the code expected. Only /hang gets
    // a short time-out, since it is the one that has to run into it.
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/ok").arg(closedPort()), 5000, {}, NetErrorCode::cannotConnectToHost},
        {server.url("/hang"), 300, {}, NetErrorCode::timedOut},
        {server.url("/to-file"), 5000, {}, NetErrorCode::redirectNotAllowed},
        {server.url("/big"), 5000, small, NetErrorCode::dataLengthExceedsMaximum},
        {QStringLiteral("file:///etc/hostname"), 5000, {}, NetErrorCode::unsupportedURL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        Rig rig;
        const NetResult result = rig.fetch(c.url, c.timeoutMs, c.options);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code, c.code);
        EXPECT_EQ(result.error->text(), describe(c.code));
        EXPECT_FALSE(result.error->message.isEmpty());
    }
}

TEST(NetTest, CancelledRequestCallsNobodyAndLeavesTheWindowClosed) {
    NetRoutes server;
    Rig rig;
    bool called = false;
    // Held by pointer so that the test can destroy the receiver while the request is still open.
    // That is how a caller cancels.
    auto context = std::make_unique<QObject>();
    QNetworkRequest request{QUrl(server.url("/hang"))};
    rig.gate.data(request, context.get(), [&](const NetResult&) { called = true; });
    QElapsedTimer timer;
    timer.start();
    // Waits until the server has read the request. Destroying the receiver earlier could cancel it
    // before anything was sent, which would be a different case.
    while (server.requests() == 0 && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(server.requests(), 1);
    context.reset();
    timer.restart();
    // Nothing signals that a callback will not come, so the event loop runs for a fixed 200 ms to
    // give a late one the chance to show itself.
    while (timer.elapsed() < 200) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(called);
    EXPECT_FALSE(rig.gate.isOffline());
    // Cancelling must not count as a loss of connection, or one abandoned request would block all
    // others for 90 seconds.
    EXPECT_TRUE(rig.fetch(server.url("/ok")).ok());
}

TEST(NetTest, RedirectWithinTheSameSchemeIsFollowed) {
    NetRoutes server;
    Rig rig;
    const NetResult result = rig.fetch(server.url("/to-ok"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.response.body, "hello");
    // The response carries the address that finally answered, not the one asked for.
    EXPECT_EQ(result.response.url.path(), "/ok");
}

// From http a redirect may go to http or https, from https only to https, and from neither to
// another scheme. A change of host does not matter. The upper-case row makes sure the step down
// from https is caught however the scheme is spelled.
TEST(NetTest, RedirectsGoOnlyToEquallySafeSchemes) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"http://a/x", "http://b/y", true},          {"http://a/x", "https://b/y", true},
        {"https://a/x", "https://b/y", true},        {"https://a/x", "http://b/y", false},
        {"http://a/x", "file:///etc/passwd", false}, {"https://a/x", "data:text/plain,x", false},
        {"http://a/x", "ftp://b/y", false},          {"HTTPS://a/x", "HTTP://b/y", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetGate::redirectAllowed(QUrl(c.from), QUrl(c.to)), c.allowed) << c.from << " -> " << c.to;
    }
}

TEST(NetTest, SessionKeepsNoCookiesAndNoCache) {
    NetRoutes server;
    Rig rig;
    ASSERT_TRUE(rig.fetch(server.url("/cookie")).ok());
    EXPECT_EQ(rig.fetch(server.url("/echo-cookie")).response.body, "none");
    // The server puts its request count into the body, this request included: /cookie was 1,
    // /echo-cookie 2, so this is 3. The reply may be cached for an hour, so a session with a cache
    // would give 3 again below instead of 4.
    EXPECT_EQ(rig.fetch(server.url("/cached")).response.body, "3");
    EXPECT_EQ(rig.fetch(server.url("/cached")).response.body, "4");
    EXPECT_EQ(server.requests(), 4);
}

// The simulated failure is counted as an attempt although nothing reaches the server. It opens the
// window like a real one, so the second call is turned away uncounted.
TEST(NetTest, SimulatorFailsEverythingAsOfflineAndCountsOnlyTheFirst) {
    NetRoutes server;
    Rig rig(true);
    EXPECT_TRUE(rig.gate.simulateOffline());
    EXPECT_EQ(codeOf(rig.fetch(server.url("/ok"))), NetErrorCode::notConnectedToInternet);
    EXPECT_EQ(rig.gate.attempts(), 1);
    EXPECT_TRUE(rig.gate.isOffline());
    EXPECT_EQ(codeOf(rig.fetch(server.url("/ok"))), NetErrorCode::notConnectedToInternet);
    EXPECT_EQ(rig.gate.attempts(), 1);
    // One second past the window the next call counts as a new attempt, fails the same way, and
    // the total becomes 2.
    rig.now += 91s;
    EXPECT_EQ(codeOf(rig.fetch(server.url("/404"))), NetErrorCode::notConnectedToInternet);
    EXPECT_EQ(rig.gate.attempts(), 2);
    EXPECT_EQ(server.connections(), 0);
}

TEST(NetTest, RequestsFromAnotherThreadAreAnsweredOnTheCallersThread) {
    NetRoutes server;
    Rig rig;
    QThread worker;
    worker.start();
    QObject receiver;
    // From here on, calls queued for the receiver run on the worker. It has no parent, which
    // moveToThread() requires.
    receiver.moveToThread(&worker);
    // Written on the worker and read on the test's thread, hence atomic.
    std::atomic<bool> done = false;
    std::atomic<bool> onWorker = false;
    // The receiver lives on the worker, so this call is queued there and data() is called from a
    // thread other than the gate's.
    QMetaObject::invokeMethod(&receiver, [&] {
        rig.gate.data(QNetworkRequest(QUrl(server.url("/ok"))), &receiver, [&](const NetResult& r) {
            // Set before "done", so once the waiting loop sees "done" this result is complete.
            onWorker = QThread::currentThread() == &worker && r.ok() && r.response.body == "hello";
            done = true;
        });
    });
    QElapsedTimer timer;
    timer.start();
    // The gate and the server live on this thread and need its event loop to make progress.
    // Blocking here instead would leave the worker without an answer.
    while (!done && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The worker has to end before the locals go: the callbacks hold references to them, and
    // destroying a running QThread aborts the program.
    worker.quit();
    worker.wait();
    EXPECT_TRUE(done);
    EXPECT_TRUE(onWorker);
}

TEST(NetTest, OfflineCodesAndErrorMapping) {
    const auto& codes = NetGate::offlineCodes();
    // Pins the size and both ends of the list. These codes open the offline window, so adding or
    // removing one changes when requests are held back.
    ASSERT_EQ(codes.size(), 9u);
    EXPECT_EQ(codes.front(), NetErrorCode::notConnectedToInternet);
    EXPECT_EQ(codes.back(), NetErrorCode::secureConnectionFailed);
    using E = QNetworkReply::NetworkError;
    // Several Qt errors may share one code: a failed session and an unknown network error both
    // become "not connected".
    const std::pair<E, NetErrorCode> table[] = {
        {E::ConnectionRefusedError, NetErrorCode::cannotConnectToHost},
        {E::RemoteHostClosedError, NetErrorCode::networkConnectionLost},
        {E::HostNotFoundError, NetErrorCode::cannotFindHost},
        {E::TimeoutError, NetErrorCode::timedOut},
        {E::SslHandshakeFailedError, NetErrorCode::secureConnectionFailed},
        {E::NetworkSessionFailedError, NetErrorCode::notConnectedToInternet},
        {E::TemporaryNetworkFailureError, NetErrorCode::networkConnectionLost},
        {E::UnknownNetworkError, NetErrorCode::notConnectedToInternet},
        {E::TooManyRedirectsError, NetErrorCode::tooManyRedirects},
        {E::OperationCanceledError, NetErrorCode::cancelled},
        {E::ProtocolFailure, NetErrorCode::badServerResponse},
    };
    for (const auto& [error, code] : table) {
        EXPECT_EQ(NetError::codeFor(error), code) << static_cast<int>(error);
    }
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the comma
    // inside the braces.
    EXPECT_TRUE((NetError{NetErrorCode::dnsLookupFailed, {}}.isOffline()));
    EXPECT_FALSE((NetError{NetErrorCode::cancelled, {}}.isOffline()));
    EXPECT_FALSE((NetError{NetErrorCode::redirectNotAllowed, {}}.isOffline()));
}

TEST(NetTest, SimulationNeedsTheSandbox) {
    const test::TempFolder dir;
    // Asks for the simulation without asking for the sandbox. The switch alone must have no
    // effect, so a normal start cannot be put offline by it.
    const auto arguments = LaunchArguments::parse(std::vector<std::string>{"app", "-simulateOffline", "YES"});
    // Preferences are shared by the whole process and can be installed only before their first
    // use. When an earlier test has touched them this one is skipped, so it needs a process of its
    // own to be sure to run.
    if (!Prefs::install(arguments, dir / "preferences.json")) {
        GTEST_SKIP() << "the shared preferences were already used in this process";
    }
    EXPECT_FALSE(Prefs::sandbox());
    EXPECT_FALSE(Net::simulateOffline());
}

} // namespace
} // namespace quarl
