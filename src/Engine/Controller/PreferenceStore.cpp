/*
 * Stores the recent URLs as texts under "recent" and turns them back; a missing list reads as
 * empty.
 */
#include "PreferenceStore.h"

#include "PrefValue.h"

namespace quarl {

std::vector<Url> PreferenceStore::recent() const {
    return prefvalue::urlsFromTexts(texts("recent").value_or(std::vector<std::string>{}));
}

void PreferenceStore::setRecent(const std::vector<Url>& urls) {
    setTexts("recent", prefvalue::urlTexts(urls));
}

} // namespace quarl
