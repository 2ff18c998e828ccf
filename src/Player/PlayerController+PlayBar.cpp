// The play bar's side of the controller: its reads in QML form and the equalizer button.
#include "Player/PlayerController.h"

#include "PlayerCore/ViewMath/PlayBar/PlayBarText.h"

#include <QVariantMap>

namespace quarl {

QString PlayerController::repeatModeName() const {
    return QString::fromUtf8(toString(queue().repeatMode()).data());
}

bool PlayerController::shuffleOn() const {
    return queue().shuffle();
}

QString PlayerController::currentSubtitle() const {
    const MediaItem* item = current();
    if (!item) {
        return {};
    }
    return QString::fromStdString(PlayBarText::subtitle(item->knownArtist(), item->album));
}

void PlayerController::toggleEqualizerTab() {
    window_->selectTab(window_->tab() == MainTab::equalizer ? MainTab::nowPlaying : MainTab::equalizer);
}

QVariantList PlayerController::trackMenuTracks(const QString& kind) const {
    const auto list = kind == QLatin1String("sub") ? subtitleTracks() : audioTracks();
    QVariantList out;
    if (kind != QLatin1String("sub") && kind != QLatin1String("audio")) {
        return out;
    }
    for (const auto& track : list) {
        out.push_back(QVariantMap{{QStringLiteral("id"), static_cast<qlonglong>(track.id)},
                                  {QStringLiteral("title"), QString::fromStdString(track.displayName())},
                                  {QStringLiteral("selected"), track.isSelected}});
    }
    return out;
}

void PlayerController::chooseSubtitle(int id) {
    selectSubtitle(id < 0 ? std::nullopt : std::optional<int>(id));
}

void PlayerController::chooseAudioTrack(int id) {
    selectAudioTrack(id);
}

} // namespace quarl
