// AutoEqCurve: a headphone correction curve.
#include "PlayerCore/Audio/AutoEqCurve.h"

#include "PlayerCore/Foundation/UnicodeText.h"

#include <algorithm>
#include <charconv>

namespace quarl::AutoEq {

namespace {

// The two failures are kept apart because `parse` drops a notNumber token and reads on, while a
// single badNumber token rejects the whole curve.
enum class TokenKind { notNumber, number, badNumber };

struct Token {
    TokenKind kind = TokenKind::notNumber;
    double value = 0;
};

// A C-locale number: optional sign, digits with an optional "." and fraction, an optional exponent.
// Such a token whose value lies beyond the range of a double, and the spelled-out infinities and
// NaN, are bad numbers: they must not pass as a point.
Token classify(std::string_view token) {
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        ++i;
    }
    // The body leaves out the sign because std::from_chars does not accept a leading "+". A minus
    // is put back on the value at the end.
    const std::string_view body = token.substr(i);
    const std::string lowered = text::lowercased(body);
    if (lowered == "inf" || lowered == "infinity" || lowered == "nan") {
        return {TokenKind::badNumber, 0};
    }
    // Digits on both sides of the point share one count, so "5." and ".5" pass while "." or a lone
    // sign is no number.
    size_t digits = 0;
    size_t k = i;
    while (k < token.size() && token[k] >= '0' && token[k] <= '9') {
        ++k;
        ++digits;
    }
    if (k < token.size() && token[k] == '.') {
        ++k;
        while (k < token.size() && token[k] >= '0' && token[k] <= '9') {
            ++k;
            ++digits;
        }
    }
    if (digits == 0) {
        return {};
    }
    if (k < token.size() && (token[k] == 'e' || token[k] == 'E')) {
        size_t e = k + 1;
        if (e < token.size() && (token[e] == '+' || token[e] == '-')) {
            ++e;
        }
        size_t expDigits = 0;
        while (e < token.size() && token[e] >= '0' && token[e] <= '9') {
            ++e;
            ++expDigits;
        }
        // An exponent mark needs at least one digit after it: "1e5" is a number, "1e" and "1e+"
        // are not.
        if (expDigits == 0) {
            return {};
        }
        k = e;
    }
    // Text left over after the number makes the token a word, so "20Hz" is dropped rather than
    // read as 20.
    if (k != token.size()) {
        return {};
    }
    double value = 0;
    // The shape is already checked here, so a failure means the value does not fit: "1e999" comes
    // back with a range error and turns into a bad number.
    const auto result = std::from_chars(body.data(), body.data() + body.size(), value);
    // A value beyond the range of a double (either way) is as unusable as a non-finite one.
    if (result.ec != std::errc() || result.ptr != body.data() + body.size() || !std::isfinite(value)) {
        return {TokenKind::badNumber, 0};
    }
    return {TokenKind::number, token[0] == '-' ? -value : value};
}

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

bool Curve::isUsable(const EQPreset::Point& point) {
    return std::isfinite(point.hz) && std::isfinite(point.db) && point.hz > 0 &&
           std::fabs(point.db) <= maxAbsGain;
}

std::optional<Curve> Curve::parse(std::string_view text) {
    const size_t marker = text.find("GraphicEQ:");
    if (marker == std::string_view::npos) {
        return std::nullopt;
    }
    // 10 is the length of the marker "GraphicEQ:". Text in front of the marker is ignored.
    std::string_view rest = text.substr(marker + 10);
    std::vector<EQPreset::Point> points;
    while (!rest.empty()) {
        const size_t semicolon = rest.find(';');
        const std::string_view piece = rest.substr(0, semicolon);
        // The last piece has no semicolon after it; emptying `rest` then ends the loop.
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        std::vector<double> numbers;
        size_t i = 0;
        while (i < piece.size()) {
            while (i < piece.size() && isSeparator(piece[i])) {
                ++i;
            }
            size_t j = i;
            while (j < piece.size() && !isSeparator(piece[j])) {
                ++j;
            }
            if (j > i) {
                const Token token = classify(piece.substr(i, j - i));
                if (token.kind == TokenKind::badNumber) {
                    return std::nullopt;
                }
                if (token.kind == TokenKind::number) {
                    numbers.push_back(token.value);
                }
            }
            i = j;
        }
        // The first two numbers are frequency and gain, and further ones are ignored. The check
        // comes before `isUsable`, so "0 3" is only skipped while "100 35" rejects the curve for
        // its gain.
        if (numbers.size() < 2 || !(numbers[0] > 0)) {
            continue;
        }
        const EQPreset::Point point{numbers[0], numbers[1]};
        if (!isUsable(point)) {
            return std::nullopt;
        }
        points.push_back(point);
    }
    if (points.size() < 8) {
        return std::nullopt;
    }
    // `gain` looks points up by bisection and takes the first and last as the ends, so the order
    // must be ascending. Points with equal frequencies stay in text order.
    std::stable_sort(points.begin(), points.end(),
                     [](const EQPreset::Point& a, const EQPreset::Point& b) { return a.hz < b.hz; });
    return Curve(std::move(points));
}

double Curve::gain(double f) const {
    if (points.empty()) {
        return 0;
    }
    // The two end checks also cover a curve of one point and leave only frequencies strictly
    // between the ends for the search below.
    if (f <= points.front().hz) {
        return points.front().db;
    }
    if (f >= points.back().hz) {
        return points.back().db;
    }
    size_t lo = 0;
    size_t hi = points.size() - 1;
    // With ascending points, points[lo].hz <= f < points[hi].hz holds on every round. The final
    // neighbours therefore differ in frequency, even among duplicates, and the division below
    // cannot be by zero.
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (points[mid].hz <= f) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const auto& a = points[lo];
    const auto& b = points[hi];
    // Equal frequency ratios give equal steps in dB: between 100 Hz at 0 dB and 400 Hz at 6 dB,
    // 200 Hz lies halfway and gives 3 dB.
    return a.db + (b.db - a.db) * (std::log(f) - std::log(a.hz)) / (std::log(b.hz) - std::log(a.hz));
}

double Curve::maxGain() const {
    if (points.empty()) {
        return 0;
    }
    // Starting from the first gain instead of 0 lets a curve made only of cuts report a negative
    // maximum.
    double best = points.front().db;
    for (const auto& point : points) {
        best = std::max(best, point.db);
    }
    return best;
}

} // namespace quarl::AutoEq
