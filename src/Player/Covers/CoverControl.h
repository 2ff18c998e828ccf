#pragma once
// CoverControl: the covers and details of the queue's items: what was read from each file, the
// cover art made from it or found online, the generated covers' styles and rerolls, the current
// cover's palette and the properties card.

#include "Media/ArtGate.h"
#include "Player/AnalysisServices.h"
#include "Player/Covers/CoverFlowState.h"
#include "Player/Covers/ItemDetailsState.h"
#include "Player/Hud/HudControl.h"
#include "PlayerCore/CoverSearch/CoverQuery.h"
#include "PlayerCore/Covers/CoverRerolls.h"
#include "PlayerCore/Documents/DocumentPlaces.h"
#include "PlayerCore/Documents/PlaylistLibrary.h"
#include "PlayerCore/Media/MediaItem.h"
#include "System/Prefs/PreferenceStore.h"
#include "System/Time/Clock.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace quarl {

class CustomTags;
class DocumentWriter;
class QueueModel;

// Reads each item's file once in the background and keeps its details; makes, stores and evicts
// the display-ready cover art (the file's own, an online one, or a generated one in the item's
// style); looks covers up online when the file has none; carries the cover commands and the
// properties card. The views read the palette and the switches and call the commands.
class CoverControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QColor> coverPaletteColors READ coverPaletteColors NOTIFY coverPaletteChanged)
    Q_PROPERTY(bool onlineCoversEnabled READ onlineCoversEnabled NOTIFY onlineCoversEnabledChanged)
    Q_PROPERTY(bool iTunesCoversEnabled READ iTunesCoversEnabled NOTIFY iTunesCoversEnabledChanged)

