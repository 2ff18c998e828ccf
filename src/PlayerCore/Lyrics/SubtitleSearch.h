#pragma once
// SubtitleSearch: the rules of the online subtitle search, free of network and views.

#include "PlayerCore/Lyrics/SubtitleResult.h"
#include "PlayerCore/Lyrics/SubtitleSites.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarl {

// The rules of the online subtitle search: the request addresses, the movie hash of a local file,
// search words from a file name, reading and merging answers, the browser searches, decoding the
// downloaded bytes, and the names subtitles are saved and found again under. No state; only
// `osdbHash(path)` reads a file (two 64 KiB blocks).
struct SubtitleSearch {
    using Result = SubtitleResult;

    // The formats a subtitle may have; anything else is dropped from answers and never saved.
    static constexpr std::array<std::string_view, 5> formats{"srt", "ass", "ssa", "vtt", "sub"};
    // The head and tail blocks of the movie hash.
    static constexpr uint64_t hashBlock = 65536;
    // The header the service wants the user agent under (it is sent as "User-Agent" too).
    static constexpr std::string_view userAgentHeader = "X-User-Agent";

    static bool isKnownFormat(std::string_view format);

    // The OpenSubtitles movie hash: the size plus every little-endian 64-bit word of the first and
    // last 64 KiB, modulo 2^64, as 16 lower-case hex digits. Nothing for a file that cannot be read
    // or holds less than 64 KiB.
    static std::optional<std::string> osdbHash(const std::filesystem::path& file);
    static std::string osdbHash(uint64_t size, std::string_view head, std::string_view tail);

    // base + "/moviebytesize-<size>/moviehash-<hash>/sublanguageid-<languages>".
    static std::string hashURL(std::string_view base, std::string_view hash, uint64_t size,
                               std::string_view languages);
    // base + "/query-<lower-cased, percent-encoded query>/sublanguageid-<languages>".
    static std::string queryURL(std::string_view base, std::string_view query, std::string_view languages);

    // Search words from a media file name: no extension, separators as spaces, cut at the first
    // release tag ("1080p", "BluRay", "x264", …), single spaces, trimmed. May be empty.
    static std::string cleanQuery(std::string_view fileName);

    // The records of one answer (an array of objects), those of an unknown format dropped, in the
    // service's order. Anything else gives none.
    static std::vector<Result> parse(std::string_view body, bool byHash);
    // The first list, then the second, without repeated download links (the first wins); hash
    // matches first, then more downloads first, else in that order.
    static std::vector<Result> merge(const std::vector<Result>& first, const std::vector<Result>& second);

    // The four browser searches (label, address): OpenSubtitles, SubHD, zimuku, assrt.
    static std::vector<std::pair<std::string, std::string>> webSearches(const SubtitleSites& sites,
                                                                        std::string_view query);

    // Downloaded subtitle bytes as UTF-8: UTF-8 as it is, else the first of (the hinted encoding,)
    // GB18030, Big5, UTF-16, Windows-1252, Latin-1 the bytes are valid in; nothing when none fits.
    static std::optional<std::string> decodeText(std::string_view bytes, std::string_view hint);

    // The name a downloaded subtitle is saved under: key "." language "." format. The language is
    // the record's code when it is two or three lower-case letters, else "sub"; nothing for a
    // format outside `formats`.
    static std::optional<std::string> savedFileName(std::string_view key, const Result& result);
    // The subtitle files of one media key among a folder's entry names: those beginning with
    // key "." and ending in one of the formats, in ascending order.
    static std::vector<std::string> savedSubtitleNames(std::vector<std::string> names, std::string_view key);
};

} // namespace quarl
