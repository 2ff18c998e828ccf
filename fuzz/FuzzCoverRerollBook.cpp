// FuzzCoverRerollBook: "cover-rerolls" document bytes through the book decoder; a decoded book must
// survive its own encoding with the same nonces.
#include "PlayerCore/Covers/CoverRerollBook.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto book = quarl::CoverRerollBook::decode(text)) {
        const auto again = quarl::CoverRerollBook::decode(book->encode());
        if (!again || again->nonces != book->nonces) {
            std::abort();
        }
        (void)book->seed(text);
    }
    return 0;
}
