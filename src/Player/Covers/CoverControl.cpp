// CoverControl: the covers: the store, online lookups, source switches and the cover commands.
#include "Player/Covers/CoverControl.h"

#include "Player/Queue/QueueModel.h"
#include "PlayerCore/Lyrics/LyricsLookup.h"
#include "PlayerCore/Covers/CoverRerollBook.h"

#include "Media/ImageDecoding.h"
#include "Media/MetadataReader.h"
#include "PlayerCore/Tags/CustomTags.h"

#include "Media/ArtGate.h"
#include "Media/CoverProduction.h"
#include "Online/Net/Net.h"
#include "PlayerCore/CoverSearch/CoverLookup.h"
#include "PlayerCore/Covers/PrefetchWindow.h"
#include "System/Prefs/PrefKeys.h"
#include "System/TestHooks/TestHooks.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quarl {

namespace {

// Makes, keeps and replaces the cover shown for a queue item, taken from the file's own picture,
// an online lookup or a generated drawing. A finished file read enters at coverArrived, passes
// through the render helpers into renderArt, waits for a permit, is drawn on a worker thread and
// returns to the GUI thread, where applyCover stores it and announces it. The state in covers_
// ties this together: marks for file covers, records of online covers, lookups already tried and
// their outcomes. A file's cover outranks an online one, which outranks a generated one, and since
// any of these can change during a wait, the callbacks test the marks again before storing.
std::string shown(const std::optional<std::string>& text, const char* absent) {
    return text && !text->empty() ? *text : absent;
}

// Cover bytes from the network or a file, through the one bounded decoder.
std::optional<QImage> decodeCover(const QByteArray& bytes) {
    // The view borrows the array's memory without copying, so `bytes` has to stay alive and
    // unchanged until decoding returns.
    return MetadataReader::decodeImage(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// Deletes every entry of a folder; a folder that cannot be listed and entries that cannot be
// deleted are skipped.
void emptyFolder(const std::filesystem::path& folder) {
    // The error_code overloads report failure without throwing. A folder that is missing sets
    // `error` at once and the loop body does not run.
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // Kept apart from `error`, which the loop condition tests: one entry that refuses deletion
        // would otherwise end the walk and leave the entries after it.
        std::error_code ignored;
        std::filesystem::remove_all(it->path(), ignored);
    }
}

// The lookup service receives its picture checks as callbacks, so downloaded bytes are judged by
// the same decoder that later draws them. Bytes accepted there but refused here would count as
// found and still give no cover.
CoverImageProbe imageProbe() {
    CoverImageProbe probe;
    probe.decodes = [](const QByteArray& bytes) { return decodeCover(bytes).has_value(); };
    probe.pixelSize = [](const QByteArray& bytes) -> std::optional<QSize> {
        const auto size =
            MetadataReader::pixelSize(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        return size ? std::optional(size->toSize()) : std::nullopt;
    };
    return probe;
}

} // namespace

// The flags are read through the member prefs_, and members are initialised in the order the class
// declares them, so prefs_ has to stay declared ahead of both flags. They are read once here;
// later changes come through setOnlineCoversEnabled and setITunesCovers, which keep flag and
// preference in step.
CoverControl::CoverControl(QueueModel& queue, const PlaylistLibrary& playlists, Clock& clock,
                           PreferenceStore& prefs, HudControl& hud, DocumentWriter& writer,
                           const DocumentPlaces& places,
                           const AnalysisServices& services, std::shared_ptr<CustomTags> tags,
                           MakeCoverService makeCoverService, bool selfTest, QObject* parent)
    : QObject(parent), queue_(queue), playlists_(playlists), clock_(clock), prefs_(prefs), hud_(hud),
      writer_(writer), places_(places), services_(services), customTags_(std::move(tags)),
      makeCoverService_(std::move(makeCoverService)), selfTest_(selfTest),
      onlineCoversEnabled_(prefs_.flag(prefkeys::onlineCovers)),
      iTunesCoversEnabled_(prefs_.flag(prefkeys::onlineCoversITunes)) {
    // Cover rerolls: which generated covers were rerolled.
    coverRerolls_.set(CoverRerollBook::load(places_.rerolls));
}

// The service is built on first use, so a run that never needs the network or the cache does not
// create it. Callers get a reference to the one kept in covers_, not a new one each time.
CoverService& CoverControl::coverService() {
    if (!covers_.service) {
        if (makeCoverService_) {
            covers_.service = makeCoverService_(this);
        }
        // Tested again, not in an else: this covers both a missing factory and a factory that
        // returned nothing, so the dereference below has an object in either case.
        if (!covers_.service) {
            CoverServiceSettings settings;
            settings.musicBrainzBase =
                QUrl(QString::fromStdString(prefs_.text(prefkeys::coverMusicBrainzBase)));
            settings.coverArtArchiveBase =
                QUrl(QString::fromStdString(prefs_.text(prefkeys::coverArtArchiveBase)));
            settings.musicBrainzSite = QString::fromStdString(prefs_.text(prefkeys::coverMusicBrainzSite));
            settings.iTunesSearch = QUrl(QString::fromStdString(prefs_.text(prefkeys::coverITunesSearch)));
            settings.musicStoreSite = QString::fromStdString(prefs_.text(prefkeys::coverMusicStoreSite));
            settings.iTunesSite = QString::fromStdString(prefs_.text(prefkeys::coverITunesSite));
            const QString version = QCoreApplication::applicationVersion();
            settings.userAgent = CoverServiceSettings::userAgentFor(
                version.isEmpty() ? std::nullopt : std::optional(version.toStdString()));
            // Read from the preferences at each call, unlike the addresses above, which are fixed
            // once the service exists. Switching iTunes covers therefore takes effect without
            // building the service again.
            settings.iTunesEnabled = [this] { return prefs_.flag(prefkeys::onlineCoversITunes); };
            const CoverDiskCache cache(
                CoverDiskCache::defaultFolder(selfTest_, selfTest_ ? std::optional(TestHooks::outDir().string()) : std::nullopt));
            covers_.service = std::make_unique<CoverService>(std::move(settings), Net::gate(), clock_, cache,
                                                             imageProbe(), this);
        }
    }
    return *covers_.service;
}

// ---- Store and palette ----

std::optional<CoverArt> CoverControl::art(const MediaItem& item) {
    // Answers at once with whatever the store holds and may schedule work as a side effect. An
    // evicted cover is returned as nothing and reloaded later; a generated cover in an outdated
    // style is still returned while its replacement is drawn.
    const std::string path = item.id();
    std::optional<CoverArt> held = covers_.store.art(path);
    if (!held) {
        // Only an evicted cover is fetched again from here. One that was never loaded is left to
        // the details read, and a path already in `loading` has a read under way whose result will
        // arrive by itself.
        if (covers_.store.evicted().count(path) && !itemDetails_.loading.count(path)) {
            // Made again after the view's read; the first reload takes the key out of `evicted`,
            // so further reads schedule nothing that runs.
            QPointer<CoverControl> self(this);
            QMetaObject::invokeMethod(
                this,
                [self, item] {
                    if (self) {
                        self->reloadArt(item);
                    }
                },
                Qt::QueuedConnection);
        }
        return std::nullopt;
    }
    if (held->isGenerated && held->style && *held->style != defaultStyle(item) &&
        !covers_.restyling.count(path)) {
        // The queue changed the item's assigned style: made again once, however often views ask
        // meanwhile.
        covers_.restyling.insert(path);
        const DefaultCoverStyle style = defaultStyle(item);
        QPointer<CoverControl> self(this);
        renderCover(taggedItem(path, item), std::nullopt, style, "file",
                    [self, path, style](std::optional<CoverArt> art) {
                        if (!self) {
                            return;
                        }
                        // Taken out before any early return, so a rendering that failed or was
                        // overtaken does not bar the path from being restyled at a later read.
                        self->covers_.restyling.erase(path);
                        if (!art || self->covers_.info.count(path) ||
                            self->covers_.fileCoverIDs.count(path)) {
                            return;
                        }
                        // The store is asked afresh, because the cover held when the drawing began
                        // may be gone, replaced by a real picture, or already drawn in this style.
                        // In those cases the result is dropped and no change is announced.
                        const auto now = self->covers_.store.art(path);
                        if (now && now->isGenerated && now->style != style) {
                            self->applyCover(*art, path);
                        }
                    });
    }
    return held;
}

// The version goes up before the signal, so a listener that reads it sees the new number. For the
// current item the palette is brought up to date before nowPlayingChanged, so whoever reacts to
// that signal finds the colours of the new cover.
void CoverControl::applyCover(const CoverArt& art, const std::string& path) {
    covers_.store.store(art, path);
    ++covers_.version;
    emit coverVersionChanged();
    const MediaItem* item = queue_.current();
    if (item && item->id() == path) {
        updatePaletteForCurrent();
        emit nowPlayingChanged();
    }
}

// Restores a cover that the store dropped for its memory limit. It goes back to the route the
// cover came from: the online lookup when the outcome is "online", otherwise the file, with the
// generated cover as the last resort.
void CoverControl::reloadArt(const MediaItem& item) {
    const std::string path = item.id();
    if (!covers_.store.evicted().count(path) || covers_.store.peek(path) ||
        itemDetails_.loading.count(path)) {
        return;
    }
    // This set is shared with ensureDetails, so while the reload runs neither method starts a
    // second read of the same path. `stored` has to take the path out again whichever route
    // delivers the result.
    itemDetails_.loading.insert(path);
    covers_.store.unmarkEvicted(path);
    const MediaItem base = taggedItem(path, item);
    const DefaultCoverStyle style = defaultStyle(base);
    const auto outcome = covers_.outcome.find(path);
    const bool online = outcome != covers_.outcome.end() && outcome->second == "online";
    QPointer<CoverControl> self(this);
    auto stored = [self, path, title = base.title](std::optional<CoverArt> art) {
        if (!self) {
            return;
        }
        // Done before looking at the result: if a failed rendering left the path in the set,
        // neither ensureDetails nor a later reload would read the file again.
        self->itemDetails_.loading.erase(path);
        if (!art) {
            return;
        }
        self->covers_.store.store(*art, path);
        ++self->covers_.version;
        emit self->coverVersionChanged();
        TestHooks::log("  封面：内存上限清掉后重新读「" + title + "」" + std::to_string(art->image.width()) +
                       "×" + std::to_string(art->image.height()));
    };
    // The file's own cover, or the generated one when the file has none.
    auto fromFile = [self, base, style, stored, tags = customTags_] {
        // The worker uses only the captured item, style and tags. `self` merely travels along and
        // is tested on the GUI thread, since the control could be destroyed on that thread while a
        // worker was looking at it.
        QThreadPool::globalInstance()->start([self, base, style, stored, tags] {
            MediaDetails read = MetadataReader::read(base, *tags);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, base, style, stored, read = std::move(read)] {
                    if (!self) {
                        return;
                    }
                    // With the encoded bytes and their digest, renderPicture can reuse or share a
                    // rendering of the same picture. Without them the decoded image is used, and
                    // if that is absent too, the generated cover is drawn.
                    if (read.coverData) {
                        self->renderPicture(base, QByteArray::fromStdString(*read.coverData),
                                            read.coverDigest.value_or(""), style, "file", stored);
                    } else {
                        self->renderCoverImage(base, read.coverImage, style, "file", stored);
                    }
                },
                Qt::QueuedConnection);
        });
    };
    if (!online) {
        fromFile();
        return;
    }
    coverService().lookupShared(coverQuery(base), [self, base, style, stored,
                                                   fromFile](const CoverOutcome& found) {
        if (!self) {
            return;
        }
        // A miss, a failure and a stored choice of the default cover are treated alike here: the
        // file route still gives the item something to show.
        if (found.kind != CoverOutcome::Kind::found) {
            fromFile();
            return;
        }
        // Bytes that no longer decode give the generated cover, still counted as online.
        self->renderArt(
            base,
            [bytes = found.bytes]() -> std::optional<std::optional<QImage>> { return decodeCover(bytes); },
            style, "online", stored);
    });
}

