// ViewerControl: the full-resolution picture swapped into the open viewer, and the viewer following
// a change of the current item.
#include "Player/Viewer/ViewerControl.h"

#include "Media/FullCover.h"
#include "Player/PlayerController.h"
#include "System/TestHooks/TestHooks.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <memory>

namespace quarl {

namespace {
constexpr int artPollAttempts = 40;
constexpr double artPollInterval = 0.05;
} // namespace

void ViewerControl::loadFullCover(const MediaItem& item, const CoverArt& art) {
    // Only a cover from the file itself has a larger original to read (a generated or online cover
    // is kept as the card shows it).
    if (art.origin == "online" || art.origin == "generated" || art.isGenerated) {
        return;
    }
    const MediaDetails* details = player_.covers()->details(item);
    const Url url = details ? details->item.url : item.url;
    const std::string path = item.url.path();
    const QSize shown = art.image.size();
    std::shared_ptr<CustomTags> tags = player_.sharedCustomTags();
    QPointer<ViewerControl> self(this);
    QThreadPool::globalInstance()->start([self, url, path, shown, tags] {
        std::optional<QImage> image;
        if (std::optional<std::string> bytes = FullCover::fileCoverData(url, tags.get())) {
            image = FullCover::decodeFull(*bytes);
        }
        if (!image) {
            return;
        }
        QImage picture = std::move(*image);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, path, shown, picture] {
                // Still open on this item, and not smaller than what the card shows.
                if (!self || !self->isOpen_ || self->closing_ || self->itemID_ != path ||
                    picture.width() < shown.width()) {
                    return;
                }
                if (ViewerViewPort* v = self->view()) {
                    v->upgrade(picture);
                }
                TestHooks::log("  观赏封面：换上原图 " + std::to_string(picture.width()) + "×" +
                               std::to_string(picture.height()) + "（卡片用的是 " + std::to_string(shown.width()) +
                               "×" + std::to_string(shown.height()) + "）");
            },
            Qt::QueuedConnection);
    });
}

void ViewerControl::viewerTrackChanged() {
    if (!isOpen_ || closing_) {
        return;
    }
    const std::optional<MediaItem> current = player_.queue().current();
    if (!current) {
        return;
    }
    if (current->kind == MediaKind::video) {
        closeCoverViewer();
        return;
    }
    const std::string path = current->url.path();
    if (itemID_ == path) {
        return;
    }
    itemID_ = path;
    player_.covers()->ensureDetails(*current);
    if (const std::optional<CoverArt> art = player_.covers()->art(*current); art && !art->image.isNull()) {
        swapTo(*current, *art);
        return;
    }
    pollArt(path, 0);
}

void ViewerControl::pollArt(std::string path, int attempt) {
    if (attempt >= artPollAttempts) {
        return;
    }
    QPointer<ViewerControl> self(this);
    cancelTask(artPoll_);
    artPoll_ = clock_.after(artPollInterval, [self, path, attempt] {
        if (!self || !self->isOpen_ || self->itemID_ != path) {
            return;
        }
        const std::optional<MediaItem> current = self->player_.queue().current();
        if (current && current->url.path() == path) {
            if (const std::optional<CoverArt> art = self->player_.covers()->art(*current); art && !art->image.isNull()) {
                self->swapTo(*current, *art);
                return;
            }
        }
        self->pollArt(path, attempt + 1);
    });
}

void ViewerControl::swapTo(const MediaItem& item, const CoverArt& art) {
    if (ViewerViewPort* v = view()) {
        v->crossfade(art.image, art.style.has_value());
    }
    loadFullCover(item, art);
    TestHooks::log("  观赏封面：切歌 → 「" + item.title + "」，封面交叉淡入");
}

} // namespace quarl
