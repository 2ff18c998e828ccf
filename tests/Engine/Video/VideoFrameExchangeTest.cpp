// The frame exchange between the video layer and the surface's renderer, without OpenGL (the
// exchange makes no OpenGL calls; fences are only handed through it): while a renderer draws with
// the front frame nobody waits for it, the layer never draws into a frame a renderer holds, and read
// fences and serials go where they belong.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "Engine/Video/VideoFrameExchange.h"

using namespace quarl;

namespace {

using Frame = VideoFrameExchange::Frame;

// Stands for a fence of one of the contexts; the exchange only passes it on.
GLsync fence(int n) {
    return reinterpret_cast<GLsync>(static_cast<uintptr_t>(n));
}

// Only ends a test that hangs; no time budget.
constexpr auto kGuard = std::chrono::seconds(60);

// A renderer's read on a thread of its own that holds the frame it took until it is let go (or the
// guard runs out), then returns `placed` as the fence after its reads.
class HeldRead {
public:
    HeldRead(VideoFrameExchange& frames, GLsync placed) {
        thread_ = std::thread([this, &frames, placed] {
            GLsync replaced = frames.read([&](const Frame& frame) {
                std::unique_lock lock(mutex_);
                frame_ = frame;
                holding_ = true;
                changed_.notify_all();
                if (!changed_.wait_for(lock, kGuard, [&] { return letGo_; })) {
                    guardRanOut_ = true;
                }
                return placed;
            });
            std::lock_guard lock(mutex_);
            replaced_ = replaced;
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return holding_; });
    }
    ~HeldRead() { letGo(); }

