#pragma once
// Fnv1a64: 64-bit FNV-1a over the bytes of a UTF-8 text.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quarl {

// 64-bit FNV-1a over the bytes of a UTF-8 text. The empty text gives the offset basis.
constexpr uint64_t fnv1a64(std::string_view text) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : text) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The hash as 16 lower-case hexadecimal digits: the cache keys of the online lookups and the names of
// the files cached under them.
inline std::string fnv1a64Hex(std::string_view text) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(fnv1a64(text)));
    return digits;
}

} // namespace quarl
