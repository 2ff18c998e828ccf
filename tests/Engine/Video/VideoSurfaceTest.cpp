// The video layer and surface in a real Qt Quick window under X (Xvfb in the test runs): video
// through libmpv's OpenGL render API, the frame probe, snapshots, corners, blur, clicks and menu.
// (Dropped files are the window's FileDropArea's, tested with the UI items.)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "Engine/MPVEngine.h"
#include "Engine/TestSupport.h"
#include "Engine/Video/MPVGLLayer.h"
#include "Engine/Video/VideoFrameExchange.h"
#include "Engine/Video/VideoSurfaceRepresentable.h"
#include "Engine/Video/VideoSurfaceView.h"

using namespace quarl;
using namespace quarl::test;

namespace {

struct ProbeFrame {
    int width, height, black, samples;
};

// Collects what the frame probe reports, from the render thread. Installed for its lifetime: the
// probe is removed before the log goes away (removal waits for a call in progress).
class ProbeLog {
public:
    explicit ProbeLog(MPVGLLayer& layer) : layer_(layer) {
        layer_.setFrameProbe([this](int w, int h, int black, int samples) {
            std::lock_guard lock(mutex_);
            frames_.push_back({w, h, black, samples});
        });
    }
    ~ProbeLog() { layer_.setFrameProbe({}); }

    std::vector<ProbeFrame> frames() const {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    size_t size() const { return frames().size(); }

private:
    MPVGLLayer& layer_;
    mutable std::mutex mutex_;
    std::vector<ProbeFrame> frames_;
};

bool isGreen(QRgb c) {
    return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60;
}
bool isRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 40 && qBlue(c) < 40;
}
bool isBlue(QRgb c) {
    return qBlue(c) > 200 && qRed(c) < 40 && qGreen(c) < 40;
}
bool isBlack(QRgb c) {
    return qRed(c) <= 11 && qGreen(c) <= 11 && qBlue(c) <= 11;
}

std::string redOverBlue() {
    return media("red-over-blue.mkv",
                 {"-f", "lavfi", "-i", "color=c=red:size=320x90:rate=10:duration=6", "-f", "lavfi", "-i",
                  "color=c=blue:size=320x90:rate=10:duration=6", "-filter_complex", "[0][1]vstack", "-c:v",
                  "ffv1", "-pix_fmt", "yuv444p"});
}

} // namespace

class VideoSurface : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X display (the test runs provide Xvfb)";
        }
        // A green window with two video slots: one filling it, one in its top-left quarter.
        windowOwner_ = std::make_unique<QQuickWindow>();
        window_ = windowOwner_.get();
        window_->resize(640, 360);
        window_->setColor(QColor(0x00, 0xff, 0x00));
        slot_ = new VideoSurfaceRepresentable(window_->contentItem());
        slot_->setObjectName("slot");
        slot_->setSize(QSizeF(640, 360));
        auto* other = new VideoSurfaceRepresentable(window_->contentItem());
        other->setObjectName("other");
        other->setPosition(QPointF(0, 0));
        other->setSize(QSizeF(320, 180));
        window_->show();
        ASSERT_EQ(window_->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
        surface_ = std::make_unique<VideoSurfaceView>();
        slot_->setSurface(surface_.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    }

    void TearDown() override {
        if (surface_) {
            surface_->glLayer().setFrameProbe({});
            // The render context goes before the engine does.
            surface_->glLayer().releaseRenderContext();
        }
        engine_.reset();
        surface_.reset();
        windowOwner_.reset();
    }

    // A started engine with the layer attached, ready to load.
    MPVEngine& startEngine() {
        MPVEngine::Settings settings;
        settings.extraOptions = {{"ao", "null"}};
        engine_ = std::make_unique<MPVEngine>(settings);
        EXPECT_NE(engine_->handle(), nullptr);
        EXPECT_TRUE(surface_->glLayer().attach(engine_->handle()));
        engine_->onEvent = [this](const MPVEvent& event) {
            if (event.kind == MPVEvent::Kind::fileLoaded) {
                loaded_ = true;
            }
        };
        return *engine_;
    }

    void play(const std::string& file) {
        engine_->load(Url::fromFilePath(file), std::nullopt, "replace");
        ASSERT_TRUE(waitFor([&] { return loaded_; }, 10000));
        // Video output is configured once the first frame went through.
        ASSERT_TRUE(waitFor([&] { return engine_->getString("video-out-params/w").has_value(); }, 10000));
    }

    QImage grab() { return window_->grabWindow(); }

    std::unique_ptr<QQuickWindow> windowOwner_;
    QQuickWindow* window_ = nullptr;
    VideoSurfaceRepresentable* slot_ = nullptr;
    std::unique_ptr<VideoSurfaceView> surface_;
    std::unique_ptr<MPVEngine> engine_;
    bool loaded_ = false;
};