public:
    // Makes the online cover lookup (none: built from the preferences over the process's gate).
    using MakeCoverService = std::function<std::unique_ptr<CoverService>(QObject* parent)>;

    // `queue` is read and takes each read's tags, kind and duration; `playlists` is the user
    // playlists document, read (the playlist shown arrives through `setShownPlaylist`). The
    // switches and the reroll book are read here (`writer` writes the book); the references
    // outlive the concern; `tags` is shared with the worker reads.
    CoverControl(QueueModel& queue, const PlaylistLibrary& playlists, Clock& clock, PreferenceStore& prefs,
                 HudControl& hud, DocumentWriter& writer, const DocumentPlaces& places,
                 const AnalysisServices& services, std::shared_ptr<CustomTags> tags,
                 MakeCoverService makeCoverService, bool selfTest, QObject* parent = nullptr);

    // ---- Covers ----
    // The art held for the item, or none (then an evicted cover is reloaded, and a generated cover
    // of another style than the item's is regenerated, later).
    std::optional<CoverArt> art(const MediaItem& item);
    void applyCover(const CoverArt& art, const std::string& path);
    void forgetDisplayedCover(const std::string& path);
    DefaultCoverStyle defaultStyle(const MediaItem& item);
    CoverQuery coverQuery(const MediaItem& item) const;
    void lookupOnlineCoverIfNeeded(const MediaItem& item);
    Q_INVOKABLE void setOnlineCoversEnabled(bool on, bool quiet);
    Q_INVOKABLE void setITunesCovers(bool on, bool quiet);
    void refetchCover(int index);
    void useDefaultCover(int index);
    std::string coverSourceText(const std::string& path) const;
    // Generated-cover rerolls (+Rerolls): whether the queue item's cover is a generated one, and a
    // new generated cover for it and for every queue item sharing its base seed.
    Q_INVOKABLE bool isGeneratedCover(int index) const;
    Q_INVOKABLE void rerollCover(int index);
    // Renders the item's cover art on a worker behind the rendering gate: from image bytes (none:
    // the generated cover in `style`); `done` gets nothing when the bytes do not decode.
    void renderCover(const MediaItem& item, std::optional<QByteArray> bytes, DefaultCoverStyle style,
                     const std::string& origin, std::function<void(std::optional<CoverArt>)> done);
    // The same for a picture already decoded (none: a generated cover).
    void renderCoverImage(const MediaItem& item, std::optional<QImage> picture, DefaultCoverStyle style,
                          const std::string& origin, std::function<void(std::optional<CoverArt>)> done);
    // The carousel started or stopped moving. While it moves no cover rendering begins (those
    // running finish), so the motion keeps the cores and the window's frames; once it rests, the
    // renderings waiting for the cards around `centred` go first, the centre card's before all.
    void setCarouselMoving(bool moving, int centred);
    bool yieldsToCarousel() const { return carouselHold_ != nullptr; }
    // The art held for the queue's items, as the views read it.
    const CoverStore& store() const { return covers_.store; }
    // Whether the online lookup found the cover shown for `path`.
    bool foundOnline(const std::string& path) const { return covers_.info.count(path) != 0; }
    // The online lookups: the paths looked up since launch (or since they may be asked again), the
    // last result of each ("noinfo", "failed", "userDefault", "none", "online") and the provenance
    // of every online cover shown.
    const std::set<std::string>& triedLookups() const { return covers_.tried; }
    const std::map<std::string, std::string>& lookupOutcomes() const { return covers_.outcome; }
    const std::map<std::string, CoverFound>& onlineCovers() const { return covers_.info; }
    // The generated covers being made again in their new style.
    const std::set<std::string>& restyling() const { return covers_.restyling; }
    // The file of `path` has a cover of its own: no online lookup is made for it.
    void markFileCover(const std::string& path);
    // An online cover found for `path` is shown: its provenance is kept and announced.
    void recordOnlineCover(const std::string& path, const CoverFound& found);
    // Seeding for tests: a lookup of `path` as made and ended with `outcome`, as one over the
    // network would have left it.
    void seedLookupRecord(const std::string& path, const std::string& outcome);
    // Seeding for tests: a new, empty store of `budget` bytes (a small one makes evictions happen).
    void seedEmptyStore(int64_t budget);
    const AmbientPalette& coverPalette() const { return covers_.palette; }
    const std::string& coverKey() const { return covers_.key; }
    int coverVersion() const { return covers_.version; }
    CoverService& coverService();
    const CoverRerolls& coverRerolls() const { return coverRerolls_; }
    bool onlineCoversEnabled() const { return onlineCoversEnabled_; }
    bool iTunesCoversEnabled() const { return iTunesCoversEnabled_; }
    // The current cover's palette as colours: primary, secondary, tertiary, tint, accent.
    QList<QColor> coverPaletteColors() const;
    // Takes the palette of the current item's cover, when it is held.
    void updatePaletteForCurrent();
    // The current item's cover thumbnail for Now Playing, or a null image.
    QImage nowPlayingArtwork() const;
    // Deletes the online cover and lyrics caches and forgets what the lookups found or tried.
    Q_INVOKABLE void clearOnlineCache();
    // The user playlist the playlist panel shows (none: the queue), where the properties of a row
    // that is not queued are looked up.
    void setShownPlaylist(std::optional<std::string> id);

    // ---- Item details and file properties (+Details) ----
    // Reads the item's file once in the background (nothing when it was read or is being read).
    void ensureDetails(const MediaItem& item);
    // Reads the details of the five items either side of `index` and of the item there, pins their
    // covers and those of the current item, and makes the evicted ones among them again.
    Q_INVOKABLE void prefetchAround(int index);
    // `prefetchAround` the current index, when there is one.
    Q_INVOKABLE void prefetchAroundCurrent();
    // The cached details of the item's path, or none (the cover picture is never cached).
    const MediaDetails* details(const MediaItem& item) const;
    // Drops the cached details of the path, so the next `ensureDetails` reads the file again.
    void forgetDetails(const std::string& path);
    // The file at `path` changed (a tag save): its details are dropped and a read still under way
    // will not be applied, so the next `ensureDetails` reads the new file.
    void fileChanged(const std::string& path);
    const std::map<std::string, FileProperties>& fileProperties() const {
        return itemDetails_.fileProperties;
    }
    const std::set<std::string>& fileCoverIDs() const { return covers_.fileCoverIDs; }
    bool isLoadingDetails(const std::string& path) const { return itemDetails_.loading.count(path) != 0; }
    const std::optional<std::string>& flippedRowID() const { return itemDetails_.flippedRowID; }
    // Turns the row of `id` over to its properties, or back when it already is.
    Q_INVOKABLE void toggleProperties(const QString& id);
    Q_INVOKABLE void closeProperties();
    // Makes sure the properties of `id` get known: from the cached details, else by probing the
    // file of the queue item (or the viewed playlist's item) with that path in the background.
    Q_INVOKABLE void loadProperties(const QString& id);
    // The most complete record of the item with this id: what was read from its file, else the
    // queue's, else a user playlist's.
    std::optional<MediaItem> item(const std::string& id) const;
    // A tag edit rewrote the item's file: its details, cover marks and properties are read again.
    void rereadEditedFile(const MediaItem& item);

