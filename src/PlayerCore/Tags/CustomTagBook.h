#pragma once
// CustomTagBook: the custom tag overrides, one entry per file, kept in "custom-tags.json" with the
// chosen cover images in a folder beside it.

#include "PlayerCore/Tags/CustomTagEntry.h"
#include "PlayerCore/Tags/TagEdit.h"
#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Foundation/Url.h"

#include <cstdint>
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

    // The name of a new cover file: the FNV-1a 64 hash of the file key, "-", `random` (never 0)
    // and ".png" when the MIME type contains "png" in any letter case, else ".jpg".
    static std::string coverFileName(const std::string& key, std::string_view mime, uint64_t random);

    // Lays a tag edit over the file's entry: present texts (empty ones included) are stored; a
    // removed cover deletes the entry's cover file and marks the cover removed; a chosen cover is
    // written to a new file in `coverDir` first, and only once it is complete does the entry
    // switch to it and the old file go. An entry left empty is dropped. On failure (no cover
    // folder, or the file cannot be written) the book and the old cover file are unchanged.
    [[nodiscard]] WriteError apply(const TagEdit& edit, const Url& url,
                                   const std::optional<std::filesystem::path>& coverDir);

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
