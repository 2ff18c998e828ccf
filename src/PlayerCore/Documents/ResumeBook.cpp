// ResumeBook: where the user stopped in each file, so the file starts there again.
#include "PlayerCore/Documents/ResumeBook.h"

#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Documents/DocumentTime.h"
#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarl {

// Keeps a bounded map from file keys to stopping points and turns it into JSON and back. The
// functions that record and look up a position normalize the key themselves, so callers can pass
// the text built here as it is: "/a.mp4" with 1000 bytes and no known time gives "/a.mp4|1000|0".
// A recorded stop is stored, or removes the entry when it is not worth resuming, and a store then
// trims the map to its limit. Reading a document is all or nothing, while writing skips single
// entries.
std::string ResumeBook::key(std::string_view path, std::optional<int64_t> size,
                            std::optional<DocumentTime::TimePoint> modified) {
    const int64_t seconds =
        modified ? std::chrono::duration_cast<std::chrono::seconds>(modified->time_since_epoch()).count() : 0;
    std::string text(path);
    text += '|';
    text += std::to_string(size.value_or(-1));
    text += '|';
    text += std::to_string(seconds);
    return text;
}

void ResumeBook::record(std::string_view key, double position, double duration, MediaKind kind,
                        DocumentTime::TimePoint now) {
    // Unusable numbers return before the map is touched, so an earlier entry for the same key
    // survives. A negative position is finite and goes on to the keeping rules, where it counts as
    // barely started.
    if (!std::isfinite(duration) || !(duration > 0) || !std::isfinite(position)) {
        return;
    }
    const std::string normalized = text::nfc(key);
    // Two end rules apply because each is stricter for other lengths; they meet at 500 seconds. A
    // 300-second video stops being kept after 285 (15 seconds left), a 6000-second one after 5820
    // (97 percent).
    const bool notWorthKeeping = (kind == MediaKind::audio && duration < 180) || position / duration > 0.97 ||
                                 position < 10 || duration - position < 15;
    // Erasing, not just skipping, matters: a file now played to its end must lose the place stored
    // halfway through, or it would resume there.
    if (notWorthKeeping) {
        entries.erase(normalized);
        return;
    }
    entries[normalized] = Entry{position, duration, now};
    if (static_cast<int64_t>(entries.size()) <= maxEntries) {
        return;
    }
    // A zero or negative limit keeps nothing, not even the entry just stored. It must be handled
    // before the cast below, which would turn a negative limit into a huge unsigned number.
    if (maxEntries <= 0) {
        entries.clear();
        return;
    }
    // Oldest first; equal times in key order, so pruning is the same on every run.
    std::vector<std::map<std::string, Entry>::iterator> byAge;
    byAge.reserve(entries.size());
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        byAge.push_back(it);
    }
    // Usually 1, but more when a loaded document held more entries than its own limit: 2003
    // entries with a limit of 2000 give 3. Only that many of the oldest need sorting to the front.
    const size_t excess = entries.size() - static_cast<size_t>(maxEntries);
    std::partial_sort(byAge.begin(), byAge.begin() + static_cast<std::ptrdiff_t>(excess), byAge.end(),
                      [](const auto& a, const auto& b) {
                          return a->second.updatedAt != b->second.updatedAt
                                     ? a->second.updatedAt < b->second.updatedAt
                                     : a->first < b->first;
                      });
    // Erasing from a std::map invalidates only the erased iterator, so the remaining ones in the
    // vector stay usable.
    for (size_t i = 0; i < excess; ++i) {
        entries.erase(byAge[i]);
    }
}

std::optional<double> ResumeBook::position(std::string_view key) const {
    const auto it = entries.find(text::nfc(key));
    if (it == entries.end()) {
        return std::nullopt;
    }
    return it->second.position;
}

nlohmann::json ResumeBook::toJson() const {
    nlohmann::json list = nlohmann::json::object();
    for (const auto& [key, entry] : entries) {
        // JSON cannot express NaN or infinity, and a null in their place would make fromJson
        // reject the whole book.
        if (!std::isfinite(entry.position) || !std::isfinite(entry.duration)) {
            continue;
        }
        list[key] = {{"duration", entry.duration},
                     {"position", entry.position},
                     {"updatedAt", DocumentTime::secondsSince1970(entry.updatedAt)}};
    }
    return {{"entries", std::move(list)}, {"maxEntries", maxEntries}};
}

std::optional<ResumeBook> ResumeBook::fromJson(const nlohmann::json& json) {
    const nlohmann::json* list = JsonReader::member(json, "entries");
    const auto maxEntries = JsonReader::integerMember(json, "maxEntries");
    if (!list || !list->is_object() || !maxEntries) {
        return std::nullopt;
    }
    ResumeBook book;
    // The limit is taken as read and not applied here; the next store prunes.
    book.maxEntries = *maxEntries;
    for (auto it = list->begin(); it != list->end(); ++it) {
        const auto position = JsonReader::numberMember(it.value(), "position");
        const auto duration = JsonReader::numberMember(it.value(), "duration");
        const auto updatedAt = JsonReader::numberMember(it.value(), "updatedAt");
        if (!position || !duration || !updatedAt) {
            return std::nullopt;
        }
        // Keys are normalized again because the text may hold another spelling. If two keys become
        // equal, the later one in the iteration wins.
        book.entries[text::nfc(it.key())] =
            Entry{*position, *duration, DocumentTime::fromSecondsSince1970(*updatedAt)};
    }
    return book;
}

} // namespace quarl
