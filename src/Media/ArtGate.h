#pragma once
// ArtGate: at most four cover renderings at once, waiters served first in, first out, and one more
// kept for the cover the window waits for.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace quarl {

// Keeps at most `permits` cover renderings running at once. A permit is an RAII value: it goes
// back to the gate when the last copy of its handle is destroyed, also when the rendering throws,
// so no failure can lose one. A returned permit passes straight to the oldest waiter.
//
// While the gate is held (the carousel moves), no rendering begins but the waited-for one (below):
// permits coming back stay free and every other caller waits, so the renderings give the cores and
// the window's frames to the motion.
// When the last hold ends, the free permits go to the waiters, those put first ahead of the others.
//
// One permit more is kept for the cover the window waits for (the song now playing, `waitedFor`):
// such a call takes an ordinary permit when one is free and the kept one otherwise, so it never waits
// behind the renderings in flight. Only one rendering runs on the kept permit at a time, and a hold
// does not stop it: the carousel glides to the card of a song just opened, and its cover should be
// there when the card lands, not begin then.
class ArtGate {
public:
    class Permit {
    public:
        Permit(const Permit&) = delete;
        Permit& operator=(const Permit&) = delete;
        ~Permit() { gate_.release(kept_); }

    private:
        friend class ArtGate;
        Permit(ArtGate& gate, bool kept) : gate_(gate), kept_(kept) {}
        ArtGate& gate_;
        bool kept_; // the permit kept for the cover the window waits for
    };
    using PermitHandle = std::shared_ptr<Permit>;

    // A hold of the gate; it ends when destroyed.
    class Hold {
    public:
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { gate_.endHold(); }

    private:
        friend class ArtGate;
        explicit Hold(ArtGate& gate) : gate_(gate) {}
        ArtGate& gate_;
    };
    using HoldHandle = std::unique_ptr<Hold>;

    static constexpr int defaultPermits = 4;

    explicit ArtGate(int permits = defaultPermits) : free_(permits) {}
    ArtGate(const ArtGate&) = delete;
    ArtGate& operator=(const ArtGate&) = delete;

    // The process's gate: every producer of cover art goes through it.
    static ArtGate& shared();

    // Calls `work` with a permit, at once on this thread when one is free and the gate is not
    // held, otherwise later on the thread that returns a permit or ends the hold, in the order of
    // the calls. `work` should hand the rendering to a worker thread and keep the permit until it
    // is done; it never blocks here. `tag` names what the rendering is for (an item's path), for
    // `putFirst`.
    void acquire(std::function<void(PermitHandle)> work, std::string tag = {}, bool waitedFor = false);
    // Waits on this thread for a permit (for tools and benchmarks; the player uses `acquire`).
    // While the gate is held it waits for the hold to end.
    PermitHandle acquireBlocking();

    // Holds the gate until the handle is destroyed; holds may overlap.
    HoldHandle hold();
    bool held() const;
    // The waiters whose tag is one of `tags` move ahead of the others, in the order of `tags`
    // (the others keep theirs).
    void putFirst(const std::vector<std::string>& tags);

    // The ordinary permits free (the kept one not counted).
    int freePermits() const;
    size_t waiting() const;

private:
    struct Waiter {
        std::string tag;
        std::function<void(PermitHandle)> work;
        bool waitedFor = false;
    };
    struct Grant {
        std::function<void(PermitHandle)> work;
        bool kept = false;
    };

    void release(bool kept);
    void endHold();
    // Takes as many waiters as there are free permits (none while held), and a waited-for one for
    // the kept permit; called under the lock.
    std::vector<Grant> takeRunnable();
    void run(std::vector<Grant> grants);

    mutable std::mutex lock_;
    int free_;
    bool keptFree_ = true;
    int holds_ = 0;
    std::deque<Waiter> waiters_;
};

} // namespace quarl
