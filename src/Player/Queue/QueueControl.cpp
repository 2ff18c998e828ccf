// QueueControl: its construction and end.
#include "Player/Queue/QueueControl.h"

#include "Player/Covers/CoverControl.h"

namespace quarl {

// Wires the queue concern to objects it does not own, which it keeps by reference or pointer, and
// starts the background reader on the same model. What the reader brings into the queue comes back
// as `saveRequested`.
QueueControl::QueueControl(QueueModel& model, TransportControl& transport, CoverControl& covers,
                           LibraryControl& library, Clock& clock, HudControl& hud, PlaybackEngine* engine,
                           PanelPort* panels, bool selfTest, std::shared_ptr<CustomTags> tags,
                           QObject* parent)
    : QObject(parent), model_(model), transport_(transport), covers_(covers), library_(library),
      clock_(clock), hud_(hud), engine_(engine), panels_(panels), selfTest_(selfTest),
      itemReader_(model, std::move(tags), [&covers](const MediaItem& item) {
          // Asked just before each file would be read, so details loaded while the item waited
          // still spare a second read.
          return covers.details(item) != nullptr || covers.isLoadingDetails(item.id());
      }) {
    // The queue's files read in the background reach the session.
    connect(&itemReader_, &QueueItemReader::itemsRead, this, &QueueControl::saveRequested);
}

QueueControl::~QueueControl() {
    cancelTask(dropClearWork_);
}

// On release, records already read go into the model at once, so `saveRequested` may be emitted
// before this returns.
void QueueControl::holdReads(bool held) {
    itemReader_.setHeld(held);
}

} // namespace quarl
