#include "PreferenceStore.h"

namespace quarl {

std::vector<Url> PreferenceStore::recent() const {
    std::vector<Url> urls;
    for (const std::string& text : texts("recent").value_or(std::vector<std::string>{})) {
        if (!text.empty() && text.front() == '/') {
            urls.push_back(Url::fromFilePath(text));
        } else if (auto url = Url::parse(text)) {
            urls.push_back(*url);
        }
    }
    return urls;
}

void PreferenceStore::setRecent(const std::vector<Url>& urls) {
    std::vector<std::string> texts;
    texts.reserve(urls.size());
    for (const Url& url : urls) {
        texts.push_back(url.isFileUrl() ? url.path() : url.absoluteString());
    }
    setTexts("recent", texts);
}

} // namespace quarl
