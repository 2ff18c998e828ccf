// AutoEq: headphone correction from the published results of the AutoEq project.
#include "PlayerCore/Audio/AutoEq.h"

#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "PlayerCore/Foundation/AsciiText.h"

#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Foundation/Url.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace quarl::AutoEq {

namespace {

// Decodes %HH escapes; nothing when an escape is malformed or the bytes are no valid UTF-8.
std::optional<std::string> percentDecoded(std::string_view text) {
    // Checks each escape before anything is decoded, so "%4" at the end or "%zz" rejects the whole
    // text.
    for (size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i + 1)) {
        if (i + 2 >= text.size() || percent::hexValue(text[i + 1]) < 0 ||
            percent::hexValue(text[i + 2]) < 0) {
            return std::nullopt;
        }
    }
    // Well-formed escapes can still give bad text: "%FF" decodes to a byte that cannot occur in
    // UTF-8.
    std::string out = percent::decode(text);
    if (!text::isValidUtf8(out)) {
        return std::nullopt;
    }
    return out;
}

// Splits at U+0020, dropping empty words.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t space = text.find(' ', i);
        const size_t end = space == std::string_view::npos ? text.size() : space;
        if (end > i) {
            // The words are views into text, so the caller's string must outlive them. That is why
            // search keeps its lowercased query in a named variable.
            out.push_back(text.substr(i, end - i));
        }
        i = end + 1;
    }
    return out;
}

} // namespace

const Url& indexURL() {
    // Parsed once, on the first call, and the returned reference stays valid afterwards. The
    // dereference relies on rawBase giving a URL that parses.
    static const Url url = *indexURL(rawBase);
    return url;
}

// The file name is appended directly, so base has to bring its own trailing slash.
std::optional<Url> indexURL(std::string_view base) {
    return Url::parse(std::string(base) + "INDEX.md");
}

