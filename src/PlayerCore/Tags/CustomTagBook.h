#pragma once
// CustomTagBook: the custom tag overrides, one entry per file, kept in "custom-tags.json" with the
// chosen cover images in a folder beside it.

#include "PlayerCore/Tags/CustomTagEntry.h"
#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Foundation/Url.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace quarl {

// The book of custom tag overrides, one entry per file, kept in the document "custom-tags.json"
// (pretty-printed, members sorted) with the chosen cover images in a cover folder beside it.
struct CustomTagBook {
    std::map<std::string, CustomTagEntry> entries; // file key → overrides

    // The file URL's path with "." and ".." components removed (symbolic links not resolved),
    // in its canonical composition (NFC).
    static std::string key(const Url& url);

    // True for the names this player gives cover files ("<hash>-<random>.png" or ".jpg"); no other
    // name read from the document is ever opened or deleted in the cover folder.
    static bool isCoverFileName(std::string_view name);

    // Removes the file's entry and deletes its cover file in `coverDir`; never fails. Without a
    // cover folder only the entry goes.
    void clear(const Url& url, const std::optional<std::filesystem::path>& coverDir);

    bool operator==(const CustomTagBook&) const = default;

    nlohmann::json toJson() const;
    // Nothing when "entries" is missing or any entry does not decode.
    static std::optional<CustomTagBook> fromJson(const nlohmann::json& json);

    // Never fails: any problem gives an empty book. A document that does not decode is moved
    // aside first; when that fails, `mayOverwrite()` of the result is false.
    static Loaded<CustomTagBook> load(const std::filesystem::path& path);
    static std::string encode(const CustomTagBook& book);
    // Writes atomically after creating the folder; `WriteError::none` on success.
    [[nodiscard]] static WriteError save(const CustomTagBook& book, const std::filesystem::path& path);
};

} // namespace quarl
