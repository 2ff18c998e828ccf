// The video stage's picture in the real main window under openbox, over the real libmpv: with
// nothing over it libmpv draws it straight into the window's framebuffer, and whatever is laid over
// it (the play bar and the stage's top row, a HUD message, an open card) sends it through the
// layer's texture again. In every state the X screen shows the picture's own pixels in its place.
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"
#include "Support/MenuServicesFixture.h"
#include "UI/Support/ItemTree.h"

#include "Engine/MPVEngine.h"
#include "Engine/Video/GLPassGate.h"
#include "Engine/Video/MPVGLLayer.h"
#include "Engine/Video/VideoFrameExchange.h"
#include "Player/Cards/CardControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Window/WindowControl.h"
#include "Support/Opening.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using namespace quarl;
using namespace quarl::testing;

namespace {

using Path = VideoFrameExchange::Path;

// Two minutes of four plain quadrants: red and green over blue and white.
bool makeQuadrantClip(const QString& path) {
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
    for (const char* colour : {"0xFF0000", "0x00FF00", "0x0000FF", "0xFFFFFF"}) {
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("color=c=%1:size=320x180:rate=10:duration=120").arg(QLatin1String(colour));
    }
    args << QStringLiteral("-filter_complex")
         << QStringLiteral("[0][1]hstack[top];[2][3]hstack[bottom];[top][bottom]vstack")
         << QStringLiteral("-c:v") << QStringLiteral("ffv1") << QStringLiteral("-pix_fmt")
         << QStringLiteral("yuv444p") << path;
    return QProcess::execute(QStringLiteral("ffmpeg"), args) == 0;
}

enum class Colour { red, green, blue, white, black };

const char* name(Colour colour) {
    switch (colour) {
    case Colour::red:
        return "red";
    case Colour::green:
        return "green";
    case Colour::blue:
        return "blue";
    case Colour::white:
        return "white";
    case Colour::black:
        return "black";
    }
    return "?";
}

bool is(QRgb pixel, Colour colour) {
    // Loose enough for the scrim an open card lays over the blurred picture.
    const auto high = [](int v) { return v > 180; };
    const auto low = [](int v) { return v < 90; };
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    switch (colour) {
    case Colour::red:
        return high(r) && low(g) && low(b);
    case Colour::green:
        return low(r) && high(g) && low(b);
    case Colour::blue:
        return low(r) && low(g) && high(b);
    case Colour::white:
        return high(r) && high(g) && high(b);
    case Colour::black:
        return r <= 11 && g <= 11 && b <= 11;
    }
    return false;
}

// The X server's pixels of the window: a part of the root window, as the screen shows it.
QImage screenOf(QQuickWindow* window) {
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), window->width(), window->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// What a screen image shows wrong of the picture at `picture` (window pixels): each quadrant's
// colour in its middle, the black of the window beside the picture, and, where the picture is sharp,
// each colour right up to the picture's edges and to the quadrants' borders (a picture a few
// pixels off its place, scaled or turned, fails there). Empty when everything is right.
std::string wrongInPicture(const QImage& screen, const QRectF& picture, bool sharp) {
    struct Look {
        double fx, fy; // fractions of the picture
        double dx, dy; // then pixels off that point
        Colour colour;
        bool sharpOnly;
    };
    const Look looks[] = {
        {0.25, 0.25, 0, 0, Colour::red, false},  {0.75, 0.25, 0, 0, Colour::green, false},
        {0.25, 0.75, 0, 0, Colour::blue, false}, {0.75, 0.75, 0, 0, Colour::white, false},
        {0, 0.25, 3, 0, Colour::red, true},      {0, 0.25, -4, 0, Colour::black, true},
        {1, 0.25, -4, 0, Colour::green, true},   {1, 0.25, 3, 0, Colour::black, true},
        {0.5, 0.25, -4, 0, Colour::red, true},   {0.5, 0.25, 4, 0, Colour::green, true},
        {0.25, 0.5, 0, -4, Colour::red, true},   {0.25, 0.5, 0, 4, Colour::blue, true},
        {0, 0.05, 3, 0, Colour::red, true},      {1, 0.6, -4, 0, Colour::white, true},
    };
    std::ostringstream wrong;
    for (const Look& look : looks) {
        if (look.sharpOnly && !sharp) {
            continue;
        }
        const QPoint at(static_cast<int>(picture.x() + picture.width() * look.fx + look.dx),
                        static_cast<int>(picture.y() + picture.height() * look.fy + look.dy));
        const QRgb pixel = screen.pixel(at);
        if (!is(pixel, look.colour)) {
            wrong << " (" << at.x() << "," << at.y() << ") is " << std::hex << pixel << std::dec << ", not "
                  << name(look.colour) << ";";
        }
    }
    return wrong.str();
}

// The largest difference of one colour channel between two images of the window.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// The path by which each frame the window rendered put the picture into it, noted on the render
// thread as the frame is done. The notes outlive the log: a frame may still be done while it goes.
class PathLog {
public:
    PathLog(QQuickWindow* window, std::shared_ptr<VideoFrameExchange> frames) {
        QObject::connect(
            window, &QQuickWindow::afterRendering, window,
            [notes = notes_, frames = std::move(frames)] {
                std::lock_guard lock(notes->mutex);
                if (notes->open) {
                    notes->paths.push_back(frames->lastPath());
                }
            },
            Qt::DirectConnection);
    }
    ~PathLog() {
        std::lock_guard lock(notes_->mutex);
        notes_->open = false;
    }
    void clear() {
        std::lock_guard lock(notes_->mutex);
        notes_->paths.clear();
    }
    std::vector<Path> paths() const {
        std::lock_guard lock(notes_->mutex);
        return notes_->paths;
    }

private:
    struct Notes {
        std::mutex mutex;
        bool open = true;
        std::vector<Path> paths;
    };
    std::shared_ptr<Notes> notes_ = std::make_shared<Notes>();
};

const char* name(Path path) {
    switch (path) {
    case Path::drawn:
        return "drawn";
    case Path::copied:
        return "copied";
    case Path::direct:
        return "direct";
    }
    return "?";
}

} // namespace

