#pragma once
// MusicBrainzReply: the decoded answers of the MusicBrainz release-group and recording searches.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// Decoding is strict: a required member that is missing or null, or any listed member of another
// JSON type, fails the whole answer; unknown members are ignored; an optional member that is
// missing or null is absent; lists keep the answer's order.

struct MBArtistCredit {
    struct Artist {
        struct Alias {
            std::string name;
            bool operator==(const Alias&) const = default;
        };
        std::string name;
        std::optional<std::vector<Alias>> aliases;
        bool operator==(const Artist&) const = default;
    };

    std::string name; // as credited on this item
    std::optional<Artist> artist;

    MBArtistCredit() = default;
    explicit MBArtistCredit(std::string name, std::optional<Artist> artist = std::nullopt)
        : name(std::move(name)), artist(std::move(artist)) {}
    bool operator==(const MBArtistCredit&) const = default;
};

struct MBReleaseGroup {
    std::string id;
    std::string title;
    std::optional<std::string> primaryType;
    std::optional<std::vector<std::string>> secondaryTypes;
    std::optional<std::vector<MBArtistCredit>> artistCredit;

    // A MusicBrainz identifier in its canonical form: 8-4-4-4-12 lower-case hexadecimal digits.
    // Only such ids are put into an address path.
    static bool isCanonicalId(std::string_view id);

    bool operator==(const MBReleaseGroup&) const = default;
};

// A release group as embedded in a release: its title is optional here.
struct MBReleaseGroupRef {
    std::string id;
    std::optional<std::string> title;
    std::optional<std::string> primaryType;
    std::optional<std::vector<std::string>> secondaryTypes;
    bool operator==(const MBReleaseGroupRef&) const = default;
};

struct MBRelease {
    std::string id;
    std::string title;
    std::optional<std::string> status;
    std::optional<std::string> date;
    std::optional<MBReleaseGroupRef> releaseGroup;
    bool operator==(const MBRelease&) const = default;
};

struct MBRecording {
    std::string title;
    std::optional<int64_t> length; // milliseconds
    std::optional<std::vector<MBArtistCredit>> artistCredit;
    std::optional<std::vector<MBRelease>> releases;
    bool operator==(const MBRecording&) const = default;
};

struct MBReleaseGroupSearch {
    std::optional<std::vector<MBReleaseGroup>> releaseGroups;

    // Nothing when the body is not JSON or does not decode.
    static std::optional<MBReleaseGroupSearch> decode(std::string_view body);
};

struct MBRecordingSearch {
    std::optional<std::vector<MBRecording>> recordings;

    static std::optional<MBRecordingSearch> decode(std::string_view body);
};

} // namespace quarl
