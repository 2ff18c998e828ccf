// SessionStore: reads and writes the session as "session.json".
#include "PlayerCore/Documents/SessionStore.h"
#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Foundation/JsonReader.h"
#include "PlayerCore/Foundation/JsonWriter.h"

namespace quarl {

// Connects the session to its document text: saving encodes the state as compact JSON and hands it
// to DocumentFile, while loading passes DocumentLoader a default session and the same
// SessionState::fromJson that decode uses, so both ways of reading apply the same member rules.
Loaded<SessionState> SessionStore::load(const std::filesystem::path& path) {
    return DocumentLoader::load(path, SessionState(), SessionState::fromJson);
}

std::string SessionStore::encode(const SessionState& session) {
    return JsonWriter::write(session.toJson(), JsonWriter::Layout::compact);
}

std::optional<SessionState> SessionStore::decode(std::string_view text) {
    const auto json = JsonReader::parse(text);
    return json ? SessionState::fromJson(*json) : std::nullopt;
}

WriteError SessionStore::save(const SessionState& session, const std::filesystem::path& path) {
    return DocumentFile::write(path, encode(session));
}

} // namespace quarl
