// GLPassGate: frames counted per render thread, the layer's turns, and frames that wait for it.
#include "Engine/Video/GLPassGate.h"

namespace quarl {

namespace {

// The gate whose frame the calling thread is in, and how deep the calling thread's layer turns go
// (a turn's work may call work that takes a turn of its own).
thread_local const GLPassGate* frameOf = nullptr;
thread_local int turnDepth = 0;

} // namespace

GLPassGate& GLPassGate::shared() {
    static GLPassGate gate;
    return gate;
}

void GLPassGate::beginFrame() {
    if (frameOf == this) {
        return;
    }
    std::unique_lock lock(mutex_);
    ++framesHeld_;
    changed_.wait(lock, [this] { return !layerBusy_ && layerWanted_ == 0; });
    --framesHeld_;
    ++activeFrames_;
    ++counts_.frames;
    frameOf = this;
}

void GLPassGate::endFrame() {
    if (frameOf != this) {
        return;
    }
    frameOf = nullptr;
    {
        std::lock_guard lock(mutex_);
        --activeFrames_;
    }
    changed_.notify_all();
}

GLPassGate::FrameWait::FrameWait(GLPassGate& gate) : gate_(gate), counted_(frameOf == &gate) {
    if (!counted_) {
        return;
    }
    {
        std::lock_guard lock(gate_.mutex_);
        ++gate_.waitingFrames_;
    }
    gate_.changed_.notify_all();
}

GLPassGate::FrameWait::~FrameWait() {
    if (!counted_) {
        return;
    }
    std::unique_lock lock(gate_.mutex_);
    --gate_.waitingFrames_;
    // The layer may have begun other work after what this frame waited for.
    gate_.changed_.wait(lock, [this] { return !gate_.layerBusy_; });
}

GLPassGate::LayerTurn::LayerTurn(GLPassGate& gate) : gate_(gate) {
    if (turnDepth++ > 0) {
        return;
    }
    std::unique_lock lock(gate_.mutex_);
    ++gate_.layerWanted_;
    const bool inTime = gate_.changed_.wait_for(lock, gate_.longestWait_,
                                                [this] { return !gate_.layerBusy_ && gate_.layerMayWork(); });
    if (!inTime) {
        ++gate_.counts_.overdue;
        // Another layer's turn still ends first.
        gate_.changed_.wait(lock, [this] { return !gate_.layerBusy_; });
    }
    --gate_.layerWanted_;
    gate_.layerBusy_ = true;
    ++gate_.counts_.layerTurns;
}

GLPassGate::LayerTurn::~LayerTurn() {
    if (--turnDepth > 0) {
        return;
    }
    {
        std::lock_guard lock(gate_.mutex_);
        gate_.layerBusy_ = false;
    }
    gate_.changed_.notify_all();
}

GLPassGate::Counts GLPassGate::counts() const {
    std::lock_guard lock(mutex_);
    Counts now = counts_;
    now.framesWaiting = waitingFrames_;
    now.framesHeld = framesHeld_;
    now.layerWanted = layerWanted_;
    return now;
}

} // namespace quarl