void CoverControl::prefetchCovers(int low, int high) {
    // Both ends are included and must be valid queue indices, as nothing is checked here;
    // prefetchAround passes a window already fitted to the queue. With low 3 and high 5, items 3,
    // 4 and 5 are pinned.
    std::set<std::string> pinned;
    for (int i = low; i <= high; ++i) {
        pinned.insert(queue_.queue().items()[static_cast<size_t>(i)].id());
    }
    // The current item is pinned even when the window lies elsewhere, for example round a card the
    // user has scrolled to. The set absorbs the duplicate when it is inside the window.
    if (const MediaItem* item = queue_.current()) {
        pinned.insert(item->id());
    }
    covers_.store.setPinned(std::move(pinned));
}

// Clears the stored answers and what this run remembers of its lookups, so items may be looked up
// again. Covers already in the store are not touched, and no new lookup is started here.
void CoverControl::clearOnlineCache() {
    // The lyrics cache lives beside the cover cache, in the player's own cache folder.
    const std::filesystem::path covers = coverService().cache().folder();
    coverService().cache().clearAll();
    // Only the entries go; the lyrics folder itself stays in place.
    emptyFolder(covers.parent_path() / "lyrics");
    emit onlineCacheCleared();
    covers_.tried.clear();
    covers_.outcome.clear();
    if (!covers_.info.empty()) {
        covers_.info.clear();
        emit coverInfoChanged();
    }
    hud_.show("trash", "已清除缓存");
}

