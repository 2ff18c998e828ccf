// QueueControl: its construction and end.
#include "Player/Queue/QueueControl.h"

#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"

namespace quarl {

QueueControl::QueueControl(QueueModel& model, TransportControl& transport, CarouselControl& carousel,
                           WindowControl& window, CoverControl& covers, Clock& clock, HudControl& hud,
                           HistoryControl& history, LibraryControl& library, PlaybackEngine* engine,
                           PanelPort* panels, bool selfTest, std::shared_ptr<CustomTags> tags, QObject* parent)
    : QObject(parent), model_(model), transport_(transport), carousel_(carousel), window_(window),
      covers_(covers), clock_(clock), hud_(hud), history_(history), library_(library),
      engine_(engine), panels_(panels), selfTest_(selfTest),
      itemReader_(model, std::move(tags), [&covers](const MediaItem& item) {
          return covers.details(item) != nullptr || covers.isLoadingDetails(item.id());
      }) {
    // The queue's files read in the background reach the session; none is read or applied while
    // the carousel moves.
    connect(&itemReader_, &QueueItemReader::itemsRead, this, &QueueControl::saveRequested);
    connect(&carousel_, &CarouselControl::movingChanged, this,
            [this] { itemReader_.setHeld(carousel_.isMoving()); });
}

QueueControl::~QueueControl() {
    cancelTask(dropClearWork_);
}

} // namespace quarl
