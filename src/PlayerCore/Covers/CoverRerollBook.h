#pragma once
// CoverRerollBook: the user's rerolled generated covers.

#include "PlayerCore/Documents/DocumentFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// The user's rerolled generated covers: for a base cover seed, the nonce that is appended to it.
// Stored as the "cover-rerolls" document: {"nonces":{"<base seed>":<unsigned 64-bit>,…}}.
class CoverRerollBook {
public:
    // Base cover seed → nonce (never 0 when drawn here). Sorted, as the document writes it.
    std::map<std::string, uint64_t, std::less<>> nonces;

    // The base seed unchanged without a nonce; else "<base>|reroll:<nonce in lower-case hex>".
    std::string seed(std::string_view base) const;

    // Draws a new nonce (not 0, not the one the seed already has) and returns the new cover seed.
    std::string reroll(const std::string& base);
    std::string reroll(const std::string& base, const std::function<uint64_t()>& random);

    // The document text: compact, keys sorted, nonces with all their digits.
    std::string encode() const;
    // Nothing when the text is not a valid document (missing "nonces", a value that is no
    // unsigned 64-bit integer, not JSON at all).
    static std::optional<CoverRerollBook> decode(std::string_view text);

    // Never fails: a missing or unreadable file gives an empty book. A file that reads but does
    // not decode is moved aside ("<name>.damaged-….json") so the next save cannot overwrite it.
    static CoverRerollBook load(const std::filesystem::path& path);
    // Writes atomically, creating the folder. An existing document that does not decode is moved
    // aside first; when that move fails nothing is written (WriteError::rename).
    static WriteError save(const CoverRerollBook& book, const std::filesystem::path& path);

    bool operator==(const CoverRerollBook&) const = default;
};

} // namespace quarl
