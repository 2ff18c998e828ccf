#pragma once
// DurableWrites: the system-call steps the tag saves and their journal share — a whole write, a
// folder's flush to disk, and the error of the last failed call.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace quarl::DurableWrites {

// The error of the system call that just failed (from errno).
std::error_code lastError();

// Writes all of `bytes` to `fd`, again after an interrupted call; false on a failed write (errno
// tells why).
bool writeAll(int fd, std::string_view bytes);

// Flushes a folder's entries to disk; the error when they may not be there.
std::error_code syncFolder(const std::filesystem::path& folder);

} // namespace quarl::DurableWrites
