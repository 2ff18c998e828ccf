// CustomTagBook: the custom tag overrides, one entry per file, kept in "custom-tags.json" with the
// chosen cover images in a folder beside it.
#include "PlayerCore/Tags/CustomTagBook.h"

#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Foundation/JsonReader.h"
#include "PlayerCore/Foundation/JsonWriter.h"

namespace quarl {

std::string CustomTagBook::key(const Url& url) {
    std::string path = std::filesystem::path(url.path()).lexically_normal().string();
    if (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return text::nfc(path);
}

bool CustomTagBook::isCoverFileName(std::string_view name) {
    auto digits = [&](size_t& i) {
        const size_t start = i;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9') {
            ++i;
        }
        return i > start && i - start <= 20;
    };
    size_t i = 0;
    if (!digits(i) || i >= name.size() || name[i] != '-') {
        return false;
    }
    ++i;
    if (!digits(i)) {
        return false;
    }
    const std::string_view extension = name.substr(i);
    return extension == ".png" || extension == ".jpg";
}

void CustomTagBook::clear(const Url& url, const std::optional<std::filesystem::path>& coverDir) {
    const auto it = entries.find(key(url));
    if (it == entries.end()) {
        return;
    }
    const std::optional<std::string> coverFile = it->second.coverFile;
    entries.erase(it);
    if (coverDir && coverFile && isCoverFileName(*coverFile)) {
        std::error_code ec;
        std::filesystem::remove(*coverDir / *coverFile, ec);
    }
}

nlohmann::json CustomTagBook::toJson() const {
    nlohmann::json list = nlohmann::json::object();
    for (const auto& [key, entry] : entries) {
        list[key] = entry.toJson();
    }
    return {{"entries", std::move(list)}};
}

std::optional<CustomTagBook> CustomTagBook::fromJson(const nlohmann::json& json) {
    const nlohmann::json* list = JsonReader::member(json, "entries");
    if (!list || !list->is_object()) {
        return std::nullopt;
    }
    CustomTagBook book;
    for (auto it = list->begin(); it != list->end(); ++it) {
        auto entry = CustomTagEntry::fromJson(it.value());
        if (!entry) {
            return std::nullopt;
        }
        book.entries[it.key()] = std::move(*entry);
    }
    return book;
}

Loaded<CustomTagBook> CustomTagBook::load(const std::filesystem::path& path) {
    return DocumentLoader::load(path, CustomTagBook(), fromJson);
}

std::string CustomTagBook::encode(const CustomTagBook& book) {
    return JsonWriter::write(book.toJson(), JsonWriter::Layout::indented);
}

WriteError CustomTagBook::save(const CustomTagBook& book, const std::filesystem::path& path) {
    return DocumentFile::write(path, encode(book));
}

} // namespace quarl
