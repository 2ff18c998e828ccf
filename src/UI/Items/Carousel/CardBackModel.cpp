// CardBackModel: what the back of a lifted carousel card shows about its item.
#include "UI/Items/Carousel/CardBackModel.h"

#include "PlayerCore/ViewMath/Carousel/CardBackFacts.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Window/WindowControl.h"

namespace quarl {

// Derives the back's texts on demand from the bound player, storing just the binding and the path.
// Signals from the cover control, the queue and the lyrics control are all funnelled into
// factsChanged, which makes QML read every fact again. A change of player or path also asks the
// cover control to load the file properties, whose arrival is reported through the same signal.
// With no player or an empty path the item lookup finds nothing, and the getters fall back to
// empty texts or false.
void CardBackModel::setPlayer(PlayerController* player) {
    if (!player_.rebind(player)) {
        return;
    }
    if (player_) {
        player_ << connect(player_->covers(), &CoverControl::filePropertiesChanged, this,
                           &CardBackModel::factsChanged);
        player_ << connect(player_, &PlayerController::queueChanged, this, &CardBackModel::factsChanged);
        player_ << connect(player_->covers(), &CoverControl::detailsChanged, this,
                           &CardBackModel::factsChanged);
        player_ << connect(player_->lyricsControl(), &LyricsControl::lyricsChanged, this,
                           &CardBackModel::factsChanged);
    }
    emit inputsChanged();
    emit factsChanged();
    // Runs again with the unchanged path so that the new player loads its properties too; no
    // signal is repeated, as the path compares equal.
    setPath(path_);
}

void CardBackModel::setPath(const QString& path) {
    const bool changed = path_ != path;
    path_ = path;
    // Asked even when the path is the same, which the call from setPlayer relies on.
    if (player_ && !path_.isEmpty()) {
        player_->covers()->loadProperties(path_);
    }
    if (changed) {
        emit inputsChanged();
        emit factsChanged();
    }
}

std::optional<MediaItem> CardBackModel::item() const {
    if (!player_ || path_.isEmpty()) {
        return std::nullopt;
    }
    return player_->covers()->item(path_.toStdString());
}

QString CardBackModel::title() const {
    const auto found = item();
    return found ? QString::fromStdString(found->title) : QString();
}

QString CardBackModel::subtitle() const {
    const auto found = item();
    return found ? QString::fromStdString(CardBackFacts::subtitle(*found)) : QString();
}

QString CardBackModel::formatLine() const {
    const auto found = item();
    return found ? QString::fromStdString(found->formatLine.value_or("")) : QString();
}

QString CardBackModel::durationText() const {
    const auto found = item();
    return found ? QString::fromStdString(CardBackFacts::durationChip(*found).value_or("")) : QString();
}

QStringList CardBackModel::factLabels() const {
    QStringList labels;
    if (!player_) {
        return labels;
    }
    const auto& known = player_->covers()->fileProperties();
    const auto found = known.find(path_.toStdString());
    // A null pointer stands for properties that are not loaded yet. The values are built from the
    // same list in the same order, so label i belongs to value i.
    for (const auto& fact : CardBackFacts::facts(found == known.end() ? nullptr : &found->second)) {
        labels << QString::fromStdString(fact.first);
    }
    return labels;
}

QStringList CardBackModel::factValues() const {
    QStringList values;
    if (!player_) {
        return values;
    }
    const auto& known = player_->covers()->fileProperties();
    const auto found = known.find(path_.toStdString());
    for (const auto& fact : CardBackFacts::facts(found == known.end() ? nullptr : &found->second)) {
        values << QString::fromStdString(fact.second);
    }
    return values;
}

bool CardBackModel::offersLyrics() const {
    const auto found = item();
    if (!found) {
        return false;
    }
    // A found item implies a bound player, so player_ needs no check of its own here. Missing
    // lyrics are passed on as false with 0 lines.
    const auto lyrics = player_->lyrics();
    return CardBackFacts::offersLyrics(lyrics.has_value(), lyrics ? lyrics->lines.size() : 0, player_->current(),
                                       *found);
}

bool CardBackModel::showsEditButton() const {
    const auto found = item();
    return found && CardBackFacts::showsEditButton(*found);
}

void CardBackModel::openTagEditor() {
    if (player_ && !path_.isEmpty()) {
        player_->library()->openTagEditor(path_);
    }
}

void CardBackModel::putDown() {
    // Does nothing unless a card is lifted, so a repeated call does not leave the lift twice.
    if (player_ && player_->window()->isLifted()) {
        player_->window()->exitLift();
    }
}

} // namespace quarl
