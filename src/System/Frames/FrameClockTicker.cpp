/*
 * Forwards subscriptions to a `FrameClock` held by reference, which must outlive this object; the
 * clock stores the ticks, not this class.
 */
#include "System/Frames/FrameClockTicker.h"

#include "System/Frames/FrameClock.h"

namespace quarl {

FrameClockTicker::FrameClockTicker(FrameClock& clock) : clock_(clock) {}

std::string FrameClockTicker::subscribe(Tick tick) {
    return clock_.subscribe(std::move(tick)).toString().toStdString();
}

void FrameClockTicker::unsubscribe(const std::string& id) {
    clock_.unsubscribe(QUuid::fromString(QString::fromStdString(id)));
}

} // namespace quarl
