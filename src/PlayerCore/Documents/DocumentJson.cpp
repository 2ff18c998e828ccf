/*
 * Turns JSON values into document text and back, and carries a document through reading, parsing
 * and setting aside. Writing is one recursive walk that appends to a single string, with numbers
 * and strings going through the same two routines callers can use directly. When loading, the
 * bytes are fetched first, then parsed, then decoded by the caller's function; a failure in either
 * of the last two steps leads to the file being moved aside, and a status passed by reference
 * records how far it got. The typed readers all look a member up the same way and differ in how
 * they report a wrong type. Times pass through whole nanoseconds since 1970, whichever epoch a
 * document uses.
 */
#include "PlayerCore/Documents/DocumentJson.h"

#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Foundation/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quarl::DocumentJson {

namespace {

// Below 2^53 a double holds every whole number exactly, so a cast to int64 and back loses nothing;
// from there on neighbouring integers start to share one double.
constexpr double twoTo53 = 9007199254740992.0;

// Starts a new line at the given nesting level, two blanks per level: depth 2 gives a line break
// and four blanks.
void appendIndent(std::string& out, int depth) {
    out.push_back('\n');
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

// Appends `value` and, by recursion, everything inside it. `depth` is the level of `value` itself:
// its children are indented at depth + 1 and its closing bracket at depth. A template, so that the
// sorted and the insertion-ordered JSON types share one writer.
template <typename Json> void appendValue(std::string& out, const Json& value, Layout layout, int depth) {
    using nlohmann::detail::value_t;
    const bool indented = layout == Layout::indented;
    char buffer[32];
    switch (value.type()) {
    case value_t::null:
    case value_t::discarded:
        out += "null";
        return;
    case value_t::boolean:
        out += value.template get<bool>() ? "true" : "false";
        return;
    // to_chars ignores the locale, so no digit grouping can slip in; an int64 needs at most 20
    // characters, well within the buffer.
    case value_t::number_integer: {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value.template get<int64_t>());
        out.append(buffer, r.ptr);
        return;
    }
    case value_t::number_unsigned: {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value.template get<uint64_t>());
        out.append(buffer, r.ptr);
        return;
    }
    case value_t::number_float:
        // A float holding 80.0 comes out as "80" and is therefore an integer when parsed again;
        // readers must accept both number forms.
        appendNumber(out, value.template get<double>());
        return;
    case value_t::string:
        appendString(out, value.template get_ref<const std::string&>());
        return;
    case value_t::binary:
        // JSON has no binary form, so the bytes are dropped and an empty array keeps the text
        // valid.
        out += "[]";
        return;
    case value_t::array: {
        // An empty array stays "[]" in both layouts; without this the indented one would put its
        // brackets on separate lines.
        if (value.empty()) {
            out += "[]";
            return;
        }
        out.push_back('[');
        bool first = true;
        for (const auto& element : value.template get_ref<const typename Json::array_t&>()) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            if (indented) {
                appendIndent(out, depth + 1);
            }
            appendValue(out, element, layout, depth + 1);
        }
        if (indented) {
            appendIndent(out, depth);
        }
        out.push_back(']');
        return;
    }
    case value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out.push_back('{');
        bool first = true;
        for (const auto& [name, member] : value.template get_ref<const typename Json::object_t&>()) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            if (indented) {
                appendIndent(out, depth + 1);
            }
            appendString(out, name);
            out += indented ? " : " : ":";
            appendValue(out, member, layout, depth + 1);
        }
        if (indented) {
            appendIndent(out, depth);
        }
        out.push_back('}');
        return;
    }
    }
}

// Length of the valid UTF-8 sequence at `i`, or 0 when the bytes there are not one.
size_t utf8SequenceLength(std::string_view s, size_t i) {
    // The caller guarantees that `i` is inside the text; the bytes after it are bounds-checked by
    // `continuation`, so a sequence cut off at the end counts as invalid.
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto continuation = [&](size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!continuation(1) || !continuation(2)) {
            return 0;
        }
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        // E0 A0 starts at U+0800, the first character that needs three bytes; ED 9F ends at
        // U+D7FF, just before the surrogates.
        if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F)) {
            return 0; // overlong form or a UTF-16 surrogate
        }
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) {
            return 0;
        }
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        // F0 90 starts at U+10000, the first character that needs four bytes; F4 8F ends at
        // U+10FFFF, the last code point there is.
        if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 > 0x8F)) {
            return 0;
        }
        return 4;
    }
    return 0;
}

} // namespace

