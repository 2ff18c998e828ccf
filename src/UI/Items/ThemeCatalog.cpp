// ThemeCatalog: the QML singleton "ThemeCatalog": theme names, descriptions and swatch colours.
#include "UI/Items/ThemeCatalog.h"

#include "PlayerCore/Style/AppTheme.h"

namespace quarl {

namespace {

// Turns the core's theme data into texts and swatch colours for QML. QML names a theme by its raw
// value, which themeOf() parses; a text that names no theme gives an empty string or list. Colours
// are fixed for the plain themes and come from a softened palette for the others.
QColor toColor(const RGB& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)); }
QColor grey(double level) { return toColor(RGB(level, level, level)); }
QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

std::optional<AppTheme> themeOf(const QString& raw) { return AppTheme::fromRawValue(raw.toStdString()); }

} // namespace

QStringList ThemeCatalog::allThemes() const {
    QStringList out;
    for (AppTheme theme : AppTheme::allCases()) {
        out << text(theme.rawValue());
    }
    return out;
}

QString ThemeCatalog::name(const QString& theme) const {
    const auto t = themeOf(theme);
    return t ? text(t->name()) : QString();
}

QString ThemeCatalog::subtitle(const QString& theme) const {
    const auto t = themeOf(theme);
    return t ? text(t->subtitle()) : QString();
}

// Gives two colours, or three for followCover. `coverPalette` matters to followCover alone.
QList<QColor> ThemeCatalog::swatchColors(const QString& theme, const QList<QColor>& coverPalette) const {
    const auto t = themeOf(theme);
    if (!t) {
        return {};
    }
    switch (*t) {
    case AppTheme::system: return {grey(0.96), grey(0.10)};
    case AppTheme::white: return {QColor(Qt::white), QColor(0xE2, 0xE8, 0xF0)};
    case AppTheme::black: return {QColor(0x3D, 0x42, 0x4F), QColor(0x15, 0x17, 0x1E)};
    case AppTheme::midnight: return {QColor(0x1A, 0x1A, 0x20), QColor(Qt::black)};
    case AppTheme::followCover: {
        AmbientPalette cover = AmbientPalette::fallback;
        // The five colours are taken in the order of the palette's fields. A list of any other
        // length, such as an empty one, leaves the fallback palette in place.
        if (coverPalette.size() == 5) {
            auto rgb = [&](int i) {
                return RGB(coverPalette[i].redF(), coverPalette[i].greenF(), coverPalette[i].blueF());
            };
            cover = {rgb(0), rgb(1), rgb(2), rgb(3), rgb(4)};
        }
        const AmbientPalette soft = cover.softLight();
        return {toColor(soft.secondary), toColor(soft.tertiary), toColor(soft.accent)};
    }
    default: {
        // A theme without a soft palette of its own shows the colours of the fallback palette.
        const AmbientPalette soft = t->softLightPalette().value_or(AmbientPalette::fallback);
        return {toColor(soft.secondary), toColor(soft.tertiary)};
    }
    }
}

} // namespace quarl
