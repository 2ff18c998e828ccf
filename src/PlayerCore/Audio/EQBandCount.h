#pragma once
// EQBandCount: the two band layouts of the graphic equalizer.

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace quarl {

// The two band layouts of the graphic equalizer: 16 or 32 bands spaced evenly in log frequency
// from 20 Hz to 20 kHz. Converts to and from its enumerator, so it can be switched on and compared
// with `EQBandCount::sixteen`.
class EQBandCount {
public:
    enum Value : int { sixteen = 16, thirtyTwo = 32 };

    constexpr EQBandCount(Value value = sixteen) : value_(value) {}

    // 16 or 32; nothing for any other number.
    static std::optional<EQBandCount> fromRawValue(int raw);
    // sixteen, then thirtyTwo.
    static constexpr std::array<EQBandCount, 2> allCases() { return {sixteen, thirtyTwo}; }

    constexpr int rawValue() const { return value_; }
    constexpr operator Value() const { return value_; }

    // The band centres f_j = 20 × 1000^(j/(N−1)) Hz, ascending; the last is exactly 20000.
    const std::vector<double>& frequencies() const;
    // log2(1000)/(N−1): the octave distance between neighbouring centres, also each band's width.
    double bandwidthOctaves() const;

    // The short caption under a fader: "20", "795", "1.3k", "13k".
    static std::string label(double hz);

private:
    Value value_;
};

// The JSON form is the raw integer, 16 or 32; anything else is a decoding error.
template <typename BasicJson> void to_json(BasicJson& json, EQBandCount count) {
    json = count.rawValue();
}

template <typename BasicJson> void from_json(const BasicJson& json, EQBandCount& count) {
    std::optional<EQBandCount> parsed;
    if (json.is_number_integer()) {
        const auto raw = json.template get<int64_t>();
        if (raw == 16 || raw == 32) {
            parsed = EQBandCount::fromRawValue(static_cast<int>(raw));
        }
    } else if (json.is_number_float()) {
        const double raw = json.template get<double>();
        if (raw == 16.0 || raw == 32.0) {
            parsed = EQBandCount::fromRawValue(static_cast<int>(raw));
        }
    }
    if (!parsed) {
        throw BasicJson::other_error::create(501, "band count must be 16 or 32", &json);
    }
    count = *parsed;
}

} // namespace quarl
