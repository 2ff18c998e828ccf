// The signal pipe behind TerminationSignals.
#include "App/TerminationSignals.h"

#include <QLoggingCategory>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quarl {

namespace {

// Carries SIGTERM and SIGINT from the handler to Qt's event loop: the handler writes the signal's
// number to one end of a socket pair, and a notifier on the other end calls drain, which emits the
// Qt signal. The pair belongs to the process and stays open when the object goes.
Q_LOGGING_CATEGORY(quitLog, "quarl.quit", QtWarningMsg)

// The pipe between the signal handler and the main thread. Written only from the handler.
int signalFds[2] = {-1, -1};

void onSignal(int signal) {
    unsigned char byte = static_cast<unsigned char>(signal);
    ssize_t written = ::write(signalFds[0], &byte, 1);
    (void)written;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // A pair left by an earlier object is used again. If making one fails, both ends return to -1
    // and the signals keep their previous action.
    if (signalFds[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalFds) != 0) {
        signalFds[0] = signalFds[1] = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(signalFds[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (notifier_) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }
}

void TerminationSignals::drain() {
    unsigned char byte = 0;
    int last = 0;
    // The read end does not block, so the loop ends once the pair is empty. Signals that piled up
    // give one emission with the last number: bytes 15 and 2 emit 2.
    while (::read(signalFds[1], &byte, 1) == 1) {
        last = byte;
    }
    if (last != 0) {
        logStep("signal");
        emit terminationRequested(last);
    }
}

void TerminationSignals::logStep(const char* step) {
    if (!quitLog().isInfoEnabled()) {
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Nanoseconds become three-digit milliseconds: 45,000,000 prints as .045.
    qCInfo(quitLog, "quit step %s at %lld.%03ld", step, static_cast<long long>(now.tv_sec),
           now.tv_nsec / 1'000'000);
}

} // namespace quarl
