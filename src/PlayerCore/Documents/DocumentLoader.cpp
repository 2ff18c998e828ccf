// DocumentLoader: reading a document's bytes and moving an undecodable one aside.
#include "PlayerCore/Documents/DocumentLoader.h"

#include "PlayerCore/Documents/DocumentFile.h"

namespace quarl::DocumentLoader {

std::optional<std::string> readDocument(const std::filesystem::path& path, LoadStatus& status) {
    // Only a name that is not there counts as missing; anything else in the document's place
    // (a symlink loop, a folder that cannot be searched) exists and must not be written over.
    std::error_code ec;
    if (std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found) {
        status = LoadStatus::missing;
        return std::nullopt;
    }
    // A folder in the document's place does not read, so it is never taken for a damaged document.
    std::optional<std::string> bytes = DocumentFile::read(path);
    if (!bytes) {
        status = LoadStatus::unreadable;
    }
    return bytes;
}

std::optional<std::filesystem::path> setAside(const std::filesystem::path& path, LoadStatus& status) {
    std::optional<std::filesystem::path> moved = DocumentFile::moveAside(path);
    status = moved ? LoadStatus::movedAside : LoadStatus::damagedKept;
    return moved;
}

} // namespace quarl::DocumentLoader