void CoverControl::setShownPlaylist(std::optional<std::string> id) {
    shownPlaylistID_ = std::move(id);
}

void CoverControl::updatePaletteForCurrent() {
    const MediaItem* item = queue_.current();
    if (!item) {
        return;
    }
    const std::string path = item->id();
    // With no cover in the store, key and palette keep their last values until one arrives. The
    // key is renewed even when the colours are equal, while the signal is sent only for a real
    // change of colours.
    if (const std::optional<CoverArt> held = covers_.store.art(path)) {
        covers_.key = path + "-" + held->fadeID();
        if (covers_.palette != held->palette) {
            covers_.palette = held->palette;
            emit coverPaletteChanged();
        }
    }
}

void CoverControl::forgetDisplayedCover(const std::string& path) {
    covers_.store.remove(path);
    ++covers_.version;
    emit coverVersionChanged();
    const MediaItem* item = queue_.current();
    if (item && item->id() == path) {
        // A key of its own for the state without a cover, so it changes together with the picture
        // even if the palette was already the fallback one.
        covers_.key = path + "-cleared";
        if (covers_.palette != AmbientPalette::fallback) {
            covers_.palette = AmbientPalette::fallback;
            emit coverPaletteChanged();
        }
    }
}

QList<QColor> CoverControl::coverPaletteColors() const {
    const AmbientPalette& p = covers_.palette;
    QList<QColor> colors;
    // The order is part of the result: primary at index 0, then secondary, tertiary, quarlTint,
    // and accent at index 4. Anything reading the list by position depends on it. fromRgbF expects
    // components from 0 to 1.
    for (const RGB& c : {p.primary, p.secondary, p.tertiary, p.quarlTint, p.accent}) {
        colors.append(
            QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)));
    }
    return colors;
}

QImage CoverControl::nowPlayingArtwork() const {
    const MediaItem* item = queue_.current();
    if (!item) {
        return {};
    }
    // Uses peek, which serves this const method, and returns the small thumbnail instead of the
    // full picture. With no current item or no cover held the result is a null QImage.
    const CoverArt* held = covers_.store.peek(item->id());
    return held ? held->thumbnail : QImage();
}

