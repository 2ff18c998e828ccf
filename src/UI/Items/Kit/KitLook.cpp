// KitLook: the theme in effect as the style kit reads it (flags, surface palette, dynamic colours).
#include "UI/Items/Kit/KitLook.h"

#include "PlayerCore/Style/AppTheme.h"
#include "PlayerCore/Style/ThemeText.h"

#include <QQmlEngine>

namespace quarl {

namespace {

QColor toColor(const RGB& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)); }
RGB toRGB(const QColor& c) { return RGB(c.redF(), c.greenF(), c.blueF()); }

AppTheme lookOf(const QString& raw) {
    // `system` reaching the kit unresolved is drawn as its dark half.
    return AppTheme::fromRawValue(raw.toStdString()).value_or(AppTheme::black).resolved(true);
}

} // namespace

KitLook::KitLook(QObject* parent) : QObject(parent) {}

KitLook::KitLook(KitLook* base) : QObject(nullptr), chromeOf_(base) {
    connect(base, &KitLook::changed, this, &KitLook::changed);
}

KitLook::~KitLook() = default;

void KitLook::setTheme(const QString& theme) {
    if (theme_ != theme) {
        theme_ = theme;
        emit changed();
    }
}

void KitLook::setCoverPalette(const QList<QColor>& colors) {
    if (coverPalette_ != colors) {
        coverPalette_ = colors;
        emit changed();
    }
}

void KitLook::setObsidian(bool on) {
    if (obsidian_ != on) {
        obsidian_ = on;
        emit changed();
    }
}

bool KitLook::reduceTransparency() const {
    return chromeOf_ ? chromeOf_->reduceTransparency() : reduceTransparency_;
}

void KitLook::setReduceTransparency(bool on) {
    if (reduceTransparency_ != on) {
        reduceTransparency_ = on;
        emit changed();
    }
}

bool KitLook::midnight() const { return lookOf(source().theme_).isPureBlack(); }
// The dark chrome is never light, whatever the theme.
bool KitLook::light() const { return !chromeOf_ && lookOf(theme_).isLight(); }
bool KitLook::lightField() const { return lookOf(source().theme_).isLight(); }
bool KitLook::varel() const { return lookOf(source().theme_).isVarel(); }
bool KitLook::followsCover() const { return lookOf(source().theme_).followsCover(); }

QList<QColor> KitLook::palette() const {
    const KitLook& s = source();
    AmbientPalette cover = AmbientPalette::fallback;
    if (s.coverPalette_.size() == 5) {
        cover = {toRGB(s.coverPalette_[0]), toRGB(s.coverPalette_[1]), toRGB(s.coverPalette_[2]),
                 toRGB(s.coverPalette_[3]), toRGB(s.coverPalette_[4])};
    }
    const AmbientPalette p = surfacePalette(lookOf(s.theme_), cover);
    return {toColor(p.primary), toColor(p.secondary), toColor(p.tertiary), toColor(p.quarlTint),
            toColor(p.accent)};
}

QColor KitLook::primary() const { return palette()[0]; }
QColor KitLook::secondary() const { return palette()[1]; }
QColor KitLook::tertiary() const { return palette()[2]; }
QColor KitLook::tint() const { return palette()[3]; }
QColor KitLook::accent() const { return palette()[4]; }

// The dynamic colours: opaque white in the dark appearance; in the light one a near-black ink and
// translucent black fills and hairlines.
QColor KitLook::ink() const { return toColor(ThemeText::ink(light())); }
QColor KitLook::inkFill() const { return light() ? QColor::fromRgbF(0, 0, 0, 0.55f) : QColor(Qt::white); }
QColor KitLook::edge() const { return light() ? QColor::fromRgbF(0, 0, 0, 0.38f) : QColor(Qt::white); }

// The dark chrome draws no card; a card reads the captions of the theme in effect.
QColor KitLook::caption() const { return toColor(ThemeText::cardCaption(lookOf(source().theme_))); }

QString KitLook::paletteKey() const {
    const AppTheme look = lookOf(source().theme_);
    if (!look.followsCover()) {
        return QStringLiteral("theme-") + QString::fromUtf8(look.rawValue().data(), qsizetype(look.rawValue().size()));
    }
    QString key = QStringLiteral("cover");
    for (const QColor& c : palette()) {
        key += QLatin1Char('-') + c.name(QColor::HexRgb).mid(1);
    }
    return key;
}

KitLook* KitLook::chrome() {
    if (chromeOf_) {
        return this;
    }
    if (!chrome_) {
        chrome_.reset(new KitLook(this));
        QQmlEngine::setObjectOwnership(chrome_.get(), QQmlEngine::CppOwnership);
    }
    return chrome_.get();
}

} // namespace quarl
