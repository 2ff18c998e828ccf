// The gate between the video layer's drawing and the windows' frames, with real threads: the
// layer waits for a frame under way and a frame for the layer, a frame that waits for the layer
// lets it in, and a frame that never ends holds the layer back only so long.
#include "Engine/Video/GLPassGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace quarl;

namespace {

// Spins until `condition` holds: the other thread's step is an event, not a time.
template <typename Condition>
void until(Condition condition) {
    while (!condition()) {
        std::this_thread::yield();
    }
}

} // namespace

TEST(GLPassGate, TheLayerWaitsForAFrameUnderWayAndAFrameForTheLayer) {
    GLPassGate gate;
    std::atomic<bool> inFrame = false;
    std::atomic<bool> frameMayEnd = false;
    std::thread window([&] {
        gate.beginFrame();
        inFrame = true;
        until([&] { return frameMayEnd.load(); });
        gate.endFrame();
    });
    until([&] { return inFrame.load(); });

    std::atomic<bool> layerWorks = false;
    std::atomic<bool> layerMayEnd = false;
    std::thread layer([&] {
        GLPassGate::LayerTurn turn(gate);
        layerWorks = true;
        until([&] { return layerMayEnd.load(); });
    });
    until([&] { return gate.counts().layerWanted == 1; });
    EXPECT_FALSE(layerWorks) << "the layer drew while a window's frame was under way";

    // A second window's frame, asked for while the layer waits, comes after the layer's turn.
    std::atomic<bool> secondBegun = false;
    std::thread second([&] {
        gate.beginFrame();
        secondBegun = true;
        gate.endFrame();
    });
    until([&] { return gate.counts().framesHeld == 1; });
    frameMayEnd = true;
    until([&] { return layerWorks.load(); });
    EXPECT_FALSE(secondBegun) << "a frame began while the layer drew";
    layerMayEnd = true;
    layer.join();
    second.join();
    window.join();
    EXPECT_TRUE(secondBegun);
    const GLPassGate::Counts counts = gate.counts();
    EXPECT_EQ(counts.frames, 2u);
    EXPECT_EQ(counts.layerTurns, 1u);
    EXPECT_EQ(counts.overdue, 0u);
}

TEST(GLPassGate, AFrameThatWaitsForTheLayerLetsItInAndGoesOnOnlyAfterItsTurn) {
    GLPassGate gate;
    std::atomic<bool> layerWorks = false;
    std::atomic<bool> layerMayEnd = false;
    std::atomic<bool> frameGoesOn = false;
    std::thread layer;
    std::thread window([&] {
        gate.beginFrame();
        {
            // The picture drawn into this window by the layer, while this frame waits.
            GLPassGate::FrameWait waits(gate);
            layer = std::thread([&] {
                GLPassGate::LayerTurn turn(gate);
                {
                    // Work inside the turn that takes a turn of its own.
                    GLPassGate::LayerTurn nested(gate);
                }
                layerWorks = true;
                until([&] { return layerMayEnd.load(); });
            });
            until([&] { return layerWorks.load(); });
        }
        frameGoesOn = true;
        gate.endFrame();
    });
    until([&] { return layerWorks.load(); });
    // The frame has stopped waiting but the layer's turn is not over: the frame makes no call yet.
    until([&] { return gate.counts().framesWaiting == 0; });
    EXPECT_FALSE(frameGoesOn);
    layerMayEnd = true;
    window.join();
    layer.join();
    EXPECT_TRUE(frameGoesOn);
    const GLPassGate::Counts counts = gate.counts();
    EXPECT_EQ(counts.layerTurns, 1u);
    EXPECT_EQ(counts.overdue, 0u) << "the layer waited out a frame that was waiting for it";
}

TEST(GLPassGate, AFrameBegunTwiceEndsOnceAndOneThatNeverEndsHoldsTheLayerOnlySoLong) {
    {
        GLPassGate gate(std::chrono::hours(1));
        gate.beginFrame();
        gate.beginFrame(); // a frame Qt abandoned before its end, then the next one
        gate.endFrame();
        GLPassGate::LayerTurn turn(gate); // would wait the hour if the frame were counted twice
        EXPECT_EQ(gate.counts().overdue, 0u);
    }
    GLPassGate gate(std::chrono::milliseconds(20));
    std::thread window([&] { gate.beginFrame(); }); // the thread ends mid-frame
    window.join();
    {
        GLPassGate::LayerTurn turn(gate);
    }
    EXPECT_EQ(gate.counts().overdue, 1u);
    EXPECT_EQ(gate.counts().layerTurns, 1u);
}
