// CarouselModel: the carousel's cards as a list model: the queue indexes within reach of the position,
// each with its item, cover, colours and pose.
#include "UI/Items/Carousel/CarouselModel.h"

#include "PlayerCore/ViewMath/Carousel/CardMeasures.h"
#include "PlayerCore/ViewMath/Carousel/CardPose.h"
#include "PlayerCore/ViewMath/Carousel/CarouselLayout.h"
#include "PlayerCore/ViewMath/Carousel/PlayingIndicators.h"
#include "PlayerCore/Style/ThemeText.h"
#include "UI/Items/Shared/CoverImageProvider.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

namespace quarl {

namespace {

// Feeds the carousel a sliding window of queue cards and keeps that window in step with the
// player. Signals wired in connectPlayer drive it: carousel movement runs syncRows and then
// refreshPoses, queue edits run queueEdited, and cover or theme changes run refreshLooks. Those
// only move rows or announce roles; data works each value out on demand from the queue, the
// physics position and the cover store. Rows stay empty until componentComplete has run, and
// rowIDs_ mirrors rows_ so that a queue edit can tell kept items from changed ones.
QColor toColor(const RGB& rgb) {
    const RGB c = rgb.clamped();
    return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
}

} // namespace

CarouselModel::CarouselModel(QObject* parent) : QAbstractListModel(parent) {}

// When rebind returns false nothing is connected or announced. Otherwise all values derived from
// the player are announced at once. Before the component is complete the rows are left alone,
// because componentComplete installs the provider and fills them itself.
void CarouselModel::setPlayer(PlayerController* player) {
    if (!player_.rebind(player)) {
        return;
    }
    connectPlayer();
    emit playerChanged();
    emit liftedChanged();
    emit playingChanged();
    emit colorsChanged();
    if (complete_) {
        CoverImageProvider::installFor(this, player_);
        syncRows(true);
    }
}

void CarouselModel::connectPlayer() {
    if (!player_) {
        return;
    }
    PlayerController* p = player_;
    // Rows are synced before poses are refreshed, so the dataChanged range covers the window as it
    // is now, including cards that have just come within reach.
    player_ << connect(p->carousel(), &CarouselControl::carouselChanged, this, [this] {
        syncRows(false);
        refreshPoses();
        const int centred = centeredIndex();
        // This signal also comes while the centre stays the same, so the last centre is remembered
        // and prefetching and the notification happen only when it differs. The initial -1 means
        // no centre is known yet, and then nothing is prefetched.
        if (centred != lastCentred_) {
            // The covers and details around the new centre card are made ready.
            if (lastCentred_ >= 0 && player_) {
                player_->covers()->prefetchAround(centred);
            }
            lastCentred_ = centred;
            emit centeredIndexChanged();
        }
    });
    player_ << connect(p, &PlayerController::queueChanged, this, [this] { queueEdited(); });
    // A new cover version changes only what cards show. The palette and theme handlers below also
    // emit colorsChanged, because appAccent is derived from those two sources.
    player_ << connect(p->covers(), &CoverControl::coverVersionChanged, this, [this] { refreshLooks(); });
    player_ << connect(p->covers(), &CoverControl::coverPaletteChanged, this, [this] {
        refreshLooks();
        emit colorsChanged();
    });
    player_ << connect(p->theme(), &ThemeControl::lookChanged, this, [this] {
        refreshLooks();
        emit colorsChanged();
    });
    player_ << connect(p->window(), &WindowControl::isLiftedChanged, this, [this] {
        // Lifting goes through the pose refresh because LiftedRole is announced there together
        // with the pose roles.
        refreshPoses();
        emit liftedChanged();
    });
    player_ << connect(p->transport(), &TransportControl::isPlayingChanged, this,
                       [this] { emit playingChanged(); });
}

void CarouselModel::componentComplete() {
    // Set first, since syncRows returns at once while this is false. The provider is installed
    // before the rows appear because the reset makes views read cover sources that it serves.
    complete_ = true;
    CoverImageProvider::installFor(this, player_);
    syncRows(true);
    // Noting the starting centre here means the next carousel change is compared with a real
    // index, so staying on the same card announces nothing.
    lastCentred_ = centeredIndex();
}

void CarouselModel::setViewWidth(double width) {
    if (width_ != width) {
        // Side depends on both width and height, and slot on side, so either setter announces the
        // whole group through this one signal.
        width_ = width;
        emit measuresChanged();
    }
}

void CarouselModel::setViewHeight(double height) {
    if (height_ != height) {
        height_ = height;
        emit measuresChanged();
    }
}

double CarouselModel::side() const { return CarouselLayout::side(width_, height_); }

double CarouselModel::slot() const { return CarouselLayout::slot(side()); }

int CarouselModel::centeredIndex() const { return player_ ? player_->carousel()->physics().centeredIndex() : 0; }

bool CarouselModel::isLifted() const {
    return player_ && player_->window()->isLifted();
}

bool CarouselModel::isPlaying() const {
    return player_ && player_->transport()->isPlaying();
}

// Picks the colours used where a card has no art of its own: the fallback without a player, then
// the theme's own palette if it has one, then the current cover's palette. The theme's palette is
// returned as it is, while the other two pass through softLight.
AmbientPalette CarouselModel::appPalette() const {
    if (!player_) {
        return AmbientPalette::fallback.softLight();
    }
    if (auto own = player_->theme()->look().softLightPalette()) {
        return *own;
    }
    return player_->covers()->coverPalette().softLight();
}

RGB CarouselModel::bodyTone(const CoverArt* art) const {
    const AmbientPalette app = appPalette();
    // The body shows the frosted picture, or the cover itself where none was made.
    const QImage& shown = art && !art->frosted.isNull() ? art->frosted : (art ? art->image : QImage());
    if (shown.isNull()) {
        return ThemeText::cardBody(app.primary, false, app.quarlTint, app.primary);
    }
    const qint64 key = shown.cacheKey();
    auto found = captionBands_.constFind(key);
    if (found == captionBands_.constEnd()) {
        // The captions sit on the card's lowest sixth: the mean of that band of the picture.
        // Only that band is copied and converted (a full-size cover is large, and this runs on the
        // GUI thread).
        const int top = shown.height() * 5 / 6;
        // RGBX8888 fixes the byte order as red, green, blue, filler on every platform, which is
        // what the 4 * x offsets in the loop rely on.
        const QImage picture =
            shown.copy(0, top, shown.width(), shown.height() - top).convertToFormat(QImage::Format_RGBX8888);
        double r = 0, g = 0, b = 0;
        long count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            const uchar* line = picture.constScanLine(y);
            for (int x = 0; x < picture.width(); ++x, ++count) {
                r += line[4 * x];
                g += line[4 * x + 1];
                b += line[4 * x + 2];
            }
        }
        const RGB mean = count > 0 ? RGB(r / count / 255.0, g / count / 255.0, b / count / 255.0) : app.primary;
        // Bounds the cache by dropping everything once it holds more than 512 bands; a dropped
        // band is simply measured again. Clearing must come before the insert, which also gives
        // found a valid iterator again.
        if (captionBands_.size() > 512) {
            captionBands_.clear();
        }
        found = captionBands_.insert(key, mean);
    }
    // Here art cannot be null, since without it shown is null and the method has already returned.
    // Only the mean is cached; the tints are read afresh, so a palette change needs no clearing of
    // the cache.
    return ThemeText::cardBody(*found, true, art->palette.quarlTint, app.primary);
}

