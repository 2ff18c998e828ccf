// AmbientPalette: the five-colour palette that tints the window, drawn from a cover or given by a theme.
#include "PlayerCore/Style/AmbientPalette.h"

#include "PlayerCore/Style/KMeans.h"
#include "PlayerCore/Style/OKLab.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace quarl {

namespace {

// Turns RGBA pixels into five display colours. Sufficiently opaque pixels become OKLab points,
// k-means groups them, and the group centres, ranked by weight, supply a source for each role,
// which is then rebuilt within fixed lightness and chroma limits. softLight derives a second
// palette from the finished colours of the first, not from pixels. The JSON functions and the hash
// cover the same five colours.
constexpr int clusterCount = 5;
constexpr int passes = 10;
constexpr std::size_t fewestPoints = 8;

// Raises a value at or below `lo` to it, then lowers a value above `hi` to it.
double limitLowFirst(double value, double lo, double hi) {
    // The order of the two tests matters only if `lo` exceeds `hi`: then `hi` wins here and `lo`
    // wins in limitHighFirst.
    if (value <= lo) {
        value = lo;
    }
    if (value > hi) {
        value = hi;
    }
    return value;
}

// Lowers a value above `hi` to it, then raises a value below `lo` to it.
double limitHighFirst(double value, double lo, double hi) {
    if (value > hi) {
        value = hi;
    }
    if (value < lo) {
        value = lo;
    }
    return value;
}

// A role rebuilt in polar form from its source: lightness limited to a band, chroma capped.
RGB extractedRole(const OKLab& source, double lo, double hi, double chromaCap) {
    const double lightness = limitLowFirst(source.L, lo, hi);
    // The cap applies before the scaling, so a chroma of 0.10 under a cap of 0.075 ends as 0.069.
    const double chroma = std::min(source.chroma(), chromaCap) * 0.92;
    return OKLab::lch(lightness, chroma, source.hue()).rgb();
}

struct WeightedCentre {
    OKLab centre;
    double weight;
};

} // namespace

AmbientPalette AmbientPalette::extract(const std::vector<uint8_t>& rgba, int width, int height) {
    return extract(rgba.data(), rgba.size(), width, height);
}

AmbientPalette AmbientPalette::extract(const uint8_t* rgba, std::size_t byteCount, int width, int height) {
    std::vector<OKLab> points;
    if (width > 0 && height > 0) {
        // Only this reservation uses the dimensions. Widening before the multiplication avoids int
        // overflow, and the byte count bounds the result when the dimensions claim more pixels
        // than the buffer holds.
        points.reserve(
            std::min(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), byteCount / 4));
    }
    // A null buffer yields no points and so the fallback palette; one to three bytes after the
    // last whole pixel are ignored.
    for (std::size_t i = 0; rgba != nullptr && i + 4 <= byteCount; i += 4) {
        // Alpha 128 passes and 127 does not.
        if (rgba[i + 3] / 255.0 > 0.5) {
            points.emplace_back(RGB(rgba[i] / 255.0, rgba[i + 1] / 255.0, rgba[i + 2] / 255.0));
        }
    }
    if (points.size() < fewestPoints) {
        return fallback;
    }

    const std::vector<KMeans::Cluster> clusters = KMeans::run(points, clusterCount, passes);
    const auto total = static_cast<double>(points.size());
    std::vector<WeightedCentre> sorted;
    sorted.reserve(clusters.size());
    for (const KMeans::Cluster& cluster : clusters) {
        // Colourfulness scales the share of pixels by 0.35 for grey up to 1.15 at chroma 0.2 or
        // more. A centre with 40% of the points and chroma 0.1 weighs 0.4 * 0.75 = 0.30, ahead of
        // a pure grey with 60% at 0.21.
        double weight = (static_cast<double>(cluster.count) / total) *
                        (std::min(cluster.center.chroma(), 0.2) * 4 + 0.35);
        // Near-white and near-black centres count a quarter.
        if (cluster.center.L > 0.95 || cluster.center.L < 0.12) {
            weight *= 0.25;
        }
        sorted.push_back({cluster.center, weight});
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const WeightedCentre& x, const WeightedCentre& y) { return x.weight > y.weight; });

    const OKLab p = sorted.front().centre;

    std::optional<OKLab> secondary;
    // Takes the heaviest centre that is far enough from the primary, not the farthest one.
    for (std::size_t i = 1; i < sorted.size() && !secondary; ++i) {
        if (sorted[i].centre.distance(p) > 0.08) {
            secondary = sorted[i].centre;
        }
    }
    // Without a distinct second colour: the primary turned by 0.6 radians of hue.
    const OKLab s = secondary.value_or(p.mix(OKLab::lch(p.L, p.chroma(), p.hue() + 0.6), 0.6));

    std::optional<OKLab> tertiary;
    // The scan restarts at 1, and the chosen secondary drops out by its zero distance to `s`. If
    // no centre was distinct from the primary above, none passes here either.
    for (std::size_t i = 1; i < sorted.size() && !tertiary; ++i) {
        if (sorted[i].centre.distance(p) > 0.08 && sorted[i].centre.distance(s) > 0.06) {
            tertiary = sorted[i].centre;
        }
    }
    const OKLab t = tertiary.value_or(s.mix(p, 0.5));

    // The accent is the most colourful centre whatever its weight, and may be the primary itself.
    // The strict comparison leaves ties to the heavier centre.
    OKLab a = sorted.front().centre;
    for (const WeightedCentre& candidate : sorted) {
        if (candidate.centre.chroma() > a.chroma()) {
            a = candidate.centre;
        }
    }

    const OKLab x = p.mix(OKLab(0.92, 0, 0), 0.55);

    // The lightness bands of the first three roles meet without overlapping, so the requested
    // lightness never falls from primary to tertiary.
    return AmbientPalette{
        extractedRole(p, 0.26, 0.40, 0.075), extractedRole(s, 0.40, 0.56, 0.09),
        extractedRole(t, 0.56, 0.70, 0.085), extractedRole(x, 0.78, 0.90, 0.05),
        extractedRole(a, 0.78, 0.86, 0.12),
    };
}