DefaultCoverStyle CoverControl::defaultStyle(const MediaItem& item) {
    const std::string path = item.id();
    // The styles are assigned over the whole queue at once; they hold until its items or the
    // rerolls change, so a cover arriving in a long queue does not walk it again.
    const std::pair<uint64_t, uint64_t> inputs{queue_.queue().itemsRevision(), coverRerolls_.revision()};
    // Both revisions form the key of this cache: a changed queue or a new reroll makes the pair
    // differ and the styles are assigned again. Any new input to the seeds would have to join the
    // pair, or old styles would stay in use.
    if (covers_.stylesFor != inputs) {
        std::vector<std::string> seeds;
        seeds.reserve(queue_.queue().items().size());
        for (const MediaItem& queued : queue_.queue().items()) {
            seeds.push_back(queued.coverSeed(coverRerolls_));
        }
        covers_.styles.clear();
        const std::vector<DefaultCoverStyle> styles = coverstyle::assign(seeds);
        // Styles and items are matched by position, so the seeds must be gathered in queue order
        // with none left out. try_emplace keeps the first entry for an id: in a queue A, B, A both
        // A items get the style assigned at index 0.
        for (size_t i = 0; i < styles.size(); ++i) {
            covers_.styles.try_emplace(queue_.queue().items()[i].id(), styles[i]);
        }
        covers_.stylesFor = inputs;
    }
    if (const auto found = covers_.styles.find(path); found != covers_.styles.end()) {
        return found->second;
    }
    // An item outside the queue has no assigned style and takes the first preference of its own
    // seed, without regard to what its neighbours look like.
    return coverstyle::preference(item.coverSeed(coverRerolls_)).front();
}

// The item with the tags read from its file when its details are known, else the item as given.
MediaItem CoverControl::taggedItem(const std::string& path, const MediaItem& fallback) const {
    // Returned by value, because callers carry the item into renderings and lookups that outlast
    // this call, while the cached details may be replaced or erased in the meantime.
    const auto found = itemDetails_.details.find(path);
    return found != itemDetails_.details.end() ? found->second.item : fallback;
}

// A file's read has been applied: its own cover (or a generated one) is made and stored; a file
// without a picture asks the online lookup.
void CoverControl::coverArrived(const MediaItem& item, const MediaDetails& details) {
    const std::string path = item.id();
    const bool ownCover = details.coverImage.has_value();
    // Marked before the picture is drawn, not after: an online result that arrives during the
    // drawing sees the mark and gives way.
    if (ownCover) {
        markFileCover(path);
    }
    QPointer<CoverControl> self(this);
    auto apply = [self, path, ownCover](std::optional<CoverArt> art) {
        // An online cover that arrived meanwhile stays over a generated one.
        if (self && art && (ownCover || !self->covers_.info.count(path))) {
            self->applyCover(*art, path);
        }
    };
    // Only a generated cover takes its style: the assignment over the whole queue is made again
    // whenever the queue's tags changed, as each read applied here changes them, so a file's own
    // picture goes with the item's own first choice and never walks a long queue.
    const DefaultCoverStyle style =
        ownCover ? coverstyle::preference(item.coverSeed(coverRerolls_)).front() : defaultStyle(item);
    if (ownCover && details.coverData) {
        // A rendering waiting for its turn holds the encoded bytes, not the decoded picture: a
        // folder of covers read at once would otherwise wait with every picture in full size.
        renderPicture(item, QByteArray::fromStdString(*details.coverData), details.coverDigest.value_or(""),
                      style, "file", std::move(apply));
    } else {
        renderCoverImage(item, details.coverImage, style, "file", std::move(apply));
    }
    // The generated cover is already on its way at this point, so the item has something to show
    // while the lookup runs and keeps it when nothing is found.
    if (!ownCover) {
        lookupOnlineCoverIfNeeded(item);
    }
}

// Turns optional bytes into a picture source for renderArt. Decoding happens inside that source,
// hence on the worker thread and only after a permit is granted, not in the caller.
void CoverControl::renderCover(const MediaItem& item, std::optional<QByteArray> bytes,
                               DefaultCoverStyle style, const std::string& origin,
                               std::function<void(std::optional<CoverArt>)> done) {
    renderArt(
        item,
        [bytes = std::move(bytes)]() -> std::optional<std::optional<QImage>> {
            // The two layers of optional mean different things. An engaged outer value with an
            // empty inner one asks for the generated cover; an empty outer value means that
            // nothing is to be drawn, and `done` then receives no art.
            if (!bytes) {
                return std::optional<QImage>();
            }
            if (auto picture = decodeCover(*bytes)) {
                return std::optional<QImage>(std::move(*picture));
            }
            return std::nullopt; // bytes that are no picture make no art
        },
        style, origin, std::move(done));
}

