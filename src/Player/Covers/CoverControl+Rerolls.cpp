// Generated-cover rerolls: a new nonce for an item's base cover seed, stored at once, and the
// generated covers of every queue item sharing that seed drawn again behind the render gate.
#include "Player/Covers/CoverControl.h"

#include "Player/Queue/QueueModel.h"

#include "Player/Saving/DocumentWriter.h"
#include "PlayerCore/Covers/CoverRerollBook.h"

#include <QPointer>

namespace quarl {

bool CoverControl::isGeneratedCover(int index) const {
    if (index < 0 || index >= static_cast<int>(queue_.queue().items().size())) {
        return false;
    }
    const MediaItem& item = queue_.queue().items()[static_cast<size_t>(index)];
    const std::string path = item.id();
    if (item.kind == MediaKind::video || covers_.fileCoverIDs.count(path) || covers_.info.count(path)) {
        return false;
    }
    // Not loaded yet, or evicted: it will be generated.
    const CoverArt* held = covers_.store.peek(path);
    return held == nullptr || held->isGenerated;
}

void CoverControl::rerollCover(int index) {
    if (!isGeneratedCover(index)) {
        hud_.show("photo", "这张用的是真实封面");
        return;
    }
    // The seed comes from the file's tags once they are read, not from its name.
    const MediaItem& queued = queue_.queue().items()[static_cast<size_t>(index)];
    const std::string base = taggedItem(queued.id(), queued).baseCoverSeed();
    // A failure to store the book is ignored: the nonce still holds for this run.
    writer_.write(places_.rerolls, coverRerolls_.reroll(base).encode());

    // Every queue item showing the same generated cover is drawn again, in queue order.
    QPointer<CoverControl> self(this);
    for (const MediaItem& candidate : queue_.queue().items()) {
        const std::string path = candidate.id();
        const MediaItem item = taggedItem(path, candidate);
        if (item.baseCoverSeed() != base || covers_.fileCoverIDs.count(path) || covers_.info.count(path)) {
            continue;
        }
        renderCover(item, std::nullopt, defaultStyle(item), "file",
                    [self, path](std::optional<CoverArt> art) {
                        // A real cover that arrived meanwhile stays.
                        if (!self || !art || self->covers_.fileCoverIDs.count(path) ||
                            self->covers_.info.count(path)) {
                            return;
                        }
                        self->applyCover(*art, path);
                    });
    }
    hud_.show("dice", "换了一张封面");
}

} // namespace quarl
