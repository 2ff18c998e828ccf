// Url: a URL value: parsing, file paths and the parts the player reads.
#include "PlayerCore/Foundation/Url.h"

#include "PlayerCore/Foundation/AsciiText.h"

#include <cctype>

namespace quarl {

namespace {

// The first character must be a letter, while later ones may also be a digit, "+", "-" or ".", so
// "h2+x" passes and "2h" does not. The cast keeps bytes from 0x80 up from reaching std::isalpha as
// negative values, for which its behaviour is undefined.
bool isSchemeChar(char c, bool first) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
        return true;
    }
    return !first && (std::isdigit(u) || c == '+' || c == '-' || c == '.');
}

// Blanks and control characters are not valid anywhere in a URL text.
bool hasOnlyURLCharacters(std::string_view text) {
    for (const char c : text) {
        // Compared as unsigned, bytes from 0x80 up pass, so raw UTF-8 letters are accepted. As a
        // signed char they would be negative and fall under the 0x20 limit.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) {
            return false;
        }
    }
    return true;
}

bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// "/" is kept so that folder separators survive. "?", "#" and "%" are not in the set: a file name
// holding them gets escapes and cannot start a query, a fragment or a false escape when the text
// is read back.
bool isPathChar(unsigned char c) {
    if (isUnreserved(c)) {
        return true;
    }
    switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@':
    case '/':
        return true;
    default:
        return false;
    }
}

// Works byte by byte, so a character of several UTF-8 bytes becomes several escapes: "é" (C3 A9)
// turns into "%C3%A9". `keep` gets the unsigned byte.
template <typename Keep> std::string encodeWith(std::string_view text, Keep keep) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // The high four bits come first: 0x2F gives "2", then "F".
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

} // namespace

namespace percent {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string encodePath(std::string_view text) {
    return encodeWith(text, isPathChar);
}

std::string encodeComponent(std::string_view text) {
    return encodeWith(text, isUnreserved);
}

std::string decode(std::string_view text) {
    // Copied in runs between escapes: item ids decode every file URL's path whenever a list is
    // searched, so this must be cheap.
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
        // Fewer than two characters follow this "%", so neither it nor a later one can be a whole
        // escape; the tail is copied after the loop.
        if (at + 2 >= text.size()) {
            break;
        }
        const int hi = hexValue(text[at + 1]);
        const int lo = hexValue(text[at + 2]);
        if (hi < 0 || lo < 0) {
            // `from` stays put, so the malformed "%" goes out with the next run. In "%%41" the
            // first "%" fails, the second decodes to "A", and the result is "%A".
            continue;
        }
        out.append(text.substr(from, at - from));
        out.push_back(static_cast<char>(hi * 16 + lo));
        from = at + 3;
        // With the loop's own at + 1 the search resumes behind the escape, so decoded output is
        // not decoded again: "%2541" gives "%41", not "A".
        at += 2;
    }
    out.append(text.substr(from));
    return out;
}

} // namespace percent

std::optional<Url> Url::parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    for (size_t i = 0; i < colon; ++i) {
        if (!isSchemeChar(text[i], i == 0)) {
            return std::nullopt;
        }
    }
    if (!hasOnlyURLCharacters(text)) {
        return std::nullopt;
    }
    Url url;
    url.scheme_ = quarl::text::asciiLowercased(std::string(text.substr(0, colon)));
    url.readHierarchy(text, text.substr(colon + 1));
    // A raw NUL was already refused as a control character; this catches one written as "%00",
    // which shows only after decoding.
    if (url.isFileUrl() && url.path().find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return url;
}

std::optional<Url> Url::parseReference(std::string_view text) {
    if (!text.starts_with("//")) {
        return parse(text);
    }
    if (!hasOnlyURLCharacters(text)) {
        return std::nullopt;
    }
    Url url;
    // The text is passed as the rest too, because its leading "//" is what makes readHierarchy
    // read a host. The scheme stays empty.
    url.readHierarchy(text, text);
    return url;
}

void Url::readHierarchy(std::string_view text, std::string_view rest) {
    text_ = std::string(text);
    // The fragment is cut first, since a "?" behind "#" belongs to it, and the query next, since
    // it may hold "/" or "@". Only then can the host end at the first "/": "//h?x=/a" has host "h"
    // and an empty path.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        fragment_ = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const auto q = rest.find('?'); q != std::string_view::npos) {
        query_ = std::string(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        // Drops a user name and password from the host; they remain in the absolute text.
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
            authority = authority.substr(at + 1);
        }
        if (!authority.starts_with('[')) {
            if (const auto port = authority.rfind(':'); port != std::string_view::npos) {
                authority = authority.substr(0, port);
            }
        }
        host_ = std::string(authority);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    encodedPath_ = std::string(rest);
}

Url Url::fromFilePath(std::string_view path) {
    Url url;
    url.scheme_ = "file";
    url.encodedPath_ = percent::encodePath(path);
    url.text_ = "file://" + url.encodedPath_;
    return url;
}

std::optional<Url> Url::fromLocalPath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return fromFilePath(path);
}

// Decodes anew on each call and returns a fresh string, so callers that need it repeatedly should
// keep the result.
std::string Url::path() const {
    return percent::decode(encodedPath_);
}

std::string Url::lastPathComponent() const {
    std::string p = path();
    // Stopping at one character keeps the root "/" from becoming an empty path.
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    if (p == "/") {
        return p;
    }
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string Url::pathExtension() const {
    const std::string last = lastPathComponent();
    const auto dot = last.rfind('.');
    // A leading dot marks no extension (".cache"), nor does a trailing one ("song."). "a.tar.gz"
    // gives "gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) {
        return {};
    }
    return last.substr(dot + 1);
}

std::string Url::baseName() const {
    const std::string last = lastPathComponent();
    const std::string ext = pathExtension();
    // The extra 1 is the dot: "song.mp3" keeps 8 - 3 - 1 = 4 characters. A name like "song." has
    // no extension and stays whole.
    return ext.empty() ? last : last.substr(0, last.size() - ext.size() - 1);
}

// "/a/b/" gives "/a", "/a" and "/" give "/", and a path without any slash gives an empty text.
std::string Url::deletingLastPathComponent() const {
    std::string p = path();
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    const auto slash = p.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? "/" : p.substr(0, slash);
}

} // namespace quarl
