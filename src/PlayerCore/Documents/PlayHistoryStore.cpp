#include "PlayerCore/Documents/PlayHistoryStore.h"

namespace quarl {

Loaded<PlayHistoryBook> PlayHistoryStore::load(const std::filesystem::path& path) {
    return DocumentJson::load(path, PlayHistoryBook(), PlayHistoryBook::fromJson);
}

std::string PlayHistoryStore::encode(const PlayHistoryBook& book) {
    return DocumentJson::write(book.toJson(), DocumentJson::Layout::compact);
}

WriteError PlayHistoryStore::save(const PlayHistoryBook& book, const std::filesystem::path& path) {
    return DocumentFile::write(path, encode(book));
}

} // namespace quarl