std::string write(const nlohmann::json& value, Layout layout) {
    std::string out;
    appendValue(out, value, layout, 0);
    return out;
}

std::string write(const nlohmann::ordered_json& value, Layout layout) {
    std::string out;
    appendValue(out, value, layout, 0);
    return out;
}

void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value) || value == 0) {
        out.push_back('0');
        return;
    }
    char buffer[64];
    const double magnitude = std::fabs(value);
    std::to_chars_result r;
    // Whole values go through int64 to lose their fraction: 80.0 becomes "80", and 1e15 is written
    // with all its digits.
    if (magnitude < twoTo53 && value == std::trunc(value)) {
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(value));
    } else if (magnitude >= 1e-4 && magnitude < twoTo53) {
        // Given no precision, to_chars picks the fewest digits that read back as the same double,
        // so 0.1 stays "0.1". The range of this branch keeps the plain notation short enough for
        // the buffer.
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    } else {
        // Very small and very large values take an exponent, such as "1e-05" or "1e+300", rather
        // than a long row of zeros.
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    }
    out.append(buffer, r.ptr);
}

// Alternates between copying a clean run and handling the one byte that ended it, until the text
// is used up. Valid multi-byte sequences count as clean and are copied unchanged.
void appendString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    size_t i = 0;
    while (i < text.size()) {
        // Copy the longest run that needs no escaping in one go.
        const size_t runStart = i;
        while (i < text.size()) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
                ++i;
            } else if (c >= 0x80) {
                const size_t length = utf8SequenceLength(text, i);
                if (length == 0) {
                    // Leaves `i` on the bad byte, so the switch below replaces just that byte and
                    // scanning resumes at the next one. A text ending in the cut-off pair E2 82
                    // thus yields two replacement characters.
                    break;
                }
                i += length;
            } else {
                break;
            }
        }
        out.append(text.data() + runStart, i - runStart);
        if (i >= text.size()) {
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
            } else {
                out += "\xEF\xBF\xBD"; // a byte that is not valid UTF-8
            }
        }
        ++i;
    }
    out.push_back('"');
}

std::optional<nlohmann::json> parse(std::string_view text) {
    // The last argument turns exceptions off; bad input then gives a discarded value, which the
    // check below turns into nothing.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> readDocument(const std::filesystem::path& path, LoadStatus& status) {
    std::error_code ec;
    // Checked before reading because DocumentFile::read gives the same empty result for a missing
    // file and an unreadable one.
    if (!std::filesystem::exists(path, ec)) {
        status = LoadStatus::missing;
        return std::nullopt;
    }
    // A folder in the document's place does not read, so it is never taken for a damaged document.
    std::optional<std::string> bytes = DocumentFile::read(path);
    if (!bytes) {
        status = LoadStatus::unreadable;
    }
    // On success `status` is left as it was; `load` sets it once the outcome of decoding is known.
    return bytes;
}

std::optional<std::filesystem::path> setAside(const std::filesystem::path& path, LoadStatus& status) {
    std::optional<std::filesystem::path> moved = DocumentFile::moveAside(path);
    // damagedKept makes Loaded::mayOverwrite return false, which protects the document still lying
    // at `path`.
    status = moved ? LoadStatus::movedAside : LoadStatus::damagedKept;
    return moved;
}

