#pragma once
// LanguageName: the Chinese names of the language codes that track menus show.

#include <string>
#include <string_view>

namespace quarl {

// The Chinese names of the language codes that track menus show.
namespace LanguageName {

// The name for a language code ("zh-Hans" → "中文", "JPN" → "日语"); a code without a known name is
// returned unchanged, in its own case.
std::string display(std::string_view code);

} // namespace LanguageName

} // namespace quarl
