#pragma once
// CustomTags: the custom tag book in use, shared by the reading tasks and the tag-saving task.

#include "PlayerCore/Tags/CustomTagBook.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace quarl {

// The custom tag book in use and its cover folder, shared by the reading tasks and the tag-saving
// task (the controller owns one). One lock guards the book and the cover folder; every operation
// takes it itself.
class CustomTags {
public:
    CustomTags() = default;
    CustomTags(const CustomTags&) = delete;
    CustomTags& operator=(const CustomTags&) = delete;

    // Replaces the book and sets the cover folder.
    void configure(CustomTagBook book, std::optional<std::filesystem::path> coverDir);

    // The file's entry; nothing for a URL that is not a file URL or has no entry.
    std::optional<CustomTagEntry> entry(const Url& url) const;

    // The bytes of the entry's cover file, or nothing: not a file URL, no entry or no cover file,
    // no cover folder configured, a name this player does not give cover files, or unreadable.
    // The file is read outside the lock.
    std::optional<std::string> coverData(const Url& url) const;

    // Applies a tag edit to the file's entry (see `CustomTagBook::apply`) outside the lock and
    // returns the new book for the caller to save; on failure the held book stays as it was.
    // Without a configured cover folder a chosen cover cannot be kept: `WriteError::createFolder`.
    std::variant<CustomTagBook, WriteError> apply(const TagEdit& edit, const Url& url);

    // Removes the file's entry and its cover file and returns the new book for the caller to
    // save. Without a configured cover folder there are no cover files: only the entry goes, and
    // nothing is deleted anywhere.
    CustomTagBook clear(const Url& url);

private:
    mutable std::mutex lock_;
    CustomTagBook book_;
    std::optional<std::filesystem::path> coverDir_;
};

} // namespace quarl
