// DefaultCoverSpec: everything that decides a generated default cover, derived from the seed text alone.
#include "PlayerCore/Covers/DefaultCoverSpec.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace quarl {

namespace {

// Turns a seed text into the fixed parameters of a picture: the text is hashed, the hash starts a
// SplitMix64 generator, and `make` takes its draws in a set order. One palette is picked by an
// index drawn into the spec, the rich one straight from the hash. The order of the draws and of
// the table entries is part of the result, so changing either gives existing seeds other covers.
// The JSON readers check types and ranges and throw on a bad field, so a spec is decoded
// completely or not at all.
double threeDecimals(double value) {
    return roundHalfAway(value * 1000.0) / 1000.0;
}

// Centres, as fractions of the side, around which `make` scatters the three blobs.
constexpr std::array<std::array<double, 2>, 3> blobAnchors{{{0.22, 0.25}, {0.78, 0.35}, {0.45, 0.82}}};

// Throws the JSON library's own out_of_range, the type that at() throws for a missing key, so one
// handler catches both kinds of refusal.
[[noreturn]] void reject(const nlohmann::json& json, const std::string& why) {
    throw nlohmann::json::out_of_range::create(406, why, &json);
}

uint64_t unsignedField(const nlohmann::json& json, const char* key, uint64_t limit) {
    const nlohmann::json& value = json.at(key);
    // Parsed text stores a non-negative integer as unsigned, but a value built in memory from an
    // int, as to_json does with paletteIndex, is stored as signed. Both are accepted, and a
    // negative or fractional number is refused.
    if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<int64_t>() >= 0)) {
        reject(json, std::string("\"") + key + "\" is not an unsigned integer");
    }
    const auto number = value.get<uint64_t>();
    if (number > limit) {
        reject(json, std::string("\"") + key + "\" is out of range");
    }
    return number;
}

double numberField(const nlohmann::json& json, const char* key) {
    const nlohmann::json& value = json.at(key);
    if (!value.is_number()) {
        reject(json, std::string("\"") + key + "\" is not a number");
    }
    return value.get<double>();
}

} // namespace

const std::array<DefaultCoverSpec::Palette, DefaultCoverSpec::paletteCount>& DefaultCoverSpec::palettes() {
    // Specs store the position in this table, so an entry that moves changes the colours of saved
    // specs too.
    static const std::array<Palette, paletteCount> table{{
        {"雾紫", 0x221E36, 0x8C7BD1, 0xC9A7E0, 0x5E6FB8},
        {"青瓷", 0x172A2A, 0x7FB3A8, 0xCFE3D6, 0x4E7F86},
        {"暮橙", 0x2E1E1B, 0xE0957A, 0xF2C9A6, 0x9C5A6A},
        {"深海", 0x0F1726, 0x3F6FA8, 0x8FB8DE, 0x2C3E73},
        {"樱粉", 0x2F1D27, 0xE7A1B6, 0xF6D5DC, 0xA46A8C},
        {"苔绿", 0x182219, 0x8EA77A, 0xD7DFB8, 0x4F6B4E},
        {"沙金", 0x262017, 0xC8A770, 0xEADBB8, 0x8A6E4B},
        {"月白", 0x1C2027, 0x9AA7B8, 0xE3E7EE, 0x5D6878},
        {"黛蓝", 0x141A30, 0x5B6EC2, 0xA9B4EA, 0x7E5CA8},
        {"丹霓", 0x26161B, 0xB86A78, 0xE8B7B3, 0x6E3A55},
        {"极光", 0x101C22, 0x4FB2A6, 0xA7D8C9, 0x6E7FCF},
        {"烟岚", 0x212325, 0xA39A8E, 0xDCD6CC, 0x6F7A80},
    }};
    return table;
}