QColor CarouselModel::appAccent() const { return toColor(appPalette().accent); }

void CarouselModel::emptyTap() {
    // Lowering the card here is enough: the isLiftedChanged handler then refreshes the cards and
    // emits liftedChanged.
    if (player_ && player_->window()->isLifted()) {
        player_->window()->setLifted(false);
    }
}

void CarouselModel::queueEdited() {
    if (!complete_) {
        return;
    }
    // Without a player this empty list stands in, so any existing row fails the check below and
    // the rows are rebuilt as none.
    const std::vector<MediaItem> none;
    const std::vector<MediaItem>& items = player_ ? player_->queue().items() : none;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const auto i = static_cast<size_t>(rows_[r]);
        // Compares each row's item with the id noted at the last sync. With three items and rows 0
        // to 2, appending a fourth keeps all three ids, and the slide below just adds row 3.
        // Inserting an item at the front shifts the ids, so row 0 already differs and everything
        // is reset.
        if (r >= rowIDs_.size() || i >= items.size() || items[i].id() != rowIDs_[r]) {
            syncRows(true);
            return;
        }
    }
    // The same items in the rows kept: the window's ends follow, and the kept rows' texts and
    // current mark are read again (an item's details may have changed with the queue).
    syncRows(false);
    if (!rows_.empty()) {
        emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1),
                         {TitleRole, ArtistRole, PathRole, IsVideoRole, IsCurrentRole, AccessibleNameRole});
    }
}

