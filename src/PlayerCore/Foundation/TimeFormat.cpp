// TimeFormat: every time text shown to the user, and the reading of a typed time.
#include "PlayerCore/Foundation/TimeFormat.h"

#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/UnicodeText.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <vector>

namespace quarl::TimeFormat {

namespace {

// Formats times given in seconds and reads typed ones back into seconds. The formatters turn the
// double into a whole count of seconds or milliseconds first and split that with integer division,
// so the fields always agree with each other. remaining builds on clock, and parse uses this
// helper to bring typed separators to ":" and "." before it splits the text. The search text
// passed to the helper must not be empty.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues after the inserted text, so a replacement is not searched again.
        at += to.size();
    }
    return text;
}

} // namespace

// Rounds down so that a second shows only once it is complete: 59.9 gives "0:59", and 3725.9 gives
// 3725, then 1, 2 and 5, so "1:02:05".
std::string clock(std::optional<double> seconds) {
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0) {
        return "--:--";
    }
    // Clamped in double before the integer conversion, so huge values cannot overflow.
    const int64_t s = clampToInt<int64_t>(std::floor(*seconds));
    char buffer[64];
    if (s < 3600) {
        std::snprintf(buffer, sizeof buffer, "%" PRId64 ":%02" PRId64, s / 60, s % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%" PRId64 ":%02" PRId64 ":%02" PRId64, s / 3600,
                      (s % 3600) / 60, s % 60);
    }
    return buffer;
}

std::string remaining(std::optional<double> position, std::optional<double> duration) {
    if (!position || !duration || !std::isfinite(*duration) || !(*duration > 0)) {
        return "--:--";
    }
    double left = *duration - *position;
    // A position past the end, or one that is NaN, counts as no time left and gives "-0:00".
    if (std::isnan(left) || left < 0) {
        left = 0;
    }
    if (!std::isfinite(left)) {
        return "--:--"; // an infinite position would otherwise read "---:--"
    }
    return "-" + clock(left);
}

std::string precise(std::optional<double> seconds) {
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0) {
        return "--:--.---";
    }
    // Rounding the whole time before splitting lets the carry reach every field: 59.9996 becomes
    // 60000 ms and reads "01:00.000", not "00:60.000".
    const int64_t ms = roundToInt<int64_t>(*seconds * 1000.0);
    char buffer[80];
    if (ms < 3600000) {
        std::snprintf(buffer, sizeof buffer, "%02" PRId64 ":%02" PRId64 ".%03" PRId64, ms / 60000,
                      (ms / 1000) % 60, ms % 1000);
    } else {
        std::snprintf(buffer, sizeof buffer, "%" PRId64 ":%02" PRId64 ":%02" PRId64 ".%03" PRId64,
                      ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
    }
    return buffer;
}

std::optional<double> parse(std::string_view input) {
    std::string text = text::trimSpaces(input);
    text = replaceAll(std::move(text), "：", ":");
    text = replaceAll(std::move(text), "，", ".");
    text = replaceAll(std::move(text), ",", ".");
    if (text.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t colon = text.find(':', start);
        // A colon at either end yields an empty piece, which parseNumber refuses below, so ":30"
        // is no time.
        pieces.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    if (pieces.size() > 3) {
        return std::nullopt;
    }
    double total = 0;
    for (const std::string& piece : pieces) {
        // Each piece is trimmed on its own, so "1 : 30" reads as 90.
        const auto value = parseNumber(text::trimSpaces(piece), NumberSyntax::withExponent);
        if (!value || *value < 0) {
            return std::nullopt;
        }
        // Each further piece moves the total up one unit: "1:02:03.5" goes 1, 62, 3723.5. Pieces
        // have no upper limit, so "1:90" gives 150.
        total = total * 60 + *value;
    }
    // "1e308:0" would overflow; a time that is not finite is no time.
    if (!std::isfinite(total)) {
        return std::nullopt;
    }
    return total;
}

} // namespace quarl::TimeFormat
