// The theme picker's side of the controller: theme names for the views, the order and reorder mode.
#include "Player/PlayerController.h"

#include "PlayerCore/Style/ThemeOrder.h"
#include "System/Prefs/PrefKeys.h"

namespace quarl {

namespace {
QString rawText(AppTheme theme) {
    // The view carries its own length and need not end in a zero byte, so the size is passed along
    // with the pointer.
    const std::string_view raw = theme.rawValue();
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}
} // namespace

QString PlayerController::themeName() const { return rawText(theme_); }

QString PlayerController::lookName() const { return rawText(look()); }

QStringList PlayerController::themeOrderNames() const {
    QStringList names;
    for (AppTheme theme : themeOrder_) {
        names << rawText(theme);
    }
    return names;
}

void PlayerController::chooseTheme(const QString& name) { setThemeByName(name.toStdString()); }

void PlayerController::moveTheme(AppTheme theme, AppTheme onto) {
    // The move is worked out on a copy. If the order comes back the same, nothing is announced or
    // stored.
    std::vector<AppTheme> moved = ThemeOrder::move(themeOrder_, theme, onto);
    if (moved == themeOrder_) {
        return;
    }
    // The member is updated before the signal, so a slot that calls themeOrderNames already gets
    // the new order. The preference is written from the member, since the local vector has been
    // moved from.
    themeOrder_ = std::move(moved);
    emit themeOrderChanged();
    prefs_.setTexts(prefkeys::themeOrder.name, ThemeOrder::rawValues(themeOrder_));
}

// Both names must resolve to a theme; if either one does not, the order stays as it is.
void PlayerController::moveThemeByName(const QString& theme, const QString& onto) {
    const auto from = AppTheme::fromRawValue(theme.toStdString());
    const auto to = AppTheme::fromRawValue(onto.toStdString());
    if (from && to) {
        moveTheme(*from, *to);
    }
}

void PlayerController::beginThemeReorder() {
    assign(reorderingThemes_, true, &PlayerController::isReorderingThemesChanged);
}

void PlayerController::endThemeReorder() {
    assign(reorderingThemes_, false, &PlayerController::isReorderingThemesChanged);
}

bool PlayerController::opensThemePickerAtStart() const { return prefs_.flag(prefkeys::openThemePicker); }

} // namespace quarl