const std::array<DefaultCoverSpec::Palette, DefaultCoverSpec::richPaletteCount>&
DefaultCoverSpec::richPalettes() {
    static const std::array<Palette, richPaletteCount> table{{
        {"雾紫电光", 0x1D1138, 0x8B5CF6, 0xE0C3FC, 0x4F46E5},
        {"青瓷冰玉", 0x0F2929, 0x2DD4BF, 0xCCFBF1, 0x0EA5E9},
        {"落日暮橙", 0x2D130A, 0xF97316, 0xFED7AA, 0xEA580C},
        {"深海蔚蓝", 0x081B33, 0x0284C7, 0x7DD3FC, 0x1D4ED8},
        {"樱花奶桃", 0x341426, 0xF472B6, 0xFCE7F3, 0xDB2777},
        {"森系苔绿", 0x112614, 0x22C55E, 0xD9F99D, 0x15803D},
        {"流金香槟", 0x291E08, 0xEAB308, 0xFEF9C3, 0xCA8A04},
        {"月光清银", 0x182030, 0x94A3B8, 0xF1F5F9, 0x64748B},
        {"黛蓝群青", 0x09112E, 0x1E3A8A, 0x818CF8, 0x4F46E5},
        {"丝绒丹霓", 0x2B0813, 0xE11D48, 0xFECDD3, 0x9F1239},
        {"北境极光", 0x081D26, 0x10B981, 0xA7F3D0, 0x9333EA},
        {"暖陶烟岚", 0x241B15, 0xB4825A, 0xF3E2D2, 0x7C5840},
        {"珊瑚晚霞", 0x1E1028, 0xFF5E62, 0xFFBE76, 0x7B2CBF},
        {"电光青柠", 0x0B241E, 0x00F5A0, 0xE9FF70, 0x00BBF9},
        {"京都绯金", 0x240B14, 0xE63946, 0xFFB703, 0xFB8500},
        {"赛博霓虹", 0x0D0628, 0xFF2A85, 0x00F0FF, 0x7B2CBF},
        {"莫奈睡莲", 0x12263A, 0x48CAE4, 0xF4ACB7, 0x90E0EF},
        {"焦糖黑胶", 0x24140B, 0xE07A5F, 0xF2CC8F, 0x81B29A},
        {"克莱因蓝", 0x060D2E, 0x0047AB, 0x60A5FA, 0xF43F5E},
        {"薄荷汽水", 0x0E2926, 0x2EC4B6, 0xCBF3F0, 0xFF9F1C},
        {"蜜桃乌龙", 0x2E161C, 0xFF758F, 0xFFD6A5, 0xC77DFF},
        {"热带雨林", 0x0B2418, 0x10B981, 0xFACC15, 0x06B6D4},
        {"普罗旺斯", 0x1A1033, 0x9D4EDD, 0xFF9EBB, 0x4CC9F0},
        {"松石熔金", 0x092229, 0x06B6D4, 0xF59E0B, 0xEC4899},
        {"奶油草莓", 0x2D1120, 0xFF4D6D, 0xFFF0F3, 0xFF8FA3},
        {"星际靛紫", 0x0B0B2B, 0x4361EE, 0xF72585, 0x4CC9F0},
        {"抹茶柚子", 0x162414, 0x65A30D, 0xFDE047, 0x38BDF8},
        {"敦煌飞天", 0x1D1B2A, 0xD97706, 0x14B8A6, 0xE11D48},
        {"冰川极昼", 0x0C1B2E, 0x38BDF8, 0xE0F2FE, 0xA78BFA},
        {"红丝绒爵士", 0x220910, 0xB91C1C, 0xFBBF24, 0x7C2D12},
        {"多巴胺果糖", 0x1B1035, 0xFF006E, 0xFFBE0B, 0x3A86FF},
        {"青绿山水", 0x0B1F1E, 0x0D9488, 0xD4A373, 0x3B82F6},
    }};
    return table;
}

const std::array<DefaultCoverSpec::Motif, DefaultCoverSpec::motifCount>& DefaultCoverSpec::allMotifs() {
    static constexpr std::array<Motif, motifCount> all{Motif::aurora, Motif::ring,  Motif::horizon,
                                                       Motif::arc,    Motif::panes, Motif::orb};
    return all;
}

std::optional<DefaultCoverSpec::Motif> DefaultCoverSpec::motifFromInt(int64_t value) {
    // Motif values are the numbers 0 to motifCount − 1. The check must precede the cast, which
    // would otherwise produce a Motif that names none of them.
    if (value < 0 || value >= motifCount) {
        return std::nullopt;
    }
    return static_cast<Motif>(value);
}

const DefaultCoverSpec::Palette& DefaultCoverSpec::palette() const {
    // A spec filled in by hand can hold any index, so −1 or paletteCount falls back to the first
    // palette instead of reading outside the table.
    const bool inRange = paletteIndex >= 0 && paletteIndex < paletteCount;
    return palettes()[inRange ? static_cast<std::size_t>(paletteIndex) : 0];
}

const DefaultCoverSpec::Palette& DefaultCoverSpec::richPalette() const {
    // Bits 16 to 20 of the hash give 0 to 31, which needs a table of 32 entries: a hash of
    // 0x250000 shifts to 37, and 37 & 31 picks entry 5. No generator draw is used, so this choice
    // leaves the other parameters alone.
    return richPalettes()[static_cast<std::size_t>((hash >> 16) & 31)];
}

