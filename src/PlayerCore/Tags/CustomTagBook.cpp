// CustomTagBook: the custom tag overrides, one entry per file, kept in "custom-tags.json" with the
// chosen cover images in a folder beside it.
#include "PlayerCore/Tags/CustomTagBook.h"

#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Foundation/AsciiText.h"
#include "PlayerCore/Foundation/Fnv1a64.h"
#include "PlayerCore/Foundation/JsonReader.h"
#include "PlayerCore/Foundation/JsonWriter.h"
#include "PlayerCore/Foundation/UnicodeText.h"

#include <random>

namespace quarl {

std::string CustomTagBook::key(const Url& url) {
    // Normalising works on the text alone, without looking at the disk: "/a/../b//c/" becomes
    // "/b/c/" and then loses its last slash. The root "/" is kept. NFC makes composed and
    // decomposed spellings of an accented name share one entry.
    std::string path = std::filesystem::path(url.path()).lexically_normal().string();
    if (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return text::nfc(path);
}

// Accepts the form `coverFileName` produces: digits, a dash, digits, then ".png" or ".jpg". Such a
// name holds no path separator, so a name read from the JSON can only point directly into the
// cover folder.
bool CustomTagBook::isCoverFileName(std::string_view name) {
    // Moves `i` past a run of digits and accepts 1 to 20 of them; 20 is the length of the largest
    // 64-bit number in decimal.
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

std::string CustomTagBook::coverFileName(const std::string& key, std::string_view mime, uint64_t random) {
    const std::string lower = text::asciiLowercased(std::string(mime));
    // "image/PNG" gives ".png"; every type without "png" in it, an empty one included, gives
    // ".jpg".
    const char* extension = lower.find("png") != std::string::npos ? ".png" : ".jpg";
    return std::to_string(fnv1a64(key)) + "-" + std::to_string(random) + extension;
}

namespace {

// A uniform number from 1 to 2^64 - 1 from the system's random source.
uint64_t nonZeroRandom() {
    std::random_device source;
    std::uniform_int_distribution<uint64_t> draw(1, UINT64_MAX);
    return draw(source);
}

void removeCoverFile(const std::optional<std::filesystem::path>& coverDir, const std::optional<std::string>& name) {
    if (coverDir && name && CustomTagBook::isCoverFileName(*name)) {
        // A failed delete is ignored: it leaves a stray file behind but does not fail the edit.
        std::error_code ignored;
        std::filesystem::remove(*coverDir / *name, ignored);
    }
}

} // namespace

// All changes go to a copy of the entry, which is stored only at the end. An early return on a
// cover error therefore leaves the book as it was, the edit's texts included. Only the book in
// memory and the cover files change here; the JSON is written by `save`.
WriteError CustomTagBook::apply(const TagEdit& edit, const Url& url,
                                const std::optional<std::filesystem::path>& coverDir) {
    const std::string fileKey = key(url);
    CustomTagEntry entry;
    if (const auto it = entries.find(fileKey); it != entries.end()) {
        entry = it->second;
    }
    const std::pair<const std::optional<std::string>*, std::optional<std::string>*> texts[] = {
        {&edit.title, &entry.title},   {&edit.artist, &entry.artist}, {&edit.album, &entry.album},
        {&edit.albumArtist, &entry.albumArtist}, {&edit.track, &entry.track}, {&edit.year, &entry.year},
        {&edit.genre, &entry.genre}};
    for (const auto& [from, to] : texts) {
        // An absent text keeps the entry's value, while a present one replaces it, even when it is
        // empty.
        if (*from) {
            *to = **from;
        }
    }
    std::optional<std::string> oldCover;
    switch (edit.cover.kind) {
    case TagEdit::CoverChange::Kind::keep:
        break;
    case TagEdit::CoverChange::Kind::remove:
        oldCover = entry.coverFile;
        entry.coverFile.reset();
        // Tells a removed cover apart from one never chosen, as `coverFile` is unset in both
        // cases.
        entry.coverRemoved = true;
        break;
    case TagEdit::CoverChange::Kind::set: {
        // Without a cover folder there is nowhere to keep the picture.
        if (!coverDir) {
            return WriteError::createFolder;
        }
        std::string name;
        std::error_code ec;
        do {
            // Draws again while the name is taken on disk or is the entry's current one. The
            // second test matters when the old file has gone missing: with the same name reused,
            // the clean-up below would delete the new picture. If `exists` itself fails it returns
            // false, so the loop ends.
            name = coverFileName(fileKey, edit.cover.mime, nonZeroRandom());
        } while (std::filesystem::exists(*coverDir / name, ec) || name == entry.coverFile);
        // The new file is complete before the entry names it, so a failure leaves the old cover.
        if (const WriteError error = DocumentFile::write(*coverDir / name, edit.cover.data); error != WriteError::none) {
            return error;
        }
        oldCover = entry.coverFile;
        entry.coverFile = name;
        entry.coverRemoved = false;
        break;
    }
    }
    // An edit that leaves nothing to override drops the entry; erasing a key that was never stored
    // does nothing.
    if (entry.isEmpty()) {
        entries.erase(fileKey);
    } else {
        entries[fileKey] = entry;
    }
    // Runs once the entry no longer names the old file. With `keep`, `oldCover` is unset and
    // nothing is deleted.
    removeCoverFile(coverDir, oldCover);
    return WriteError::none;
}

void CustomTagBook::clear(const Url& url, const std::optional<std::filesystem::path>& coverDir) {
    const auto it = entries.find(key(url));
    if (it == entries.end()) {
        return;
    }
    // Copied because the erase destroys the entry that holds the name.
    const std::optional<std::string> coverFile = it->second.coverFile;
    entries.erase(it);
    removeCoverFile(coverDir, coverFile);
}

nlohmann::json CustomTagBook::toJson() const {
    // Starts as an object so that an empty book writes "entries" as {}; a default null value would
    // be refused by `fromJson`.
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
            // One unreadable entry rejects the whole book instead of being skipped.
            return std::nullopt;
        }
        // Keys are taken as stored, without passing through `key`, so lookups find only those
        // already in its normal form.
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
    // The whole text is encoded before the write begins.
    return DocumentFile::write(path, encode(book));
}

} // namespace quarl
