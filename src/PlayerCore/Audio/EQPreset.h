#pragma once
// EQPreset: a named equalizer curve.

#include "PlayerCore/Audio/EQBandCount.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace quarl {

// A named equalizer curve: a few (frequency, gain) points from which the gains of either band
// layout are read by monotone cubic interpolation over log frequency.
struct EQPreset {
    struct Point {
        double hz = 0; // frequency in Hz
        double db = 0; // gain in dB
        bool operator==(const Point&) const = default;
    };

    std::string id;   // built-ins: their English key ("flat"); user presets: "custom-" + UUID
    std::string name; // display name
    std::vector<Point> points;
    bool isBuiltIn = false;

    EQPreset() = default;
    // Sorts the points ascending by frequency (stable).
    EQPreset(std::string id, std::string name, std::vector<Point> points, bool isBuiltIn);

    // A user preset from the current bands: a new "custom-<UUID>" id, the pairs up to the shorter
    // list, sorted by frequency.
    static EQPreset custom(std::string name, const std::vector<double>& frequencies,
                           const std::vector<double>& gains);

    // The curve's gain in dB at a frequency; the end gains outside the points, 0 without points.
    double gain(double hz) const;
    // The band gains of a layout, each rounded to 0.1 dB (halves away from zero).
    std::vector<double> gains(EQBandCount count) const;

    // The first built-in, "flat" / "平直".
    static const EQPreset& flat();
    // The twelve built-ins in menu order.
    static const std::vector<EQPreset>& builtIns();

    bool operator==(const EQPreset&) const = default;

    // Strict reading of the JSON form: all four members required; the stored point order is kept.
    template <typename BasicJson> static std::optional<EQPreset> fromJson(const BasicJson& json);
};

namespace detail {

template <typename BasicJson> std::optional<EQPreset::Point> eqPointFromJson(const BasicJson& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto hz = json.find("hz");
    const auto db = json.find("db");
    if (hz == json.end() || db == json.end() || !hz->is_number() || !db->is_number()) {
        return std::nullopt;
    }
    return EQPreset::Point{hz->template get<double>(), db->template get<double>()};
}

} // namespace detail

// {"hz": number, "db": number}
template <typename BasicJson> void to_json(BasicJson& json, const EQPreset::Point& point) {
    json = BasicJson::object();
    json["hz"] = point.hz;
    json["db"] = point.db;
}

template <typename BasicJson> void from_json(const BasicJson& json, EQPreset::Point& point) {
    const auto parsed = detail::eqPointFromJson(json);
    if (!parsed) {
        throw BasicJson::other_error::create(501, "invalid preset point", &json);
    }
    point = *parsed;
}

// {"id", "name", "points", "isBuiltIn"}
template <typename BasicJson> void to_json(BasicJson& json, const EQPreset& preset) {
    json = BasicJson::object();
    json["id"] = preset.id;
    json["name"] = preset.name;
    auto points = BasicJson::array();
    for (const auto& point : preset.points) {
        BasicJson p;
        to_json(p, point);
        points.push_back(std::move(p));
    }
    json["points"] = std::move(points);
    json["isBuiltIn"] = preset.isBuiltIn;
}

template <typename BasicJson> std::optional<EQPreset> EQPreset::fromJson(const BasicJson& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto id = json.find("id");
    const auto name = json.find("name");
    const auto points = json.find("points");
    const auto builtIn = json.find("isBuiltIn");
    if (id == json.end() || name == json.end() || points == json.end() || builtIn == json.end() ||
        !id->is_string() || !name->is_string() || !points->is_array() || !builtIn->is_boolean()) {
        return std::nullopt;
    }
    EQPreset preset;
    preset.id = id->template get<std::string>();
    preset.name = name->template get<std::string>();
    preset.isBuiltIn = builtIn->template get<bool>();
    for (const auto& p : *points) {
        const auto point = detail::eqPointFromJson(p);
        if (!point) {
            return std::nullopt;
        }
        preset.points.push_back(*point);
    }
    return preset;
}

template <typename BasicJson> void from_json(const BasicJson& json, EQPreset& preset) {
    auto parsed = EQPreset::fromJson(json);
    if (!parsed) {
        throw BasicJson::other_error::create(501, "invalid equalizer preset", &json);
    }
    preset = std::move(*parsed);
}

} // namespace quarl

template <> struct std::hash<quarl::EQPreset::Point> {
    size_t operator()(const quarl::EQPreset::Point& point) const noexcept;
};

template <> struct std::hash<quarl::EQPreset> {
    size_t operator()(const quarl::EQPreset& preset) const noexcept;
};
