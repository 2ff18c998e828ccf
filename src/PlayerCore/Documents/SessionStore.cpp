#include "PlayerCore/Documents/SessionStore.h"

namespace quarl {

Loaded<SessionState> SessionStore::load(const std::filesystem::path& path) {
    return DocumentJson::load(path, SessionState(), SessionState::fromJson);
}

std::string SessionStore::encode(const SessionState& session) {
    return DocumentJson::write(session.toJson(), DocumentJson::Layout::compact);
}

std::optional<SessionState> SessionStore::decode(std::string_view text) {
    const auto json = DocumentJson::parse(text);
    return json ? SessionState::fromJson(*json) : std::nullopt;
}

WriteError SessionStore::save(const SessionState& session, const std::filesystem::path& path) {
    return DocumentFile::write(path, encode(session));
}

} // namespace quarl
