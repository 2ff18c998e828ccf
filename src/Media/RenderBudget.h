#pragma once
// RenderBudget: bounds the bytes of full-size cover images that renderings make at once.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

namespace quarl {

// Bounds the memory of the cover renderings running at once: each rendering charges the bytes it
// is about to allocate and waits while they do not fit beside the charges of the others. A charge
// larger than the whole budget is let through when nothing else is charged, so every rendering
// runs. Renderings are let through in the order in which they asked. A charge is an RAII value; it is returned when destroyed, also when the rendering throws.
class RenderBudget {
public:
    class Charge {
    public:
        Charge(Charge&& other) noexcept : budget_(other.budget_), bytes_(std::exchange(other.bytes_, 0)) {}
        Charge(const Charge&) = delete;
        Charge& operator=(const Charge&) = delete;
        Charge& operator=(Charge&&) = delete;
        ~Charge() {
            if (bytes_ > 0) {
                budget_.give(bytes_);
            }
        }

    private:
        friend class RenderBudget;
        Charge(RenderBudget& budget, int64_t bytes) : budget_(budget), bytes_(bytes) {}
        RenderBudget& budget_;
        int64_t bytes_;
    };

    // Dozens of picture renderings (their images are small) fit at once, and several generated
    // covers rendered at twice the size kept (some 10 MB while they are made); a generated cover
    // rendered at its 3840 × 3840 design size runs alone.
    static constexpr int64_t defaultBytes = 96LL * 1024 * 1024;

    explicit RenderBudget(int64_t bytes = defaultBytes) : bytes_(bytes) {}
    RenderBudget(const RenderBudget&) = delete;
    RenderBudget& operator=(const RenderBudget&) = delete;

    // Waits on this thread until `bytes` fit (or nothing else is charged), then charges them.
    Charge take(int64_t bytes);

    int64_t charged() const;
    // How many callers are waiting in `take`.
    uint64_t waiting() const;
    int64_t budget() const { return bytes_; }

private:
    void give(int64_t bytes);

    const int64_t bytes_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    int64_t charged_ = 0;
    uint64_t nextTicket_ = 0; // the ticket of the next caller of `take`
    uint64_t serving_ = 0;    // the ticket let through next
};

} // namespace quarl
