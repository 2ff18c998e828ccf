#pragma once
// TagEdit: one requested change of a file's tags and front cover, as the tag editor hands it over.

#include <optional>
#include <string>

namespace quarl {

// One requested change of a file's tags and front cover. A text field that is absent leaves the
// file's value alone; a present one replaces every value of that field by its trimmed text, and
// a present one that trims to nothing deletes the field.
struct TagEdit {
    // What happens to the front cover.
    struct CoverChange {
        enum class Kind { set, keep, remove };
        Kind kind = Kind::keep;
        std::string data; // image bytes, for `set`
        std::string mime; // "image/png" or "image/jpeg", for `set`

        static CoverChange set(std::string data, std::string mime) {
            return {Kind::set, std::move(data), std::move(mime)};
        }
        static CoverChange keep() { return {}; }
        static CoverChange remove() { return {Kind::remove, {}, {}}; }

        bool operator==(const CoverChange&) const = default;
    };

    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<std::string> albumArtist;
    std::optional<std::string> track; // a number, or number and total joined by "/", as typed
    std::optional<std::string> year;
    std::optional<std::string> genre;
    CoverChange cover;

    // No text field present and the cover kept: nothing to save.
    bool isEmpty() const;

    bool operator==(const TagEdit&) const = default;

    // The text as it is written: cut at its first NUL, leading and trailing white space and line
    // breaks removed.
    static std::string trimmed(const std::string& text);
};

} // namespace quarl
