// LanguageName: the Chinese names of the language codes that track menus show.
#include "PlayerCore/ViewMath/Shared/LanguageName.h"

#include <utility>

#include "PlayerCore/Foundation/UnicodeText.h"

namespace quarl::LanguageName {

namespace {

// Code (lower case) and name; one language's codes stand together, in the order of lookup.
constexpr std::pair<std::string_view, std::string_view> kNames[] = {
    {"chi", "中文"},      {"zho", "中文"},          {"zh", "中文"},         {"chs", "中文"},
    {"sc", "中文"},       {"zh-hans", "中文"},      {"zh-cn", "中文"},      {"cht", "繁体中文"},
    {"zh-hant", "繁体中文"}, {"zh-tw", "繁体中文"}, {"zh-hk", "繁体中文"},  {"eng", "英语"},
    {"en", "英语"},       {"jpn", "日语"},          {"ja", "日语"},         {"kor", "韩语"},
    {"ko", "韩语"},       {"fre", "法语"},          {"fra", "法语"},        {"fr", "法语"},
    {"ger", "德语"},      {"deu", "德语"},          {"de", "德语"},         {"spa", "西班牙语"},
    {"es", "西班牙语"},   {"rus", "俄语"},          {"ru", "俄语"},         {"und", "未标注"},
};

} // namespace

std::string display(std::string_view code) {
    if (code.empty()) {
        return {};
    }
    const std::string lower = text::lowercased(code);
    for (const auto& [candidate, name] : kNames) {
        if (candidate == lower) {
            return std::string(name);
        }
    }
    return std::string(code);
}

} // namespace quarl::LanguageName
