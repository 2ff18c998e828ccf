#pragma once
// AutoEq: headphone correction from the published results of the AutoEq project.

#include "PlayerCore/Audio/AutoEqBrandIndex.h"
#include "PlayerCore/Audio/AutoEqCurve.h"
#include "PlayerCore/Audio/AutoEqEntry.h"
#include "PlayerCore/Foundation/Url.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Headphone correction from the published results of the AutoEq project: the index of measured
// models, free-text search, correction curves turned into the engine's filter text, and the index
// grouped by brand. Pure functions; the downloading lives with the online services.
namespace quarl::AutoEq {

// The default raw-file address of the AutoEq results folder, ending in "/". The address in use
// is a setting ("autoEqRawBase"); the caller passes it to `indexURL` and `Entry::graphicEQURL`.
inline constexpr std::string_view rawBase =
    "https://raw.githubusercontent.com/jaakkopasanen/AutoEq/master/results/";
// The raw-file address of the results folder at the commit the shipped index was copied from
// (data/AutoEq/README.md). The shipped index's folders are laid out as at that commit, so its
// curves are fetched from there while the shipped copy is the index in use.
inline constexpr std::string_view shippedIndexRawBase =
    "https://raw.githubusercontent.com/jaakkopasanen/AutoEq/dbdc37f0e66742d7acf24ba50b3f5231f1b16e05/results/";
// rawBase + "INDEX.md" (built once).
const Url& indexURL();
// base + "INDEX.md" for the configured base; nothing when that is no valid URL.
std::optional<Url> indexURL(std::string_view base);

// Most frequency points handed to the engine's equalizer.
inline constexpr int maxEntries = 80;
// "kelmoautoeq": the label of the correction graph in the engine's chain.
inline constexpr std::string_view label = "kelmoautoeq";

// The entries of the index text, one per line of the form
// "- [name](./path) by source[ on rig]", in line order; other lines are skipped.
std::vector<Entry> parseIndex(std::string_view text);

// At most `limit` entries whose lower-cased name contains every word of the lower-cased query
// (split at spaces); names beginning with the first word first, then shorter names, then index
// order. A blank query finds nothing.
std::vector<Entry> search(const std::vector<Entry>& entries, std::string_view query, size_t limit);

// "@kelmoautoeq:lavfi=[volume=<pre-gain>dB:precision=float,firequalizer=gain_entry='entry(f,g);…'
// :gain='cubic_interpolate(f)']:o=[threads=1]": the curve scaled by the strength (clamped to 0 … 1;
// not a number counts as 0), resampled to 80 log-spaced points when longer, with a pre-gain of minus
// the scaled largest boost. The graph runs on the audio thread alone, without a thread pool.
std::string filter(const Curve& curve, double strength);
// The number text of the filter: "%.2f" with trailing zeros and a trailing point removed, "-0"
// as "0".
std::string numberText(double value);

// The 22 popular brands, in the order of the brand row.
const std::array<std::string_view, 22>& majorBrands();
// "&", "of", "by", "+": words that join the words around them into one brand.
bool isBrandJoiner(std::string_view lowercasedWord);
// Lower-case words that still belong to the brand when they follow it ("audio", "labs" …).
bool isBrandSuffix(std::string_view lowercasedWord);

// The brand words at the front of a model name; at least one word is left for the model.
std::string brand(std::string_view name);
// "A" … "Z" for a brand beginning with that letter (after upper-casing), else "#".
std::string letter(std::string_view brand);
// The whole index grouped by brand.
BrandIndex brandIndex(const std::vector<Entry>& entries);
// The entries of one brand (compared lower-cased), in natural name order, then by display source.
std::vector<Entry> models(const std::vector<Entry>& entries, std::string_view brand);
// The number of models among the entries: distinct names (one model measured by several sources
// counts once). Both the brand list and a brand's page count with it.
int64_t modelCount(const std::vector<Entry>& entries);
// The model name without the brand and one space, when it begins so (ignoring case).
std::string modelName(const Entry& entry, std::string_view brand);

} // namespace quarl::AutoEq
