// RenderBudget: bounds the bytes of full-size cover images that renderings make at once.
#include "Media/RenderBudget.h"

#include <algorithm>

namespace quarl {

RenderBudget::Charge RenderBudget::take(int64_t bytes) {
    bytes = std::max<int64_t>(bytes, 0);
    std::unique_lock<std::mutex> held(lock_);
    const uint64_t ticket = nextTicket_++;
    changed_.wait(held, [&] { return ticket == serving_ && (charged_ == 0 || charged_ + bytes <= bytes_); });
    charged_ += bytes;
    ++serving_;
    held.unlock();
    changed_.notify_all(); // the next in line may fit too
    return Charge(*this, bytes);
}

int64_t RenderBudget::charged() const {
    std::lock_guard<std::mutex> held(lock_);
    return charged_;
}

uint64_t RenderBudget::waiting() const {
    std::lock_guard<std::mutex> held(lock_);
    return nextTicket_ - serving_;
}

void RenderBudget::give(int64_t bytes) {
    {
        std::lock_guard<std::mutex> held(lock_);
        charged_ -= bytes;
    }
    changed_.notify_all();
}

} // namespace quarl
