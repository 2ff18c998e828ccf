// EqualizerModel: the equalizer card's view of the controller and its commands.
#include "UI/Items/Equalizer/EqualizerModel.h"

#include "Menus/MenuCatalog.h"
#include "Menus/QMenuBuilder.h"
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Theme/ThemeControl.h"
#include "PlayerCore/ViewMath/Equalizer/EQFaderLaw.h"
#include "System/Frames/FrameClock.h"
#include "System/Text/QtText.h"
#include "UI/Items/Shared/ContextMenus.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

#include <cmath>
#include <cstdio>

namespace quarl {

namespace {

// Shows the bound controller's equalizer state to the card and sends the card's commands back.
// Most getters read the controller anew at each call and have a fallback for when there is no
// player; the chips, palette, tint and current path are kept here and refreshed by the
// controller's signals. Fader moves go through propose into gate_, wait for one frame callback and
// leave through sendWaiting and send. A change of player, band count or preset flushes the gate
// first, so that a waiting move cannot land on the new state.
QColor toColor(const RGB& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)); }

// Shows a built menu at the pointer.
void showMenu(const std::vector<MenuNode>& nodes) {
    // QMenu is a widget and needs a QApplication; under a plain QGuiApplication no menu is built.
    if (nodes.empty() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    popupKept(QMenuBuilder::build(nodes, QString(), menuSymbolIcon), QCursor::pos());
}

} // namespace

// Run without a player, this fills in the built-in chips, so the card has them from the start.
EqualizerModel::EqualizerModel(QObject* parent) : QObject(parent) { updatePresets(); }

// Ends the frame subscription; moves still in the gate are dropped, not sent.
EqualizerModel::~EqualizerModel() { stopFrames(); }

void EqualizerModel::setPlayer(PlayerController* player) {
    if (player_ == player) {
        return;
    }
    // A fader move still waiting belongs to the old controller.
    sendWaiting();
    player_.rebind(player);
    connectPlayer();
    // Sent after the rebinding, so that a property read in answer to a signal sees the new player.
    // With a null player these still go out and the getters fall back, while the palette keeps its
    // last colours.
    emit playerChanged();
    emit eqChanged();
    updatePresets();
    emit autoEqChanged();
}

void EqualizerModel::connectPlayer() {
    if (!player_) {
        return;
    }
    AudioControl* audio = player_->audio();
    player_ << connect(audio, &AudioControl::eqChanged, this, &EqualizerModel::eqChanged);
    player_ << connect(audio, &AudioControl::customPresetsChanged, this, &EqualizerModel::updatePresets);
    player_ << connect(audio, &AudioControl::autoEqChanged, this, &EqualizerModel::autoEqChanged);
    player_ << connect(player_->theme(), &ThemeControl::lookChanged, this, &EqualizerModel::updatePalette);
    player_ << connect(player_->covers(), &CoverControl::coverPaletteChanged, this,
                       &EqualizerModel::updatePalette);
    // The queue can change while the current item stays, so the slot compares paths before it asks
    // for a spectrum.
    player_ << connect(player_, &PlayerController::queueChanged, this,
                       &EqualizerModel::currentMayHaveChanged);
    // The look in force at binding time is read here, without waiting for a change signal.
    updatePalette();
}

void EqualizerModel::setShown(bool shown) {
    if (shown_ == shown) {
        return;
    }
    shown_ = shown;
    emit shownChanged();
    // Records the path along with the request, so that a later queue change with the same item
    // does not ask again.
    if (shown_ && player_) {
        const MediaItem* item = player_->current();
        currentPath_ = item ? std::optional<std::string>(item->url.path()) : std::nullopt;
        player_->audio()->ensureTrackSpectrum();
    }
}

void EqualizerModel::currentMayHaveChanged() {
    // Changes go unrecorded while the card is hidden; setShown reads the current item afresh when
    // it opens.
    if (!shown_ || !player_) {
        return;
    }
    const MediaItem* item = player_->current();
    std::optional<std::string> path = item ? std::optional<std::string>(item->url.path()) : std::nullopt;
    // An empty optional stands for no current item, so going from an item to none counts as a
    // change too.
    if (path != currentPath_) {
        currentPath_ = std::move(path);
        player_->audio()->ensureTrackSpectrum();
    }
}

