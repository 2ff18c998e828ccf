#pragma once
// SurfaceRecipe: the layering numbers of one frosted surface, for QML, from its variant and look.

#include "UI/Items/Kit/KitLook.h"

#include "PlayerCore/Style/QuarlRecipe.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector4D>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The recipe of one frosted surface (`QuarlRecipe.resolve` over the look's flags), kept current as
// the look or the variant changes, with the obsidian chrome's fill and the shadow and glow.
class SurfaceRecipe : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::KitLook* look READ look WRITE setLook NOTIFY changed)
    // "regular", "clear" or "floating"; any other text counts as "regular".
    Q_PROPERTY(QString variant READ variant WRITE setVariant NOTIFY changed)
    Q_PROPERTY(bool elevated READ elevated WRITE setElevated NOTIFY changed)
    Q_PROPERTY(bool usesMaterial READ usesMaterial NOTIFY changed)
    Q_PROPERTY(bool usesUltraThin READ usesUltraThin NOTIFY changed)
    Q_PROPERTY(double materialOpacity READ materialOpacity NOTIFY changed)
    Q_PROPERTY(double washWhite READ washWhite NOTIFY changed)
    Q_PROPERTY(double washOpacity READ washOpacity NOTIFY changed)
    Q_PROPERTY(double tintMultiplier READ tintMultiplier NOTIFY changed)
    Q_PROPERTY(double varelBody READ varelBody NOTIFY changed)
    // The material's veil over the blurred backdrop: colour (x, y, z) and opacity (w).
    Q_PROPERTY(QVector4D materialFill READ materialFill NOTIFY changed)
    // Obsidian chrome fill opacity (0.82, or 0.96 with reduced transparency).
    Q_PROPERTY(double obsidianFillOpacity READ obsidianFillOpacity NOTIFY changed)
    Q_PROPERTY(double grainOpacity READ grainOpacity NOTIFY changed)
    // The drop shadow (black) and the white glow of an elevated surface.
    Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY changed)
    Q_PROPERTY(double shadowRadius READ shadowRadius NOTIFY changed)
    Q_PROPERTY(double shadowOffset READ shadowOffset NOTIFY changed)
    Q_PROPERTY(double glowOpacity READ glowOpacity NOTIFY changed)
    // The white hairline along the outline (0: none).
    Q_PROPERTY(double edgeOpacity READ edgeOpacity NOTIFY changed)

public:
    explicit SurfaceRecipe(QObject* parent = nullptr) : QObject(parent) {}

    KitLook* look() const { return look_; }
    void setLook(KitLook* look);
    QString variant() const { return variant_; }
    void setVariant(const QString& variant);
    bool elevated() const { return elevated_; }
    void setElevated(bool elevated);

    bool usesMaterial() const;
    bool usesUltraThin() const;
    double materialOpacity() const;
    double washWhite() const { return recipe().washWhite; }
    double washOpacity() const { return recipe().washOpacity; }
    double tintMultiplier() const { return recipe().tintMultiplier; }
    double varelBody() const;
    QVector4D materialFill() const;
    double obsidianFillOpacity() const;
    double grainOpacity() const;
    double shadowOpacity() const;
    double shadowRadius() const;
    double shadowOffset() const;
    double glowOpacity() const;
    double edgeOpacity() const;

signals:
    void changed();

private:
    QuarlRecipe recipe() const;
    QuarlSurfaceVariant kind() const;
    bool flag(bool (KitLook::*read)() const) const { return look_ && (look_->*read)(); }

    QPointer<KitLook> look_;
    QMetaObject::Connection lookConnection_;
    QString variant_ = QStringLiteral("regular");
    bool elevated_ = false;
};

} // namespace quarl
