#pragma once

// SIGTERM and SIGINT as a Qt signal on the main thread.

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace quarl {

// Turns SIGTERM and SIGINT into a Qt signal on the main thread, so a desktop logout or Ctrl+C
// ends the player through the same path as quitting from the menu. The handler itself only
// writes one byte into a pipe (async-signal-safe).
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are installed (false when the pipe could not be made).
    bool isInstalled() const { return notifier_ != nullptr; }

    // One step of the application's end in the log with the monotonic clock's seconds, when the
    // category "quarl.quit" is on (QT_LOGGING_RULES="quarl.quit.info=true"): where an end's time
    // goes (bench/quit-time reads it).
    static void logStep(const char* step);

signals:
    void terminationRequested(int signal);

private:
    void drain();

    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace quarl
