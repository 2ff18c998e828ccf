#pragma once
// QtText: the player's UTF-8 texts and file paths as QStrings for Qt and the views.

#include <QString>

#include <filesystem>
#include <string_view>

namespace quarl {

// A UTF-8 text (what the UI-free core stores) as a QString.
inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A path's bytes read as UTF-8, not in the local 8-bit encoding that QFile::decodeName uses.
inline QString pathToQString(const std::filesystem::path& path) { return toQString(path.native()); }

} // namespace quarl
