#pragma once
// CoverRerolls: the guarded holder of the cover-reroll book.

#include "PlayerCore/Covers/CoverRerollBook.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace quarl {

// CoverRerolls: the guarded holder of the cover-reroll book. The controller owns one and hands it to
// whoever computes cover seeds. Every operation holds the lock for its whole duration, so cover seeds
// can be read on rendering threads while a reroll changes the book.
class CoverRerolls {
public:
    CoverRerolls() = default;
    CoverRerolls(const CoverRerolls&) = delete;
    CoverRerolls& operator=(const CoverRerolls&) = delete;

    CoverRerollBook current() const;
    void set(CoverRerollBook book);
    std::string seed(std::string_view base) const;
    // Rerolls the base seed and returns a copy of the whole updated book, for the caller to save.
    CoverRerollBook reroll(const std::string& base);
    // Raised by every change of the book, so seeds derived from it can be kept until it changes.
    uint64_t revision() const;

private:
    mutable std::mutex lock_;
    CoverRerollBook book_;
    uint64_t revision_ = 0;
};

} // namespace quarl