// Draws one picture once for all who ask for it. If twelve tracks of an album carry the same
// bytes, the first request starts the rendering, the other eleven join its list, and all twelve
// callbacks receive the result. A request made after the art is in the store is answered from
// there.
void CoverControl::renderPicture(const MediaItem& item, QByteArray bytes, const std::string& digest,
                                 DefaultCoverStyle style, const std::string& origin,
                                 std::function<void(std::optional<CoverArt>)> done) {
    // Without a digest there is no key to recognise the picture by, so the request is drawn on its
    // own and shared with nobody.
    if (digest.empty()) {
        renderCover(item, std::move(bytes), style, origin, std::move(done));
        return;
    }
    // Art of a picture depends on its bytes and the size it is shown at, nothing else of the item.
    const std::string key = origin + "/" + std::to_string(CoverProduction::shownSide()) + "/" + digest;
    if (const CoverArt* held = covers_.store.madeFrom(key)) {
        // The art is copied now, since the store may drop its entry before the call runs. Queuing
        // it means `done` runs after this method has returned, just as it does when a rendering is
        // needed.
        QMetaObject::invokeMethod(
            this, [art = *held, done = std::move(done)] { done(art); }, Qt::QueuedConnection);
        return;
    }
    auto& waiting = covers_.pictureRenderings[key];
    waiting.push_back(std::move(done));
    // A list longer than one means an earlier request is already being drawn; its completion will
    // serve this callback too.
    if (waiting.size() > 1) {
        return;
    }
    QPointer<CoverControl> self(this);
    renderCover(item, std::move(bytes), style, origin, [self, key](std::optional<CoverArt> art) {
        if (!self) {
            return;
        }
        // The list is taken out of the map before any callback runs. A callback that asks for the
        // same picture again then opens a new entry and does not alter the list being walked.
        auto waiting = self->covers_.pictureRenderings.extract(key);
        if (waiting.empty()) {
            return;
        }
        // Set before the art is handed out, so the copies that reach the store carry the key by
        // which madeFrom recognises them.
        if (art) {
            art->pictureKey = key;
        }
        for (const auto& done : waiting.mapped()) {
            done(art);
        }
    });
}

// An absent picture still gives an engaged outer optional, so this path asks for the generated
// cover and does not end without art for lack of a picture. A given picture is held fully decoded
// while it waits for its permit.
void CoverControl::renderCoverImage(const MediaItem& item, std::optional<QImage> picture,
                                    DefaultCoverStyle style, const std::string& origin,
                                    std::function<void(std::optional<CoverArt>)> done) {
    renderArt(
        item, [picture = std::move(picture)]() -> std::optional<std::optional<QImage>> { return picture; },
        style, origin, std::move(done));
}

void CoverControl::setCarouselMoving(bool moving, int centred) {
    if (moving) {
        // One hold lasts for the whole movement; repeated calls while moving do not take more, so
        // the single reset at the end is enough to release the gate.
        if (!carouselHold_) {
            carouselHold_ = ArtGate::shared().hold();
        }
        return;
    }
    // A stop with no movement before it changes nothing, not even the order of those waiting.
    if (!carouselHold_) {
        return;
    }
    // The centre card, then its neighbours outwards.
    std::vector<std::string> first;
    const auto& items = queue_.queue().items();
    const auto add = [&](int i) {
        if (i >= 0 && i < static_cast<int>(items.size())) {
            first.push_back(items[static_cast<size_t>(i)].id());
        }
    };
    add(centred);
    // Builds the order by distance from the centre. With centred at 5 it begins 5, 6, 4, 7, 3; in
    // a queue of six items, 6 and 7 are skipped by the range test in `add`.
    for (int d = 1; d <= PrefetchWindow::reach; ++d) {
        add(centred + d);
        add(centred - d);
    }
    // The order is set while the gate is still held. Releasing first would let renderings start in
    // the old order.
    ArtGate::shared().putFirst(first);
    carouselHold_.reset();
}

