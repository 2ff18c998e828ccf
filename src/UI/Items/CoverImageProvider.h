#pragma once
// CoverImageProvider: the cover store's pictures for the views ("image://quarlcover/…").

#include "Player/PlayerController.h"

#include <QPointer>
#include <QQuickImageProvider>

#include <atomic>
#include <memory>

namespace quarl {

// "image/<key>/<path>": the cover of the item with that (percent-encoded) path; "frosted/<key>/<path>":
// its frosted rendering. `key` names the picture (it changes when the cover does), so each URL
// stands for one picture and every view showing it shares one texture. A requested size scales the
// picture down once, here, never per frame. Unknown paths give an empty image.
class CoverImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* name = "quarlcover";

    explicit CoverImageProvider(PlayerController* player);
    ~CoverImageProvider() override;

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The URL of an art's picture ("image" or "frosted") for the item at `path`.
    static QString source(const char* kind, const CoverArt& art, const std::string& path);

    // Installs the provider in the engine of `object`, once per engine.
    static void installFor(QObject* object, PlayerController* player);

private:
    static QImage lookUp(PlayerController* player, const QString& id, const QSize& requestedSize);

    QPointer<PlayerController> player_;
    std::shared_ptr<std::atomic<bool>> stopping_; // set once the GUI thread answers no more
};

} // namespace quarl