namespace {

// Seconds relative to an epoch given in whole seconds since 1970. The whole seconds and the
// fraction are converted apart, so "1700000000.25" comes back as exactly that.
double secondsSince(TimePoint time, int64_t epoch) {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    int64_t whole = ns / 1'000'000'000;
    int64_t fraction = ns % 1'000'000'000;
    // Division truncates towards zero, so times before 1970 leave a negative remainder. Borrowing
    // a second keeps the fraction from 0 up to 1: −250,000,000 ns becomes whole −1 and fraction
    // 750,000,000, which still adds up to −0.25.
    if (fraction < 0) {
        fraction += 1'000'000'000;
        whole -= 1;
    }
    // The epoch is subtracted while both numbers are integers, so no precision is lost before the
    // conversion to double.
    return static_cast<double>(whole - epoch) + static_cast<double>(fraction) / 1e9;
}

// The inverse of secondsSince; NaN names no time and gives the 1970 epoch.
TimePoint fromSecondsSince(double seconds, int64_t epoch) {
    if (std::isnan(seconds)) {
        return TimePoint();
    }
    // The clock holds about ±292 years around 1970 in nanoseconds; clamp well inside that.
    constexpr double limit = 9.0e9;
    // floor rather than truncation, so the fraction is not negative for earlier times either:
    // −0.25 splits into −1 and 0.75.
    const double whole = std::floor(seconds);
    const double fraction = seconds - whole;
    // At the limit the product below is 9.0e18, under the int64 maximum of about 9.22e18, with
    // room left for the added fraction.
    const int64_t wholeSince1970 =
        clampToInt<int64_t>(std::clamp(whole + static_cast<double>(epoch), -limit, limit));
    const int64_t ns = wholeSince1970 * 1'000'000'000 + roundToInt<int64_t>(fraction * 1e9);
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::nanoseconds(ns)));
}

// 11,323 days of 86,400 seconds lie between the starts of 1970 and 2001: 31 years with 8 leap
// days.
constexpr int64_t epoch2001Seconds = 978307200;

} // namespace

double secondsSince1970(TimePoint time) {
    return secondsSince(time, 0);
}

TimePoint fromSecondsSince1970(double seconds) {
    return fromSecondsSince(seconds, 0);
}

double secondsSince2001(TimePoint time) {
    return secondsSince(time, epoch2001Seconds);
}

TimePoint fromSecondsSince2001(double seconds) {
    return fromSecondsSince(seconds, epoch2001Seconds);
}

// The result points into `object` and is valid only as long as that value lives and the member
// stays in it. A member holding JSON null is found and gives a non-null pointer, which is how the
// optional readers can treat it separately.
const nlohmann::json* member(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> stringMember(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

// Accepts every JSON number form, so "80" reads as 80.0; integers beyond 2^53 may be rounded.
std::optional<double> numberMember(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    if (!value || !value->is_number()) {
        return std::nullopt;
    }
    return value->get<double>();
}

std::optional<int64_t> asInteger(const nlohmann::json& value) {
    // nlohmann counts unsigned values as integers too, so they are excluded here and get their own
    // range check below.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<int64_t>();
    }
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        // 9223372036854775808 is one past the int64 maximum and would turn negative in the cast,
        // so it gives nothing.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int64_t>(u);
    }
    // The bound below is 2^53, not the int64 range: 1e15 is accepted, while 1e16 and 3.5 give
    // nothing.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // A whole number written with a fraction ("3.0") still names that integer.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < twoTo53) {
            return static_cast<int64_t>(d);
        }
    }
    return std::nullopt;
}

std::optional<int64_t> integerMember(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    return value ? asInteger(*value) : std::nullopt;
}

std::optional<bool> boolMember(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    if (!value || !value->is_boolean()) {
        return std::nullopt;
    }
    return value->get<bool>();
}

// The default result has `ok` true and no value, meaning absent; a wrong type has `ok` false. Both
// lack a value, so a caller that cares about the difference must look at `ok`.
Optional<std::string> optionalString(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    if (!value || value->is_null()) {
        return {};
    }
    if (!value->is_string()) {
        return {false, std::nullopt};
    }
    return {true, value->get<std::string>()};
}

Optional<double> optionalNumber(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    if (!value || value->is_null()) {
        return {};
    }
    if (!value->is_number()) {
        return {false, std::nullopt};
    }
    return {true, value->get<double>()};
}

// Numbers are not converted: a 0 or 1 here counts as a wrong type.
Optional<bool> optionalBool(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    if (!value || value->is_null()) {
        return {};
    }
    if (!value->is_boolean()) {
        return {false, std::nullopt};
    }
    return {true, value->get<bool>()};
}

} // namespace quarl::DocumentJson