AmbientPalette AmbientPalette::softLight() const {
    const OKLab p(primary);
    const OKLab s(secondary);
    const OKLab t(tertiary);
    const OKLab a(accent);

    const double h1 = p.hue();
    // Hues within 0.18 radians of the previous role's are replaced by an offset from the
    // primary's. With h1 = 1.0 and a secondary hue of 1.1, h2 becomes 1.48; a tertiary hue near
    // that becomes 1.92.
    const double h2 = std::abs(s.hue() - h1) > 0.18 ? s.hue() : h1 + 0.48;
    const double h3 = std::abs(t.hue() - h2) > 0.18 ? t.hue() : h1 + 0.92;

    auto role = [](const OKLab& source, double lightnessFactor, double lLo, double lHi, double chromaFactor,
                   double cLo, double cHi, double hue) {
        // The lower chroma limit lifts muted colours: a primary of chroma 0.05 scales to 0.0825
        // and is raised to 0.11.
        return OKLab::lch(limitHighFirst(source.L * lightnessFactor, lLo, lHi),
                          limitHighFirst(source.chroma() * chromaFactor, cLo, cHi), hue)
            .rgb();
    };

    AmbientPalette soft;
    soft.primary = role(p, 1.12, 0.32, 0.46, 1.65, 0.11, 0.16, h1);
    soft.secondary = role(s, 1.18, 0.52, 0.68, 1.75, 0.14, 0.19, h2);
    soft.tertiary = role(t, 1.16, 0.68, 0.82, 1.7, 0.13, 0.18, h3);
    soft.quarlTint = quarlTint;
    soft.accent = role(a, 1.0, 0.78, 0.88, 1.45, 0.14, 0.20, a.hue());
    return soft;
}

void to_json(nlohmann::json& json, const AmbientPalette& palette) {
    json = nlohmann::json{{"primary", palette.primary},
                          {"secondary", palette.secondary},
                          {"tertiary", palette.tertiary},
                          {"quarlTint", palette.quarlTint},
                          {"accent", palette.accent}};
}

void from_json(const nlohmann::json& json, AmbientPalette& palette) {
    // A missing key or a bad colour throws before the assignment, leaving `palette` as it was.
    palette = AmbientPalette{json.at("primary").get<RGB>(), json.at("secondary").get<RGB>(),
                             json.at("tertiary").get<RGB>(), json.at("quarlTint").get<RGB>(),
                             json.at("accent").get<RGB>()};
}

} // namespace quarl

std::size_t
std::hash<quarl::AmbientPalette>::operator()(const quarl::AmbientPalette& palette) const noexcept {
    std::size_t seed = 0;
    for (const quarl::RGB& colour :
         {palette.primary, palette.secondary, palette.tertiary, palette.quarlTint, palette.accent}) {
        // Mixing in the shifted seed makes the result depend on order, so palettes with the same
        // colours in different roles usually hash differently.
        seed ^= std::hash<quarl::RGB>{}(colour) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}