signals:
    void coverVersionChanged();
    void coverPaletteChanged();
    void coverInfoChanged();
    void onlineCoversEnabledChanged();
    void iTunesCoversEnabledChanged();
    // Item details: a read was applied; the known properties or the turned-over row changed.
    void detailsChanged(const QString& path);
    void filePropertiesChanged();
    void flippedRowIDChanged();
    // A read of the current item's file gave its duration (taken while none is known).
    void durationLearned(std::optional<double> seconds);
    // What Now Playing shows of the current item changed: its record or its cover.
    void nowPlayingChanged();
    // The online caches were deleted: the lyrics found online go too.
    void onlineCacheCleared();

private:
    template <typename T, typename Signal> void assign(T& field, T value, Signal signal) {
        const bool changed = !(field == value);
        field = std::move(value);
        if (changed) {
            (this->*signal)();
        }
    }

    // Item details: the GUI-thread half of a read. `coverArrived` is the cover flow's call point:
    // it receives the read (with the cover picture and bytes) right after the details are applied.
    void applyDetails(const std::string& path, MediaDetails details);
    void coverArrived(const MediaItem& item, const MediaDetails& details);
    void storeProperties(const std::string& id, FileProperties properties);
    void revertToDefault(const std::string& path);
    // Makes the queue item's generated cover in place of an online one (nothing for an item not
    // queued or with a cover of its own); an online cover coming back first drops it unmade.
    void makeDefaultCover(const std::string& path);
    MediaItem taggedItem(const std::string& path, const MediaItem& fallback) const;
    // Makes an evicted cover again (online when it was online, else from the file), and pins the
    // prefetch window's covers (rows low … high and the current item) in the store.
    void reloadArt(const MediaItem& item);
    void prefetchCovers(int low, int high);
    // renderCover for a file's own picture whose bytes have `digest`: art another item holds for
    // the same bytes is shared, and one rendering serves every item asking while it runs. Without
    // a digest the item's art is made for it alone.
    void renderPicture(const MediaItem& item, QByteArray bytes, const std::string& digest, DefaultCoverStyle style,
                       const std::string& origin, std::function<void(std::optional<CoverArt>)> done);
    // Renders under the gate on a worker: `picture` gives the cover (none: generated), or nothing
    // when there is no art to make. A rendering whose `dropped` flag is set by the time it would
    // start hands its permit on unmade and `done` is not called.
    void renderArt(const MediaItem& item, std::function<std::optional<std::optional<QImage>>()> picture,
                   DefaultCoverStyle style, const std::string& origin,
                   std::function<void(std::optional<CoverArt>)> done,
                   std::shared_ptr<const std::atomic<bool>> dropped = nullptr);

    QueueModel& queue_;
    const PlaylistLibrary& playlists_;
    std::optional<std::string> shownPlaylistID_;
    Clock& clock_;
    PreferenceStore& prefs_;
    HudControl& hud_;
    DocumentWriter& writer_; // writes the reroll book
    const DocumentPlaces& places_;
    const AnalysisServices& services_;
    // Shared with the worker tasks that read tags, which may end after the concern.
    std::shared_ptr<CustomTags> customTags_;
    MakeCoverService makeCoverService_;
    bool selfTest_ = false;

    // Ends after `covers_`, whose token then tells the renderings it lets through to pass.
    ArtGate::HoldHandle carouselHold_;
    CoverFlowState covers_;
    ItemDetailsState itemDetails_;
    CoverRerolls coverRerolls_;
    bool onlineCoversEnabled_ = true;
    bool iTunesCoversEnabled_ = false;
};

} // namespace quarl