// Reads list lines and skips those of another shape. "- [HD 600](./a/HD%20600) by Lab on Rig"
// gives the name "HD 600", path "a/HD 600", source "Lab" and rig "Rig".
std::vector<Entry> parseIndex(std::string_view text) {
    std::vector<Entry> entries;
    size_t start = 0;
    while (start < text.size()) {
        const size_t newline = text.find('\n', start);
        const size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view raw = text.substr(start, end - start);
        // Moves on before any of the checks below, so a skipped line cannot stall the loop.
        start = end + 1;
        if (raw.empty()) {
            continue;
        }
        const std::string line = text::trimSpaces(raw);
        if (!text::startsWith(line, "- [")) {
            continue;
        }
        const size_t close = line.find("](");
        if (close == std::string::npos) {
            continue;
        }
        const std::string_view behind = std::string_view(line).substr(close + 2);
        // Searching for the longer ") by " instead of a lone ")" lets a path contain parentheses,
        // as in "./X%20(v2)) by Lab".
        const size_t by = behind.find(") by ");
        if (by == std::string_view::npos) {
            continue;
        }
        std::string_view rawPath = behind.substr(0, by);
        if (text::startsWith(rawPath, "./")) {
            rawPath.remove_prefix(2);
        }
        // A path that cannot be decoded is kept as written, so its entry is not lost.
        std::string path = percentDecoded(rawPath).value_or(std::string(rawPath));
        const std::string_view sourcePart = behind.substr(by + 5);
        const size_t on = sourcePart.find(" on ");
        Entry entry;
        entry.name = line.substr(3, close - 3);
        entry.path = std::move(path);
        // Without " on " the whole remainder is the source and the rig keeps its default.
        if (on == std::string_view::npos) {
            entry.source = text::trimSpaces(sourcePart);
        } else {
            entry.source = text::trimSpaces(sourcePart.substr(0, on));
            entry.rig = text::trimSpaces(sourcePart.substr(on + 4));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Keeps the entries whose lowercased name contains every query word, in any order, then ranks them
// and copies out at most limit. A query of nothing but spaces finds nothing rather than
// everything.
std::vector<Entry> search(const std::vector<Entry>& entries, std::string_view query, size_t limit) {
    const std::string lowered = text::lowercased(query);
    const auto queryWords = words(lowered);
    if (queryWords.empty() || limit == 0) {
        return {};
    }
    // A name in which every query word is a whole word comes before one in which some word is only
    // a part of a word: "hd 600" finds "Sennheiser HD 600" before "Takstar HD 6000".
    struct Match {
        // Points into the caller's vector, so entries are copied only once they make the final
        // cut.
        const Entry* entry;
        bool whole;
        bool prefix;
        size_t length;
    };
    std::vector<Match> matches;
    for (const auto& entry : entries) {
        const std::string name = text::lowercased(entry.name);
        const bool all = std::all_of(queryWords.begin(), queryWords.end(),
                                     [&](std::string_view w) { return name.find(w) != std::string::npos; });
        if (!all) {
            continue;
        }
        const auto nameWords = words(name);
        const bool whole = std::all_of(queryWords.begin(), queryWords.end(), [&](std::string_view w) {
            return std::find(nameWords.begin(), nameWords.end(), w) != nameWords.end();
        });
        // Only the first query word is tested against the start of the name. The length is filled
        // in below, for matches alone.
        matches.push_back({&entry, whole, text::startsWith(name, queryWords.front()), 0});
    }
    for (auto& m : matches) {
        m.length = text::graphemeCount(m.entry->name);
    }
    // Whole-word matches come first, then names that start with the first query word, then shorter
    // names. The stable sort leaves remaining ties in index order.
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
        if (a.whole != b.whole) {
            return a.whole;
        }
        if (a.prefix != b.prefix) {
            return a.prefix;
        }
        return a.length < b.length;
    });
    std::vector<Entry> out;
    for (size_t k = 0; k < matches.size() && k < limit; ++k) {
        out.push_back(*matches[k].entry);
    }
    return out;
}

// Prints two decimals and trims them: 3.5 gives "3.5", 100 gives "100", and -0.001 is first
// "-0.00", then "-0", and finally "0". Infinities and NaN also give "0", so the filter text holds
// only plain numbers.
std::string numberText(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    // The largest double has 309 digits before the point; with a sign, the point and two decimals
    // that is 313 characters, so the conversion cannot run out of room.
    char buffer[400];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string text(buffer, printed.ptr);
    // The loop ends once the point is gone, which protects the zeros of a whole number such as
    // 100.
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
        text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

// Turns the curve into a volume stage followed by a firequalizer whose gain table holds the
// curve's points. Strength scales every gain in dB and is limited to 0 to 1, with NaN counting as
// 0.
std::string filter(const Curve& curve, double strength) {
    const double s = !(strength > 0) ? 0.0 : std::min(strength, 1.0);
    std::vector<EQPreset::Point> points;
    const size_t count = curve.points.size();
    if (count > static_cast<size_t>(maxEntries)) {
        // A curve with too many points is resampled at maxEntries frequencies spaced evenly on a
        // logarithmic scale. The start is raised to at least 10 Hz because a first point at 0
        // would make the ratio f1 / f0 infinite.
        const double f0 = std::max(curve.points.front().hz, 10.0);
        const double f1 = curve.points.back().hz;
        for (int i = 0; i < maxEntries; ++i) {
            const double f =
                i == maxEntries - 1 ? f1 : f0 * std::pow(f1 / f0, i / static_cast<double>(maxEntries - 1));
            points.push_back({f, curve.gain(f)});
        }
    } else {
        points = curve.points;
    }
    std::string entries;
    for (const auto& point : points) {
        if (!entries.empty()) {
            entries += ';';
        }
        entries += "entry(" + numberText(point.hz) + "," + numberText(s * point.db) + ")";
    }
    // Lowers the level by the largest scaled boost so that the boosted peak ends at 0 dB: a
    // maximum of 6 dB at strength 0.5 gives -3. A curve that only cuts gets no change.
    const double preGain = -std::max(0.0, s * curve.maxGain());
    // The single quotes matter: the entries contain commas and semicolons, which would otherwise
    // separate filters and chains in the graph.
    return MPVEqualizerGraph::lavfi(std::string(label), "volume=" + numberText(preGain) +
                                                            "dB:precision=float,firequalizer=gain_entry='" + entries +
                                                            "':gain='cubic_interpolate(f)'");
}

// The order counts, because brandIndex lists the major brands in this sequence.
const std::array<std::string_view, 22>& majorBrands() {
    static constexpr std::array<std::string_view, 22> brands = {"Apple",
                                                                "Sony",
                                                                "Sennheiser",
                                                                "Bose",
                                                                "Beats",
                                                                "Samsung",
                                                                "AKG",
                                                                "Audio-Technica",
                                                                "Beyerdynamic",
                                                                "Shure",
                                                                "JBL",
                                                                "HIFIMAN",
                                                                "Moondrop",
                                                                "Focal",
                                                                "Bang & Olufsen",
                                                                "Bowers & Wilkins",
                                                                "Jabra",
                                                                "Huawei",
                                                                "Xiaomi",
                                                                "Google Pixel",
                                                                "Grado",
                                                                "Audeze"};
    return brands;
}

bool isBrandJoiner(std::string_view w) {
    return w == "&" || w == "of" || w == "by" || w == "+";
}

// The set is all lowercase, so the word must be lowercased before the call, as brand does.
bool isBrandSuffix(std::string_view w) {
    static const std::set<std::string_view> suffixes = {
        "audio",       "acoustics", "acoustic", "ears",   "gaming", "lab",      "labs",   "technology",
        "electronics", "hifi",      "hi-fi",    "melody", "beach",  "project",  "planar", "tune",
        "rhyme",       "torino",    "mirai",    "tres",   "art",    "oblivion", "wold",   "clark"};
    return suffixes.count(w) > 0;
}

// Takes the first word and extends it over joiners, each with the word after it, and over known
// suffixes. "Bang & Olufsen Beoplay H9" starts at i = 1, jumps to 3 on "&" and stops at "Beoplay",
// giving "Bang & Olufsen".
std::string brand(std::string_view name) {
    const auto w = words(name);
    if (w.empty()) {
        return std::string(name);
    }
    if (w.size() == 1) {
        return std::string(w[0]);
    }
    size_t i = 1;
    while (i < w.size()) {
        const std::string lower = text::lowercased(w[i]);
        if (isBrandJoiner(lower) && i + 1 < w.size()) {
            i += 2;
        } else if (isBrandSuffix(lower)) {
            i += 1;
        } else {
            break;
        }
    }
    // Leaves at least one word for the model: in "Moondrop Audio" i reaches 2, but n is held at 1
    // and the brand is "Moondrop".
    const size_t n = std::min(i, w.size() - 1);
    std::string out(w[0]);
    for (size_t k = 1; k < n; ++k) {
        out += ' ';
        out += w[k];
    }
    return out;
}

// Gives the section heading for a brand. Anything whose uppercased first character is outside A to
// Z, such as a digit, goes under "#", as does an empty name.
std::string letter(std::string_view brandName) {
    const std::u32string upper = text::toUtf32(text::uppercased(brandName));
    if (!upper.empty() && upper[0] >= U'A' && upper[0] <= U'Z') {
        return std::string(1, static_cast<char>(upper[0]));
    }
    return "#";
}

// Groups entries by lowercased brand, picks one spelling for each group, and produces both the
// major list and the lettered sections. A major brand appears in both.
BrandIndex brandIndex(const std::vector<Entry>& entries) {
    struct Key {
        std::map<std::string, int64_t> forms; // written form → uses
        // A set, so a headphone listed by several sources counts as one model, while forms counts
        // every entry.
        std::set<std::string> names;
    };
    std::unordered_map<std::string, Key> keys;
    std::vector<std::string> order; // keys in first-seen order, for a deterministic result
    for (const auto& entry : entries) {
        const std::string b = brand(entry.name);
        const std::string key = text::lowercased(b);
        auto [it, inserted] = keys.try_emplace(key);
        if (inserted) {
            order.push_back(key);
        }
        ++it->second.forms[b];
        it->second.names.insert(entry.name);
    }
    std::unordered_map<std::string, BrandIndex::Brand> brands;
    std::vector<BrandIndex::Brand> all;
    for (const auto& key : order) {
        const Key& k = keys[key];
        // The most used form; on equal counts the first in code-point order (the map's order).
        const auto best = std::max_element(k.forms.begin(), k.forms.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        BrandIndex::Brand b{best->first, static_cast<int64_t>(k.names.size())};
        // Stores a copy for the major lookup before the next line moves the original away.
        brands.emplace(key, b);
        all.push_back(std::move(b));
    }
    BrandIndex index;
    for (const auto major : majorBrands()) {
        if (const auto it = brands.find(text::lowercased(major)); it != brands.end()) {
            index.major.push_back(it->second);
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status) && collator) {
        // Secondary strength ignores case but still tells accents apart. The root locale keeps the
        // order independent of the user's language.
        collator->setStrength(icu::Collator::SECONDARY);
    } else {
        // Without a collator the comparison below falls back to case-folded text.
        collator.reset();
    }
    auto less = [&](const BrandIndex::Brand& a, const BrandIndex::Brand& b) {
        if (!collator) {
            return text::caseFolded(a.name) < text::caseFolded(b.name);
        }
        UErrorCode s = U_ZERO_ERROR;
        return collator->compareUTF8(icu::StringPiece(a.name.data(), static_cast<int32_t>(a.name.size())),
                                     icu::StringPiece(b.name.data(), static_cast<int32_t>(b.name.size())),
                                     s) == UCOL_LESS;
    };
    // Sorting before the split by letter means each section's list is already in order.
    std::stable_sort(all.begin(), all.end(), less);
    std::map<std::string, std::vector<BrandIndex::Brand>> byLetter;
    for (auto& b : all) {
        byLetter[letter(b.name)].push_back(std::move(b));
    }
    // "#" would come before "A" in the map's order, so it is held back here and appended as the
    // last section.
    for (auto& [l, list] : byLetter) {
        if (l != "#") {
            index.sections.push_back({l, std::move(list)});
        }
    }
    if (const auto other = byLetter.find("#"); other != byLetter.end()) {
        index.sections.push_back({"#", std::move(other->second)});
    }
    return index;
}

// Applies the same brand rule as brandIndex, so any spelling of a brand from there finds its
// entries regardless of case. The list can be longer than that brand's count, because each
// source's entry is kept.
std::vector<Entry> models(const std::vector<Entry>& entries, std::string_view brandName) {
    const std::string key = text::lowercased(brandName);
    std::vector<Entry> out;
    for (const auto& entry : entries) {
        if (text::lowercased(brand(entry.name)) == key) {
            out.push_back(entry);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        const int byName = text::naturalCompareCaseInsensitive(a.name, b.name);
        if (byName != 0) {
            return byName < 0;
        }
        // Entries that compare equal by name are ordered by source.
        return a.displaySource() < b.displaySource();
    });
    return out;
}

int64_t modelCount(const std::vector<Entry>& entries) {
    // The views point into entries, which avoids copying the names. Names that differ only in case
    // count separately.
    std::set<std::string_view> names;
    for (const auto& entry : entries) {
        names.insert(entry.name);
    }
    return static_cast<int64_t>(names.size());
}

// Removes the brand and the space after it, ignoring case: "Sony WH-1000XM4" with "sony" leaves
// "WH-1000XM4". A name that does not start that way, or is the brand alone, comes back whole.
std::string modelName(const Entry& entry, std::string_view brandName) {
    const std::string prefix = text::lowercased(brandName) + " ";
    if (!text::startsWith(text::lowercased(entry.name), prefix)) {
        return entry.name;
    }
    // The cut is measured in graphemes of the original name, not in bytes of the lowercased
    // prefix, because lowercasing can change a character's byte length. The extra 1 is the space.
    const std::string head = text::truncateGraphemes(entry.name, text::graphemeCount(brandName) + 1);
    return entry.name.substr(head.size());
}

} // namespace quarl::AutoEq
