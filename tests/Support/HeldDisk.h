#pragma once
// HeldDisk: a disk whose document writes wait until the test lets them through.

#include "Player/Saving/DocumentWriter.h"
#include "PlayerCore/Documents/DocumentFile.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace quarl::testing {

// Stands for a busy disk under the documents' writer: while held, every write waits on the
// writer's thread until `release`; then it goes to the real disk, or ends with the failure set for
// its document. Counts the writes of each document that began. A write made on the GUI thread is
// never held (it would hold the test itself): it is counted apart and goes through. Its state
// outlives it, for writes the writer finishes after the test; its end lets every write through.
class HeldDisk {
public:
    HeldDisk() = default;
    ~HeldDisk() { release(); }

    HeldDisk(const HeldDisk&) = delete;
    HeldDisk& operator=(const HeldDisk&) = delete;

    DocumentWriter::WriteFunction writer() const {
        return [state = state_](const std::filesystem::path& path, std::string_view bytes) {
            std::optional<WriteError> failure;
            const bool onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            {
                std::unique_lock lock(state->mutex);
                ++state->started[path];
                if (onGuiThread) {
                    ++state->onGuiThread;
                } else {
                    ++state->waiting;
                    state->changed.wait(lock, [&] { return !state->held; });
                    --state->waiting;
                }
                if (const auto found = state->failures.find(path); found != state->failures.end()) {
                    failure = found->second;
                }
            }
            return failure ? *failure : DocumentFile::write(path, bytes);
        };
    }

    void hold() {
        std::lock_guard lock(state_->mutex);
        state_->held = true;
    }
    void release() {
        {
            std::lock_guard lock(state_->mutex);
            state_->held = false;
        }
        state_->changed.notify_all();
    }
    // How the writes of `path` end from now on (none: on the real disk).
    void failWith(const std::filesystem::path& path, std::optional<WriteError> failure) {
        std::lock_guard lock(state_->mutex);
        if (failure) {
            state_->failures[path] = *failure;
        } else {
            state_->failures.erase(path);
        }
    }
    // Writes waiting for `release` now.
    int waiting() const {
        std::lock_guard lock(state_->mutex);
        return state_->waiting;
    }
    // Writes made on the GUI thread.
    int onGuiThread() const {
        std::lock_guard lock(state_->mutex);
        return state_->onGuiThread;
    }
    // Writes of `path` that began.
    int started(const std::filesystem::path& path) const {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->started.find(path);
        return found == state_->started.end() ? 0 : found->second;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        int waiting = 0;
        int onGuiThread = 0;
        std::map<std::filesystem::path, WriteError> failures;
        std::map<std::filesystem::path, int> started;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace quarl::testing