TEST_F(VideoSurface, TestPatternShowsInTheWindowWithoutBlackSamples) {
    ProbeLog log(surface_->glLayer());
    startEngine();
    play(videoClip("pattern.mkv", "testsrc2=size=640x360:rate=25", 12));

    // Once the picture is up, every drawn frame samples no black point.
    ASSERT_TRUE(waitFor(
        [&] {
            const auto frames = log.frames();
            return !frames.empty() && frames.back().black == 0;
        },
        10000));
    const size_t shown = log.size();
    ASSERT_TRUE(waitFor([&] { return log.size() >= shown + 10; }, 10000));
    const auto frames = log.frames();
    for (size_t i = shown; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].black, 0) << "frame " << i;
        EXPECT_EQ(frames[i].samples, 25);
        EXPECT_EQ(frames[i].width, 640);
        EXPECT_EQ(frames[i].height, 360);
    }

    // And it reaches the window: neither the window's green nor black in the middle.
    const QImage image = grab();
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2 + 20);
    EXPECT_FALSE(isGreen(centre));
    EXPECT_FALSE(isBlack(centre));
}

TEST_F(VideoSurface, BlackClipSamplesOnlyBlack) {
    ProbeLog log(surface_->glLayer());
    MPVEngine& engine = startEngine();
    play(videoClip("black.mkv", "color=c=black:size=640x360:rate=25", 10));
    ASSERT_TRUE(waitFor([&] { return engine.getDouble("time-pos").value_or(0) > 0.5; }, 10000));
    const size_t now = log.size();
    ASSERT_TRUE(waitFor([&] { return log.size() >= now + 5; }, 10000));
    const auto frames = log.frames();
    for (size_t i = now; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].black, 25) << "frame " << i;
    }
}

TEST_F(VideoSurface, WithoutARenderContextTheSurfaceIsBlack) {
    ProbeLog log(surface_->glLayer());
    surface_->glLayer().requestDraw();
    ASSERT_TRUE(waitFor([&] { return log.size() > 0; }, 5000));
    EXPECT_EQ(log.frames().back().black, 25);
    EXPECT_FALSE(surface_->glLayer().snapshot(64, 36)); // nothing attached yet
    ASSERT_TRUE(waitFor(
        [&] {
            const QImage image = grab();
            return isBlack(image.pixel(320, 180));
        },
        5000));
    EXPECT_TRUE(isBlack(grab().pixel(5, 5)));
}

TEST_F(VideoSurface, SnapshotHasTheSourceColoursTopRowFirst) {
    MPVEngine& engine = startEngine();
    play(redOverBlue());
    engine.setFlag("pause", true);
    std::optional<QImage> shot;
    ASSERT_TRUE(waitFor(
        [&] {
            shot = surface_->glLayer().snapshot(64, 36);
            return shot && isRed(shot->pixel(32, 4)) && isBlue(shot->pixel(32, 31));
        },
        5000));
    EXPECT_EQ(shot->size(), QSize(64, 36));
    EXPECT_EQ(qAlpha(shot->pixel(0, 0)), 255);
    EXPECT_TRUE(isRed(shot->pixel(2, 2)));
    EXPECT_TRUE(isBlue(shot->pixel(61, 33)));

    EXPECT_FALSE(surface_->glLayer().snapshot(0, 720));
    EXPECT_FALSE(surface_->glLayer().snapshot(20000, 1080));
}

TEST_F(VideoSurface, AFloodOfRedrawRequestsQueuesOne) {
    // Hold the render thread inside one draw, then ask many times.
    std::mutex mutex;
    std::condition_variable signal;
    bool inDraw = false, released = false;
    std::atomic<int> draws{0};
    surface_->glLayer().setFrameProbe([&](int, int, int, int) {
        ++draws;
        std::unique_lock lock(mutex);
        inDraw = true;
        signal.notify_all();
        signal.wait(lock, [&] { return released; });
    });
    surface_->glLayer().requestDraw();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(signal.wait_for(lock, std::chrono::seconds(5), [&] { return inDraw; }));
    }
    const int before = draws.load();
    int queued = 0;
    for (int i = 0; i < 200; ++i) {
        queued += surface_->glLayer().requestDraw() ? 1 : 0;
    }
    EXPECT_EQ(queued, 1);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    signal.notify_all();
    ASSERT_TRUE(waitFor([&] { return draws.load() >= before + 1; }, 5000));
    QTest::qWait(200);
    // The held draw, then the one queued meanwhile (and at most what the window itself asked for).
    EXPECT_LE(draws.load(), before + 3);
    surface_->glLayer().setFrameProbe({}); // before the probe's state goes out of scope
}

TEST_F(VideoSurface, CornersAreClippedAndTheSpringSettles) {
    startEngine();
    play(redOverBlue());
    surface_->setCornerRadius(60, false);
    ASSERT_TRUE(waitFor(
        [&] {
            const QImage image = grab();
            return isGreen(image.pixel(2, 2)) && isRed(image.pixel(320, 60));
        },
        5000));
    const QImage image = grab();
    EXPECT_TRUE(isGreen(image.pixel(637, 357)));
    EXPECT_TRUE(isBlue(image.pixel(320, 300)));
    EXPECT_TRUE(isRed(image.pixel(60, 2))); // the straight top edge past the corner

    // The slot animates toward its radius; differences of half a pixel or less are ignored.
    slot_->setCornerRadius(20);
    EXPECT_EQ(surface_->cornerRadius(), 20);
    bool passedBetween = false; // it moves through the values in between rather than jumping
    ASSERT_TRUE(waitFor(
        [&] {
            const qreal presented = surface_->presentedCornerRadius();
            passedBetween = passedBetween || (presented > 20 && presented < 60);
            return presented == 20;
        },
        3000));
    EXPECT_TRUE(passedBetween);
    slot_->setCornerRadius(20.4);
    EXPECT_EQ(surface_->cornerRadius(), 20);
}

