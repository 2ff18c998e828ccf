// Reading the extension globs, generic icons and aliases of the shared MIME-info database.
#include "PlayerCore/Media/MimeDatabase.h"

#include "PlayerCore/Media/MediaFormats.h"

#include <algorithm>
#include <set>

namespace quarl {

namespace {

// Calls `line` with every line of the text that is neither empty nor a comment.
template <typename Line> void forEachLine(std::string_view text, Line line) {
    while (!text.empty()) {
        size_t end = text.find('\n');
        // Without a newline end is npos, so the row takes all that is left and the text becomes
        // empty, which ends the loop after a last unterminated line.
        std::string_view row = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Stripped before the empty check, so a blank line ending in "\r\n" counts as empty too.
        if (!row.empty() && row.back() == '\r') {
            row.remove_suffix(1);
        }
        if (!row.empty() && row.front() != '#') {
            line(row);
        }
    }
}

// Empty fields are kept: "a::b" gives three fields and an empty row gives one. The fields are
// views into the row's text and must not outlive it.
std::vector<std::string_view> split(std::string_view row, char separator) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        size_t end = row.find(separator, start);
        fields.push_back(
            row.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return fields;
        }
        start = end + 1;
    }
}

// A MIME type has the form "media/subtype", both parts non-empty, with no blanks.
bool isTypeName(std::string_view type) {
    size_t slash = type.find('/');
    // A semicolon is refused as well, since it separates the entries of a desktop entry's MimeType
    // list.
    return slash != std::string_view::npos && slash > 0 && slash + 1 < type.size() &&
           type.find('/', slash + 1) == std::string_view::npos &&
           type.find_first_of(" \t;") == std::string_view::npos;
}

bool hasMediaPrefix(std::string_view type) {
    return type.starts_with("audio/") || type.starts_with("video/");
}

} // namespace

MimeDatabase MimeDatabase::parse(std::string_view globs2, std::string_view genericIcons,
                                 std::string_view aliases) {
    MimeDatabase db;
    // "weight:type:glob[:flags…]", already sorted by weight.
    forEachLine(globs2, [&](std::string_view row) {
        std::vector<std::string_view> fields = split(row, ':');
        // The weight is not read; the order of the lines carries it. Fields after the third are
        // ignored.
        if (fields.size() < 3 || !isTypeName(fields[1])) {
            return;
        }
        std::string_view glob = fields[2];
        // The size check refuses a bare "*.", which would give an empty extension. "*.tar.gz"
        // passes and is stored under "tar.gz".
        if (!glob.starts_with("*.") || glob.size() < 3 ||
            glob.substr(2).find_first_of("*?[]") != std::string_view::npos) {
            return;
        }
        // Lookups in typesForExtension pass through the same lowercasedName, so both sides must
        // keep using it for the keys to match.
        std::vector<std::string>& types = db.byExtension_[MediaFormats::lowercasedName(glob.substr(2))];
        // A type listed again for the extension keeps its first, higher-weighted place.
        if (std::find(types.begin(), types.end(), fields[1]) == types.end()) {
            types.emplace_back(fields[1]);
        }
    });
    // "type:icon-name"
    forEachLine(genericIcons, [&](std::string_view row) {
        std::vector<std::string_view> fields = split(row, ':');
        if (fields.size() == 2 && isTypeName(fields[0])) {
            // emplace keeps the first icon when a type is listed twice.
            db.genericIcon_.emplace(std::string(fields[0]), std::string(fields[1]));
        }
    });
    // "alias canonical-type"
    forEachLine(aliases, [&](std::string_view row) {
        std::vector<std::string_view> fields = split(row, ' ');
        // Exactly one blank may separate the names: two blanks give three fields and the row is
        // skipped.
        if (fields.size() == 2 && isTypeName(fields[0]) && isTypeName(fields[1])) {
            // Stored the other way round from the line, by canonical type, so isAudioOrVideo can
            // go from a type to its aliases.
            db.aliases_[std::string(fields[1])].emplace_back(fields[0]);
        }
    });
    return db;
}

std::vector<std::string> MimeDatabase::typesForExtension(std::string_view extension) const {
    auto it = byExtension_.find(MediaFormats::lowercasedName(extension));
    return it == byExtension_.end() ? std::vector<std::string>() : it->second;
}

bool MimeDatabase::isAudioOrVideo(std::string_view type) const {
    if (hasMediaPrefix(type)) {
        return true;
    }
    if (auto icon = genericIcon_.find(type);
        icon != genericIcon_.end() &&
        (icon->second == "audio-x-generic" || icon->second == "video-x-generic")) {
        return true;
    }
    if (auto names = aliases_.find(type); names != aliases_.end()) {
        // Aliases are judged by their prefix alone; their own icons and aliases are not followed.
        return std::any_of(names->second.begin(), names->second.end(),
                           [](const std::string& alias) { return hasMediaPrefix(alias); });
    }
    return false;
}

std::vector<std::string> MimeDatabase::mediaTypesFor(const std::vector<std::string>& extensions) const {
    // The set gives both the sorting and the removal of types shared by several extensions.
    std::set<std::string> types;
    for (const std::string& extension : extensions) {
        for (const std::string& type : typesForExtension(extension)) {
            if (isAudioOrVideo(type)) {
                types.insert(type);
            }
        }
    }
    return {types.begin(), types.end()};
}

} // namespace quarl
