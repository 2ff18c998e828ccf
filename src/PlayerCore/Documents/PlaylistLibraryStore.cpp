// PlaylistLibraryStore: reads and writes the user playlists as "playlists.json".
#include "PlayerCore/Documents/PlaylistLibraryStore.h"
#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Foundation/JsonWriter.h"

namespace quarl {

// Connects the library's JSON form to its file, with the same loader and write path as the play
// history. Members come out sorted because `toJson` builds a plain nlohmann::json, whose objects
// order their keys, unlike the history's ordered_json.
Loaded<PlaylistLibrary> PlaylistLibraryStore::load(const std::filesystem::path& path) {
    return DocumentLoader::load(path, PlaylistLibrary(), PlaylistLibrary::fromJson);
}

std::string PlaylistLibraryStore::encode(const PlaylistLibrary& library) {
    return JsonWriter::write(library.toJson(), JsonWriter::Layout::indented);
}

WriteError PlaylistLibraryStore::save(const PlaylistLibrary& library, const std::filesystem::path& path) {
    return DocumentFile::write(path, encode(library));
}

} // namespace quarl
