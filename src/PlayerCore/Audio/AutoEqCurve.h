#pragma once
// AutoEqCurve: a headphone correction curve.

#include "PlayerCore/Audio/EQPreset.h"

#include <nlohmann/json_fwd.hpp>

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace quarl::AutoEq {

// A headphone correction curve: gain in dB over frequency in Hz.
struct Curve {
    // Limits of a usable point: a finite frequency above 0 and a gain of at most ±30 dB. Nothing
    // outside them reaches the engine's filter text.
    static constexpr double maxAbsGain = 30;

    std::vector<EQPreset::Point> points;

    Curve() = default;
    explicit Curve(std::vector<EQPreset::Point> points) : points(std::move(points)) {}

    // Reads "GraphicEQ: f g; f g; …": pieces split at ";", tokens at blanks, tabs and line feeds.
    // Tokens that are no number are dropped, pieces with fewer than two numbers or a frequency not
    // above 0 are ignored; a number that overflows or a gain beyond ±30 dB rejects the whole curve.
    // Nothing without the marker or with fewer than 8 points; the points come sorted by frequency
    // (stable).
    static std::optional<Curve> parse(std::string_view text);

    // Linear interpolation in log frequency; the end gains outside the points; 0 without points.
    double gain(double hz) const;
    // The largest gain, 0 without points.
    double maxGain() const;

    // True when every point is finite with a frequency above 0 and a gain within ±30 dB.
    static bool isUsable(const EQPreset::Point& point);

    bool operator==(const Curve&) const = default;

    // Reading of the JSON form {"points": [{"hz", "db"} …]}: the points as stored (not sorted), but
    // a point that is not usable fails the decoding.
    template <typename BasicJson> static std::optional<Curve> fromJson(const BasicJson& json);
};

template <typename BasicJson> void to_json(BasicJson& json, const Curve& curve) {
    json = BasicJson::object();
    auto points = BasicJson::array();
    for (const auto& point : curve.points) {
        BasicJson p;
        to_json(p, point);
        points.push_back(std::move(p));
    }
    json["points"] = std::move(points);
}

template <typename BasicJson> std::optional<Curve> Curve::fromJson(const BasicJson& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto points = json.find("points");
    if (points == json.end() || !points->is_array()) {
        return std::nullopt;
    }
    Curve curve;
    for (const auto& p : *points) {
        const auto point = detail::eqPointFromJson(p);
        if (!point || !isUsable(*point)) {
            return std::nullopt;
        }
        curve.points.push_back(*point);
    }
    return curve;
}

template <typename BasicJson> void from_json(const BasicJson& json, Curve& curve) {
    auto parsed = Curve::fromJson(json);
    if (!parsed) {
        throw BasicJson::other_error::create(501, "invalid AutoEq curve", &json);
    }
    curve = std::move(*parsed);
}

} // namespace quarl::AutoEq
