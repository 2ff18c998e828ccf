#pragma once
// CoverImageProvider: the cover store's pictures for the views ("image://quarlcover/…").

#include "Player/PlayerController.h"
#include "Media/CoverArt.h"

#include <QPointer>
#include <QQuickImageProvider>

#include <atomic>
#include <memory>
#include <string>

namespace quarl {

// "image/<key>/<path>": the cover of the item with that (percent-encoded) path; "frosted/<key>/<path>":
// its frosted rendering. `key` names the picture (it changes when the cover does), so each URL
// stands for one picture and every view showing it shares one texture. Art that items showing the
// same picture share (CoverArt::pictureKey) is named by "@<picture key>" in place of the path, so
// those items share the texture too. A requested size scales the picture down once, here, never
// per frame. Unknown paths give an empty image.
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
    // The item path named by an id as the engine hands it over.
    static std::string pathOf(const QString& id);
    // The picture an id names, as found in the store on the GUI thread (shared copies only).
    struct Found {
        QImage image;
        QImage thumbnail;
        bool frosted = false;
    };
    static Found find(PlayerController* player, const QString& id);
    // The found picture at the requested size: pixel work, done on the reader's thread.
    static QImage fit(const Found& found, const QSize& requestedSize);

    QPointer<PlayerController> player_;
    std::shared_ptr<std::atomic<bool>> stopping_; // set once the GUI thread answers no more
};

} // namespace quarl