// A hidden surface's corner takes its new radius at once, and one that is hidden while its corner
// moves ends the move there: a running animation would keep the window drawing frames that show
// nothing of it.
TEST_F(VideoSurface, AHiddenSurfacesCornerTakesItsRadiusAtOnce) {
    slot_->setVisible(false);
    slot_->setCornerRadius(30);
    EXPECT_EQ(surface_->presentedCornerRadius(), 30);

    slot_->setVisible(true);
    slot_->setCornerRadius(10);
    EXPECT_EQ(surface_->presentedCornerRadius(), 30); // shown, it springs toward 10
    slot_->setVisible(false);
    EXPECT_EQ(surface_->presentedCornerRadius(), 10);
}

TEST_F(VideoSurface, BlurComesAndGoes) {
    MPVEngine& engine = startEngine();
    play(redOverBlue());
    engine.setFlag("pause", true);
    // Just above the red/blue boundary (row 180) the picture is plain red.
    ASSERT_TRUE(waitFor([&] { return isRed(grab().pixel(320, 175)); }, 5000));
    EXPECT_FALSE(surface_->hasBlurFilter());

    int changes = 0;
    QObject::connect(surface_.get(), &VideoSurfaceView::blurRadiusChanged, [&] { ++changes; });
    surface_->setBlur(6, 0.28);
    surface_->setBlur(6, 0.28); // the same radius again starts nothing
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(surface_->hasBlurFilter());
    EXPECT_EQ(surface_->presentedBlurRadius(), 0);
    ASSERT_TRUE(waitFor([&] { return surface_->presentedBlurRadius() == 6; }, 3000));
    ASSERT_TRUE(waitFor(
        [&] {
            const QRgb mixed = grab().pixel(320, 175);
            return qBlue(mixed) > 20 && qRed(mixed) > 100;
        },
        3000));

    surface_->setBlur(0, 0.28);
    EXPECT_TRUE(surface_->hasBlurFilter()); // still fading out
    ASSERT_TRUE(waitFor([&] { return !surface_->hasBlurFilter(); }, 3000));
    ASSERT_TRUE(waitFor([&] { return isRed(grab().pixel(320, 175)); }, 3000));

    // A later blur creates it again, starting from nothing.
    surface_->setBlur(6, 0.28);
    EXPECT_TRUE(surface_->hasBlurFilter());
    EXPECT_EQ(surface_->presentedBlurRadius(), 0);
}

TEST_F(VideoSurface, DoubleClickAndContextMenu) {
    int doubleClicks = 0;
    surface_->onDoubleClick = [&] { ++doubleClicks; };
    QTest::mouseClick(window_, Qt::LeftButton, {}, QPoint(320, 180));
    EXPECT_EQ(doubleClicks, 0);
    QTest::mouseDClick(window_, Qt::LeftButton, {}, QPoint(320, 180));
    EXPECT_EQ(doubleClicks, 1);
    // A triple click toggles once: its third click starts over as a single click.
    // (Sent by hand: the test library keeps separate clicks from ever forming a double click.)
    const QPointF at(200, 150);
    const auto click = [&](ulong time) {
        QMouseEvent press(QEvent::MouseButtonPress, at, at, window_->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, {});
        press.setTimestamp(time);
        QCoreApplication::sendEvent(window_, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, window_->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, {});
        release.setTimestamp(time + 10);
        QCoreApplication::sendEvent(window_, &release);
    };
    const ulong start = 10'000'000;
    click(start);
    click(start + 100);
    click(start + 200);
    EXPECT_EQ(doubleClicks, 2);
    click(start + 5000); // too late to pair with anything
    EXPECT_EQ(doubleClicks, 2);

    // No provider: no menu.
    QTest::mouseClick(window_, Qt::RightButton, {}, QPoint(300, 100));
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    std::vector<QString> chosen;
    const QStringList entries{"截图", "画面比例", "全屏"};
    surface_->menuProvider = [&]() {
        auto menu = std::make_unique<QMenu>();
        for (const QString& title : entries) {
            menu->addAction(title, [&chosen, title] { chosen.push_back(title); });
        }
        return menu;
    };
    QTest::mouseClick(window_, Qt::RightButton, {}, QPoint(300, 100));
    ASSERT_TRUE(
        waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 3000));
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList titles;
    for (QAction* action : menu->actions()) {
        titles << action->text();
    }
    EXPECT_EQ(titles, entries);
    // An entry's handler may run an event loop of its own (a panel): the hidden menu lives on
    // through it, and goes when the next menu opens.
    QObject::connect(menu->actions().at(1), &QAction::triggered, menu, [&] {
        menu->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(50);
        EXPECT_FALSE(menu.isNull()) << "the menu was deleted inside its own handler";
    });
    menu->actions().at(1)->trigger();
    EXPECT_EQ(chosen, std::vector<QString>{"画面比例"});
    ASSERT_FALSE(menu.isNull());
    QTest::mouseClick(window_, Qt::RightButton, {}, QPoint(300, 100));
    ASSERT_TRUE(waitFor([&] { return menu.isNull(); }, 3000)); // the next menu takes its place
    ASSERT_TRUE(
        waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 3000));
    QApplication::activePopupWidget()->close();
}