void CoverControl::renderArt(const MediaItem& item,
                             std::function<std::optional<std::optional<QImage>>()> picture,
                             DefaultCoverStyle style, const std::string& origin,
                             std::function<void(std::optional<CoverArt>)> done,
                             std::shared_ptr<const std::atomic<bool>> dropped) {
    // The cover of the song now playing is the one the window waits for: it takes the gate's kept
    // permit when the others are all out (and goes ahead of those waiting), runs at the player's
    // priority however many others are made, and has row threads of its own.
    const MediaItem* playing = queue_.current();
    // Decided once, when the cover is asked for. If another song becomes current during the wait,
    // this request keeps the pool and priority it was given.
    const bool waitedFor = playing != nullptr && playing->id() == item.id();
    std::shared_ptr<CoverRowPool>& pool = waitedFor ? covers_.playingRows : covers_.rows;
    if (!pool) {
        pool = std::make_shared<CoverRowPool>();
    }
    if (!covers_.budget) {
        covers_.budget = std::make_shared<RenderBudget>();
    }
    // Shared ownership goes into the job, so the row threads and the budget outlive this control
    // if it is destroyed while a drawing is still running.
    std::shared_ptr<const CoverRowPool> rows = pool;
    std::shared_ptr<RenderBudget> budget = covers_.budget;
    // Computed here on the GUI thread, because the reroll book can change there; the worker gets a
    // finished string.
    const std::string seed = item.coverSeed(coverRerolls_);
    QPointer<CoverControl> self(this);
    // The permit may be granted on a worker thread, where only the token is safe to read.
    std::weak_ptr<const bool> alive = covers_.alive;
    // Relaxed ordering is enough, as the flag guards no other data. A cancellation seen too late
    // costs one needless drawing, and the callback in makeDefaultCover still checks for an online
    // cover.
    const auto unwanted = [alive, dropped] {
        return alive.expired() || (dropped && dropped->load(std::memory_order_relaxed));
    };
    // How long the playing song's cover waited for a permit and took to make, for the self-test's log.
    QElapsedTimer asked;
    asked.start();
    ArtGate::shared().acquire([self, unwanted, item, picture = std::move(picture), style, origin, rows, budget,
                               seed, waitedFor, asked, done = std::move(done)](ArtGate::PermitHandle permit) mutable {
        // Returning here skips `done` altogether, so a caller that passes `dropped` must not rely
        // on being called back after setting it.
        if (unwanted()) {
            return;
        }
        const qint64 granted = asked.elapsed();
        CoverRowPool::startRendering([self, unwanted, item, picture = std::move(picture), style, origin, rows,
                                      budget, seed, waitedFor, asked, granted, done = std::move(done),
                                      permit = std::move(permit)]() mutable {
            // Asked a second time, since the job may have waited for a free thread after its
            // permit was granted.
            if (unwanted()) {
                return;
            }
            // The three readings split the time into spans: with the permit at 40 ms, the start at
            // 45 ms and the end at 165 ms, the log shows 40 waiting for the permit, 5 for a thread
            // and 120 drawing.
            const qint64 began = asked.elapsed();
            std::optional<CoverArt> art;
            if (const std::optional<std::optional<QImage>> cover = picture()) {
                art = CoverProduction::makeArt(*cover, item, seed, style, origin, *rows, budget.get());
            }
            permit.reset(); // the next rendering may start while this result travels
            if (waitedFor && art) {
                TestHooks::log("  封面：正在播放的「" + item.title + "」等许可 " + std::to_string(granted) +
                               " ms，等线程 " + std::to_string(began - granted) + " ms，画 " +
                               std::to_string(asked.elapsed() - began) + " ms（" +
                               (art->isGenerated ? std::string(coverstyle::name(style)) : art->origin) + "）");
            }
            // Sent to the application object, not to `self`, which may only be examined on the GUI
            // thread. The queued call runs there, so `done` can use the control's state without
            // locks.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, art = std::move(art), done = std::move(done)] {
                    if (self) {
                        done(art);
                    }
                },
                Qt::QueuedConnection);
        }, waitedFor);
    }, item.id(), waitedFor);
    if (waitedFor) {
        ArtGate::shared().putFirst({item.id()});
    }
}

// ---- Online lookups ----

CoverQuery CoverControl::coverQuery(const MediaItem& item) const {
    // The cache key is derived from this same query in refetchCover and useDefaultCover. The
    // fields must be filled alike for the lookup and for those commands, or they would act on a
    // different cache entry.
    CoverQuery query;
    query.title = item.title;
    // An empty artist tag counts as missing and the file name is tried instead. That may give
    // nothing as well, which lookupOnlineCoverIfNeeded then handles.
    query.artist =
        item.artist && !item.artist->empty() ? item.artist : MediaItem::artistFromFilename(item.url);
    query.album = item.album;
    query.duration = item.duration;
    return query;
}

void CoverControl::lookupOnlineCoverIfNeeded(const MediaItem& item) {
    const std::string path = item.id();
    // These tests make the call cheap to repeat, so callers may walk a whole window: a path is
    // asked about once until something takes it out of `tried`.
    if (!onlineCoversEnabled_ || item.kind != MediaKind::audio || covers_.fileCoverIDs.count(path) ||
        covers_.tried.count(path)) {
        return;
    }
    const MediaItem tagged = taggedItem(path, item);
    const CoverQuery query = coverQuery(tagged);
    if (LyricsLookup::isUnknownArtist(query.artist) ||
        CoverLookup::fold(LyricsLookup::cleanTitle(query.title)).empty()) {
        // The path is not added to `tried`, so a later call can still look it up once better tags
        // have been read.
        covers_.outcome[path] = "noinfo";
        TestHooks::log("  封面：「" + tagged.title + "」没有歌手信息 → 直接用默认封面，不联网");
        return;
    }
    // Entered before the request goes out, so further calls made while the answer is pending do
    // not ask again.
    covers_.tried.insert(path);
    covers_.outcome.erase(path);
    const double started = clock_.now();
    QPointer<CoverControl> self(this);
    coverService().lookupShared(query, [self, path, query, tagged, started](const CoverOutcome& outcome) {
        if (!self) {
            return;
        }
        // The clock counts seconds: a difference of 0.25 becomes 250 ms, with fractions of a
        // millisecond cut off.
        const long long ms = static_cast<long long>((self->clock_.now() - started) * 1000);
        const std::string title = "  封面：「" + tagged.title + "」";
        const std::string about = shown(query.artist, "-") + " / " + shown(query.album, "无专辑名");
        switch (outcome.kind) {
        case CoverOutcome::Kind::failed:
            // A failure says nothing about whether a cover exists, so the path is freed for
            // another try. A miss or a chosen default is an answer, and for those the path stays
            // in `tried`.
            self->covers_.tried.erase(path);
            self->covers_.outcome[path] = "failed";
            TestHooks::log(title + "查询失败（" + outcome.failure.toStdString() + "），先用默认封面");
            return;
        case CoverOutcome::Kind::userDefault:
            self->covers_.outcome[path] = "userDefault";
            TestHooks::log(title + "本人选了默认封面");
            return;
        case CoverOutcome::Kind::notFound: {
            self->covers_.outcome[path] = "none";
            const std::string searched = outcome.cached ? "缓存"
                                         : self->prefs_.flag(prefkeys::onlineCoversITunes)
                                             ? "已查 MusicBrainz、iTunes"
                                             : "已查 MusicBrainz";
            TestHooks::log(title + about + " → 没有可靠匹配（" + searched + "，" + std::to_string(ms) +
                           "ms），用默认封面");
            return;
        }
        case CoverOutcome::Kind::found:
            break;
        }
        // The setting may have been switched off, or the file's own picture read, while the
        // request was under way; either one makes the answer unwanted.
        if (!self->onlineCoversEnabled_ || self->covers_.fileCoverIDs.count(path)) {
            return;
        }
        // The default cover queued when online covers were switched off would only be replaced
        // again: it is not made, so the online one does not wait behind it for a permit.
        if (auto pending = self->covers_.defaultsPending.extract(path)) {
            pending.mapped()->store(true, std::memory_order_relaxed);
        }
        const CoverFound record = outcome.record;
        const bool cached = outcome.cached;
        // Bytes that do not decode make no art in renderCover, so no generated cover can come out
        // of this call and the style given here does not decide how one looks.
        self->renderCover(tagged, outcome.bytes, DefaultCoverStyle::softQuarl, "online",
                          [self, path, record, cached, title, about, ms](std::optional<CoverArt> art) {
                              if (!self || self->covers_.fileCoverIDs.count(path)) {
                                  return;
                              }
                              if (!art || !self->onlineCoversEnabled_) {
                                  // An item left without any cover gets its default one after all.
                                  if (!self->covers_.store.peek(path)) {
                                      self->makeDefaultCover(path);
                                  }
                                  return;
                              }
                              // Recorded before it is applied, so listeners to the new version
                              // already find the source. The record also makes a generated cover
                              // that finishes later give way.
                              self->recordOnlineCover(path, record);
                              self->applyCover(*art, path);
                              TestHooks::log(title + about + " → " + record.source + "「" + record.album +
                                             "」" + (cached ? "（本地缓存）" : "") + "，" +
                                             std::to_string(ms) + "ms，" + record.link);
                          });
    });
}

