// CustomTags: the custom tag book in use, shared by the reading tasks and the tag-saving task.
#include "PlayerCore/Tags/CustomTags.h"

#include "PlayerCore/Documents/DocumentFile.h"

namespace quarl {

// Keeps the tag book and cover folder behind one mutex, so tasks can look up entries and covers
// while another changes the book. Until configure runs, the book is empty and there is no folder.
// Lookups work out the key before locking and return copies, so nothing handed out points into the
// shared map. apply and clear return a copy of the changed book, because saving it is left to the
// caller.
void CustomTags::configure(CustomTagBook book, std::optional<std::filesystem::path> coverDir) {
    const std::lock_guard guard(lock_);
    book_ = std::move(book);
    coverDir_ = std::move(coverDir);
}

std::optional<CustomTagEntry> CustomTags::entry(const Url& url) const {
    if (!url.isFileUrl()) {
        return std::nullopt;
    }
    const std::string key = CustomTagBook::key(url);
    const std::lock_guard guard(lock_);
    const auto it = book_.entries.find(key);
    if (it == book_.entries.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::string> CustomTags::coverData(const Url& url) const {
    if (!url.isFileUrl()) {
        return std::nullopt;
    }
    const std::string key = CustomTagBook::key(url);
    std::optional<std::string> coverFile;
    std::optional<std::filesystem::path> coverDir;
    {
        // Both values are copied out, since the entry may change or vanish once the lock is
        // released.
        const std::lock_guard guard(lock_);
        const auto it = book_.entries.find(key);
        if (it == book_.entries.end()) {
            return std::nullopt;
        }
        coverFile = it->second.coverFile;
        coverDir = coverDir_;
    }
    if (!coverFile || !coverDir || !CustomTagBook::isCoverFileName(*coverFile)) {
        return std::nullopt;
    }
    return DocumentFile::read(*coverDir / *coverFile);
}

std::variant<CustomTagBook, WriteError> CustomTags::apply(const TagEdit& edit, const Url& url) {
    CustomTagBook copy;
    std::optional<std::filesystem::path> coverDir;
    {
        const std::lock_guard guard(lock_);
        copy = book_;
        coverDir = coverDir_;
    }
    if (const WriteError error = copy.apply(edit, url, coverDir); error != WriteError::none) {
        return error;
    }
    const std::lock_guard guard(lock_);
    book_ = copy;
    return copy;
}

CustomTagBook CustomTags::clear(const Url& url) {
    // Held through the cover file's deletion too, so other calls wait for it.
    const std::lock_guard guard(lock_);
    book_.clear(url, coverDir_);
    return book_;
}

} // namespace quarl
