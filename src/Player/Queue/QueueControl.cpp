// QueueControl: its construction and end.
#include "Player/Queue/QueueControl.h"

namespace quarl {

QueueControl::QueueControl(PlayerController& player, QueueModel& model, HudControl& hud,
                           HistoryControl& history, LibraryControl& library, PlaybackEngine* engine,
                           PanelPort* panels, bool selfTest, QObject* parent)
    : QObject(parent), player_(player), model_(model), hud_(hud), history_(history), library_(library),
      engine_(engine), panels_(panels), selfTest_(selfTest) {}

QueueControl::~QueueControl() {
    cancelTask(dropClearWork_);
}

} // namespace quarl