void CoverControl::setOnlineCoversEnabled(bool on, bool quiet) {
    // The flag changes before the work below, because lookupOnlineCoverIfNeeded and the callbacks
    // of lookups under way read it.
    assign(onlineCoversEnabled_, on, &CoverControl::onlineCoversEnabledChanged);
    prefs_.setFlag(prefkeys::onlineCovers.name, on);
    if (!quiet) {
        hud_.show("photo.on.rectangle", on ? "联网查找专辑封面：开" : "联网查找专辑封面：关（用默认封面）");
    }
    if (on) {
        covers_.tried.clear();
        if (const auto index = queue_.queue().currentIndex()) {
            if (const auto window =
                    PrefetchWindow::around(*index, static_cast<int>(queue_.queue().items().size()))) {
                for (int i = window->low; i <= window->high; ++i) {
                    lookupOnlineCoverIfNeeded(queue_.queue().items()[static_cast<size_t>(i)]);
                }
            }
        }
        return;
    }
    // The paths are copied first, since revertToDefault erases from covers_.info and would
    // invalidate an iterator walking that map.
    std::vector<std::string> paths;
    for (const auto& [path, found] : covers_.info) {
        paths.push_back(path);
    }
    if (const MediaItem* item = queue_.current()) {
        const auto it = std::find(paths.begin(), paths.end(), item->id());
        if (it != paths.end()) {
            // Moves the current song to the front and keeps the order of the rest: a, b, c, d with
            // c playing becomes c, a, b, d. Its default cover is therefore asked for first.
            std::rotate(paths.begin(), it, it + 1);
        }
    }
    for (const std::string& path : paths) {
        revertToDefault(path);
    }
}

void CoverControl::setITunesCovers(bool on, bool quiet) {
    // Stored before any lookup starts, because the service reads this preference at call time.
    // Switching it off only stops further use; covers already shown stay.
    prefs_.setFlag(prefkeys::onlineCoversITunes.name, on);
    if (on) {
        coverService().cache().clearMisses();
        for (const auto& [path, result] : covers_.outcome) {
            // Only misses are opened again, as another source might fill them. Failures are
            // already out of `tried`, and a found cover or a chosen default has no need of a new
            // search.
            if (result == "none") {
                covers_.tried.erase(path);
            }
        }
    }
    assign(iTunesCoversEnabled_, on, &CoverControl::iTunesCoversEnabledChanged);
    if (!quiet) {
        hud_.show("photo.on.rectangle", on ? "也用 iTunes 补封面：开" : "也用 iTunes 补封面：关");
    }
    if (on && onlineCoversEnabled_) {
        if (const auto index = queue_.queue().currentIndex()) {
            if (const auto window =
                    PrefetchWindow::around(*index, static_cast<int>(queue_.queue().items().size()))) {
                for (int i = window->low; i <= window->high; ++i) {
                    lookupOnlineCoverIfNeeded(queue_.queue().items()[static_cast<size_t>(i)]);
                }
            }
        }
    }
}

