#include "System/Prefs/PreferenceStore.h"

#include "System/Prefs/PrefValue.h"

namespace quarl {

std::vector<Url> PreferenceStore::recent() const {
    return prefvalue::urlsFromTexts(texts("recent").value_or(std::vector<std::string>{}));
}

void PreferenceStore::setRecent(const std::vector<Url>& urls) {
    setTexts("recent", prefvalue::urlTexts(urls));
}

} // namespace quarl
