// CoverRerollBook: the user's rerolled generated covers.
#include "PlayerCore/Covers/CoverRerollBook.h"

#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Foundation/JsonReader.h"

#include <charconv>
#include <random>

namespace quarl {

namespace {

// Gives a base cover seed a different picture by appending a random nonce, and keeps those nonces
// in a JSON document. A reroll stores the nonce under the base seed, and later lookups rebuild the
// same suffixed seed from it. One malformed entry refuses the whole document. Loading and saving
// apply that same test, so a file that is not understood is moved aside instead of overwritten.
uint64_t systemRandom() {
    static thread_local std::random_device device;
    const uint64_t high = device();
    const uint64_t low = device();
    return (high << 32) ^ low;
}

} // namespace

std::string CoverRerollBook::seed(std::string_view base) const {
    const auto found = nonces.find(base);
    if (found == nonces.end()) {
        return std::string(base);
    }
    // A 64-bit value needs at most 16 hex digits, and to_chars writes no terminator, so the append
    // must stop at `end`. Nonce 255 gives the suffix "|reroll:ff".
    char hex[17];
    const auto end = std::to_chars(hex, hex + sizeof hex, found->second, 16).ptr;
    std::string out(base);
    out += "|reroll:";
    out.append(hex, end);
    return out;
}

std::string CoverRerollBook::reroll(const std::string& base) {
    return reroll(base, systemRandom);
}

std::string CoverRerollBook::reroll(const std::string& base, const std::function<uint64_t()>& random) {
    const auto existing = nonces.find(base);
    const bool hasOld = existing != nonces.end();
    const uint64_t old = hasOld ? existing->second : 0;
    uint64_t nonce = 0;
    // Redrawing 0 and the current nonce makes sure the seed changes. `random` must sooner or later
    // return some other value, or the loop does not end.
    do {
        nonce = random();
    } while (nonce == 0 || (hasOld && nonce == old));
    nonces[base] = nonce;
    return seed(base);
}

std::string CoverRerollBook::encode() const {
    nlohmann::json inner = nlohmann::json::object();
    for (const auto& [base, nonce] : nonces) {
        inner[base] = nonce;
    }
    nlohmann::json document = nlohmann::json::object();
    document["nonces"] = std::move(inner);
    // Seeds come from tags; a stray invalid byte must not make the save fail.
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

std::optional<CoverRerollBook> fromDocument(const nlohmann::json& document) {
    const nlohmann::json* found = JsonReader::member(document, "nonces");
    if (!found || !found->is_object()) {
        return std::nullopt;
    }
    CoverRerollBook book;
    for (const auto& [base, value] : found->items()) {
        // Non-negative integers up to 2^64 − 1 parse as unsigned; anything else is refused.
        if (!value.is_number_unsigned()) {
            return std::nullopt;
        }
        book.nonces[base] = value.get<uint64_t>();
    }
    return book;
}

} // namespace

std::optional<CoverRerollBook> CoverRerollBook::decode(std::string_view text) {
    const std::optional<nlohmann::json> document = JsonReader::parse(text);
    return document ? fromDocument(*document) : std::nullopt;
}

CoverRerollBook CoverRerollBook::load(const std::filesystem::path& path) {
    return DocumentLoader::load(path, CoverRerollBook(), fromDocument).value;
}

WriteError CoverRerollBook::save(const CoverRerollBook& book, const std::filesystem::path& path) {
    // The check comes before the write because the write replaces whatever stands at the path.
    // Where nothing can be read, there is nothing to keep and the write goes ahead.
    if (const auto existing = DocumentFile::read(path); existing && !decode(*existing)) {
        if (!DocumentFile::moveAside(path)) {
            return WriteError::rename;
        }
    }
    return DocumentFile::write(path, book.encode());
}

} // namespace quarl
