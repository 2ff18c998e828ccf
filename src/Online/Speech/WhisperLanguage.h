#pragma once
// WhisperLanguage: the spoken language a speech-recognition job assumes.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// The recognizer's language codes, in menu order; the text of each is the code itself.
enum class WhisperLanguage { automatic, zh, en, ja, ko };

inline constexpr std::array<WhisperLanguage, 5> allWhisperLanguages{
        WhisperLanguage::automatic, WhisperLanguage::zh, WhisperLanguage::en, WhisperLanguage::ja,
        WhisperLanguage::ko};

// "auto", "zh", "en", "ja", "ko".
std::string_view toString(WhisperLanguage language);
// "自动识别", "中文", "英文", "日文", "韩文".
std::string_view title(WhisperLanguage language);

template <> std::optional<WhisperLanguage> fromString<WhisperLanguage>(std::string_view text);

} // namespace quarl
