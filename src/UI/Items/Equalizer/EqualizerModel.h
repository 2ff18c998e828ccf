#pragma once
// EqualizerModel: what the equalizer card shows of the controller, and the card's commands.

#include "PlayerCore/ViewMath/Equalizer/EQChangeGate.h"
#include "PlayerCore/ViewMath/Equalizer/EQThemePalette.h"
#include "UI/Items/Equalizer/EQPresetChipsModel.h"
#include "UI/Items/Shared/PlayerBinding.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace quarl {

// The equalizer state (switch, band count, gains, preamp, preset), the preset chips, the AutoEq
// chip and the card's palette, read from the controller; it keeps no equalizer state of its own.
// Fader moves pass the change gate: the controller (and so the engine) gets at most one change per
// display frame, and a drag's last value when it ends. While `shown`, a change of the current item
// asks for its spectrum.
class EqualizerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY eqChanged)
    Q_PROPERTY(int bandCount READ bandCount NOTIFY eqChanged)
    Q_PROPERTY(QList<double> gains READ gains NOTIFY eqChanged)
    Q_PROPERTY(QList<double> frequencies READ frequencies NOTIFY eqChanged)
    Q_PROPERTY(QStringList captions READ captions NOTIFY eqChanged)
    Q_PROPERTY(double preamp READ preamp NOTIFY eqChanged)
    Q_PROPERTY(QString preampText READ preampText NOTIFY eqChanged)
    Q_PROPERTY(QString presetID READ presetID NOTIFY eqChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY eqChanged)
    // The preset chips, the built-in presets first.
    Q_PROPERTY(quarl::EQPresetChipsModel* presets READ presets CONSTANT)
    Q_PROPERTY(bool autoEqEnabled READ autoEqEnabled NOTIFY autoEqChanged)
    Q_PROPERTY(QString autoEqTitle READ autoEqTitle NOTIFY autoEqChanged)
    Q_PROPERTY(QColor low READ low NOTIFY paletteChanged)
    Q_PROPERTY(QColor mid READ mid NOTIFY paletteChanged)
    Q_PROPERTY(QColor high READ high NOTIFY paletteChanged)
    Q_PROPERTY(bool isLight READ isLight NOTIFY paletteChanged)
    Q_PROPERTY(QColor selectedText READ selectedText NOTIFY paletteChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY paletteChanged)
    // Changes handed to the controller so far (fader moves reach it through the gate).
    Q_PROPERTY(int changesSent READ changesSent NOTIFY changesSentChanged)

public:
    explicit EqualizerModel(QObject* parent = nullptr);
    ~EqualizerModel() override;

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    bool shown() const { return shown_; }
    void setShown(bool shown);

    bool enabled() const;
    int bandCount() const;
    QList<double> gains() const;
    QList<double> frequencies() const;
    QStringList captions() const;
    double preamp() const;
    QString preampText() const;
    QString presetID() const;
    QString statusText() const;
    EQPresetChipsModel* presets() { return &presets_; }
    bool autoEqEnabled() const;
    QString autoEqTitle() const;
    const EQThemePalette& palette() const { return palette_; }
    QColor low() const;
    QColor mid() const;
    QColor high() const;
    bool isLight() const { return palette_.isLight; }
    QColor selectedText() const;
    QColor tint() const;
    int changesSent() const { return changesSent_; }

    // The card's controls.
    Q_INVOKABLE void setEnabled(bool on);
    Q_INVOKABLE void selectBandCount(int bands);
    Q_INVOKABLE void applyPreset(const QString& id);
    Q_INVOKABLE void toggleAutoEq();
    // A band fader pressed or dragged with the pointer at `y` on its track `height` high; the
    // preamp fader likewise. The gain goes out at the next frame.
    Q_INVOKABLE void dragBand(int band, double y, double height);
    Q_INVOKABLE void dragPreamp(double y, double height);
    // The drag ended: what is waiting goes out now.
    Q_INVOKABLE void endDrag();
    // A double click: the fader to 0 dB at once.
    Q_INVOKABLE void resetBand(int band);
    Q_INVOKABLE void resetPreamp();
    Q_INVOKABLE QString pillText(int band) const;

    // The menus: the card's (also its ellipsis menu), the AutoEq chip's and a custom preset chip's.
    Q_INVOKABLE void popupMenu();
    Q_INVOKABLE void popupAutoEqMenu();
    Q_INVOKABLE void popupPresetMenu(const QString& id);

signals:
    void playerChanged();
    void shownChanged();
    void eqChanged();
    void autoEqChanged();
    void paletteChanged();
    void changesSentChanged();
    void menuOpened();

private:
    void connectPlayer();
    void updatePalette();
    void updatePresets();
    void currentMayHaveChanged();
    void propose(int fader, double value);
    void sendWaiting();
    void send(const EQChangeGate::Change& change);
    void stopFrames();

    PlayerBinding player_;
    bool shown_ = false;
    EQPresetChipsModel presets_;
    EQThemePalette palette_;
    QColor tint_;
    EQChangeGate gate_;
    std::optional<std::string> frameID_;
    std::optional<std::string> currentPath_;
    int changesSent_ = 0;
};

} // namespace quarl
