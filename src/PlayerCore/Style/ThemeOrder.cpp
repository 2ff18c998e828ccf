// ThemeOrder: the order in which the themes are offered.
#include "PlayerCore/Style/ThemeOrder.h"

#include <algorithm>

namespace quarl::ThemeOrder {

namespace {

bool contains(const std::vector<AppTheme>& order, AppTheme theme) {
    return std::find(order.begin(), order.end(), theme) != order.end();
}

} // namespace

const std::vector<AppTheme>& defaultOrder() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<AppTheme> order = [] {
        std::vector<AppTheme> result(head.begin(), head.end());
        for (AppTheme theme : AppTheme::allCases()) {
            if (std::find(head.begin(), head.end(), theme) == head.end()) {
                result.push_back(theme);
            }
        }
        return result;
    }();
    return order;
}

std::vector<AppTheme> resolve(const std::optional<std::vector<std::string>>& saved) {
    if (!saved || saved->empty()) {
        return defaultOrder();
    }
    std::vector<AppTheme> result;
    result.reserve(AppTheme::caseCount);
    for (const std::string& raw : *saved) {
        const auto theme = AppTheme::fromRawValue(raw);
        // Skipping a theme already in `result` is what makes the first stored position win.
        if (theme && !contains(result, *theme)) {
            result.push_back(*theme);
        }
    }
    const std::vector<AppTheme>& defaults = defaultOrder();
    // Walking the defaults from front to back matters: a missing theme put back in one round can
    // anchor the next. With only black and system stored, followCover goes after system, then
    // white after followCover.
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        if (contains(result, defaults[i])) {
            continue;
        }
        auto place = result.begin();
        // Counts down from i - 1 to 0 without wrapping the unsigned index. For i = 0 the body
        // never runs and `place` stays at the front.
        for (std::size_t j = i; j-- > 0;) {
            const auto found = std::find(result.begin(), result.end(), defaults[j]);
            if (found != result.end()) {
                place = found + 1;
                break;
            }
        }
        result.insert(place, defaults[i]);
    }
    return result;
}

std::vector<AppTheme> move(const std::vector<AppTheme>& order, AppTheme theme, AppTheme onto) {
    if (theme == onto) {
        return order;
    }
    const auto from = std::find(order.begin(), order.end(), theme);
    const auto to = std::find(order.begin(), order.end(), onto);
    if (from == order.end() || to == order.end()) {
        return order;
    }
    // The index is taken before the erase, which is what gives the two landing sides. In A B C D,
    // moving A onto C (index 2) gives B C A D, and moving D onto B (index 1) gives A D B C. Onto
    // the last theme, the index equals the shortened length, which is a valid place to insert.
    const auto targetIndex = to - order.begin();
    std::vector<AppTheme> result = order;
    result.erase(result.begin() + (from - order.begin()));
    result.insert(result.begin() + targetIndex, theme);
    return result;
}

std::vector<std::string> rawValues(const std::vector<AppTheme>& order) {
    std::vector<std::string> result;
    result.reserve(order.size());
    for (AppTheme theme : order) {
        result.emplace_back(theme.rawValue());
    }
    return result;
}

} // namespace quarl::ThemeOrder
