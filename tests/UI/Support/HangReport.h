#pragma once
// HangReport: a view test program still running long past what any of its tests takes prints
// every thread's stack (through gdb) and aborts, before ctest's timeout kills it without a word;
// a rare hang then says where it was. Destroyed in time, it does nothing.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quarl::testing {

class HangReport {
public:
    explicit HangReport(std::chrono::seconds after = std::chrono::seconds(270)) {
        // gdb, a child of this process, may attach to it where ptrace is limited to ancestors.
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        watcher_ = std::thread([this, after] {
            std::unique_lock lock(mutex_);
            if (woken_.wait_for(lock, after, [this] { return done_; })) {
                return;
            }
            report(after);
        });
    }
    ~HangReport() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        woken_.notify_one();
        watcher_.join();
    }
    HangReport(const HangReport&) = delete;
    HangReport& operator=(const HangReport&) = delete;

private:
    static void report(std::chrono::seconds after) {
        std::fprintf(stderr, "still running after %lld s: the stacks of every thread follow\n",
                     static_cast<long long>(after.count()));
        std::fflush(stderr);
        const std::string pid = std::to_string(::getpid());
        const pid_t gdb = ::fork();
        if (gdb == 0) {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            ::execlp("gdb", "gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "thread apply all bt",
                     static_cast<char*>(nullptr));
            std::fputs("gdb could not be started\n", stderr);
            ::_exit(127);
        }
        if (gdb > 0) {
            ::waitpid(gdb, nullptr, 0);
        }
        std::abort();
    }

    std::mutex mutex_;
    std::condition_variable woken_;
    bool done_ = false;
    std::thread watcher_;
};

} // namespace quarl::testing
