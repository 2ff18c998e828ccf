// SubtitleSearch: the rules of the online subtitle search, free of network and views.
#include "PlayerCore/Lyrics/SubtitleSearch.h"

#include "PlayerCore/Foundation/AsciiText.h"
#include "PlayerCore/Foundation/JsonReader.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Foundation/Url.h"

#include <nlohmann/json.hpp>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>

namespace quarl {

namespace {

// Takes a subtitle search from a media file to a saved subtitle, leaving the network requests to
// the caller. `osdbHash` feeds `hashURL`, and `cleanQuery` supplies words for `queryURL` or
// `webSearches`. Each answer goes through `parse`, and `merge` ranks two such lists into one.
// Downloaded bytes go to `decodeText`, with the record's encoding as a hint, and `savedFileName`
// builds a name that `savedSubtitleNames` finds again under the same key. The functions share no
// changing state; the helpers up here do the strict decoding and the hash sums.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// The bytes read strictly in one ICU encoding, as UTF-8; nothing at the first invalid sequence.
std::optional<std::string> decodeStrictly(std::string_view bytes, const char* encoding) {
    // ICU takes 32-bit lengths. A quarter of the maximum leaves room for the largest buffer below,
    // three bytes per unit plus one.
    if (bytes.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4)) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(encoding, &status));
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // By default ICU replaces invalid input with a substitute character and reports success.
    // Stopping instead makes a wrong encoding fail, which lets `decodeText` go on to the next one.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Each of the listed encodings makes at most one UTF-16 unit per byte.
    std::vector<UChar> utf16(bytes.size() + 1);
    const int32_t units = ucnv_toUChars(converter.get(), utf16.data(), static_cast<int32_t>(utf16.size()),
                                        bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    // ICU calls do nothing once the status holds a failure, so this also catches a failed callback
    // setup above.
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
    // units. The extra byte is for the terminator.
    std::string utf8(static_cast<size_t>(units) * 3 + 1, '\0');
    int32_t length = 0;
    u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &length, utf16.data(), units, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    utf8.resize(static_cast<size_t>(length));
    return utf8;
}

bool inRange(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

// The byte structure of GB 18030: ASCII, two bytes (lead 81-FE, trail 40-7E or 80-FE) or four bytes
// (81-FE, 30-39, 81-FE, 30-39). ICU's converter also maps the stray bytes 80 and FF, which are no
// GB 18030 at all, so the structure is checked first.
bool gb18030Shaped(std::string_view bytes) {
    size_t i = 0;
    auto at = [&bytes](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < bytes.size()) {
        const unsigned char lead = at(i);
        // The lead byte decides first, then the second byte tells the two-byte from the four-byte
        // form, as their ranges do not overlap. B0 A1 advances by two and 81 30 81 30 by four; a
        // sequence cut off by the end of the input fails.
        if (lead < 0x80) {
            i += 1;
        } else if (!inRange(lead, 0x81, 0xFE) || i + 1 >= bytes.size()) {
            return false;
        } else if (inRange(at(i + 1), 0x40, 0x7E) || inRange(at(i + 1), 0x80, 0xFE)) {
            i += 2;
        } else if (inRange(at(i + 1), 0x30, 0x39) && i + 3 < bytes.size() && inRange(at(i + 2), 0x81, 0xFE) &&
                   inRange(at(i + 3), 0x30, 0x39)) {
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// The byte structure of Big5: ASCII, or a lead A1-F9 with a trail 40-7E or A1-FE. ICU's Big5 table
// also takes the vendor lead bytes 81-A0 and FA-FE, which plain Big5 has not.
bool big5Shaped(std::string_view bytes) {
    size_t i = 0;
    auto at = [&bytes](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < bytes.size()) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            i += 1;
        } else if (inRange(lead, 0xA1, 0xF9) && i + 1 < bytes.size() &&
                   (inRange(at(i + 1), 0x40, 0x7E) || inRange(at(i + 1), 0xA1, 0xFE))) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

uint64_t sumWords(std::string_view block) {
    uint64_t sum = 0;
    for (size_t at = 0; at + 8 <= block.size(); at += 8) {
        uint64_t word = 0;
        for (size_t i = 0; i < 8; ++i) {
            // Building the word byte by byte gives the little-endian value on any host: 01 02
            // followed by six zeros is 513. The cast to unsigned char keeps bytes from 80 up from
            // being sign-extended over the higher bits. Fewer than eight bytes left at the end are
            // ignored.
            word |= static_cast<uint64_t>(static_cast<unsigned char>(block[at + i])) << (8 * i);
        }
        sum += word;
    }
    return sum;
}

bool isAsciiAlphanumeric(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool SubtitleSearch::isKnownFormat(std::string_view format) {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

std::string SubtitleSearch::osdbHash(uint64_t size, std::string_view head, std::string_view tail) {
    // Unsigned addition wraps, which is the modulo 2^64 the hash calls for. A size of 65536 with
    // two blocks of zeros gives "0000000000010000".
    const uint64_t hash = size + sumWords(head) + sumWords(tail);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::optional<std::string> SubtitleSearch::osdbHash(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    // The end position doubles as the file size, and a failed seek or tell is caught here before
    // it is used as one. The minimum also keeps `size - hashBlock` below from wrapping.
    if (!in || end < static_cast<std::streamoff>(hashBlock)) {
        return std::nullopt;
    }
    const auto size = static_cast<uint64_t>(end);
    std::string head(hashBlock, '\0');
    std::string tail(hashBlock, '\0');
    in.seekg(0);
    in.read(head.data(), static_cast<std::streamsize>(hashBlock));
    // In a file shorter than two blocks the tail overlaps the head, and at exactly one block they
    // are the same bytes, counted twice.
    in.seekg(static_cast<std::streamoff>(size - hashBlock));
    in.read(tail.data(), static_cast<std::streamsize>(hashBlock));
    // A short read sets the fail state, and later seeks and reads do not clear it, so one check
    // covers both blocks.
    if (!in) {
        // A file that shrank under the read has no trustworthy hash.
        return std::nullopt;
    }
    return osdbHash(size, head, tail);
}

std::string SubtitleSearch::hashURL(std::string_view base, std::string_view hash, uint64_t size,
                                    std::string_view languages) {
    // The parts are inserted as they stand, without escaping, unlike the query in `queryURL`.
    return std::string(base) + "/moviebytesize-" + std::to_string(size) + "/moviehash-" + std::string(hash) +
           "/sublanguageid-" + std::string(languages);
}

std::string SubtitleSearch::queryURL(std::string_view base, std::string_view query, std::string_view languages) {
    // Letters and digits of every script stay words of the query; every other character is
    // escaped. On the wire all non-ASCII bytes are percent-encoded UTF-8 either way.
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // Lower-casing comes before escaping, so the hex digits stay upper-case. The loop works on
    // UTF-8 bytes: "Dune 2" becomes "dune%202" and "é" becomes "%C3%A9". The unsigned type
    // matters, as a negative char would index outside `hex`.
    for (unsigned char c : text::lowercased(query)) {
        if (isAsciiAlphanumeric(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return std::string(base) + "/query-" + encoded + "/sublanguageid-" + std::string(languages);
}

std::string SubtitleSearch::cleanQuery(std::string_view fileName) {
    static const text::Regex separators(R"([\._\[\]\(\)])");
    static const text::Regex releaseTag(
        R"((?i)\b(2160p|1080p|720p|480p|4k|uhd|hdr10?|dv|web-?dl|webrip|bluray|bdrip|brrip|hdtv|x26[45]|h\.?26[45]|hevc|avc|aac|ac3|dts|ddp?5\.1|atmos|10bit|proper|repack|remux|extended)\b.*$)");
    std::string name(fileName);
    // The last dot is taken as the start of the extension, whatever follows it. A dot in first
    // place is left alone, so ".name" does not become empty.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    // Must run before the tag search: an underscore counts as a word character, so "Movie_1080p"
    // has no word boundary before the tag until it becomes a space.
    // "The.Matrix.1999.1080p.BluRay.mkv" ends as "The Matrix 1999".
    name = separators.replaceAll(name, " ");
    if (const auto tag = releaseTag.firstMatch(name)) {
        name.erase(tag->begin);
    }
    std::string joined;
    size_t at = 0;
    while (at < name.size()) {
        const size_t space = name.find(' ', at);
        const size_t end = space == std::string::npos ? name.size() : space;
        // Neighbouring spaces give an empty piece, which is skipped; this is what reduces runs to
        // single spaces.
        if (end > at) {
            if (!joined.empty()) {
                joined += ' ';
            }
            joined.append(name, at, end - at);
        }
        at = end + 1;
    }
    return text::trimWhitespace(joined);
}

std::vector<SubtitleSearch::Result> SubtitleSearch::parse(std::string_view body, bool byHash) {
    const auto json = JsonReader::parse(body);
    if (!json || !json->is_array()) {
        return {};
    }
    // One element that is not an object discards the whole answer, whereas a record lacking its
    // link or file name is only skipped in the second pass.
    for (const nlohmann::json& element : *json) {
        if (!element.is_object()) {
            return {};
        }
    }
    std::vector<Result> results;
    for (const nlohmann::json& object : *json) {
        auto link = JsonReader::stringMember(object, "SubDownloadLink");
        auto fileName = JsonReader::stringMember(object, "SubFileName");
        if (!link || !fileName) {
            continue;
        }
        auto text = [&object](std::string_view key) {
            return JsonReader::stringMember(object, key).value_or(std::string());
        };
        Result result;
        result.fileName = std::move(*fileName);
        result.language = text("LanguageName");
        result.languageID = text("SubLanguageID");
        // Lower-cased before the check below, because `isKnownFormat` compares exactly: "SRT"
        // would otherwise be dropped.
        result.format = text::lowercased(text("SubFormat"));
        result.downloadLink = std::move(*link);
        // The count is read as text and then parsed; text that is no integer counts as 0.
        result.downloads = parseInteger(text("SubDownloadsCnt")).value_or(0);
        result.movieName = text("MovieName");
        result.year = text("MovieYear");
        result.encoding = text("SubEncoding");
        // A search by hash marks all its records; otherwise the record itself must say how it was
        // found.
        result.matchedByHash = byHash || text("MatchedBy") == "moviehash";
        if (isKnownFormat(result.format)) {
            results.push_back(std::move(result));
        }
    }
    return results;
}

std::vector<SubtitleSearch::Result> SubtitleSearch::merge(const std::vector<Result>& first,
                                                          const std::vector<Result>& second) {
    std::vector<Result> kept;
    auto add = [&kept](const Result& result) {
        // The kept copy is not updated by a later duplicate. Pass the hash results first, or a
        // file found both ways may lose its hash mark and its place at the top.
        const bool seen = std::any_of(kept.begin(), kept.end(),
                                      [&](const Result& k) { return k.downloadLink == result.downloadLink; });
        if (!seen) {
            kept.push_back(result);
        }
    };
    std::for_each(first.begin(), first.end(), add);
    std::for_each(second.begin(), second.end(), add);
    // Stability keeps records of equal rank in the order they were added. A hash match with 10
    // downloads still comes before another record with 500.
    std::stable_sort(kept.begin(), kept.end(), [](const Result& a, const Result& b) {
        if (a.matchedByHash != b.matchedByHash) {
            return a.matchedByHash;
        }
        return a.downloads > b.downloads;
    });
    return kept;
}

std::vector<std::pair<std::string, std::string>> SubtitleSearch::webSearches(const SubtitleSites& sites,
                                                                             std::string_view query) {
    // Escaped as one value, so "&", "?", "/" or "#" in a title stay part of the search words.
    const std::string q = percent::encodeComponent(query);
    // Each path begins with a slash, so the site addresses are expected without one at the end.
    return {{"OpenSubtitles", sites.openSubtitles + "/zh/search2/sublanguageid-chi,eng/moviename-" + q},
            {"SubHD", sites.subHD + "/search/" + q},
            {"字幕库 zimuku", sites.zimuku + "/search?q=" + q},
            {"伪射手 assrt", sites.assrt + "/sub/?searchword=" + q}};
}

std::optional<std::string> SubtitleSearch::decodeText(std::string_view bytes, std::string_view hint) {
    // Valid UTF-8 wins over any hint and is returned byte for byte.
    if (text::isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    const std::string h = text::uppercased(hint);
    std::vector<const char*> encodings;
    if (text::contains(h, "936") || text::contains(h, "GB")) {
        encodings.push_back("GB18030");
    }
    // Bytes of Big5 shape also have GB 18030 shape, so the hint is what puts Big5 ahead. A hinted
    // encoding appears again in the general list, which is reached only after it has failed and
    // changes nothing.
    if (text::contains(h, "BIG5") || text::contains(h, "950")) {
        encodings.push_back("Big5");
    }
    // Order matters: Latin-1 gives every byte a character, so anything placed after it would not
    // be reached.
    for (const char* encoding : {"GB18030", "Big5", "UTF-16", "windows-1252", "ISO-8859-1"}) {
        encodings.push_back(encoding);
    }
    for (const char* encoding : encodings) {
        const std::string_view name(encoding);
        if ((name == "GB18030" && !gb18030Shaped(bytes)) || (name == "Big5" && !big5Shaped(bytes))) {
            continue;
        }
        if (auto decoded = decodeStrictly(bytes, encoding)) {
            return decoded;
        }
    }
    return std::nullopt;
}

std::optional<std::string> SubtitleSearch::savedFileName(std::string_view key, const Result& result) {
    if (!isKnownFormat(result.format) || key.empty()) {
        return std::nullopt;
    }
    const std::string& code = result.languageID;
    // The code comes from the service's answer. Allowing only a to z keeps dots and path
    // separators out of this part of the name: key "k1" with "chi" and "srt" gives "k1.chi.srt",
    // while "pt-br" gives "k1.sub.srt".
    const bool plainCode = (code.size() == 2 || code.size() == 3) &&
                           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return std::string(key) + "." + (plainCode ? code : std::string("sub")) + "." + result.format;
}

std::vector<std::string> SubtitleSearch::savedSubtitleNames(std::vector<std::string> names, std::string_view key) {
    // The dot ends the key, so "k1" does not pick up "k10.chi.srt".
    const std::string prefix = std::string(key) + ".";
    std::erase_if(names, [&](const std::string& name) {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
            return true;
        }
        // A dot is always found, since the prefix just matched ends in one. "k1.srt" without a
        // language part therefore passes, and so does "k1.chi.SRT", which keeps its case in the
        // result.
        const size_t dot = name.rfind('.');
        return !isKnownFormat(text::lowercased(std::string_view(name).substr(dot + 1)));
    });
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace quarl
