#pragma once
// KitLook: the theme in effect as the style kit reads it (flags, surface palette, dynamic colours).

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quarl {

// What every frosted surface and kit control of a subtree draws with: the flags of the theme in
// effect (pure black, light, the brand theme, the dark chrome, reduced transparency), the surface
// palette in effect and the dynamic colours ink, inkFill and edge. A view makes one from the
// controller's theme in effect and hands it down; `chrome` is the same look in the dark chrome.
class KitLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The raw value of the theme in effect ("black", "midnight" …; "system" counts as "black").
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY changed)
    // The current cover's five colours (primary … accent); anything else means the fallback palette.
    Q_PROPERTY(QList<QColor> coverPalette READ coverPalette WRITE setCoverPalette NOTIFY changed)
    Q_PROPERTY(bool obsidian READ obsidian WRITE setObsidian NOTIFY changed)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency WRITE setReduceTransparency NOTIFY changed)
    Q_PROPERTY(bool midnight READ midnight NOTIFY changed)
    Q_PROPERTY(bool light READ light NOTIFY changed)
    Q_PROPERTY(bool varel READ varel NOTIFY changed)
    Q_PROPERTY(bool followsCover READ followsCover NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor tint READ tint NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink NOTIFY changed)
    Q_PROPERTY(QColor inkFill READ inkFill NOTIFY changed)
    Q_PROPERTY(QColor edge READ edge NOTIFY changed)
    // The captions under a carousel card's cover.
    Q_PROPERTY(QColor caption READ caption NOTIFY changed)
    // "theme-<raw>" or, following the cover, "cover-" and the palette's colours.
    Q_PROPERTY(QString paletteKey READ paletteKey NOTIFY changed)
    Q_PROPERTY(quarl::KitLook* chrome READ chrome CONSTANT)

public:
    explicit KitLook(QObject* parent = nullptr);
    ~KitLook() override;

    QString theme() const { return theme_; }
    void setTheme(const QString& theme);
    QList<QColor> coverPalette() const { return coverPalette_; }
    void setCoverPalette(const QList<QColor>& colors);
    bool obsidian() const { return obsidian_ || chromeOf_ != nullptr; }
    void setObsidian(bool on);
    bool reduceTransparency() const;
    void setReduceTransparency(bool on);

    bool midnight() const;
    bool light() const;
    // Whether the theme in effect is the light one; for the dark chrome, the theme it is worn in.
    bool lightField() const;
    bool varel() const;
    bool followsCover() const;
    QColor primary() const;
    QColor secondary() const;
    QColor tertiary() const;
    QColor tint() const;
    QColor accent() const;
    QColor ink() const;
    QColor inkFill() const;
    QColor edge() const;
    QColor caption() const;
    QString paletteKey() const;
    KitLook* chrome();

signals:
    void changed();

private:
    // The look this one is the dark chrome of (set only on `chrome` children).
    explicit KitLook(KitLook* base);
    const KitLook& source() const { return chromeOf_ ? *chromeOf_ : *this; }
    QList<QColor> palette() const;

    QString theme_ = QStringLiteral("black");
    QList<QColor> coverPalette_;
    bool obsidian_ = false;
    bool reduceTransparency_ = false;
    KitLook* chromeOf_ = nullptr;
    std::unique_ptr<KitLook> chrome_;
};

} // namespace quarl
