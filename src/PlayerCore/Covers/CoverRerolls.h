#pragma once

#include "PlayerCore/Covers/CoverRerollBook.h"

#include <mutex>
#include <string>
#include <string_view>

namespace quarl {

// The process-wide holder of the cover-reroll book. Every operation holds the lock for its whole
// duration, so cover seeds can be read on rendering threads while a reroll changes the book.
class CoverRerolls {
public:
    CoverRerolls() = default;
    CoverRerolls(const CoverRerolls&) = delete;
    CoverRerolls& operator=(const CoverRerolls&) = delete;

    // The one shared holder, created on first use with an empty book.
    static CoverRerolls& shared();

    CoverRerollBook current() const;
    void set(CoverRerollBook book);
    std::string seed(std::string_view base) const;
    // Rerolls the base seed and returns a copy of the whole updated book, for the caller to save.
    CoverRerollBook reroll(const std::string& base);

private:
    mutable std::mutex lock_;
    CoverRerollBook book_;
};

} // namespace quarl
