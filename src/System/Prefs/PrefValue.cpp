// The reading rules of preference values.
#include "System/Prefs/PrefValue.h"

#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/UnicodeText.h"

namespace quarl::prefvalue {

// " YES " becomes "yes" and is true; anything outside the four words, such as "on" or an empty
// text, is false.
bool isTrueText(std::string_view text) {
    const std::string t = text::lowercased(text::trimWhitespace(text));
    return t == "1" || t == "true" || t == "yes" || t == "y";
}

// A text never yields nothing here, only true or false, so callers see an empty result just for
// lists and data.
std::optional<bool> asFlag(const PrefValue& value) {
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return *d != 0.0;
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return isTrueText(*s);
    }
    return std::nullopt;
}

// Unlike asFlag, a text can fail here: white space around it is trimmed, and the strict parser
// decides on the rest.
std::optional<double> asNumber(const PrefValue& value) {
    if (const auto* d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? 1.0 : 0.0;
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return parseNumber(text::trimWhitespace(*s));
    }
    return std::nullopt;
}

// A flag's text reads back unchanged: true gives "1", which asFlag reads as true and asNumber as
// 1.
std::optional<std::string> asText(const PrefValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) {
        return *s;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return numtext::shortest(*d);
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return std::string(*b ? "1" : "0");
    }
    return std::nullopt;
}

std::vector<std::string> urlTexts(const std::vector<Url>& urls) {
    std::vector<std::string> texts;
    texts.reserve(urls.size());
    for (const Url& url : urls) {
        texts.push_back(url.isFileUrl() ? url.path() : url.absoluteString());
    }
    return texts;
}

// The result keeps the order and duplicates of the input but can be shorter, so indexes in the two
// lists need not match.
std::vector<Url> urlsFromTexts(const std::vector<std::string>& texts) {
    std::vector<Url> urls;
    for (const std::string& text : texts) {
        // The slash test comes first so that a stored path is taken as a path and never goes
        // through the URL parser; it is the counterpart of urlTexts writing file URLs as bare
        // paths.
        if (text.starts_with('/')) {
            urls.push_back(Url::fromFilePath(text));
        } else if (auto url = Url::parse(text)) {
            urls.push_back(std::move(*url));
        }
    }
    return urls;
}

} // namespace quarl::prefvalue
