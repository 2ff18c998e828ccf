// GLPassGate: keeps the video layer's OpenGL work apart from the windows' frames.
//
// The layer's context and every window's context share their objects. With Mesa's software
// renderer, the layer's thread inside mpv_render_context_render and a window's render thread
// inside the driver at the same moment have crashed the player (one freeing memory the other
// used). The windows' frames may overlap each other, as before; the layer's own work waits
// until no frame is under way, and a frame about to begin waits while the layer works or wants
// to. A frame that waits for the layer itself (the picture drawn into the window in the
// window's own pass) makes no calls meanwhile, so the layer may work then.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace quarl {

class GLPassGate {
public:
    struct Counts {
        uint64_t frames = 0;      // frames begun
        uint64_t layerTurns = 0;  // turns of the layer
        uint64_t overdue = 0;     // turns taken after the wait ran out, with a frame still under way
        // Now: frames under way that wait for the layer, frames held back from beginning, and
        // layer turns asked for and not yet begun.
        int framesWaiting = 0;
        int framesHeld = 0;
        int layerWanted = 0;
    };

    // The gate every window and layer share.
    static GLPassGate& shared();

    GLPassGate() = default;
    explicit GLPassGate(std::chrono::milliseconds longestWait) : longestWait_(longestWait) {}
    GLPassGate(const GLPassGate&) = delete;
    GLPassGate& operator=(const GLPassGate&) = delete;

    // A window's render thread, around one frame. A thread that begins twice without ending
    // (a frame Qt abandoned) stays counted once.
    void beginFrame();
    void endFrame();

    // The calling thread's frame waits for the layer until the guard goes (nothing if the thread
    // is in no frame). On leaving, the frame goes on only once the layer's turn is over.
    class FrameWait {
    public:
        explicit FrameWait(GLPassGate& gate);
        ~FrameWait();
        FrameWait(const FrameWait&) = delete;
        FrameWait& operator=(const FrameWait&) = delete;

    private:
        GLPassGate& gate_;
        bool counted_;
    };

    // The layer's turn, while the guard lives: it waits until every frame under way waits for
    // the layer. A frame that never ends (a window Qt stopped mid-frame) holds it back at most
    // `longestWait`; the turn is then taken anyway and counted as overdue.
    class LayerTurn {
    public:
        explicit LayerTurn(GLPassGate& gate);
        ~LayerTurn();
        LayerTurn(const LayerTurn&) = delete;
        LayerTurn& operator=(const LayerTurn&) = delete;

    private:
        GLPassGate& gate_;
    };

    Counts counts() const;

private:
    bool layerMayWork() const { return activeFrames_ == waitingFrames_; }

    const std::chrono::milliseconds longestWait_{250};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int activeFrames_ = 0;
    int waitingFrames_ = 0;
    int framesHeld_ = 0;
    int layerWanted_ = 0;
    bool layerBusy_ = false;
    Counts counts_;
};

} // namespace quarl
