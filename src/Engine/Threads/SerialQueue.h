#pragma once
// A worker thread that runs tasks one after another.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <QString>

class QThread;

namespace quarl {

// One worker thread that runs submitted tasks one after another, in submission order.
// The engine pumps libmpv events on one ("kelmo.mpv.events") and the video layer draws on another
// ("kelmo.mpv.render"). The thread is a QThread so that Qt objects (an OpenGL context) can be moved
// onto it. Tasks still queued when the queue is destroyed are run before the thread ends.
class SerialQueue {
public:
    explicit SerialQueue(const QString& name);
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Queues a task and returns at once. Safe from any thread, never blocks for long.
    void async(std::function<void()> task);
    // Runs a task on the queue and waits for it. Called on the queue's own thread, runs it inline.
    void sync(const std::function<void()>& task);

    // True on the queue's own thread.
    bool isCurrent() const;
    QThread* thread() const { return thread_.get(); }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::unique_ptr<QThread> thread_;
};

} // namespace quarl
