// ViewerControl: the full-resolution picture swapped into the open viewer, and the viewer following
// a change of the current item.
#include "Player/Viewer/ViewerControl.h"

#include "Media/CoverArt.h"
#include "Media/CoverProduction.h"
#include "Media/CoverRowPool.h"
#include "Media/FullCover.h"
#include "Media/RenderBudget.h"
#include "Online/Services/CoverService.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Queue/QueueModel.h"
#include "PlayerCore/Media/MediaItem.h"
#include "System/TestHooks/TestHooks.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <memory>
#include <utility>

namespace quarl {

namespace {
// Replaces the card-size cover in the open viewer with a full-size one, and moves the viewer on
// when the current item changes. A change runs from viewerTrackChanged to swapTo, by way of
// pollArt when the cover isn't ready, and on to loadFullCoverAfterLanding, which holds the load
// back during the fly-in. loadFullCover leaves the heavy work to render tasks and queues the
// result back to the application object's thread. A late picture is dropped when its load's cancel
// flag is set or itemID_ has moved on.
constexpr int artPollAttempts = 40;
// 40 attempts 0.05 s apart make pollArt look for about 2 s; after that the previous picture stays.
constexpr double artPollInterval = 0.05;
// The landing's own frames: the close button fades in over 0.3 s.
constexpr double landingSettleSeconds = 0.3;

// Hands the rows to `rows` until `cancelled` is set; the rows left are skipped, so a rendering
// nobody will see ends early (its unfinished picture is thrown away).
class CancellableRows final : public RowExecutor {
public:
    // Holds a mere reference to `rows` but a share of the flag, so the caller must keep the
    // executor alive.
    CancellableRows(const RowExecutor& rows, std::shared_ptr<const std::atomic<bool>> cancelled)
        : rows_(rows), cancelled_(std::move(cancelled)) {}
    // Relaxed order is enough because the flag publishes no other data: a thread that sees it late
    // just paints a few more rows.
    void forEach(int count, const std::function<void(int)>& body) const override {
        rows_.forEach(count, [this, &body](int row) {
            if (!cancelled_->load(std::memory_order_relaxed)) {
                body(row);
            }
        });
    }

private:
    const RowExecutor& rows_;
    std::shared_ptr<const std::atomic<bool>> cancelled_;
};

// The viewer's full-size renderings: one runs at a time, so one the user skipped past never holds
// its picture beside the next one's.
RenderBudget& fullRenderBudget() {
    static RenderBudget budget(1);
    return budget;
}
} // namespace

// Withdraws a load at whichever stage it is: deferred, waiting out the settle time, or running. A
// running task isn't stopped from here; it holds its own share of the flag and gives up at its
// next check.
void ViewerControl::cancelFullCover() {
    deferredFull_.reset();
    cancelTask(fullStart_);
    if (fullCancel_) {
        fullCancel_->store(true);
        fullCancel_.reset();
    }
}

struct ViewerControl::DeferredFull {
    MediaItem item;
    CoverArt art;
};

// A second request during the same fly-in replaces the first, so the landing starts the latest
// one. Without a view there is no flight to wait for and the load starts at once.
void ViewerControl::loadFullCoverAfterLanding(const MediaItem& item, const CoverArt& art) {
    const ViewerViewPort* v = view();
    if (v && v->phase() == ViewerViewPort::Phase::flyingIn) {
        cancelFullCover();
        deferredFull_ = std::make_shared<const DeferredFull>(DeferredFull{item, art});
        return;
    }
    loadFullCover(item, art);
}

// Clearing opening_ lets Escape act again. The exchange empties deferredFull_, so a repeated call
// finds no request and starts nothing.
void ViewerControl::flyInLanded() {
    opening_ = false;
    const std::shared_ptr<const DeferredFull> deferred = std::exchange(deferredFull_, nullptr);
    if (!deferred) {
        return;
    }
    cancelTask(fullStart_);
    QPointer<ViewerControl> self(this);
    fullStart_ = clock_.after(landingSettleSeconds, [self, deferred] {
        if (self && self->isOpen_ && !self->closing_ && self->itemID_ == deferred->item.url.path()) {
            self->loadFullCover(deferred->item, deferred->art);
        }
    });
}

// Chooses the source by the cover's origin. The item, seed, query and tags are copied or shared on
// the calling thread, so the render tasks don't reach into covers_.
void ViewerControl::loadFullCover(const MediaItem& item, const CoverArt& art) {
    cancelFullCover();
    const MediaDetails* details = covers_.details(item);
    const std::string path = item.url.path();
    const QSize shown = art.image.size();
    // Each load has its own flag, which goes from false to true and not back, so cancelling one
    // load cannot touch the next.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    fullCancel_ = cancelled;
    QPointer<ViewerControl> self(this);
    // Called from render tasks, so `self` is merely passed along here and first read inside the
    // queued call.
    auto arrive = [self, path, shown, cancelled](QImage picture) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, path, shown, cancelled, picture] {
                // Still open on this item, and not smaller than what the card shows.
                if (!self || cancelled->load() || !self->isOpen_ || self->closing_ || self->itemID_ != path ||
                    picture.width() < shown.width()) {
                    // With a 600-wide card picture, a 500-wide arrival ends here while a 600-wide
                    // one is shown.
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
    };
    if (art.origin == "generated" || art.isGenerated) {
        // A generated cover is kept at the size the cards show it: the viewer renders its own at the
        // design size, held only while it shows it.
        if (!art.style) {
            return;
        }
        const MediaItem tagged = details ? details->item : item;
        const std::string seed = tagged.coverSeed(covers_.coverRerolls());
        const DefaultCoverStyle style = *art.style;
        if (!fullRows_) {
            fullRows_ = std::make_shared<CoverRowPool>();
        }
        // The task's share keeps the pool alive for CancellableRows, even if the viewer is
        // destroyed meanwhile.
        std::shared_ptr<const CoverRowPool> rows = fullRows_;
        CoverRowPool::startRendering([tagged, seed, style, rows, cancelled, arrive] {
            constexpr int side = CoverProduction::generatedSide;
            // Held until the task ends, so the picture is handed over before the charge is given
            // back. Starting with 4LL keeps the product in 64 bits.
            const RenderBudget::Charge charge = fullRenderBudget().take(4LL * side * side);
            // The user may have moved on while this task waited for its turn.
            if (cancelled->load()) {
                return;
            }
            const CancellableRows cancellable(*rows, cancelled);
            QImage picture = CoverProduction::generatedPicture(tagged, seed, style, side, cancellable);
            // A cancel during rendering leaves rows unpainted, so the flag is read again before
            // the picture is passed on.
            if (!cancelled->load()) {
                arrive(std::move(picture));
            }
        });
        return;
    }
    if (art.origin == "online" && !art.isGenerated) {
        // The cover service's picture as it was sent (its disk cache, else the search again, joined
        // with any lookup of the same album), decoded at its own size.
        const CoverQuery query = covers_.coverQuery(details ? details->item : item);
        covers_.coverService().lookupShared(query, [cancelled, arrive](const CoverOutcome& outcome) {
            if (outcome.kind != CoverOutcome::Kind::found || cancelled->load()) {
                return;
            }
            // `outcome` is a reference lent to the callback, so the task takes its own copy of the
            // bytes.
            CoverRowPool::startRendering([bytes = outcome.bytes, cancelled, arrive] {
                if (std::optional<QImage> image = FullCover::decodeFull(
                        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
                    image && !cancelled->load()) {
                    arrive(std::move(*image));
                }
            });
        });
        return;
    }
    // Covers of other origins are read again from the item's file. If there is no picture or it
    // can't be decoded, nothing arrives and the card's picture stays.
    const Url url = details ? details->item.url : item.url;
    std::shared_ptr<CustomTags> tags = customTags_;
    CoverRowPool::startRendering([url, tags, cancelled, arrive] {
        if (cancelled->load()) {
            return;
        }
        if (std::optional<std::string> bytes = FullCover::fileCoverData(url, tags.get())) {
            if (std::optional<QImage> image = FullCover::decodeFull(*bytes); image && !cancelled->load()) {
                arrive(std::move(*image));
            }
        }
    });
}

void ViewerControl::viewerTrackChanged() {
    if (!isOpen_ || closing_) {
        return;
    }
    const std::optional<MediaItem> current = queue_.queue().current();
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
    // Set before the new load starts: arriving pictures and polls compare their path with itemID_,
    // so those of the old item now fail.
    itemID_ = path;
    cancelFullCover();
    covers_.ensureDetails(*current);
    if (const std::optional<CoverArt> art = covers_.art(*current); art && !art->image.isNull()) {
        swapTo(*current, *art);
        return;
    }
    pollArt(path, 0);
}

// Each step schedules the next and first cancels the pending one, so one chain runs at a time. It
// ends on success, on closing, on another item, or when the attempts run out.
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
        const std::optional<MediaItem> current = self->queue_.queue().current();
        if (current && current->url.path() == path) {
            if (const std::optional<CoverArt> art = self->covers_.art(*current); art && !art->image.isNull()) {
                self->swapTo(*current, *art);
                return;
            }
        }
        self->pollArt(path, attempt + 1);
    });
}

// Shows the card-size cover straight away; the full-size one replaces it when ready.
void ViewerControl::swapTo(const MediaItem& item, const CoverArt& art) {
    if (ViewerViewPort* v = view()) {
        v->crossfade(art.image, art.style.has_value());
    }
    loadFullCoverAfterLanding(item, art);
    TestHooks::log("  观赏封面：切歌 → 「" + item.title + "」，封面交叉淡入");
}

} // namespace quarl
