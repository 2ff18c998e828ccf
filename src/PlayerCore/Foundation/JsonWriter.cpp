// JsonWriter: writes JSON values as the player's documents have always looked.
#include "PlayerCore/Foundation/JsonWriter.h"

#include "PlayerCore/Foundation/UnicodeText.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace quarl::JsonWriter {

namespace {

// Turns a JSON value into text by walking it depth first and appending to a single string. Both
// write overloads start appendValue at depth 0, and it calls itself for what arrays and objects
// hold. Floating-point values go through appendNumber, and string values and member names through
// appendString; both can also be called on their own to add to a text. The constant is the bound
// below which a double holds each whole number exactly, which lets appendNumber print through
// int64 without loss.
constexpr double twoTo53 = 9007199254740992.0;

// Two blanks per level: appendValue passes depth + 1 before an element and its own depth before
// the closing bracket.
void appendIndent(std::string& out, int depth) {
    out.push_back('\n');
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

// One template serves both json and ordered_json, as they differ only in their object type.
// Indented, {"a":[1]} gives "{", then "a" after two blanks, 1 after four, "]" after two and "}" at
// the margin, with no line break at the end. The recursion goes as deep as the value is nested.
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
    case value_t::number_integer: {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value.template get<int64_t>());
        out.append(buffer, r.ptr);
        return;
    }
    case value_t::number_unsigned: {
        // Kept apart from the signed case: 18446744073709551615 read as int64 would come out as
        // -1.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value.template get<uint64_t>());
        out.append(buffer, r.ptr);
        return;
    }
    case value_t::number_float:
        appendNumber(out, value.template get<double>());
        return;
    case value_t::string:
        appendString(out, value.template get_ref<const std::string&>());
        return;
    case value_t::binary:
        out += "[]";
        return;
    case value_t::array: {
        // An empty array stays "[]" in both layouts; without this exit the indented one would put
        // a line break between the brackets.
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
    // Negative zero equals 0 too, so it is written "0" and not "-0".
    if (!std::isfinite(value) || value == 0) {
        out.push_back('0');
        return;
    }
    char buffer[64];
    const double magnitude = std::fabs(value);
    std::to_chars_result r;
    // Whole values such as 80.0 take this branch and become "80", so a reader parsing the text
    // again meets an integer, not a float. The magnitude test comes first and keeps the cast
    // within int64.
    if (magnitude < twoTo53 && value == std::trunc(value)) {
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(value));
    } else if (magnitude >= 1e-4 && magnitude < twoTo53) {
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    } else {
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    }
    out.append(buffer, r.ptr);
}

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
                const size_t length = text::utf8SequenceLength(text, i);
                // Leaves the inner loop with i on the bad byte, so the run before it is copied
                // first and the switch below then replaces that byte.
                if (length == 0) {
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
        // Moves on by one byte even after invalid UTF-8, so a sequence cut short, such as E4 B8,
        // yields two replacement characters.
        ++i;
    }
    out.push_back('"');
}

} // namespace quarl::JsonWriter
