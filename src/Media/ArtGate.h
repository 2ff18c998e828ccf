#pragma once
// ArtGate: at most four cover renderings at once, waiters served first in, first out.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace quarl {

// Keeps at most `permits` cover renderings running at once. A permit is an RAII value: it goes
// back to the gate when the last copy of its handle is destroyed, also when the rendering throws,
// so no failure can lose one. A returned permit passes straight to the oldest waiter.
class ArtGate {
public:
    class Permit {
    public:
        Permit(const Permit&) = delete;
        Permit& operator=(const Permit&) = delete;
        ~Permit() { gate_.release(); }

    private:
        friend class ArtGate;
        explicit Permit(ArtGate& gate) : gate_(gate) {}
        ArtGate& gate_;
    };
    using PermitHandle = std::shared_ptr<Permit>;

    static constexpr int defaultPermits = 4;

    explicit ArtGate(int permits = defaultPermits) : free_(permits) {}
    ArtGate(const ArtGate&) = delete;
    ArtGate& operator=(const ArtGate&) = delete;

    // The process's gate: every producer of cover art goes through it.
    static ArtGate& shared();

    // Calls `work` with a permit, at once on this thread when one is free, otherwise later on
    // the thread that returns a permit, in the order of the calls. `work` should hand the
    // rendering to a worker thread and keep the permit until it is done; it never blocks here.
    void acquire(std::function<void(PermitHandle)> work);
    // Waits on this thread for a permit (for tools and benchmarks; the player uses `acquire`).
    PermitHandle acquireBlocking();

    int freePermits() const;
    size_t waiting() const;

private:
    void release();

    mutable std::mutex lock_;
    int free_;
    std::deque<std::function<void(PermitHandle)>> waiters_;
};

} // namespace quarl
