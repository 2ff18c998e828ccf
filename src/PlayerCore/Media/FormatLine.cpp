// FormatLine: the one-line summary of a file's streams ("FLAC · 24 bit / 96 kHz", "H264 · 1920×1080 · AAC").

#include "PlayerCore/Media/FormatLine.h"

#include "PlayerCore/Foundation/AsciiText.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace quarl {

namespace {

// Builds a one-line stream summary by collecting text parts and putting this separator between
// them. Video takes precedence and returns early with codec, size and perhaps the audio codec. For
// audio alone the codec is first mapped to a display name, and that name then selects how rates
// are written: a DSD class, a bit rate with a rounded sample rate, or bit depth with the sample
// rate. The names in the mapping and in the selection must therefore stay spelled alike.
constexpr std::string_view separator = " · ";

std::string joined(const std::vector<std::string>& parts) {
    std::string line;
    for (const std::string& part : parts) {
        // The test is on the text so far, not on the index, so an empty first part (an empty codec
        // name) leaves no separator at the front.
        if (!line.empty()) {
            line += separator;
        }
        line += part;
    }
    return line;
}

std::string displayName(const std::string& codec, const Url& url) {
    struct Row {
        std::string_view codec;
        std::string_view name;
    };
    // Exact names are tried before the prefixes below. A codec found in neither is shown in upper
    // case.
    static constexpr Row exact[] = {{"flac", "FLAC"},     {"alac", "ALAC"},    {"aac", "AAC"},
                                    {"mp3", "MP3"},       {"mp3float", "MP3"}, {"opus", "Opus"},
                                    {"vorbis", "Vorbis"}, {"ape", "APE"}};
    for (const Row& row : exact) {
        if (codec == row.codec) {
            return std::string(row.name);
        }
    }
    // The codec name does not tell the container, so the URL's extension decides, in either letter
    // case: "pcm_s16be" in "a.AIF" gives "AIFF", in "a.wav" it gives "PCM".
    if (text::startsWith(codec, "pcm")) {
        const std::string extension = url.pathExtension();
        return text::asciiUppercased(extension) == "AIFF" || text::asciiLowercased(extension) == "aif" ? "AIFF"
                                                                                                      : "PCM";
    }
    if (text::startsWith(codec, "dsd")) {
        return "DSD";
    }
    if (text::startsWith(codec, "wma")) {
        return "WMA";
    }
    return text::asciiUppercased(codec);
}

std::string fixedOneDecimal(double value) {
    char buffer[64];
    // std::to_chars ignores the locale, so the decimal mark is always "." and the search for ".0
    // kHz" in formatLine can rely on it.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::string(buffer, end.ptr);
}

} // namespace

std::string kilohertzText(int sampleRate) {
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, sampleRate / 1000.0, std::chars_format::general, 6);
    return std::string(buffer, end.ptr);
}

std::optional<std::string> formatLine(const ProbeResult& result, const Url& url) {
    if (result.video) {
        std::string line = text::asciiUppercased(result.video->codec) + std::string(separator) +
                           std::to_string(result.video->width) + "×" + std::to_string(result.video->height);
        if (result.audio) {
            line += std::string(separator) + text::asciiUppercased(result.audio->codec);
        }
        return line;
    }
    if (!result.audio) {
        return std::nullopt;
    }
    const ProbeAudioInfo& audio = *result.audio;
    const std::string name = displayName(audio.codec, url);
    std::vector<std::string> parts{name};
    // With 352800 Hz the sum is 352800 * 8 / 44100 = 64, giving "DSD64"; 705600 Hz gives "DSD128".
    // The multiplication is done in 64 bits so that a high rate cannot overflow int.
    if (name == "DSD") {
        // The DSD rate class: FFmpeg reports DSD64 as 352800 Hz.
        parts.push_back("DSD" + std::to_string(static_cast<int64_t>(audio.sampleRate) * 8 / 44100));
    } else if (name == "MP3" || name == "AAC" || name == "Opus" || name == "Vorbis" || name == "WMA") {
        // An unknown bit rate leaves its part out, and the sample rate follows the name directly.
        if (audio.bitRate >= 1) {
            parts.push_back(std::to_string(audio.bitRate / 1000) + " kbps");
        }
        std::string rate = fixedOneDecimal(audio.sampleRate / 1000.0) + " kHz";
        // Whole rates lose their decimal: "48.0 kHz" becomes "48 kHz", while "44.1 kHz" has no
        // match and stays.
        if (const size_t at = rate.find(".0 kHz"); at != std::string::npos) {
            rate.replace(at, 6, " kHz");
        }
        parts.push_back(rate);
    } else {
        std::string rate = kilohertzText(audio.sampleRate) + " kHz";
        // The depth shares one part with the rate, joined by " / " instead of the separator: "24
        // bit / 96 kHz".
        if (audio.bitDepth >= 1) {
            rate = std::to_string(audio.bitDepth) + " bit / " + rate;
        }
        parts.push_back(rate);
    }
    // Mono and stereo are not mentioned; only a count from 3 up adds a part.
    if (audio.channels > 2) {
        parts.push_back(std::to_string(audio.channels) + " 声道");
    }
    return joined(parts);
}

} // namespace quarl