    Frame frame() const {
        std::lock_guard lock(mutex_);
        return frame_;
    }
    bool returned() const {
        std::lock_guard lock(mutex_);
        return returned_;
    }
    // Lets the read return and waits for it; the fence it replaced.
    GLsync letGo() {
        {
            std::lock_guard lock(mutex_);
            letGo_ = true;
            changed_.notify_all();
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        std::lock_guard lock(mutex_);
        EXPECT_FALSE(guardRanOut_) << "the read was held until the guard ran out";
        return replaced_;
    }
    // Called by the read right before it returns, under no lock of the exchange.
    void noteReturning() {
        std::lock_guard lock(mutex_);
        returned_ = true;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Frame frame_;
    bool holding_ = false;
    bool letGo_ = false;
    bool returned_ = false;
    bool guardRanOut_ = false;
    GLsync replaced_ = nullptr;
    std::thread thread_;
};

// Runs `call` on another thread; true when it returns while `held` still holds its frame. When it
// does not, the read is let go (so that the call can end) and false comes back.
bool returnsWhileHeld(HeldRead& held, const std::function<void()>& call) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread caller([&] {
        call();
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    });
    bool inTime = false;
    {
        std::unique_lock lock(mutex);
        inTime = finished.wait_for(lock, kGuard, [&] { return done; });
    }
    if (!inTime) {
        held.letGo();
    }
    caller.join();
    return inTime;
}

// The layer's drawing of one frame: a free buffer, its old read fence taken, the frame published.
int drawOne(VideoFrameExchange& frames, GLuint texture) {
    const int index = frames.backIndex();
    if (index >= 0) {
        frames.takeReadFence(index);
        frames.publish(index, {texture, QSize(640, 360), nullptr, 0});
    }
    return index;
}

} // namespace

TEST(VideoFrameExchange, NothingWaitsWhileARendererDrawsWithTheFrontFrame) {
    struct Case {
        const char* what;
        std::function<void(VideoFrameExchange&)> call;
    };
    const Case cases[] = {
        {"the item's new size, which asks the layer for a redraw",
         [](auto& f) {
             f.setTargetSize({800, 450});
         }},
        {"the layer's look at the size", [](auto& f) { (void)f.targetSize(); }},
        {"the layer's next frame", [](auto& f) { EXPECT_GE(drawOne(f, 12), 0); }},
        {"the layer's two next frames",
         [](auto& f) {
             EXPECT_GE(drawOne(f, 12), 0);
             EXPECT_GE(drawOne(f, 13), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoFrameExchange frames;
        int redraws = 0;
        frames.setSizeHandler([&] { ++redraws; });
        frames.setTargetSize({640, 360});
        drawOne(frames, 11);
        HeldRead held(frames, fence(1));
        EXPECT_TRUE(returnsWhileHeld(held, [&] { c.call(frames); }));
    }
}

TEST(VideoFrameExchange, TheLayerNeverDrawsIntoAFrameARendererHolds) {
    VideoFrameExchange frames;
    int wakes = 0;
    frames.setSizeHandler([&] { ++wakes; });
    const int first = drawOne(frames, 11);
    ASSERT_GE(first, 0);
    std::optional<HeldRead> a;
    a.emplace(frames, fence(1));
    EXPECT_EQ(a->frame().texture, 11u);
    // The layer draws on while the first frame is held: never into it, never into the front one.
    const int second = drawOne(frames, 12);
    EXPECT_NE(second, first);
    std::optional<HeldRead> b;
    b.emplace(frames, fence(2));
    EXPECT_EQ(b->frame().texture, 12u);
    const int third = drawOne(frames, 13);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    // Two frames held and the third in front: nothing is free, until a renderer gives one back.
    EXPECT_EQ(frames.backIndex(), -1);
    EXPECT_EQ(wakes, 0);
    a->letGo();
    EXPECT_EQ(wakes, 1) << "the layer was not asked to draw again";
    EXPECT_EQ(frames.backIndex(), first);
    // The fence after the first renderer's reads waits for the layer there.
    EXPECT_EQ(frames.takeReadFence(first), fence(1));
    b->letGo();
    EXPECT_EQ(frames.takeReadFence(second), fence(2));
}

TEST(VideoFrameExchange, AReadOfNothingLeavesTheEarlierFenceAndTheSameFrameKeepsItsSerial) {
    VideoFrameExchange frames;
    // No frame yet: the reader's own fence comes back to it.
    EXPECT_EQ(frames.read([](const Frame& frame) {
        EXPECT_EQ(frame.texture, 0u);
        return fence(9);
    }),
              fence(9));
    const int index = drawOne(frames, 11);
    uint64_t serial = 0;
    EXPECT_EQ(frames.read([&](const Frame& frame) {
        serial = frame.serial;
        return fence(1);
    }),
              nullptr);
    // A pass that read nothing of the frame (its blur kept) leaves the fence of the earlier reads.
    EXPECT_EQ(frames.read([&](const Frame& frame) {
        EXPECT_EQ(frame.serial, serial);
        return GLsync(nullptr);
    }),
              nullptr);
    EXPECT_EQ(frames.read([](const Frame&) { return fence(2); }), fence(1));
    EXPECT_EQ(frames.takeReadFence(index), fence(2));
    // A new picture, even in the same texture, is a new serial.
    frames.publish(index, {11, QSize(640, 360), nullptr, 0});
    frames.read([&](const Frame& frame) {
        EXPECT_GT(frame.serial, serial);
        return GLsync(nullptr);
    });
}

TEST(VideoFrameExchange, ClearingWaitsForTheFrameARendererHolds) {
    VideoFrameExchange frames;
    drawOne(frames, 11);
    HeldRead held(frames, nullptr);
    bool heldReturned = false;
    std::mutex mutex;
    std::condition_variable started;
    bool clearing = false;
    std::thread clearer([&] {
        {
            std::lock_guard lock(mutex);
            clearing = true;
            started.notify_all();
        }
        frames.clear();
        heldReturned = held.returned();
    });
    {
        std::unique_lock lock(mutex);
        started.wait(lock, [&] { return clearing; });
    }
    held.noteReturning();
    held.letGo();
    clearer.join();
    EXPECT_TRUE(heldReturned) << "the frames were cleared while a renderer still drew with one";
    frames.read([](const Frame& frame) {
        EXPECT_EQ(frame.texture, 0u);
        return GLsync(nullptr);
    });
}
