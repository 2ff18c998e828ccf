// QueueControl: its construction, and the controller's queue it edits.
#include "Player/Queue/QueueControl.h"

#include "Player/PlayerController.h"

namespace quarl {

QueueControl::QueueControl(PlayerController& player, HudControl& hud, HistoryControl& history,
                           LibraryControl& library, PlaybackEngine* engine, PanelPort* panels, bool selfTest,
                           QObject* parent)
    : QObject(parent), player_(player), hud_(hud), history_(history), library_(library), engine_(engine),
      panels_(panels), selfTest_(selfTest) {}

QueueControl::~QueueControl() {
    cancelTask(dropClearWork_);
}

PlayQueue& QueueControl::queue() {
    return player_.editableQueue();
}

} // namespace quarl
