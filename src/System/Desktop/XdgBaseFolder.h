#pragma once
// xdgBaseFolder: one of the user's base folders (cache, data) as the XDG base-directory rules name it.

#include <filesystem>

namespace quarl {

// The folder the environment variable `variable` ("XDG_CACHE_HOME", "XDG_DATA_HOME") names when it
// holds an absolute path; else `underHome` inside $HOME ("/tmp" when HOME is unset or empty).
std::filesystem::path xdgBaseFolder(const char* variable, const std::filesystem::path& underHome);

} // namespace quarl