void EqualizerModel::updatePalette() {
    if (!player_) {
        return;
    }
    const AppTheme look = player_->theme()->look();
    // A look with a palette of its own wins; otherwise the colours come from the current cover.
    const AmbientPalette source = look.softLightPalette().value_or(player_->covers()->coverPalette().softLight());
    EQThemePalette next(source, look == AppTheme::white);
    const QColor tint = toColor(source.quarlTint);
    // The tint is compared on its own, so that a change of tint alone is announced too.
    if (next != palette_ || tint != tint_) {
        palette_ = next;
        tint_ = tint;
        emit paletteChanged();
    }
}

bool EqualizerModel::enabled() const { return player_ && player_->audio()->eq().enabled; }

int EqualizerModel::bandCount() const { return player_ ? player_->audio()->eq().bandCount.rawValue() : 16; }

QList<double> EqualizerModel::gains() const {
    if (!player_) {
        return {};
    }
    const std::vector<double>& gains = player_->audio()->eq().gains;
    return QList<double>(gains.begin(), gains.end());
}

QList<double> EqualizerModel::frequencies() const {
    if (!player_) {
        return {};
    }
    const std::vector<double>& frequencies = player_->audio()->eq().frequencies();
    return QList<double>(frequencies.begin(), frequencies.end());
}

QStringList EqualizerModel::captions() const {
    QStringList out;
    if (player_) {
        for (double f : player_->audio()->eq().frequencies()) {
            out << toQString(EQBandCount::label(f));
        }
    }
    return out;
}

double EqualizerModel::preamp() const { return player_ ? player_->audio()->eq().preamp : 0; }

QString EqualizerModel::preampText() const {
    char buffer[32];
    // One decimal even for whole values: 3 reads "3.0".
    std::snprintf(buffer, sizeof buffer, "%.1f", preamp());
    return QString::fromLatin1(buffer);
}

QString EqualizerModel::presetID() const {
    return player_ && player_->audio()->eq().presetID ? toQString(*player_->audio()->eq().presetID)
                                                      : QString();
}

QString EqualizerModel::statusText() const {
    return enabled() ? QStringLiteral("已开启") : QStringLiteral("已关闭 · 原声输出");
}

void EqualizerModel::updatePresets() {
    std::vector<EQPresetChip> chips;
    auto add = [&](const EQPreset& p) { chips.push_back({toQString(p.id), toQString(p.name), p.isBuiltIn}); };
    for (const EQPreset& p : EQPreset::builtIns()) {
        add(p);
    }
    if (player_) {
        for (const EQPreset& p : player_->audio()->customPresets()) {
            add(p);
        }
    }
    presets_.setRows(std::move(chips));
}

bool EqualizerModel::autoEqEnabled() const { return player_ && player_->audio()->autoEqEnabled(); }

QString EqualizerModel::autoEqTitle() const {
    // The switch can be on without an entry; the general title stands then.
    if (autoEqEnabled() && player_->audio()->autoEqEntry()) {
        return toQString(player_->audio()->autoEqEntry()->name);
    }
    return QStringLiteral("耳机校正");
}

QColor EqualizerModel::low() const { return toColor(palette_.low); }
QColor EqualizerModel::mid() const { return toColor(palette_.mid); }
QColor EqualizerModel::high() const { return toColor(palette_.high); }
QColor EqualizerModel::selectedText() const { return toColor(palette_.selectedText()); }
QColor EqualizerModel::tint() const { return tint_; }

void EqualizerModel::setEnabled(bool on) {
    if (player_) {
        player_->audio()->setEQEnabled(on, false);
    }
}

void EqualizerModel::selectBandCount(int bands) {
    auto count = EQBandCount::fromRawValue(bands);
    // A number that is no EQBandCount is ignored, and waiting moves stay in the gate.
    if (player_ && count) {
        // Waiting moves belong to the old layout's bands.
        sendWaiting();
        player_->audio()->setBandCount(*count, false);
    }
}

void EqualizerModel::applyPreset(const QString& id) {
    if (!player_) {
        return;
    }
    sendWaiting();
    const std::string wanted = id.toStdString();
    // Built-in presets are searched first, so they win over a custom one with the same id. An
    // unknown id applies nothing.
    for (const EQPreset& p : EQPreset::builtIns()) {
        if (p.id == wanted) {
            player_->audio()->applyPreset(p, false);
            return;
        }
    }
    const auto& custom = player_->audio()->customPresets();
    for (const EQPreset& p : custom) {
        if (p.id == wanted) {
            const EQPreset chosen = p; // the list may change with the equalizer
            player_->audio()->applyPreset(chosen, false);
            return;
        }
    }
}

void EqualizerModel::toggleAutoEq() {
    if (player_) {
        player_->audio()->toggleAutoEqPanel();
    }
}