DefaultCoverSpec DefaultCoverSpec::make(std::string_view seed) {
    DefaultCoverSpec spec;
    spec.seed = std::string(seed);
    spec.hash = quarl::fnv1a64(seed);
    // Each draw advances the generator, so a draw added, removed or moved below changes every
    // value taken after it.
    SplitMix64 rng(spec.hash);

    spec.paletteIndex = static_cast<int>(rng.next() % paletteCount);
    spec.motif = static_cast<Motif>(rng.next() % motifCount);
    // Whole degrees; a draw of 0.999 gives 359.64 and rounds to 360, so both 0 and 360 can occur.
    spec.angle = roundHalfAway(rng.unit() * 360.0);
    const auto layout = static_cast<std::size_t>(rng.next() % 3);
    for (std::size_t j = 0; j < 3; ++j) {
        // Rotates the anchors: layout 2 takes them in the order 2, 0, 1. The soft renderer pairs
        // blob j with palette colour j and blends them in turn, so the rotation decides which
        // colour lands where.
        const auto& anchor = blobAnchors[(layout + j) % 3];
        Blob blob;
        // Moves the centre by up to 0.11 either way: anchor 0.22 with a draw of 0.75 gives 0.275.
        // x, y and r are separate statements, which fixes the order of their draws.
        blob.x = threeDecimals(anchor[0] + (rng.unit() - 0.5) * 0.22);
        blob.y = threeDecimals(anchor[1] + (rng.unit() - 0.5) * 0.22);
        // The radius lies between 0.42 and 0.70 of the side and so is never 0, which matters
        // because the soft renderer divides by its square.
        blob.r = threeDecimals(0.42 + rng.unit() * 0.28);
        spec.blobs.push_back(blob);
    }
    // Ranges of the three motif values: x 0.35 to 0.65, y 0.30 to 0.55, size 0.28 to 0.44.
    spec.motifX = threeDecimals(rng.unit() * 0.3 + 0.35);
    spec.motifY = threeDecimals(rng.unit() * 0.25 + 0.3);
    spec.motifSize = threeDecimals(rng.unit() * 0.16 + 0.28);
    spec.grainSeed = static_cast<uint32_t>(rng.next() & 0xFFFFFFFFULL);
    return spec;
}

void to_json(nlohmann::json& json, const DefaultCoverSpec::Blob& blob) {
    json = nlohmann::json{{"x", blob.x}, {"y", blob.y}, {"r", blob.r}};
}

void from_json(const nlohmann::json& json, DefaultCoverSpec::Blob& blob) {
    blob.x = numberField(json, "x");
    blob.y = numberField(json, "y");
    blob.r = numberField(json, "r");
}

void to_json(nlohmann::json& json, const DefaultCoverSpec::Palette& palette) {
    json = nlohmann::json{
        {"name", palette.name}, {"base", palette.base}, {"a", palette.a}, {"b", palette.b}, {"c", palette.c}};
}

void from_json(const nlohmann::json& json, DefaultCoverSpec::Palette& palette) {
    palette.name = json.at("name").get<std::string>();
    constexpr uint64_t limit = std::numeric_limits<uint32_t>::max();
    palette.base = static_cast<uint32_t>(unsignedField(json, "base", limit));
    palette.a = static_cast<uint32_t>(unsignedField(json, "a", limit));
    palette.b = static_cast<uint32_t>(unsignedField(json, "b", limit));
    palette.c = static_cast<uint32_t>(unsignedField(json, "c", limit));
}

void to_json(nlohmann::json& json, DefaultCoverSpec::Motif motif) {
    json = static_cast<int>(motif);
}

void from_json(const nlohmann::json& json, DefaultCoverSpec::Motif& motif) {
    if (!json.is_number_integer()) {
        reject(json, "motif is not an integer");
    }
    // An unsigned number too large for int64_t turns negative in this conversion, so motifFromInt
    // refuses it as well.
    const auto value = DefaultCoverSpec::motifFromInt(json.get<int64_t>());
    if (!value) {
        reject(json, "unknown motif");
    }
    motif = *value;
}

void to_json(nlohmann::json& json, const DefaultCoverSpec& spec) {
    json = nlohmann::json{
        {"seed", spec.seed},          {"hash", spec.hash},     {"paletteIndex", spec.paletteIndex},
        {"motif", spec.motif},        {"angle", spec.angle},   {"blobs", spec.blobs},
        {"motifX", spec.motifX},      {"motifY", spec.motifY}, {"motifSize", spec.motifSize},
        {"grainSeed", spec.grainSeed}};
}

void from_json(const nlohmann::json& json, DefaultCoverSpec& spec) {
    // Fields are read into a local spec, so a throw halfway leaves the caller's `spec` as it was.
    // The hash is taken as stored and is not compared with the seed.
    DefaultCoverSpec decoded;
    decoded.seed = json.at("seed").get<std::string>();
    decoded.hash = unsignedField(json, "hash", std::numeric_limits<uint64_t>::max());
    decoded.paletteIndex =
        static_cast<int>(unsignedField(json, "paletteIndex", DefaultCoverSpec::paletteCount - 1));
    decoded.motif = json.at("motif").get<DefaultCoverSpec::Motif>();
    decoded.angle = numberField(json, "angle");
    decoded.blobs = json.at("blobs").get<std::vector<DefaultCoverSpec::Blob>>();
    // More than three blobs are accepted and kept; the soft renderer uses the first three.
    if (decoded.blobs.size() < 3) {
        reject(json, "a spec needs three blobs");
    }
    decoded.motifX = numberField(json, "motifX");
    decoded.motifY = numberField(json, "motifY");
    decoded.motifSize = numberField(json, "motifSize");
    decoded.grainSeed =
        static_cast<uint32_t>(unsignedField(json, "grainSeed", std::numeric_limits<uint32_t>::max()));
    spec = std::move(decoded);
}

} // namespace quarl