TEST_F(VideoSurface, OneSurfaceMovesBetweenSlots) {
    auto* other = window_->findChild<VideoSurfaceRepresentable*>("other");
    ASSERT_NE(other, nullptr);
    other->setCornerRadius(12);
    other->setSurface(surface_.get());
    EXPECT_EQ(surface_->parentItem(), other);
    EXPECT_EQ(surface_->size(), QSizeF(320, 180));
    EXPECT_EQ(surface_->cornerRadius(), 12);
    slot_->setSurface(nullptr);
    EXPECT_EQ(surface_->parentItem(), other); // the old slot lets go only of its own surface
    slot_->setSurface(surface_.get());
    EXPECT_EQ(surface_->parentItem(), slot_);
    EXPECT_EQ(surface_->size(), QSizeF(640, 360));
}

TEST_F(VideoSurface, APictureWithNothingInFrontIsDrawnStraightIntoTheWindowInItsPlace) {
    // An opaque yellow rectangle for the cases that put one over the picture.
    QQmlEngine qml;
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nRectangle { color: \"yellow\" }", QUrl());
    std::unique_ptr<QQuickItem> cover(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(cover, nullptr) << component.errorString().toStdString();
    const auto isYellow = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 60; };

    struct Case {
        const char* name;
        bool quarter;      // in the top-left quarter slot instead of the whole window
        bool coverInFront; // the rectangle over the picture's middle, in front of it
        double cornerRadius;
        VideoFrameExchange::Path path; // how the picture reaches the window
    };
    using Path = VideoFrameExchange::Path;
    startEngine();
    play(redOverBlue());
    engine_->setFlag("pause", true);
    for (const Case& c :
         {Case{"whole window", false, false, 0, Path::direct}, Case{"quarter", true, false, 0, Path::direct},
          Case{"covered", false, true, 0, Path::drawn}, Case{"rounded", false, false, 30, Path::drawn},
          Case{"whole window again", false, false, 0, Path::direct}}) {
        SCOPED_TRACE(c.name);
        auto* quarter = window_->contentItem()->findChild<VideoSurfaceRepresentable*>("other");
        VideoSurfaceRepresentable* slot = c.quarter ? quarter : slot_;
        (c.quarter ? slot_ : quarter)->setSurface(nullptr);
        slot->setSurface(surface_.get());
        surface_->setCornerRadius(c.cornerRadius, false);
        cover->setParentItem(c.coverInFront ? window_->contentItem() : nullptr);
        cover->setPosition(QPointF(280, 150));
        cover->setSize(QSizeF(80, 60));
        cover->setZ(1);
        const QRectF shown = slot->mapRectToScene(slot->boundingRect());
        const QPoint top(static_cast<int>(shown.center().x()),
                         static_cast<int>(shown.top() + shown.height() / 8));
        const QPoint bottom(top.x(), static_cast<int>(shown.bottom() - shown.height() / 8));
        // Drawn anew until a frame went the way the case expects, with the picture the right way up.
        QImage image;
        ASSERT_TRUE(waitFor(
            [&] {
                surface_->update();
                if (surface_->glLayer().frames()->lastPath() != c.path) {
                    return false;
                }
                image = grab();
                return isRed(image.pixel(top)) && isBlue(image.pixel(bottom));
            },
            10000));
        if (c.quarter) {
            EXPECT_TRUE(isGreen(image.pixel(480, 270))); // the window beside the quarter
        }
        if (c.coverInFront) {
            EXPECT_TRUE(isYellow(image.pixel(320, 180))); // the rectangle stays in front
        }
        if (c.cornerRadius > 0) {
            EXPECT_TRUE(isGreen(image.pixel(1, 1))); // the clipped corner
        }
    }
}

TEST_F(VideoSurface, AVideoNobodyShowsStillPlays) {
    // The surface in no slot (the window still coming up, or another view in front): libmpv's
    // frames are drawn off screen all the same, so playback and its clock go on.
    slot_->setSurface(nullptr);
    surface_->setParentItem(nullptr);
    MPVEngine& engine = startEngine();
    engine_->load(Url::fromFilePath(videoClip("unseen.mkv", "testsrc2=size=320x180:rate=25", 6)),
                  std::nullopt, "replace");
    EXPECT_TRUE(waitFor([&] { return engine.getDouble("time-pos").value_or(0) > 3.0; }, 30000));
    // The frames went through rather than waiting for a drawing that never comes and being
    // dropped after it: fewer than half of those due so far were dropped.
    const double dropped = engine.getDouble("frame-drop-count").value_or(1e9);
    const double due = engine.getDouble("estimated-frame-number").value_or(0);
    EXPECT_LT(dropped, due / 2) << dropped << " of " << due << " frames dropped";
}

