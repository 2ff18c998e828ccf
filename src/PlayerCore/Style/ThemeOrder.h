#pragma once
// ThemeOrder: the order in which the themes are offered.

#include "PlayerCore/Style/AppTheme.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The order in which the themes are offered: the default order, the repair of a stored order, the
// move of one theme by dragging, and the stored form (a list of raw values under "themeOrder").
namespace quarl::ThemeOrder {

// The fixed start of the default order; followCover comes before white and black.
inline constexpr std::array<AppTheme, 4> head{AppTheme::system, AppTheme::followCover, AppTheme::white,
                                              AppTheme::black};

// `head`, then every other theme in declaration order.
const std::vector<AppTheme>& defaultOrder();

// A complete order from the stored list: known themes keep their first stored position, unknown
// texts and repeats are dropped, and each missing theme is put back right after the nearest theme
// before it in the default order (at the front when there is none).
std::vector<AppTheme> resolve(const std::optional<std::vector<std::string>>& saved);

// `theme` taken out and put at the target's former position: dragged forward it lands right after
// the target, dragged backward right before it. Unchanged when both are the same or either is absent.
std::vector<AppTheme> move(const std::vector<AppTheme>& order, AppTheme theme, AppTheme onto);

// The raw values, in order, for storing.
std::vector<std::string> rawValues(const std::vector<AppTheme>& order);

} // namespace quarl::ThemeOrder
