// The theme concern: the chosen theme and its look, the picker's order and its reorder mode.
#include "Player/Theme/ThemeControl.h"

#include "PlayerCore/Style/ThemeOrder.h"
#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/PreferenceStore.h"
#include "System/Text/QtText.h"

namespace quarl {

namespace {
QString rawText(AppTheme theme) { return toQString(theme.rawValue()); }
} // namespace

// A stored text that names no theme falls back to `system`. Both reads go through prefs_, which is
// declared first and so is already bound when theme_ and themeOrder_ are initialised.
ThemeControl::ThemeControl(PreferenceStore& prefs, bool systemDark, QObject* parent)
    : QObject(parent), prefs_(prefs), systemDark_(systemDark),
      theme_(AppTheme::fromRawValue(prefs_.text(prefkeys::theme)).value_or(AppTheme::system)),
      themeOrder_(ThemeOrder::resolve(prefs_.texts(prefkeys::themeOrder))) {}

QString ThemeControl::themeName() const { return rawText(theme_); }

QString ThemeControl::lookName() const { return rawText(look()); }

QStringList ThemeControl::themeOrderNames() const {
    QStringList names;
    for (AppTheme theme : themeOrder_) {
        names << rawText(theme);
    }
    return names;
}

void ThemeControl::setTheme(AppTheme theme) {
    if (theme == theme_) {
        return;
    }
    // look() is computed from theme_ and systemDark_, so it must be taken before the assignment.
    // Switching from `system` to the very theme it resolves to now changes themeName but not
    // lookName, and then only themeChanged fires.
    const AppTheme lookBefore = look();
    theme_ = theme;
    emit themeChanged();
    if (look() != lookBefore) {
        emit lookChanged();
    }
    // Reads theme_ again rather than the parameter: if a directly connected slot chose another
    // theme meanwhile, that later choice stays stored.
    prefs_.setText(prefkeys::theme.name, std::string(theme_.rawValue()));
}

void ThemeControl::setSystemDark(bool dark) {
    if (dark == systemDark_) {
        return;
    }
    const AppTheme lookBefore = look();
    systemDark_ = dark;
    emit systemDarkChanged();
    // Fires only when the dark setting really alters the resolved theme; nothing is stored here.
    if (look() != lookBefore) {
        emit lookChanged();
    }
}

void ThemeControl::chooseTheme(const QString& name) {
    if (auto theme = AppTheme::fromRawValue(name.toStdString())) {
        setTheme(*theme);
    }
}

void ThemeControl::moveTheme(const QString& theme, const QString& onto) {
    const auto from = AppTheme::fromRawValue(theme.toStdString());
    const auto to = AppTheme::fromRawValue(onto.toStdString());
    if (!from || !to) {
        return;
    }
    // The result is a separate list, compared before themeOrder_ is touched, so a move that
    // changes nothing neither notifies nor writes.
    std::vector<AppTheme> moved = ThemeOrder::move(themeOrder_, *from, *to);
    if (moved == themeOrder_) {
        return;
    }
    themeOrder_ = std::move(moved);
    emit themeOrderChanged();
    prefs_.setTexts(prefkeys::themeOrder.name, ThemeOrder::rawValues(themeOrder_));
}

// The mode lives only in memory; the guard keeps a repeated call from firing the signal again.
void ThemeControl::beginThemeReorder() {
    if (!reorderingThemes_) {
        reorderingThemes_ = true;
        emit isReorderingThemesChanged();
    }
}

void ThemeControl::endThemeReorder() {
    if (reorderingThemes_) {
        reorderingThemes_ = false;
        emit isReorderingThemesChanged();
    }
}

bool ThemeControl::opensThemePickerAtStart() const { return prefs_.flag(prefkeys::openThemePicker); }

} // namespace quarl