TEST_F(VideoSurface, InsideALayerThePictureKeepsItsPlaceAndWay) {
    // A layered item in the bottom-right quarter: the surface draws into the layer's texture, which
    // the window then shows there, the picture's top row on top.
    auto* holder = new QQuickItem(window_->contentItem());
    holder->setPosition(QPointF(320, 180));
    holder->setSize(QSizeF(320, 180));
    auto* layer = holder->property("layer").value<QObject*>();
    ASSERT_NE(layer, nullptr);
    layer->setProperty("enabled", true);
    auto* layered = new VideoSurfaceRepresentable(holder);
    layered->setSize(QSizeF(320, 180));
    layered->setSurface(surface_.get());
    startEngine();
    play(redOverBlue());
    ASSERT_TRUE(waitFor(
        [&] {
            const QImage image = grab();
            return isRed(image.pixel(480, 200)) && isBlue(image.pixel(480, 340));
        },
        10000));
    const QImage image = grab();
    EXPECT_TRUE(isGreen(image.pixel(160, 90)));  // the window outside the layer
    EXPECT_TRUE(isGreen(image.pixel(480, 170))); // just above it
}

namespace {

// The share of near-black pixels: the software renderer's grid shows as rows and columns of them.
double nearBlackShare(const QImage& image) {
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            dark += qRed(c) <= 24 && qGreen(c) <= 24 && qBlue(c) <= 24;
        }
    }
    return double(dark) / (double(image.width()) * image.height());
}

// The mean difference of all channels of two images of one size.
double meanDifference(const QImage& a, const QImage& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return total / (3.0 * a.width() * a.height());
}

} // namespace

TEST(MPVGLLayerRenderer, SoftwareRenderersAreKnownByName) {
    struct Case {
        const char* renderer;
        bool software;
    };
    for (const Case& c :
         {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
          Case{"Software Rasterizer (swrast)", true}, Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
          Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
          Case{"AMD Radeon RX 6600 (radeonsi, navi23)", false}, Case{"", false}}) {
        EXPECT_EQ(MPVGLLayer::isSoftwareRenderer(c.renderer), c.software) << c.renderer;
    }
}

TEST_F(VideoSurface, TheScaledPictureMatchesTheSourceWithoutAGrid) {
    MPVEngine& engine = startEngine();
    const char* renderer = "";
    {
        // This machine's renderer, as the layer saw it.
        QOpenGLContext probe;
        QOffscreenSurface surface;
        surface.create();
        ASSERT_TRUE(probe.create() && probe.makeCurrent(&surface));
        renderer = reinterpret_cast<const char*>(probe.functions()->glGetString(GL_RENDERER));
        EXPECT_EQ(surface_->glLayer().softwareRenderer(),
                  MPVGLLayer::isSoftwareRenderer(renderer ? renderer : ""));
        probe.doneCurrent();
    }
    // Software: every quality option is libmpv's default; a real GPU keeps the option list.
    for (const std::string_view name : MPVEngine::qualityScalerOptions()) {
        const std::string option(name);
        const auto value = engine.getString(option);
        ASSERT_TRUE(value) << option;
        if (surface_->glLayer().softwareRenderer()) {
            auto fallback = engine.getString("option-info/" + option + "/default-value");
            if (fallback && fallback->empty()) { // unset: as the upscaler
                fallback = engine.getString("option-info/scale/default-value");
            }
            EXPECT_EQ(value, fallback) << option;
        } else {
            const auto& fixed = MPVEngine::fixedOptions();
            const auto row =
                std::find_if(fixed.begin(), fixed.end(), [&](const auto& o) { return o.name == name; });
            ASSERT_NE(row, fixed.end()) << option;
            EXPECT_EQ(*value, std::string(row->value)) << option;
        }
    }
    const std::string clip =
        media("pattern-720p.mkv", {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=4", "-c:v",
                                   "ffv1", "-pix_fmt", "yuv444p"});
    engine.setFlag("pause", true);
    play(clip);
    // Scaled down and up from the first frame, against FFmpeg's own scaling of it.
    for (const QSize size : {QSize(960, 540), QSize(1920, 1080)}) {
        const std::string name = "pattern-720p-" + std::to_string(size.width()) + ".png";
        const QImage reference(QString::fromStdString(
            media(name, {"-i", QString::fromStdString(clip), "-frames:v", "1", "-vf",
                         QString("scale=%1:%2:flags=bicubic").arg(size.width()).arg(size.height())})));
        ASSERT_EQ(reference.size(), size);
        std::optional<QImage> shot;
        ASSERT_TRUE(waitFor(
            [&] { return (shot = surface_->glLayer().snapshot(size.width(), size.height())).has_value(); },
            60000));
        EXPECT_NEAR(nearBlackShare(*shot), nearBlackShare(reference), 0.01)
            << size.width() << " " << renderer;
        EXPECT_LT(meanDifference(*shot, reference), 12.0) << size.width() << " " << renderer;
    }
}

