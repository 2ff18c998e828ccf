/*
 * Serves preferences from one of two places, chosen at construction: the given UserDefaults, or an
 * in-memory map for a sandboxed run. The choice is made in object(), string() and set(); the other
 * reads go through these and so follow the same mode. The mutex guards only the map, and calls to
 * the UserDefaults are made without it.
 */
#include "System/Prefs/PrefStore.h"

namespace quarl {

// The store keeps a reference to the defaults, so they must outlive it.
PrefStore::PrefStore(UserDefaults& standard) : PrefStore(standard, sandboxFrom(standard)) {}

PrefStore::PrefStore(UserDefaults& standard, bool sandbox) : standard_(standard), sandbox_(sandbox) {}

// This reads the UserDefaults directly because the mode is not decided yet. A stored number counts
// too: 2 turns the sandbox on, 0 leaves it off, and a list or data leaves it off.
bool PrefStore::sandboxFrom(const UserDefaults& standard) {
    const auto value = standard.object("testSandbox");
    if (!value) {
        return false;
    }
    if (const auto* b = std::get_if<bool>(&*value)) {
        return *b;
    }
    if (const auto* d = std::get_if<double>(&*value)) {
        return *d != 0.0;
    }
    if (const auto* s = std::get_if<std::string>(&*value)) {
        return prefvalue::isTrueText(*s);
    }
    return false;
}

std::optional<PrefValue> PrefStore::object(std::string_view key) const {
    if (!sandbox_) {
        return standard_.object(key);
    }
    std::lock_guard lock(mutex_);
    const auto it = memory_.find(key);
    if (it == memory_.end()) {
        return std::nullopt;
    }
    // The value is copied while the lock is held, so the caller keeps no reference into the map.
    return it->second;
}

std::optional<std::string> PrefStore::string(std::string_view key) const {
    if (!sandbox_) {
        return standard_.string(key);
    }
    // No lock may be held here, since object() locks the same non-recursive mutex.
    const auto value = object(key);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* s = std::get_if<std::string>(&*value)) {
        return *s;
    }
    return std::nullopt;
}

bool PrefStore::set(const std::optional<PrefValue>& value, std::string_view key) {
    if (!sandbox_) {
        return standard_.set(value, key);
    }
    // The sandbox refuses what the preference file would refuse.
    if (value && !UserDefaults::accepts(*value)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (!value) {
        if (const auto it = memory_.find(key); it != memory_.end()) {
            memory_.erase(it);
        }
        // Removing a key that is not there also counts as success.
        return true;
    }
    memory_.insert_or_assign(std::string(key), *value);
    return true;
}

// The fallback covers an absent key and a list or data. A text always reads as a flag: with a
// fallback of true, a stored "no" still gives false.
bool PrefStore::flag(std::string_view key, bool fallback) const {
    const auto value = object(key);
    return value ? prefvalue::asFlag(*value).value_or(fallback) : fallback;
}

double PrefStore::number(std::string_view key, double fallback) const {
    const auto value = object(key);
    return value ? prefvalue::asNumber(*value).value_or(fallback) : fallback;
}

std::optional<std::string> PrefStore::data(std::string_view key) const {
    const auto value = object(key);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* d = std::get_if<PrefData>(&*value)) {
        return d->bytes;
    }
    return std::nullopt;
}

std::vector<Url> PrefStore::recent() const {
    // The list pointer below refers into this local copy, so the copy must live until the URLs are
    // built.
    const auto value = object("recent");
    const auto* texts = value ? std::get_if<std::vector<std::string>>(&*value) : nullptr;
    return texts ? prefvalue::urlsFromTexts(*texts) : std::vector<Url>{};
}

void PrefStore::setRecent(const std::vector<Url>& urls) {
    set(PrefValue(prefvalue::urlTexts(urls)), "recent");
}

std::string PrefStore::theme() const {
    const auto value = object("theme");
    if (value) {
        if (const auto* s = std::get_if<std::string>(&*value)) {
            return *s;
        }
    }
    return "system";
}

std::optional<std::vector<std::string>> PrefStore::themeOrder() const {
    const auto value = object("themeOrder");
    if (value) {
        if (const auto* list = std::get_if<std::vector<std::string>>(&*value)) {
            return *list;
        }
    }
    return std::nullopt;
}

// An absent value compares unequal to the text, so it falls to "fresh" without a separate check.
std::string PrefStore::startupMode() const {
    return string("startupMode") == "resume" ? "resume" : "fresh";
}

std::string PrefStore::windowCloseAction() const {
    return string("windowCloseAction") == "minimize" ? "minimize" : "quit";
}

// Exact comparison works because these whole numbers have exact double values. A stored 12 gives
// 15, as does NaN, which equals nothing.
double PrefStore::seekStepSeconds() const {
    const double step = number("seekStepSeconds", 15);
    return (step == 5 || step == 10 || step == 15 || step == 30) ? step : 15;
}

} // namespace quarl
