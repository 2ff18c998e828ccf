#pragma once
// SessionStore: reads and writes the session as "session.json".

#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Documents/SessionState.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// Reads and writes the session as "session.json": compact, member names sorted, times as
// seconds since 1970, the queue's seed with all 64 bits.
struct SessionStore {
    static constexpr const char* fileName = "session.json";

    // Never fails: a missing, unreadable or undecodable document gives the default session. An
    // undecodable one is moved aside first ("session.damaged-yyyyMMdd-HHmmss.json"). When the
    // document exists but cannot be read, or cannot be moved aside, `mayOverwrite()` of the
    // result is false and the caller must not save over it (`status` says which).
    static Loaded<SessionState> load(const std::filesystem::path& path);

    // The document's text; never fails (numbers that are not finite are cleaned first).
    static std::string encode(const SessionState& session);
    // The session of a document's text; nothing when it does not decode.
    static std::optional<SessionState> decode(std::string_view text);

    // Writes atomically after creating the folder; `WriteError::none` on success. On failure the
    // previous document stays as it was.
    [[nodiscard]] static WriteError save(const SessionState& session, const std::filesystem::path& path);
};

} // namespace quarl
