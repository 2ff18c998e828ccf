// The settings window's rows over the controller.
#include "UI/Items/SettingsModel.h"

#include "Player/PlayerController.h"
#include "PlayerCore/Foundation/EnumText.h"
#include "PlayerCore/Media/RepeatMode.h"

#include <QCoreApplication>

#include <cmath>

namespace quarl {

namespace {

// Mirrors the controller's settings as one snapshot of values and sends the rows' changes back to
// it. Attaching a controller connects its change signals to `refresh`, which builds a new
// snapshot, compares it with the one shown and announces a difference. The commands never write
// the snapshot: a changed value reaches the rows only once a controller signal leads to another
// `refresh`.
QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

QColor toColor(const RGB& rgb) {
    return QColor::fromRgbF(static_cast<float>(rgb.r), static_cast<float>(rgb.g), static_cast<float>(rgb.b));
}

} // namespace

SettingsModel::SettingsModel(QObject* parent) : QObject(parent) {}

SettingsModel::~SettingsModel() = default;

// Swaps the watched controller. The old connections are cut first, so that a controller no longer
// shown can't trigger refreshes; null detaches, and the rows then fall back to the defaults of
// `Shown`.
void SettingsModel::setPlayer(PlayerController* player) {
    if (player_ == player) {
        return;
    }
    for (const QMetaObject::Connection& connection : connections_) {
        disconnect(connection);
    }
    connections_.clear();
    player_ = player;
    if (player) {
        // The array needs one element type, so only signals of the same signature fit here. A new
        // row whose value has another notifier must have it added, or the row will go stale.
        for (auto signal :
             {&PlayerController::startupModeChanged, &PlayerController::closeActionChanged,
              &PlayerController::isFloatingChanged, &PlayerController::themeChanged,
              &PlayerController::themeOrderChanged, &PlayerController::lookChanged,
              &PlayerController::coverPaletteChanged, &PlayerController::queueChanged,
              &PlayerController::eqChanged,
              &PlayerController::seekStepSecondsChanged, &PlayerController::onlineCoversEnabledChanged,
              &PlayerController::iTunesCoversEnabledChanged, &PlayerController::lyricsEnabledChanged}) {
            connections_ << connect(player, signal, this, &SettingsModel::refresh);
        }
        // This signal belongs to the loop concern, not the controller, so it is connected apart
        // from the list; it joins the same list of connections to be cut with them.
        connections_ << connect(player->loop(), &LoopControl::loopSeamAlignChanged, this, &SettingsModel::refresh);
    }
    emit playerChanged();
    // Runs after `playerChanged`, so directly connected handlers of that signal still read the
    // previous controller's values.
    refresh();
}

// Rereads every value whichever signal fired, which keeps the snapshot consistent within itself.
// Without a controller `now` keeps its defaults, such as a seek step of 15.
void SettingsModel::refresh() {
    Shown now;
    if (const PlayerController* p = player_.data()) {
        now.startupMode = text(toString(p->startupMode()));
        now.closeAction = text(toString(p->closeAction()));
        now.floating = p->isFloating();
        now.theme = p->themeName();
        now.themeOrder = p->themeOrderNames();
        now.look = p->lookName();
        const AmbientPalette& cover = p->coverPalette();
        // The order is part of what views see, since they get a plain list: primary, secondary,
        // tertiary, tint, accent.
        now.coverPalette = {toColor(cover.primary), toColor(cover.secondary), toColor(cover.tertiary),
                            toColor(cover.quarlTint), toColor(cover.accent)};
        now.repeatMode = text(toString(p->queue().repeatMode()));
        now.shuffle = p->queue().shuffle();
        now.equalizer = p->eq().enabled;
        now.loopSeamAlign = p->loop()->loopSeamAlign();
        // The controller's step may be fractional while the row shows whole seconds: 7.5 is shown
        // as 8, and a move from 10.0 to 10.2 changes nothing here.
        now.seekStep = static_cast<int>(std::lround(p->seekStepSeconds()));
        now.onlineCovers = p->onlineCoversEnabled();
        now.iTunesCovers = p->iTunesCoversEnabled();
        now.lyricsAutoSearch = p->lyricsEnabled();
    }
    // Many signals arrive for things no row shows, such as a queue change that leaves repeat and
    // shuffle alone; they end here without waking the bindings.
    if (now == shown_) {
        return;
    }
    shown_ = std::move(now);
    emit changed();
}

QString SettingsModel::versionTitle() const {
    return versionTitleFor(QCoreApplication::applicationVersion());
}

// Version "1.2" gives "版本 1.2", and an empty one gives "版本 ?".
QString SettingsModel::versionTitleFor(const QString& version) {
    return QStringLiteral("版本 ") + (version.isEmpty() ? QStringLiteral("?") : version);
}

void SettingsModel::chooseStartupMode(const QString& mode) {
    // The parsed value is tested before the controller, so an unknown text is dropped whether or
    // not one is attached.
    if (auto value = fromString<StartupMode>(mode.toStdString()); value && player_) {
        player_->setStartupMode(*value);
    }
}

void SettingsModel::chooseCloseAction(const QString& action) {
    if (auto value = fromString<WindowCloseAction>(action.toStdString()); value && player_) {
        player_->setCloseAction(*value);
    }
}

void SettingsModel::requestFloating(bool on) {
    // The controller offers only a toggle, so a request for the state already in force must stop
    // here or it would flip it.
    if (player_ && on != player_->isFloating()) {
        player_->toggleFloating();
    }
}

void SettingsModel::chooseTheme(const QString& theme) {
    if (player_) {
        player_->chooseTheme(theme);
    }
}

void SettingsModel::chooseRepeat(const QString& mode) {
    if (auto value = fromString<RepeatMode>(mode.toStdString()); value && player_) {
        player_->setRepeat(*value);
    }
}

void SettingsModel::requestShuffle(bool on) {
    // Compared with the queue's live value rather than the snapshot, since a toggle based on an
    // old value would go the wrong way.
    if (player_ && on != player_->queue().shuffle()) {
        player_->toggleShuffle();
    }
}

void SettingsModel::requestEqualizer(bool on) {
    if (player_) {
        player_->setEQEnabled(on);
    }
}

void SettingsModel::requestLoopSeamAlign(bool on) {
    if (player_) {
        player_->loop()->setLoopSeamAlign(on);
    }
}

void SettingsModel::chooseSeekStep(int seconds) {
    // Only the listed steps pass: 15 is forwarded, 20 is dropped and the current step stays.
    if (player_ && (seconds == 5 || seconds == 10 || seconds == 15 || seconds == 30)) {
        player_->setSeekStepSeconds(seconds);
    }
}

void SettingsModel::requestOnlineCovers(bool on) {
    if (player_) {
        // The second argument asks for the quiet form, without a HUD.
        player_->setOnlineCoversEnabled(on, true);
    }
}

void SettingsModel::requestITunesCovers(bool on) {
    // Depends on the online covers switch as the controller has it now, so turning this one on
    // first has no effect.
    if (player_ && player_->onlineCoversEnabled()) {
        player_->setITunesCovers(on, true);
    }
}

void SettingsModel::requestLyricsAutoSearch(bool on) {
    if (player_) {
        player_->setLyricsEnabled(on, true);
    }
}

void SettingsModel::clearCache() {
    if (player_) {
        player_->clearOnlineCache();
    }
}

void SettingsModel::viewShortcuts() {
    if (player_) {
        player_->showShortcutsInMainWindow();
    }
}

} // namespace quarl
