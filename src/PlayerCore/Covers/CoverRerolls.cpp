// CoverRerolls: the guarded holder of the cover-reroll book.
#include "PlayerCore/Covers/CoverRerolls.h"

namespace quarl {

// Copies the book in and out under one mutex and raises the revision in the same locked step as
// the change, so whoever sees a new revision also finds the changed book behind it.
CoverRerollBook CoverRerolls::current() const {
    std::lock_guard guard(lock_);
    return book_;
}

void CoverRerolls::set(CoverRerollBook book) {
    std::lock_guard guard(lock_);
    book_ = std::move(book);
    ++revision_;
}

std::string CoverRerolls::seed(std::string_view base) const {
    std::lock_guard guard(lock_);
    return book_.seed(base);
}

CoverRerollBook CoverRerolls::reroll(const std::string& base) {
    std::lock_guard guard(lock_);
    book_.reroll(base);
    ++revision_;
    return book_;
}

uint64_t CoverRerolls::revision() const {
    std::lock_guard guard(lock_);
    return revision_;
}

} // namespace quarl
