#pragma once
// RecognizerProcess: the speech recognizer run as a child process in a process group of its own.

#include <QByteArray>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QProcess;

namespace quarl {

// One run of an outside program with an argument list (no shell), standard input and output on
// the null device, standard error read in chunks. The child leads a new process group, so that
// ending the job also ends whatever the program started (a crash handler's helpers outlive the
// program itself). Created, used and destroyed on one thread, which blocks while it waits.
class RecognizerProcess {
public:
    struct Exit {
        int status = 0;       // the exit status, or the signal number when it was killed
        bool crashed = false; // ended by a signal
    };

    RecognizerProcess(const std::filesystem::path& program, const QStringList& arguments);
    // A child still running is ended with its whole group, and waited for.
    ~RecognizerProcess();
    RecognizerProcess(const RecognizerProcess&) = delete;
    RecognizerProcess& operator=(const RecognizerProcess&) = delete;

    // Starts the program; the system's message when it could not be started.
    std::optional<std::string> start();
    // Blocks until the child has exited. Every chunk of standard error goes to `chunk`; `stop` is
    // asked between reads (at least every `pollMs`), and once it answers true the group gets
    // SIGTERM, then SIGKILL when it has not ended `graceMs` later. When the child has exited the
    // rest of its group is killed too.
    Exit wait(const std::function<void(const QByteArray&)>& chunk, const std::function<bool()>& stop);

    static constexpr int pollMs = 100;
    static constexpr int graceMs = 2000;

private:
    void signalGroup(int signal);

    std::unique_ptr<QProcess> process_;
    long long pid_ = 0;
};

} // namespace quarl
