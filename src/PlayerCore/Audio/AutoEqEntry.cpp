// AutoEqEntry: one headphone measurement of the AutoEq index.
#include "PlayerCore/Audio/AutoEqEntry.h"

#include "PlayerCore/Audio/AutoEq.h"

#include <functional>

namespace quarl::AutoEq {

namespace {

// The URL-path characters of RFC 3986 without "+", "&", "?" and "#"; every other byte as %HH.
bool staysUnencoded(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // "/" and "%" are not in the list. A slash inside a model name becomes %2F and cannot split
    // the file name into folders, and a path that was already encoded would be encoded twice.
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '\'':
    case '(':
    case ')':
    case '*':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@':
        return true;
    default:
        return false;
    }
}

std::string encodeComponent(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // The byte must be unsigned before the shift: where char is signed, bytes from 0x80 up
        // would give a negative index into `hex`. A space becomes %20, and the UTF-8 bytes C3 A9
        // become %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        if (staysUnencoded(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string Entry::displaySource() const {
    return rig ? source + " · " + *rig : source;
}

std::optional<Url> Entry::graphicEQURL() const {
    return graphicEQURL(rawBase);
}

std::optional<Url> Entry::graphicEQURL(std::string_view base) const {
    std::string text(base);
    // The base brings its own final "/", so the first component is added without one.
    bool first = true;
    auto append = [&](std::string_view component) {
        if (!first) {
            text += '/';
        }
        first = false;
        text += encodeComponent(component);
    };
    size_t start = 0;
    // Empty components are dropped, so leading, doubled and trailing slashes do no harm: "a//b/"
    // with the name "X" gives "a/b/X%20GraphicEQ.txt" after the base. A trailing slash leaves
    // `start` equal to the size, which is still a valid position to search from.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) {
            append(std::string_view(path).substr(start, end - start));
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    append(name + " GraphicEQ.txt");
    return Url::parse(text);
}

} // namespace quarl::AutoEq

size_t std::hash<quarl::AutoEq::Entry>::operator()(const quarl::AutoEq::Entry& entry) const noexcept {
    size_t seed = std::hash<std::string>{}(entry.name);
    // Each step depends on the seed so far, so the order of the fields matters. All four compared
    // fields take part, which keeps equal entries on equal hashes.
    auto combine = [&](size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    combine(std::hash<std::string>{}(entry.source));
    combine(entry.rig ? std::hash<std::string>{}(*entry.rig) * 31 + 1 : 0);
    combine(std::hash<std::string>{}(entry.path));
    return seed;
}
