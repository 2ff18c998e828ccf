// Uuid: new random (version 4) UUIDs in their upper-case text form.
#include "PlayerCore/Foundation/Uuid.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <random>

namespace quarl {

std::string makeUuid() {
    // Each thread seeds its own engine once, on its first call, so no lock is needed around the
    // draws.
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seq{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seq);
    }()};
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 8) {
        // One draw fills eight bytes, lowest byte first; two draws fill all sixteen.
        uint64_t word = engine();
        for (size_t j = 0; j < 8; ++j) {
            bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
        }
    }
    // The low four bits stay random: 0xB7 becomes 0x47.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes go before these bytes; at two digits a byte that yields groups of 8, 4, 4, 4 and
        // 12, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out.push_back('-');
        }
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0xF]);
    }
    return out;
}

// Checks the shape only: any version or variant digit passes.
bool isUuidText(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The dash positions count characters, not bytes as in makeUuid.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace quarl
