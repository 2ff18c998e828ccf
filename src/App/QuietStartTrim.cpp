// QuietStartTrim: hands the pages the start freed back to the system once, when the start is over.
#include "App/QuietStartTrim.h"

#include "UI/Items/Kit/DriftClock.h"

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quarl {

QuietStartTrim::QuietStartTrim(DriftClock& clock, std::function<void()> release, QObject* parent)
    : QObject(parent), clock_(clock), release_(std::move(release)) {
    connect(&clock_, &DriftClock::ticked, this, &QuietStartTrim::onTicked);
    connect(&clock_, &DriftClock::stopped, this, &QuietStartTrim::onStopped);
}

void QuietStartTrim::releaseFreedHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void QuietStartTrim::onTicked() {
    if (clock_.gathered()) {
        finish();
    }
}

void QuietStartTrim::onStopped() {
    finish();
}

void QuietStartTrim::finish() {
    if (done_) {
        return;
    }
    done_ = true;
    disconnect(&clock_, nullptr, this, nullptr);
    if (release_) {
        release_();
    }
}

} // namespace quarl