void EqualizerModel::propose(int fader, double value) {
    if (!player_) {
        return;
    }
    // The value enters the gate even when a frame is already awaited, so one subscription serves
    // all moves made before that frame, on whichever fader.
    gate_.propose(fader, value);
    if (frameID_) {
        return;
    }
    // The clock may hold the callback longer than the model lives, hence the guarded pointer.
    QPointer<EqualizerModel> self(this);
    frameID_ = FrameClock::shared().subscribe([self](double, double) {
        if (!self) {
            return false;
        }
        self->sendWaiting();
        self->frameID_.reset();
        // One frame per subscription: the next move after this one subscribes again.
        return false;
    });
}

void EqualizerModel::dragBand(int band, double y, double height) { propose(band, EQFaderLaw::bandGain(y, height)); }

void EqualizerModel::dragPreamp(double y, double height) {
    propose(EQChangeGate::preamp, EQFaderLaw::preampGain(y, height));
}

void EqualizerModel::endDrag() { sendWaiting(); }

void EqualizerModel::resetBand(int band) {
    // Goes straight to the gate and out, without waiting for a frame; moves waiting on other
    // faders leave with it.
    gate_.propose(band, 0);
    sendWaiting();
}

void EqualizerModel::resetPreamp() {
    gate_.propose(EQChangeGate::preamp, 0);
    sendWaiting();
}

void EqualizerModel::sendWaiting() {
    // Ends the awaited frame, which would find the gate already emptied. It also clears frameID_,
    // without which propose would never subscribe again.
    stopFrames();
    for (const EQChangeGate::Change& change : gate_.take()) {
        send(change);
    }
}

void EqualizerModel::send(const EQChangeGate::Change& change) {
    // Without a player, changes already taken from the gate are discarded.
    if (!player_) {
        return;
    }
    AudioControl* audio = player_->audio();
    const EQState& eq = audio->eq();
    if (change.fader == EQChangeGate::preamp) {
        // The same preamp again is neither passed on nor counted.
        if (eq.preamp == change.value) {
            return;
        }
        audio->setPreamp(change.value);
    } else {
        const auto band = static_cast<size_t>(change.fader);
        // The band number comes from the card and is checked before it indexes the gains: with 16
        // of them, 15 passes and 16 is dropped.
        if (change.fader < 0 || band >= eq.gains.size()) {
            return;
        }
        // The same gain again changes nothing but the preset highlight, which any move clears.
        if (eq.gains[band] == change.value && !eq.presetID) {
            return;
        }
        audio->setEQGain(change.value, change.fader);
    }
    // Reached only by changes handed to the controller; the early returns above leave the count
    // alone.
    ++changesSent_;
    emit changesSentChanged();
}

void EqualizerModel::stopFrames() {
    if (frameID_) {
        FrameClock::shared().unsubscribe(*frameID_);
        frameID_.reset();
    }
}

QString EqualizerModel::pillText(int band) const {
    if (!player_ || band < 0) {
        // Tested before the cast to size_t, which would turn -1 into a huge index.
        return {};
    }
    const EQState& eq = player_->audio()->eq();
    const auto i = static_cast<size_t>(band);
    // Both lists are indexed with the same band, so both lengths are checked.
    if (i >= eq.gains.size() || i >= eq.frequencies().size()) {
        return {};
    }
    return toQString(EQFaderLaw::pillText(eq.gains[i], eq.frequencies()[i]));
}

void EqualizerModel::popupMenu() {
    if (player_) {
        showMenu(MenuCatalog::equalizer(*player_));
        emit menuOpened();
    }
}

void EqualizerModel::popupAutoEqMenu() {
    if (player_) {
        showMenu({MenuCatalog::autoEqMenu(*player_)});
        emit menuOpened();
    }
}

void EqualizerModel::popupPresetMenu(const QString& id) {
    if (!player_) {
        return;
    }
    const std::string wanted = id.toStdString();
    // Searches the custom presets alone, so a built-in's id opens no menu.
    for (const EQPreset& p : player_->audio()->customPresets()) {
        if (p.id == wanted && !p.isBuiltIn) {
            // The action runs after this loop has ended, so it holds its own copy of the preset
            // and checks the player again when chosen.
            MenuNode remove = MenuNode::item("删除预设", std::nullopt,
                                             [player = player_, preset = p] {
                                                 if (player) {
                                                     player->audio()->deletePreset(preset);
                                                 }
                                             });
            remove.destructive = true;
            showMenu({std::move(remove)});
            emit menuOpened();
            return;
        }
    }
}

} // namespace quarl
