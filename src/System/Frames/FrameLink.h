#pragma once
// A source of display frames for the frame clock.

#include <functional>

namespace quarl {

// A source of display frames for the frame clock: it calls the frame handler once per frame while
// it is not paused, and costs nothing while paused.
class FrameLink {
public:
    virtual ~FrameLink() = default;

    virtual void setPaused(bool paused) = 0;
    virtual bool paused() const = 0;
    // The display's frame interval in seconds.
    virtual double frameInterval() const = 0;

    void setFrameHandler(std::function<void()> handler) { handler_ = std::move(handler); }

protected:
    void deliverFrame() {
        if (handler_) {
            handler_();
        }
    }

private:
    std::function<void()> handler_;
};

} // namespace quarl
