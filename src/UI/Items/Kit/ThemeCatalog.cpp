// ThemeCatalog: the QML singleton "ThemeCatalog": theme names, descriptions and swatches.
#include "UI/Items/Kit/ThemeCatalog.h"

#include "PlayerCore/Style/AppTheme.h"
#include "System/Text/QtText.h"

namespace quarl {

namespace {

QColor toColor(const RGB& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)); }

// Empty for a text that names no theme; the lookups below each test for that before using the
// result.
std::optional<AppTheme> themeOf(const QString& raw) { return AppTheme::fromRawValue(raw.toStdString()); }

} // namespace

QStringList ThemeCatalog::allThemes() const {
    QStringList out;
    // The list keeps the order of allCases, and its raw values are the keys the other methods
    // take.
    for (AppTheme theme : AppTheme::allCases()) {
        out << toQString(theme.rawValue());
    }
    return out;
}

QString ThemeCatalog::name(const QString& theme) const {
    const auto t = themeOf(theme);
    return t ? toQString(t->name()) : QString();
}

QString ThemeCatalog::subtitle(const QString& theme) const {
    const auto t = themeOf(theme);
    return t ? toQString(t->subtitle()) : QString();
}

QList<SwatchStop> ThemeCatalog::swatchStops(const QString& theme, const QList<QColor>& coverPalette) const {
    const auto t = themeOf(theme);
    if (!t) {
        return {};
    }
    AmbientPalette cover = AmbientPalette::fallback;
    // The palette is taken whole or not at all: with four colours, or six, none of them is used
    // and the fallback stays. The check also keeps the indexes 0 to 4 below in range.
    if (coverPalette.size() == 5) {
        auto rgb = [&](int i) {
            return RGB(coverPalette[i].redF(), coverPalette[i].greenF(), coverPalette[i].blueF());
        };
        // Order carries the meaning here: primary, secondary, tertiary, tint, accent, as in
        // KitLook's coverPalette.
        cover = {rgb(0), rgb(1), rgb(2), rgb(3), rgb(4)};
    }
    QList<SwatchStop> out;
    for (const ThemeSwatch::Stop& stop : t->swatch().stops(t->softLightPalette(), cover)) {
        out << SwatchStop{stop.position, toColor(stop.color)};
    }
    return out;
}

double ThemeCatalog::swatchGloss(const QString& theme) const {
    const auto t = themeOf(theme);
    // With a gloss of 0 the swatch shows no highlight.
    return t ? t->swatch().gloss : 0.0;
}

} // namespace quarl