void CarouselModel::syncRows(bool reset) {
    if (!complete_) {
        return;
    }
    // Whatever the rows become, each row's item id is noted for the next queue change.
    struct NoteIDs {
        CarouselModel& model;
        ~NoteIDs() {
            model.rowIDs_.clear();
            if (model.player_) {
                const auto& items = model.player_->queue().items();
                for (const int i : model.rows_) {
                    model.rowIDs_.push_back(i >= 0 && static_cast<size_t>(i) < items.size()
                                                    ? items[static_cast<size_t>(i)].id()
                                                    : std::string());
                }
            }
        }
    } noteIDs{*this};
    // Stays empty without a player or when the layout reports no visible range; a reset then
    // leaves no cards.
    std::vector<int> wanted;
    if (player_) {
        const int count = static_cast<int>(player_->queue().items().size());
        if (const auto range = CarouselLayout::visible(player_->carousel()->physics().position(), count)) {
            for (int i = range->first; i <= range->last; ++i) {
                wanted.push_back(i);
            }
        }
    }
    if (reset) {
        // Views require rows_ to change only between the begin and end calls, and the same holds
        // for the removals and insertions below.
        beginResetModel();
        rows_ = std::move(wanted);
        endResetModel();
        emit cardCountChanged();
        return;
    }
    if (wanted == rows_) {
        return;
    }
    // Sliding needs an overlap. With rows 0 to 6 and 20 to 28 wanted there is none, so the rows
    // are replaced in one reset.
    if (rows_.empty() || wanted.empty() || wanted.front() > rows_.back() || wanted.back() < rows_.front()) {
        beginResetModel();
        rows_ = std::move(wanted);
        endResetModel();
        emit cardCountChanged();
        return;
    }
    // Slide: drop rows that left at either end, then add the ones that came.
    while (!rows_.empty() && rows_.front() < wanted.front()) {
        beginRemoveRows({}, 0, 0);
        rows_.erase(rows_.begin());
        endRemoveRows();
    }
    while (!rows_.empty() && rows_.back() > wanted.back()) {
        const int last = static_cast<int>(rows_.size()) - 1;
        beginRemoveRows({}, last, last);
        rows_.pop_back();
        endRemoveRows();
    }
    // The overlap checked above leaves at least one row after trimming, so front and back are
    // valid. Both lists are contiguous, which makes these differences exact counts of missing
    // cards.
    const int before = rows_.front() - wanted.front();
    if (before > 0) {
        beginInsertRows({}, 0, before - 1);
        rows_.insert(rows_.begin(), wanted.begin(), wanted.begin() + before);
        endInsertRows();
    }
    const int after = wanted.back() - rows_.back();
    if (after > 0) {
        const int first = static_cast<int>(rows_.size());
        beginInsertRows({}, first, first + after - 1);
        rows_.insert(rows_.end(), wanted.end() - after, wanted.end());
        endInsertRows();
    }
    emit cardCountChanged();
}

void CarouselModel::refreshPoses() {
    // An empty model has no last row to name, so nothing is announced. A role left out of this
    // list would not be read again by views while the carousel moves.
    if (!rows_.empty()) {
        emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1),
                         {PoseXRole, PoseScaleRole, TurnRole, ZRole, DimRole, BlurRole, OpacityRole, LiftRole,
                          IsCenterRole, IsCurrentRole, LiftedRole});
    }
}

// Caption ink and back veil belong here because both are derived from bodyTone, which changes with
// the cover picture and the palettes.
void CarouselModel::refreshLooks() {
    if (!rows_.empty()) {
        emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1),
                         {CoverSourceRole, FrostedSourceRole, TintRole, TopColorRole, BottomColorRole,
                          PlaceholderStartRole, PlaceholderEndRole, RingColorRole, CaptionInkRole, BackVeilRole});
    }
}

int CarouselModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant CarouselModel::data(const QModelIndex& modelIndex, int role) const {
    if (!player_ || !modelIndex.isValid() || modelIndex.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    const int i = rows_[static_cast<size_t>(modelIndex.row())];
    const auto& items = player_->queue().items();
    // The queue can shrink before the rows are synced again, so a row may briefly hold an index
    // past its end.
    if (i < 0 || i >= static_cast<int>(items.size())) {
        return {};
    }
    const MediaItem& item = items[static_cast<size_t>(i)];
    // Only what the role needs: the pose roles are read for every card on every frame of a glide.
    const double p = player_->carousel()->physics().position();
    // The offset is measured in cards: at position 5.25, card 6 is posed at 0.75 and card 5 at
    // -0.25.
    const auto pose = [&] { return CardPose::pose(i - p, CarouselLayout::visibleSide); };
    const auto center = [&] { return CarouselLayout::isCenter(i, p, player_->carousel()->physics().centeredIndex()); };
    const auto art = [&] { return player_->covers()->store().peek(item.id()); };
    const auto app = [&] { return appPalette(); };
    switch (role) {
    case IndexRole:
        return i;
    case TitleRole:
        return QString::fromStdString(item.title);
    case ArtistRole:
        return QString::fromStdString(item.knownArtist().value_or(""));
    case PathRole:
        return QString::fromStdString(item.url.path());
    case IsVideoRole:
        return item.kind == MediaKind::video;
    case CoverSourceRole:
        {
        const CoverArt* held = art();
        // The item id goes into the source along with the held art; without art the string is
        // empty and the card has only its placeholder colours.
        return held ? CoverImageProvider::source("image", *held, item.id()) : QString();
    }
    case FrostedSourceRole:
        {
        const CoverArt* held = art();
        return held ? CoverImageProvider::source("frosted", *held, item.id()) : QString();
    }
    case TintRole:
        {
        const CoverArt* held = art();
        return toColor(held ? held->palette.quarlTint : app().quarlTint);
    }
    case TopColorRole:
        return toColor(app().secondary);
    case BottomColorRole:
        return toColor(app().primary);
    case PlaceholderStartRole:
        return toColor(app().tertiary);
    case PlaceholderEndRole:
        return toColor(app().primary);
    case RingColorRole: {
        const CoverArt* held = art();
        return toColor(PlayingBreathGlow::rgb(held ? std::optional(held->palette) : std::nullopt, app(),
                                              player_->theme()->theme().followsCover()));
    }
    case CaptionInkRole:
        return toColor(ThemeText::inkOn(bodyTone(art())));
    case BackVeilRole:
        // The back's quietest text is drawn at 0.6; the veil is never lighter than the back's own dim.
        return std::max(0.32, ThemeText::veilUnderWhite(bodyTone(art()), 0.6, 4.5));
    case PoseXRole:
        return pose().x;
    case PoseScaleRole:
        return CarouselLayout::drawnScale(pose().scale);
    case TurnRole:
        return CarouselLayout::turnAngle(pose().rotationY);
    case ZRole:
        return pose().zIndex;
    case DimRole:
        return pose().dim;
    case BlurRole:
        return CardLook::blurRadius(pose().blur);
    case OpacityRole:
        return pose().opacity;
    case LiftRole:
        return pose().lift;
    case IsCenterRole:
        return center();
    case IsCurrentRole:
        // An empty current index never equals a filled optional, so no card is marked when nothing
        // is current.
        return player_->queue().currentIndex() == std::optional<int>(i);
    case LiftedRole:
        // The lift is a single state of the window, so it is combined with the centre test to lift
        // one card and not the whole row.
        return center() && player_->window()->isLifted();
    case AccessibleNameRole: {
        QString name = QString::fromStdString(item.title);
        if (const auto artist = item.knownArtist(); artist && !artist->empty()) {
            name += QStringLiteral("，") + QString::fromStdString(*artist);
        }
        return name;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> CarouselModel::roleNames() const {
    // Cards bind to these names, so renaming one breaks them without a compile error;
    // CarouselInput too expects its cards to carry cardIndex.
    return {{IndexRole, "cardIndex"},
            {TitleRole, "title"},
            {ArtistRole, "artist"},
            {PathRole, "path"},
            {IsVideoRole, "isVideo"},
            {CoverSourceRole, "coverSource"},
            {FrostedSourceRole, "frostedSource"},
            {TintRole, "tint"},
            {TopColorRole, "bodyTop"},
            {BottomColorRole, "bodyBottom"},
            {PlaceholderStartRole, "placeholderStart"},
            {PlaceholderEndRole, "placeholderEnd"},
            {RingColorRole, "ringColor"},
            {CaptionInkRole, "captionInk"},
            {BackVeilRole, "backVeil"},
            {PoseXRole, "poseX"},
            {PoseScaleRole, "poseScale"},
            {TurnRole, "turn"},
            {ZRole, "stackZ"},
            {DimRole, "dim"},
            {BlurRole, "blur"},
            {OpacityRole, "poseOpacity"},
            {LiftRole, "lift"},
            {IsCenterRole, "isCenter"},
            {IsCurrentRole, "isCurrent"},
            {LiftedRole, "lifted"},
            {AccessibleNameRole, "accessibleName"}};
}

} // namespace quarl
