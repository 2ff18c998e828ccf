// RecognizerProcess: the speech recognizer run as a child process in a process group of its own.
#include "Online/Speech/RecognizerProcess.h"

#include <QProcess>

#include <chrono>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace quarl {

RecognizerProcess::RecognizerProcess(const std::filesystem::path& program, const QStringList& arguments)
    : process_(std::make_unique<QProcess>()) {
    process_->setProgram(QString::fromStdString(program.string()));
    process_->setArguments(arguments);
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setReadChannel(QProcess::StandardError);
    // In the child, before the program runs: a process group of its own, led by the child.
    process_->setChildProcessModifier([] { ::setpgid(0, 0); });
}

RecognizerProcess::~RecognizerProcess() {
    if (process_->state() != QProcess::NotRunning) {
        signalGroup(SIGKILL);
        process_->waitForFinished(-1);
    }
    if (pid_ > 0) {
        signalGroup(SIGKILL);
    }
}

std::optional<std::string> RecognizerProcess::start() {
    process_->start(QIODevice::ReadOnly);
    if (!process_->waitForStarted(-1)) {
        const QString message = process_->errorString();
        return message.isEmpty() ? std::string("无法启动识别程序") : message.toStdString();
    }
    pid_ = process_->processId();
    return std::nullopt;
}

void RecognizerProcess::signalGroup(int signal) {
    if (pid_ <= 0) {
        return;
    }
    // The group, or the child alone should it not lead one yet.
    if (::kill(-static_cast<pid_t>(pid_), signal) != 0 && process_->state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(pid_), signal);
    }
}

RecognizerProcess::Exit RecognizerProcess::wait(const std::function<void(const QByteArray&)>& chunk,
                                                const std::function<bool()>& stop) {
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> terminatedAt;
    bool killed = false;
    while (process_->state() != QProcess::NotRunning) {
        if (!terminatedAt && stop && stop()) {
            signalGroup(SIGTERM);
            terminatedAt = Clock::now();
        } else if (terminatedAt && !killed && Clock::now() - *terminatedAt >= std::chrono::milliseconds(graceMs)) {
            signalGroup(SIGKILL);
            killed = true;
        }
        const auto before = Clock::now();
        // A child that closed its standard error makes the read return at once: wait for its end.
        if (!process_->waitForReadyRead(pollMs) && process_->state() != QProcess::NotRunning &&
            Clock::now() - before < std::chrono::milliseconds(pollMs / 2)) {
            process_->waitForFinished(pollMs);
        }
        const QByteArray bytes = process_->readAllStandardError();
        if (!bytes.isEmpty() && chunk) {
            chunk(bytes);
        }
    }
    const QByteArray rest = process_->readAllStandardError();
    if (!rest.isEmpty() && chunk) {
        chunk(rest);
    }
    // Helpers the program left behind in its group end with it.
    signalGroup(SIGKILL);
    pid_ = 0;
    Exit exit;
    exit.crashed = process_->exitStatus() == QProcess::CrashExit;
    exit.status = process_->exitCode();
    return exit;
}

} // namespace quarl
