// A track's menu label, its kind's raw texts and its hash.
#include "Engine/MPVTrack.h"

#include <functional>
#include <vector>

#include "PlayerCore/ViewMath/Shared/LanguageName.h"
#include "PlayerCore/Foundation/UnicodeText.h"

namespace quarl {

namespace {

// An empty text counts as missing, so it adds no blank part to the label.
bool present(const std::optional<std::string>& text) { return text.has_value() && !text->empty(); }

} // namespace

// Collects the parts that are there, then joins them. Title "Commentary", no language, codec "ac3"
// and an external file give "Commentary · AC3 · 外挂".
std::string MPVTrack::displayName() const {
    std::vector<std::string> parts;
    if (present(title)) {
        parts.push_back(*title);
    }
    if (present(lang)) {
        parts.push_back(LanguageName::display(*lang));
    }
    if (present(codec)) {
        parts.push_back(text::uppercased(*codec));
    }
    if (isExternal) {
        parts.emplace_back("外挂");
    }
    if (parts.empty()) {
        // With id 2 and nothing else to show, the label is "轨道 2". Returning here also keeps
        // parts.front() below from running on an empty vector.
        return "轨道 " + std::to_string(id);
    }
    std::string name = parts.front();
    for (size_t i = 1; i < parts.size(); ++i) {
        name += " · ";
        name += parts[i];
    }
    return name;
}

std::string_view toString(MPVTrack::Kind kind) {
    return textIn(trackKindTexts, kind, "audio");
}

template <> std::optional<MPVTrack::Kind> fromString<MPVTrack::Kind>(std::string_view text) {
    return valueIn(trackKindTexts, text);
}

} // namespace quarl

// Mixes in every field that the defaulted equality compares, so equal tracks hash alike. Selection
// is one of them, so a track's hash may change when it is selected.
size_t std::hash<quarl::MPVTrack>::operator()(const quarl::MPVTrack& track) const noexcept {
    size_t seed = 0;
    // The shifted seed makes the order count, so the same text as title or as language normally
    // hashes differently.
    const auto mix = [&seed](size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    const auto text = [&mix](const std::optional<std::string>& value) {
        // An absent text hashes apart from every present one, the empty text included.
        mix(value ? std::hash<std::string>{}(*value) : 0x5bd1e995ULL);
        mix(value ? 1 : 0);
    };
    mix(std::hash<int64_t>{}(track.id));
    mix(std::hash<std::string_view>{}(quarl::toString(track.kind)));
    text(track.title);
    text(track.lang);
    text(track.codec);
    mix(track.isExternal ? 1 : 0);
    mix(track.isSelected ? 2 : 0);
    mix(track.isAlbumArt ? 4 : 0);
    return seed;
}
