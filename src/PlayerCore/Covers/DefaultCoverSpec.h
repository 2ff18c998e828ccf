#pragma once
// DefaultCoverSpec: everything that decides a generated default cover, derived from the seed text alone.

#include "PlayerCore/Foundation/Fnv1a64.h"
#include "PlayerCore/Foundation/SplitMix64.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// Everything that decides a generated default cover, derived from the seed text alone.
struct DefaultCoverSpec {
    enum class Motif : int { aurora = 0, ring = 1, horizon = 2, arc = 3, panes = 4, orb = 5 };

    struct Blob {
        double x = 0; // centre, fraction of the width from the left
        double y = 0; // centre, fraction of the height from the top
        double r = 0; // radius, fraction of the side
        friend bool operator==(const Blob&, const Blob&) = default;
    };

    struct Palette {
        std::string name;
        uint32_t base = 0; // 0xRRGGBB
        uint32_t a = 0;
        uint32_t b = 0;
        uint32_t c = 0;
        friend bool operator==(const Palette&, const Palette&) = default;
    };

    static constexpr int paletteCount = 12;
    static constexpr int richPaletteCount = 32;
    static constexpr int motifCount = 6;

    std::string seed;
    uint64_t hash = 0;
    int paletteIndex = 0;
    Motif motif = Motif::aurora;
    double angle = 0;
    std::vector<Blob> blobs;
    double motifX = 0.5;
    double motifY = 0.5;
    double motifSize = 0.3;
    uint32_t grainSeed = 0;

    static DefaultCoverSpec make(std::string_view seed);
    static uint64_t fnv1a64(std::string_view text) { return quarl::fnv1a64(text); }

    static const std::array<Palette, paletteCount>& palettes();
    static const std::array<Palette, richPaletteCount>& richPalettes();
    static const std::array<Motif, motifCount>& allMotifs();
    static std::optional<Motif> motifFromInt(int64_t value);

    // The soft style's palette. A decoded spec never holds an index outside the table; a hand-built
    // one falls back to the first palette rather than reading past it.
    const Palette& palette() const;
    // The richer palette of the other styles, chosen by bits 16 to 20 of the hash.
    const Palette& richPalette() const;

    friend bool operator==(const DefaultCoverSpec&, const DefaultCoverSpec&) = default;
};

void to_json(nlohmann::json& json, const DefaultCoverSpec::Blob& blob);
void from_json(const nlohmann::json& json, DefaultCoverSpec::Blob& blob);
void to_json(nlohmann::json& json, const DefaultCoverSpec::Palette& palette);
void from_json(const nlohmann::json& json, DefaultCoverSpec::Palette& palette);
void to_json(nlohmann::json& json, DefaultCoverSpec::Motif motif);
void from_json(const nlohmann::json& json, DefaultCoverSpec::Motif& motif);
// Decoding rejects (throws nlohmann::json::exception for) a palette index outside the table, an
// unknown motif and fewer than three blobs, so that no renderer indexes past its tables.
void to_json(nlohmann::json& json, const DefaultCoverSpec& spec);
void from_json(const nlohmann::json& json, DefaultCoverSpec& spec);

} // namespace quarl
