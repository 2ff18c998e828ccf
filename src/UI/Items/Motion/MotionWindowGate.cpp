// MotionWindowGate: the layout's open flag and the switch that keeps every motion in its window.
#include "UI/Items/Motion/MotionWindowGate.h"

namespace quarl {

MotionWindowGate::MotionWindowGate(QObject* parent) : QObject(parent) {}

void MotionWindowGate::setOpen(bool open) {
    if (open == open_) {
        return;
    }
    open_ = open;
    emit openChanged();
}

void MotionWindowGate::setWindowsAllowed(bool allowed) {
    if (allowed == windowsAllowed_) {
        return;
    }
    windowsAllowed_ = allowed;
    emit openChanged();
}

} // namespace quarl
