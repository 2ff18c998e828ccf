// SpeedPitch: the speed and pitch ranges, rounding, pitch ratio, pitch filter and their texts.
#include "PlayerCore/Audio/SpeedPitch.h"

#include "PlayerCore/Audio/MPVEqualizerGraph.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <charconv>
#include <cmath>

namespace quarl::SpeedPitch {

namespace {

std::string signedInteger(long long value) {
    return (value > 0 ? "+" : "") + numtext::integer(value);
}

} // namespace

double clampSpeed(double speed) {
    if (std::isnan(speed)) {
        return 1.0;
    }
    return speedRange.clamp(roundHalfAway(speed * 100) / 100);
}

double ratio(int semitones, int cents) {
    return std::pow(2.0, semitones / 12.0 + cents / 1200.0);
}

std::optional<std::string> filter(int semitones, int cents) {
    if (semitones == 0 && cents == 0) {
        return std::nullopt;
    }
    const long long r = roundToInt<long long>(48000 * ratio(semitones, cents));
    if (r <= 0) {
        return std::nullopt;
    }
    const double tempo = 48000.0 / static_cast<double>(r);
    char buffer[64];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, tempo, std::chars_format::fixed, 8);
    // asetrate keeps the frames' stamps but scales their time base by 48000/R: asetpts scales the
    // stamps back, so the chain's audio keeps the time it came in with (a chain made mid-song
    // would otherwise start seconds early, and libmpv jumps back there).
    const std::string rate = numtext::integer(r);
    return MPVEqualizerGraph::lavfi(std::string(label), "aresample=48000,asetrate=" + rate + ",asetpts=PTS*" + rate +
                                                            "/48000,aresample=48000,atempo=" +
                                                            std::string(buffer, printed.ptr));
}

std::string speedText(double speed) {
    return numtext::integer(roundToInt<long long>(speed * 100)) + "%";
}

std::string pitchText(int semitones, int cents) {
    std::string text;
    if (semitones != 0) {
        text = signedInteger(semitones) + " 半音";
    }
    if (cents != 0) {
        text += (text.empty() ? "" : " ") + signedInteger(cents) + " 音分";
    }
    return text.empty() ? "原调" : text;
}

} // namespace quarl::SpeedPitch