TEST_F(VideoSurface, OnePixelColumnsShownAtTheirSizeStayApart) {
    // Black and white columns one pixel wide, in a slot of the clip's own size: each pixel of the
    // window shows one column, neither shifted nor softened into grey.
    startEngine();
    play(media("columns.mkv", {"-f", "lavfi", "-i",
                               "color=c=black:size=640x360:rate=25:duration=4,format=yuv444p,"
                               "geq=lum='16+219*mod(X\\,2)':cb=128:cr=128",
                               "-c:v", "ffv1", "-pix_fmt", "yuv444p"}));
    const auto columnsApart = [](const QImage& image) {
        for (const int y : {20, 180, 340}) {
            for (int x = 8; x < 632; ++x) {
                const int level = qGray(image.pixel(x, y));
                const bool white = x % 2 == 1;
                if (white ? level < 230 : level > 25) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(waitFor([&] { return columnsApart(grab()); }, 10000));
}

TEST_F(VideoSurface, ThePictureKeepsUpWithTheAudioClock) {
    window_->resize(1540, 660);
    slot_->setSize(QSizeF(1540, 660));
    MPVEngine& engine = startEngine();
    std::atomic<int> drawn = 0;
    surface_->glLayer().setFrameProbe([&](int, int, int, int) { ++drawn; });
    const std::string clip = media("pattern-720p-sound.mkv",
                                   {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=12", "-f",
                                    "lavfi", "-i", "sine=frequency=330:duration=12:sample_rate=48000", "-c:v",
                                    "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
    play(clip);
    // Ten seconds of playback by the audio clock, however long the machine takes for them.
    ASSERT_TRUE(waitFor([&] { return engine.getDouble("time-pos").value_or(0) >= 10; }, 120000));
    surface_->glLayer().setFrameProbe({});
    const double avsync = engine.getDouble("avsync").value_or(1e9);
    EXPECT_LT(std::abs(avsync), 0.1) << "the shown picture trails the audio by " << avsync << " s";
    // 300 frames were due; the quality scalers managed 19 on the software renderer.
    EXPECT_GT(drawn.load(), 60) << "frames were drawn at the video's own rate, not dropped wholesale";
}

// (The cue file has a name of its own: one beside the clip would be loaded as an outside track.)
// An embedded subtitle track with no language and no default flag plays without a cue until the user
// chooses it, as the menus do (by "sid") after a seek or resume into the middle of a cue that began
// long before: the cue is drawn in the picture.
TEST_F(VideoSurface, AChosenEmbeddedCueThatBeganLongAgoIsDrawn) {
    const std::string cues = scratchPath("track-source.srt");
    {
        QFile file(QString::fromStdString(cues));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:00,023 --> 00:05:00,000\n自测字幕 WWWW\n");
    }
    const std::string clip =
        media("long-cue.mkv", {"-f", "lavfi", "-i", "color=c=blue:size=640x360:rate=10:duration=40", "-i",
                               QString::fromStdString(cues), "-map", "0", "-map", "1", "-c:v", "ffv1",
                               "-pix_fmt", "yuv444p", "-c:s", "srt", "-disposition:s:0", "0"});
    MPVEngine& engine = startEngine();
    engine.load(Url::fromFilePath(clip), 25.0, "replace");
    ASSERT_TRUE(waitFor([&] { return loaded_; }, 10000));
    ASSERT_TRUE(waitFor([&] { return engine.getDouble("time-pos").value_or(0) > 25.2; }, 10000));
    EXPECT_EQ(engine.getString("sid").value_or(""), "no"); // not chosen by itself
    engine.setString("sid", "1");

    // White text on a clip that is only blue: count light pixels in the lower half of the window.
    auto lightPixels = [&] {
        const QImage image = grab();
        int light = 0;
        for (int y = image.height() / 2; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QRgb c = image.pixel(x, y);
                light += qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
            }
        }
        return light;
    };
    EXPECT_TRUE(waitFor([&] { return lightPixels() > 40; }, 15000))
        << "no cue drawn; sid=" << engine.getString("sid").value_or("?")
        << " sub-text=" << engine.getString("sub-text").value_or("?");
}

namespace {

// The window's pixels as the X server holds them (not a fresh rendering of the scene).
QImage screenPixels(QQuickWindow* window) {
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The largest difference of one colour channel between the two pictures outside `skip`.
int largestDifference(const QImage& a, const QImage& b, const QRect& skip) {
    int largest = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            if (skip.contains(x, y)) {
                continue;
            }
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Kept for a person to look at when QUARL_SHOT_DIR names a folder.
void keepPixels(const QImage& image, const char* name) {
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name)));
    }
}

// A yellow rectangle laid in front of everything in `window` at `place`; null when QML failed.
std::unique_ptr<QQuickItem> yellowRectangle(QQmlEngine& qml, QQuickWindow* window, const QRectF& place) {
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nRectangle { color: \"yellow\" }", QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    if (item) {
        item->setParentItem(window->contentItem());
        item->setZ(1);
        item->setPosition(place.topLeft());
        item->setSize(place.size());
    }
    return item;
}

} // namespace

TEST_F(VideoSurface, ThePictureDrawnStraightIntoTheWindowEqualsTheOneDrawnFromTheLayer) {
    // The quarter slot: the window around the picture must stay as the window drew it.
    auto* quarter = window_->contentItem()->findChild<VideoSurfaceRepresentable*>("other");
    slot_->setSurface(nullptr);
    quarter->setSurface(surface_.get());
    startEngine();
    play(videoClip("still.mkv", "testsrc2=size=320x180:rate=25", 6));
    engine_->setFlag("pause", true);
    ASSERT_TRUE(waitFor([&] { return engine_->getFlag("pause").value_or(false); }, 5000));
    using Path = VideoFrameExchange::Path;
    // The screen once the window draws by `path` and the screen shows the window around a picture
    // (green beside it, not black within): a loaded X server may show the frame a while after it
    // was drawn. Null when that never comes.
    const auto shownBy = [&](Path path) {
        QImage image;
        const bool shown = waitFor(
            [&] {
                surface_->update();
                if (surface_->glLayer().frames()->lastPath() != path) {
                    return false;
                }
                QTest::qWait(100); // the X server has the frame once the next one was asked for
                const QImage screen = screenPixels(window_);
                if (surface_->glLayer().frames()->lastPath() != path || !isGreen(screen.pixel(480, 270)) ||
                    isBlack(screen.pixel(160, 90))) {
                    return false;
                }
                image = screen;
                return true;
            },
            10000);
        EXPECT_TRUE(shown) << "the window drawn by that path never showed on the screen";
        return image;
    };
    const QImage direct = shownBy(Path::direct);
    // A 4 × 4 rectangle in front of the picture's corner: the picture comes from the layer's texture.
    QQmlEngine qml;
    std::unique_ptr<QQuickItem> cover = yellowRectangle(qml, window_, QRectF(0, 0, 4, 4));
    ASSERT_NE(cover, nullptr);
    const QImage drawn = shownBy(Path::drawn);
    ASSERT_FALSE(direct.isNull());
    ASSERT_FALSE(drawn.isNull());
    keepPixels(direct, "video-direct.png");
    keepPixels(drawn, "video-drawn.png");
    EXPECT_LE(largestDifference(direct, drawn, QRect(0, 0, 4, 4)), 2);
}

TEST_F(VideoSurface, ALayerOverThePictureDrawnStraightShowsThePictureWithoutABlackFrame) {
    // Black for its first two seconds, then red over blue: the frames before the window drew them
    // itself are black, so a frame taken from them would show.
    const std::string clip =
        media("black-then-colours.mkv",
              {"-f", "lavfi", "-i", "color=c=black:size=320x180:rate=10:duration=2", "-f", "lavfi", "-i",
               "color=c=red:size=320x90:rate=10:duration=4", "-f", "lavfi", "-i",
               "color=c=blue:size=320x90:rate=10:duration=4", "-filter_complex",
               "[1][2]vstack[colours];[0][colours]concat=n=2:v=1", "-c:v", "ffv1", "-pix_fmt", "yuv444p"});
    ProbeLog log(surface_->glLayer());
    startEngine();
    play(clip);
    using Path = VideoFrameExchange::Path;
    ASSERT_TRUE(waitFor(
        [&] {
            return engine_->getDouble("time-pos").value_or(0) > 3.0 &&
                   surface_->glLayer().frames()->lastPath() == Path::direct;
        },
        20000));
    engine_->setFlag("pause", true);
    ASSERT_TRUE(waitFor([&] { return engine_->getFlag("pause").value_or(false); }, 5000));
    const size_t before = log.size();
    QQmlEngine qml;
    std::unique_ptr<QQuickItem> cover = yellowRectangle(qml, window_, QRectF(280, 150, 80, 60));
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(waitFor([&] { return surface_->glLayer().frames()->lastPath() == Path::drawn; }, 10000));
    // The screen once it shows the layer: a loaded X server may show a frame a while after it
    // was drawn.
    QImage image;
    EXPECT_TRUE(waitFor(
        [&] {
            surface_->update();
            QTest::qWait(100);
            image = screenPixels(window_);
            return qRed(image.pixel(320, 180)) > 200 && qGreen(image.pixel(320, 180)) > 200;
        },
        10000))
        << "the layer never showed on the screen";
    keepPixels(image, "video-layer-over-direct.png");
    EXPECT_TRUE(isRed(image.pixel(320, 40))) << std::hex << image.pixel(320, 40);
    EXPECT_TRUE(isBlue(image.pixel(320, 320))) << std::hex << image.pixel(320, 320);
    EXPECT_TRUE(qRed(image.pixel(320, 180)) > 200 && qGreen(image.pixel(320, 180)) > 200); // the layer
    // The frames the layer drew for the window from then on were the picture, never black.
    const auto frames = log.frames();
    for (size_t i = before; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].black, 0) << "frame " << i;
    }
}

namespace {

// The share of blue in a pixel of the blurred red-over-blue picture.
double blueShare(QRgb c) {
    const int total = qRed(c) + qBlue(c);
    return total > 0 ? double(qBlue(c)) / total : 0.0;
}

// The frames the window has drawn, counted on its render thread.
class DrawnFrames {
public:
    explicit DrawnFrames(QQuickWindow* window) {
        QObject::connect(
            window, &QQuickWindow::afterRendering, window, [count = count_] { ++*count; },
            Qt::DirectConnection);
    }
    int count() const { return *count_; }

private:
    std::shared_ptr<std::atomic<int>> count_ = std::make_shared<std::atomic<int>>(0);
};

// A renderer's read of the layer's front frame on a thread of its own, holding the frame until
// let go. A guard lets go by itself so that a test that waits on the read ends (and fails) instead
// of hanging; it is no time budget.
class HeldFrame {
public:
    explicit HeldFrame(VideoFrameExchange& frames) {
        thread_ = std::thread([this, &frames] {
            frames.read([this](const VideoFrameExchange::Frame& frame) {
                std::unique_lock lock(mutex_);
                texture_ = frame.texture;
                holding_ = true;
                changed_.notify_all();
                guardRanOut_ = !changed_.wait_for(lock, std::chrono::seconds(60), [this] { return letGo_; });
                return GLsync(nullptr);
            });
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return holding_; });
    }
    ~HeldFrame() { letGo(); }
    GLuint texture() const {
        std::lock_guard lock(mutex_);
        return texture_;
    }
    // False when the guard had to let go.
    bool letGo() {
        {
            std::lock_guard lock(mutex_);
            letGo_ = true;
            changed_.notify_all();
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        std::lock_guard lock(mutex_);
        return !guardRanOut_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    GLuint texture_ = 0;
    bool holding_ = false;
    bool letGo_ = false;
    bool guardRanOut_ = false;
    std::thread thread_;
};

} // namespace

TEST_F(VideoSurface, TheBlurredPictureIsAGaussianOfTheBlurRadius) {
    startEngine();
    play(redOverBlue());
    engine_->setFlag("pause", true);
    ASSERT_TRUE(waitFor([&] { return isRed(grab().pixel(320, 175)); }, 5000));
    surface_->setBlur(6, 0);
    ASSERT_TRUE(waitFor([&] { return surface_->glLayer().frames()->blurNote().blurred > 0; }, 5000));
    // Across the red/blue boundary (row 180) each row holds as much blue as a Gaussian of a
    // deviation of 6 pixels puts past the boundary, although the picture was blurred shrunk.
    QImage image;
    ASSERT_TRUE(waitFor(
        [&] {
            image = grab();
            return std::abs(blueShare(image.pixel(320, 180)) - 0.53) < 0.1;
        },
        5000));
    keepPixels(image, "video-blurred.png");
    for (int y = 160; y <= 200; y += 2) {
        const double expected = 0.5 * std::erfc(-(y + 0.5 - 180) / (6 * std::sqrt(2.0)));
        for (const int x : {100, 320, 540}) {
            EXPECT_NEAR(blueShare(image.pixel(x, y)), expected, 0.05)
                << "(" << x << "," << y << ") is " << std::hex << image.pixel(x, y);
        }
    }
}

TEST_F(VideoSurface, AStillPictureIsBlurredOnceAndShrunkAQuarter) {
    startEngine();
    play(redOverBlue());
    engine_->setFlag("pause", true);
    ASSERT_TRUE(waitFor([&] { return engine_->getFlag("pause").value_or(false); }, 5000));
    const std::shared_ptr<VideoFrameExchange> frames = surface_->glLayer().frames();
    DrawnFrames drawn(window_);
    surface_->setBlur(6, 0);
    ASSERT_TRUE(waitFor([&] { return frames->blurNote().blurred > 0; }, 5000));
    // Shrunk a quarter each way from the 640 × 360 the layer draws.
    EXPECT_EQ(frames->targetSize(), QSize(640, 360));
    EXPECT_EQ(frames->blurNote().passSize, QSize(160, 90));
    const VideoFrameExchange::BlurNote first = frames->blurNote();
    // The window draws on (the corners spring to a new radius) while the picture stands still: the
    // blurred picture is kept, and only a new frame of the layer's (libmpv may draw the paused
    // picture once more) is blurred anew.
    const int before = drawn.count();
    surface_->setCornerRadius(40, true);
    ASSERT_TRUE(waitFor([&] { return drawn.count() >= before + 10; }, 10000));
    const VideoFrameExchange::BlurNote then = frames->blurNote();
    EXPECT_LE(then.blurred - first.blurred, then.serial - first.serial)
        << "a picture that did not change was blurred again";
    ASSERT_LE(then.serial - first.serial, 2u) << "the paused picture kept changing";
    const uint64_t blurred = then.blurred;
    // Each new picture of the playing video is blurred.
    engine_->setFlag("pause", false);
    EXPECT_TRUE(waitFor([&] { return frames->blurNote().blurred >= blurred + 5; }, 10000));
}

TEST_F(VideoSurface, TheLayerAndTheWindowGoOnWhileARendererDrawsWithTheFrame) {
    startEngine();
    play(redOverBlue());
    engine_->setFlag("pause", true);
    ASSERT_TRUE(waitFor([&] { return engine_->getFlag("pause").value_or(false); }, 5000));
    // Blurred, the picture comes from the layer's frames rather than straight from libmpv.
    surface_->setBlur(6, 0);
    const std::shared_ptr<VideoFrameExchange> frames = surface_->glLayer().frames();
    ASSERT_TRUE(waitFor([&] { return frames->blurNote().blurred > 0; }, 5000));
    DrawnFrames drawn(window_);
    struct Case {
        const char* what;
        std::function<bool()> goesOn; // runs on the GUI thread
    };
    const Case cases[] = {
        {"a redraw of the layer, then a snapshot behind it on the layer's thread",
         [&] {
             surface_->glLayer().requestDraw();
             return surface_->glLayer().snapshot(64, 36).has_value();
         }},
        {"the surface resized: the window draws it at its new size",
         [&] {
             const int before = drawn.count();
             slot_->setSize(QSizeF(600, 340));
             return waitFor(
                 [&] { return frames->targetSize() == QSize(600, 340) && drawn.count() >= before + 2; },
                 30000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldFrame held(*frames);
        EXPECT_NE(held.texture(), 0u);
        EXPECT_TRUE(c.goesOn());
        EXPECT_TRUE(held.letGo()) << "it waited for the renderer's draw to end";
    }
}