TEST(VideoStagePath, StraightIntoTheWindowWhileNothingCoversThePictureAndThroughTheLayerWhileSomethingDoes) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MPVEngine* mpv = nullptr;
    // The application's engine: the real libmpv with the surface's layer attached before the first
    // load (no sound card here: the null audio output).
    MainWindowStage w(QPoint(40, 40), [&mpv](Harness& h) {
        h.makeEngine = [&h, &mpv](const std::string& initialAudioFilter) -> std::unique_ptr<PlaybackEngine> {
            MPVEngine::Settings settings;
            settings.initialAudioFilter = initialAudioFilter;
            settings.extraOptions = {{"ao", "null"}};
            auto engine = std::make_unique<MPVEngine>(settings);
            if (engine->handle()) {
                static_cast<VideoSurfaceView*>(h.videoSurface)->glLayer().attach(engine->handle());
            }
            mpv = engine.get();
            return engine;
        };
    });
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    // The render context goes before the engine does (this guard goes before the stage).
    struct Release {
        VideoSurfaceView* surface;
        ~Release() { surface->glLayer().releaseRenderContext(); }
    } release{w.surface};
    ASSERT_NE(mpv, nullptr);
    PlayerController& player = *w.player;
    // The pointer off the window: a move over it would show the chrome.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1599"), QStringLiteral("899")});

    const QString clip = QString::fromStdString(w.h.path("quadrants.mkv").string());
    ASSERT_TRUE(makeQuadrantClip(clip));
    openAndWait(player, {Url::fromFilePath(clip.toStdString())}, true);
    ASSERT_TRUE(waitFor([&] {
        return player.isVideo() && player.window()->videoStageOpen() &&
               mpv->getDouble("time-pos").value_or(0) > 0.5;
    })) << "the clip never played on the video stage";
    ASSERT_NE(waitShown(w.window->contentItem(), QStringLiteral("stageVideoSlot")), nullptr);
    PathLog log(w.window, w.surface->glLayer().frames());
    const GLPassGate::Counts gateBefore = GLPassGate::shared().counts();

    struct Case {
        const char* what;
        std::function<void()> enter;
        Path path;         // how every frame of the window puts the picture into it
        bool sharp;        // the picture is not blurred
        bool ownRendering; // the screen equals the window's own rendering of its scene
    };
    const auto chrome = [&](bool shown) { player.window()->setChromeVisible(shown); };
    const Case cases[] = {
        {"nothing over the picture",
         [&] {
             chrome(false);
             w.h.clock.advance(5); // the opening's message times out and its card leaves
         },
         Path::direct, true, true},
        {"the play bar and the stage's top row over it", [&] { chrome(true); }, Path::drawn, true, false},
        {"a HUD message over it",
         [&] {
             chrome(false);
             player.hud()->show("info.circle", "自测消息");
         },
         Path::drawn, true, false},
        {"nothing over it again", [&] { w.h.clock.advance(5); }, Path::direct, true, true},
        {"an open card over it", [&] { player.cards()->setActiveCard(ParamCard::speedPitch); }, Path::drawn,
         false, false},
        {"nothing over it once the card closed",
         [&] {
             player.cards()->closeOpenCard();
             chrome(false);
         },
         Path::direct, true, true},
    };
    // Whatever was laid over the picture has gone from the scene: the HUD's cards (a leaving card
    // fades out before it goes), the play bar and the stage's top row (they fade with the chrome).
    QQuickItem* hudLayer = findItemUnder(w.window->contentItem(), QStringLiteral("hudLayer"));
    ASSERT_NE(hudLayer, nullptr);
    const auto nothingLaidOver = [&] {
        return hudLayer->childItems().isEmpty() &&
               shownItem(w.window->contentItem(), QStringLiteral("playBar")) == nullptr &&
               shownItem(w.window->contentItem(), QStringLiteral("stageTopRow")) == nullptr &&
               !player.cards()->cardOpen();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.enter();
        if (c.path == Path::direct) {
            ASSERT_TRUE(waitFor(nothingLaidOver)) << "something stays over the picture";
        }
        ASSERT_TRUE(waitFor([&] {
            const auto paths = log.paths();
            return !paths.empty() && paths.back() == c.path;
        })) << "the window never drew the picture "
            << name(c.path);
        // From then on every frame goes that way while the video plays.
        log.clear();
        ASSERT_TRUE(waitFor([&] { return log.paths().size() >= 8; })) << "the window stopped drawing";
        for (const Path path : log.paths()) {
            EXPECT_EQ(name(path), std::string(name(c.path)));
        }
        if (!c.sharp) {
            // Once the card's blur has come in, the playing picture is blurred shrunk a quarter each way.
            const std::shared_ptr<VideoFrameExchange> frames = w.surface->glLayer().frames();
            const auto quarter = [&] {
                const QSize shown = frames->targetSize();
                return QSize(qRound(shown.width() / 4.0), qRound(shown.height() / 4.0));
            };
            EXPECT_TRUE(waitFor([&] { return frames->blurNote().passSize == quarter(); }))
                << "the blur's buffers are " << frames->blurNote().passSize.width() << " × "
                << frames->blurNote().passSize.height() << " for a picture of "
                << frames->targetSize().width() << " × " << frames->targetSize().height();
            const uint64_t blurred = frames->blurNote().blurred;
            EXPECT_TRUE(waitFor([&] { return frames->blurNote().blurred >= blurred + 3; }))
                << "the playing picture's new frames were not blurred";
        }
        // The screen once it shows the picture (a loaded X server may show a frame a while after
        // it was drawn); the last look's mistakes are told when it never does.
        const QRectF picture = w.surface->mapRectToScene(w.surface->boundingRect());
        QImage screen;
        std::string wrong;
        const bool shown = waitFor(
            [&] {
                screen = screenOf(w.window);
                wrong = wrongInPicture(screen, picture, c.sharp);
                return wrong.empty();
            },
            20000);
        keepScreen(QStringLiteral("video-path-%1.png").arg(&c - cases));
        EXPECT_TRUE(shown) << "the screen does not show the picture:" << wrong;
        if (c.ownRendering && shown) {
            // The window's own rendering of its scene draws the picture from the layer.
            EXPECT_LE(largestDifference(screen, w.window->grabWindow().convertToFormat(QImage::Format_RGB32)),
                      3);
        }
    }
    // The layer's drawing and the window's frames took turns at the gate the whole time: the
    // window's frames were counted there, the layer drew in turns, and none of its turns waited
    // out a frame (a frame that waits for the layer lets it in).
    const GLPassGate::Counts gate = GLPassGate::shared().counts();
    EXPECT_GT(gate.frames, gateBefore.frames + 40) << "the window's frames were not counted at the gate";
    EXPECT_GT(gate.layerTurns, gateBefore.layerTurns + 40) << "the layer drew without taking turns";
    EXPECT_EQ(gate.overdue, gateBefore.overdue) << "the layer waited out a window's frame";
}
