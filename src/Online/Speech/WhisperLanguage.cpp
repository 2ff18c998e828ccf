// WhisperLanguage: the spoken language a speech-recognition job assumes.
#include "Online/Speech/WhisperLanguage.h"

namespace quarl {

namespace {

// Ties each spoken-language value to the recognizer's code and to a Chinese title through two
// tables. Writing a code and reading one back go through the same table, so the text from toString
// is what fromString looks up; a title such as "中文" is not in that table.
constexpr std::array<EnumText<WhisperLanguage>, 5> codes{{
        {WhisperLanguage::automatic, "auto"},
        {WhisperLanguage::zh, "zh"},
        {WhisperLanguage::en, "en"},
        {WhisperLanguage::ja, "ja"},
        {WhisperLanguage::ko, "ko"},
}};

constexpr std::array<EnumText<WhisperLanguage>, 5> titles{{
        {WhisperLanguage::automatic, "自动识别"},
        {WhisperLanguage::zh, "中文"},
        {WhisperLanguage::en, "英文"},
        {WhisperLanguage::ja, "日文"},
        {WhisperLanguage::ko, "韩文"},
}};

} // namespace

std::string_view toString(WhisperLanguage language) {
    return textIn(codes, language);
}

std::string_view title(WhisperLanguage language) {
    return textIn(titles, language);
}

template <> std::optional<WhisperLanguage> fromString<WhisperLanguage>(std::string_view text) {
    return valueIn(codes, text);
}

} // namespace quarl
