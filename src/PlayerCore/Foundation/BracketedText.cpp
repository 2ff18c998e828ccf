// BracketedText: a text without its bracketed parts, as the lookups' title and name keys want it.
#include "PlayerCore/Foundation/BracketedText.h"

namespace quarl::text {

std::string withoutBracketed(std::string input, std::span<const BracketPair> pairs) {
    for (const auto& [open, close] : pairs) {
        for (;;) {
            const size_t start = input.find(open);
            if (start == std::string::npos) {
                break;
            }
            const size_t end = input.find(close, start + open.size());
            if (end == std::string::npos) {
                break;
            }
            input.erase(start, end + close.size() - start);
        }
    }
    return input;
}

} // namespace quarl::text
