#include "PlayerCore/Documents/PlaylistLibraryStore.h"

namespace quarl {

Loaded<PlaylistLibrary> PlaylistLibraryStore::load(const std::filesystem::path& path) {
    return DocumentJson::load(path, PlaylistLibrary(), PlaylistLibrary::fromJson);
}

std::string PlaylistLibraryStore::encode(const PlaylistLibrary& library) {
    return DocumentJson::write(library.toJson(), DocumentJson::Layout::indented);
}

WriteError PlaylistLibraryStore::save(const PlaylistLibrary& library, const std::filesystem::path& path) {
    return DocumentFile::write(path, encode(library));
}

} // namespace quarl