void CoverControl::refetchCover(int index) {
    if (index < 0 || index >= static_cast<int>(queue_.queue().items().size())) {
        return;
    }
    const MediaItem& queued = queue_.queue().items()[static_cast<size_t>(index)];
    const std::string path = queued.id();
    const MediaItem tagged = taggedItem(path, queued);
    // A file's own picture outranks anything found online, so a search could not change what is
    // shown.
    if (covers_.fileCoverIDs.count(path)) {
        hud_.show("photo", "这首用的是文件自带的封面");
        return;
    }
    // The key comes from the tagged item, the same one the lookup uses. A key made from the bare
    // queue entry could name another cache entry and leave the old answer in force.
    coverService().cache().applyRefetchClear(CoverLookup::cacheKey(coverQuery(tagged)));
    // Without this the lookup below would return at once, as the path was already tried.
    covers_.tried.erase(path);
    if (!onlineCoversEnabled_) {
        // Asking for a cover also switches online covers on, quietly so that only the message
        // below appears. This call searches the window round the current item; if the item lies
        // within it, the last call here finds it in `tried` and does nothing more.
        setOnlineCoversEnabled(true, true);
    }
    hud_.show("arrow.clockwise", "重新查找封面…");
    lookupOnlineCoverIfNeeded(tagged);
}

void CoverControl::useDefaultCover(int index) {
    if (index < 0 || index >= static_cast<int>(queue_.queue().items().size())) {
        return;
    }
    const MediaItem& queued = queue_.queue().items()[static_cast<size_t>(index)];
    const std::string path = queued.id();
    // The choice is written to the cache under the item's query, so a later lookup can report it
    // as userDefault. `tried` covers the rest of this run.
    coverService().cache().writeUserDefault(CoverLookup::cacheKey(coverQuery(taggedItem(path, queued))));
    covers_.tried.insert(path);
    // Only a recorded online cover has to be replaced; without one, the item already shows its
    // generated cover or the file's own.
    if (covers_.info.count(path)) {
        revertToDefault(path);
    }
    hud_.show("square.dashed", "已改用默认封面");
}

void CoverControl::revertToDefault(const std::string& path) {
    // The record has to go first: the callback in makeDefaultCover refuses to store a generated
    // cover while an online one is recorded for the path.
    if (covers_.info.erase(path)) {
        emit coverInfoChanged();
    }
    forgetDisplayedCover(path);
    makeDefaultCover(path);
}

void CoverControl::makeDefaultCover(const std::string& path) {
    const auto queued = std::find_if(queue_.queue().items().begin(), queue_.queue().items().end(),
                                     [&](const MediaItem& item) { return item.id() == path; });
    // A path that has left the queue, or whose file brought its own picture, gets no default
    // cover, and nothing is announced.
    if (queued == queue_.queue().items().end() || covers_.fileCoverIDs.count(path)) {
        return;
    }
    const MediaItem item = taggedItem(path, *queued);
    auto dropped = std::make_shared<std::atomic<bool>>(false);
    // A newer request for the same path replaces the older flag here, so an online result cancels
    // the latest drawing.
    covers_.defaultsPending[path] = dropped;
    QPointer<CoverControl> self(this);
    renderArt(
        item, [] { return std::optional<std::optional<QImage>>(std::optional<QImage>()); }, defaultStyle(item),
        "file",
        [self, path, dropped](std::optional<CoverArt> art) {
            if (!self) {
                return;
            }
            // The flags are compared by identity. If a second request has replaced the entry, the
            // first one finishing must leave it alone, or the second could no longer be cancelled.
            if (const auto pending = self->covers_.defaultsPending.find(path);
                pending != self->covers_.defaultsPending.end() && pending->second == dropped) {
                self->covers_.defaultsPending.erase(pending);
            }
            if (art && !self->covers_.info.count(path)) {
                self->applyCover(*art, path);
            }
        },
        dropped);
}

void CoverControl::markFileCover(const std::string& path) {
    // From here on online results and default covers for this path are turned away, and
    // isGeneratedCover answers false. Marking a path twice has no further effect.
    covers_.fileCoverIDs.insert(path);
}

void CoverControl::recordOnlineCover(const std::string& path, const CoverFound& found) {
    covers_.info[path] = found;
    emit coverInfoChanged();
    // reloadArt compares against this exact word to choose the online route after an eviction.
    covers_.outcome[path] = "online";
}

void CoverControl::seedLookupRecord(const std::string& path, const std::string& outcome) {
    // Being in `tried` makes the next lookup for this path return at once. The outcome should be
    // one of the words used above, as "online" and "none" are compared literally elsewhere.
    covers_.tried.insert(path);
    covers_.outcome[path] = outcome;
}

void CoverControl::seedEmptyStore(int64_t budget) {
    // The whole store is replaced, so the covers it held go with it. Neither the version nor any
    // signal changes, and views are not told.
    covers_.store = CoverStore(budget);
}

std::string CoverControl::coverSourceText(const std::string& path) const {
    // The tests follow the order of precedence: the file's mark, then an online record, then the
    // default. A recorded source other than "iTunes" is shown as MusicBrainz.
    if (covers_.fileCoverIDs.count(path)) {
        return "当前：文件自带封面";
    }
    if (const auto found = covers_.info.find(path); found != covers_.info.end()) {
        return "当前：" + std::string(found->second.source == "iTunes" ? "iTunes" : "MusicBrainz") + "「" +
               found->second.album + "」";
    }
    return "当前：默认封面";
}

} // namespace quarl
