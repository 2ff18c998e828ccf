// PlayHistoryStore: reads and writes the play history as "play-history.json".
#include "PlayerCore/Documents/PlayHistoryStore.h"
#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Foundation/JsonWriter.h"

namespace quarl {

// Connects the book's JSON form to its file; a decoder returning nothing is what makes the loader
// move the file aside.
Loaded<PlayHistoryBook> PlayHistoryStore::load(const std::filesystem::path& path) {
    return DocumentLoader::load(path, PlayHistoryBook(), PlayHistoryBook::fromJson);
}

std::string PlayHistoryStore::encode(const PlayHistoryBook& book) {
    return JsonWriter::write(book.toJson(), JsonWriter::Layout::compact);
}

// Does not look at `mayOverwrite()`; the caller has to check that on the loaded result before
// saving here.
WriteError PlayHistoryStore::save(const PlayHistoryBook& book, const std::filesystem::path& path) {
    return DocumentFile::write(path, encode(book));
}

} // namespace quarl
