// QueueControl: its construction and end.
#include "Player/Queue/QueueControl.h"

namespace quarl {

QueueControl::QueueControl(QueueModel& model, TransportControl& transport, CarouselControl& carousel,
                           WindowControl& window, CoverControl& covers, Clock& clock, HudControl& hud,
                           HistoryControl& history, LibraryControl& library, PlaybackEngine* engine,
                           PanelPort* panels, bool selfTest, QObject* parent)
    : QObject(parent), model_(model), transport_(transport), carousel_(carousel), window_(window),
      covers_(covers), clock_(clock), hud_(hud), history_(history), library_(library),
      engine_(engine), panels_(panels), selfTest_(selfTest) {}

QueueControl::~QueueControl() {
    cancelTask(dropClearWork_);
}

} // namespace quarl
