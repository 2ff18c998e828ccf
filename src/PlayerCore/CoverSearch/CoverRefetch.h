#pragma once
// CoverRefetch: what a new search for an item's cover clears first.

namespace quarl {

// What a new search for an item's cover clears of the cover disk cache first.
struct CoverRefetch {
    enum class CacheClear {
        userDefaultOnly, // only the user's choice of the default cover
        all,             // everything kept for the item
    };

    static constexpr CacheClear cacheClear(bool userDefaultExists) {
        return userDefaultExists ? CacheClear::userDefaultOnly : CacheClear::all;
    }
};

} // namespace quarl
