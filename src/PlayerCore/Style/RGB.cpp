// RGB: a gamma-encoded sRGB colour, channels nominally 0…1.
#include "PlayerCore/Style/RGB.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace quarl {

namespace {

// The result is not limited to 0…255. For example, 0.5 gives 127.5 and so 128, while 2.0 gives
// 510.
int channelByte(double c) {
    return roundToInt<int>(c * 255.0);
}

} // namespace

std::string RGB::hex() const {
    // "%02X" sets a minimum width only, so a channel above 1 prints more digits: 2.0 becomes
    // "1FE". Three channels of up to eight digits plus the "#" and the terminator still fit.
    char text[32];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(channelByte(r)),
                  static_cast<unsigned>(channelByte(g)), static_cast<unsigned>(channelByte(b)));
    return text;
}

RGB RGB::clamped() const {
    return RGB(clamp01(r), clamp01(g), clamp01(b));
}

double srgbToLinear(double c) {
    // The straight segment also takes negative channels, so `pow` never gets a negative base.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double linearToSrgb(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

double RGB::luminance() const {
    return 0.2126 * srgbToLinear(r) + 0.7152 * srgbToLinear(g) + 0.0722 * srgbToLinear(b);
}

void to_json(nlohmann::json& json, const RGB& color) {
    json = nlohmann::json{{"r", color.r}, {"g", color.g}, {"b", color.b}};
}

void from_json(const nlohmann::json& json, RGB& color) {
    // All three keys are read before the assignment; when one is missing, `at` throws and `color`
    // keeps its old value.
    color = RGB(json.at("r").get<double>(), json.at("g").get<double>(), json.at("b").get<double>());
}

} // namespace quarl

std::size_t std::hash<quarl::RGB>::operator()(const quarl::RGB& c) const noexcept {
    std::size_t seed = 0;
    for (double v : {c.r, c.g, c.b}) {
        // The shifts of the running seed make the channel order count.
        seed ^= std::hash<double>{}(v) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}
