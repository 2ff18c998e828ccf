#pragma once

// The hand-over of drawn video frames between the video layer and Qt Quick's renderer.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include <QColor>
#include <QRect>
#include <QSize>
#include <qopengl.h>

class QWindow;

namespace quarl {

// Hands the video layer's drawn frames to the Qt Quick renderer that shows them. The layer draws
// into three textures of its own OpenGL context, which shares objects with Qt Quick's contexts; the
// renderer samples the front one. The lock is held only to take a frame and to give it back: the
// renderer draws with the frame outside it, and meanwhile the layer draws into a buffer that is
// neither the front one nor one a renderer holds (three buffers leave one free while a renderer
// holds the frame before the front one). Fences order the two contexts: the layer's "ready" fence
// is waited on before a frame is read, the renderer's "read" fence before its texture is drawn
// again. The exchange itself makes no OpenGL calls: each side creates and deletes its own fences.
class VideoFrameExchange {
public:
    static constexpr int kBuffers = 3;

    struct Frame {
        GLuint texture = 0;
        QSize size;
        GLsync ready = nullptr; // signalled when the frame is complete
        uint64_t serial = 0;    // counts the published frames: the same serial is the same picture
    };

    // Renderer side: calls `reader` with the front frame (texture 0 when there is none), which the
    // layer does not draw into again until `reader` returns. `reader` returns the fence it placed
    // after its reads of the frame's texture, or null when it read nothing (the fence of the earlier
    // reads then stands); the fence it replaces is returned so that the renderer can delete it.
    template <typename Reader> GLsync read(Reader&& reader) {
        const Held held = take();
        return giveBack(held.index, reader(held.frame));
    }

    // Layer side: the buffer to draw next, neither the front one nor one a renderer holds; -1 when
    // every buffer is held or in front (the size handler is then called once one is given back).
    int backIndex();
    // Layer side: takes the renderer's last read fence of a buffer (null when there is none).
    GLsync takeReadFence(int index);
    // Layer side: makes a drawn buffer the front frame (its serial is the exchange's to give).
    void publish(int index, const Frame& frame);
    // Layer side: forgets every frame, once no renderer holds one (before the textures are deleted).
    void clear();

    // The pixel size the renderer shows the video at; a change calls the size handler.
    void setTargetSize(QSize size);
    QSize targetSize() const;
    // Installed by the layer, removed before it goes away; called under the exchange's lock, also
    // when a buffer is given back that the layer found none of.
    void setSizeHandler(std::function<void()> handler);

    // Whether nothing is drawn over the surface, so that the renderer may copy the frame straight
    // into the window instead of drawing it under what lies in front. Set by the item each frame
    // before the renderer reads it.
    void setNothingInFront(bool nothing) { nothingInFront_ = nothing; }
    bool nothingInFront() const { return nothingInFront_; }
    // The one colour the window holds at the surface's place when the surface is drawn (the
    // colour its pass starts with, nothing drawn there before the picture), or none when it may
    // hold anything. Set by the item each frame before the renderer reads it.
    void setPlaceColour(std::optional<QRgb> colour) { placeColour_ = colour ? int64_t(*colour) : -1; }
    std::optional<QRgb> placeColour() const {
        const int64_t colour = placeColour_;
        return colour < 0 ? std::nullopt : std::optional<QRgb>(QRgb(colour));
    }
    // How the renderer put the last frame into its target.
    enum class Path {
        drawn,  // sampled from the layer's texture in a pass of its own
        copied, // the layer's texture copied into the window's framebuffer
        direct, // libmpv drew straight into the window's framebuffer, without the layer's texture
    };
    void setLastPath(Path path) { lastPath_ = path; }
    Path lastPath() const { return lastPath_; }

    // The layer's side of drawing straight into the window. `direct` draws the current picture
    // into the window's framebuffer at `place` (pixels, rows from the bottom) with the window's
    // surface, after the renderer's commands that `fence` (in) follows, and hands back in `fence`
    // its own, which the renderer waits on before it draws on; `catchUp` draws it into the back buffer and
    // publishes it, when the front frame is older than what the window last showed. Both run on the
    // renderer's thread and wait for the layer's; set and removed by the layer (removal waits for a call in
    // progress).
    struct Drawer {
        std::function<bool(QWindow* window, const QRect& place, GLsync& fence)> direct;
        std::function<void()> catchUp;
    };
    void setDrawer(Drawer drawer);
    // False when no drawer is installed or it could not draw (then nothing was drawn).
    bool drawDirect(QWindow* window, const QRect& place, GLsync& fence);
    void catchUp();
    // Whether the window takes libmpv's frames straight from it: the layer then only wakes the
    // surface for a new frame instead of drawing it.
    void setFramesDirect(bool direct) { framesDirect_ = direct; }
    bool framesDirect() const { return framesDirect_; }

    // What the renderer's blur did: how many pictures it blurred, the size of its pass buffers and
    // the serial of the frame it blurred last.
    struct BlurNote {
        uint64_t blurred = 0;
        QSize passSize;
        uint64_t serial = 0;
    };
    void noteBlur(QSize passSize, uint64_t serial);
    BlurNote blurNote() const;

private:
    struct Held {
        Frame frame;
        int index = -1; // -1: no frame
    };
    Held take();
    GLsync giveBack(int index, GLsync fence);
    int freeIndex() const; // under the lock

    mutable std::mutex mutex_;
    std::condition_variable givenBack_;
    Frame frames_[kBuffers];
    GLsync readFences_[kBuffers] = {};
    int holds_[kBuffers] = {}; // renderers reading each buffer
    int front_ = -1;
    uint64_t published_ = 0;
    bool starved_ = false; // the layer found no buffer to draw into
    QSize targetSize_;
    std::function<void()> sizeHandler_;
    std::atomic<bool> nothingInFront_ = false;
    std::atomic<int64_t> placeColour_ = -1;
    std::atomic<Path> lastPath_ = Path::drawn;
    std::mutex drawerMutex_; // held through a drawer's call
    Drawer drawer_;
    std::atomic<bool> framesDirect_ = false;
    mutable std::mutex noteMutex_;
    BlurNote blurNote_;
};

} // namespace quarl
