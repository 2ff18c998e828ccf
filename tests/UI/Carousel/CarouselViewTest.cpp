// The cover carousel in a window over the controller harness: a queue of 200 items shows with its
// generated covers, wheel notches step one card each, a click lifts the centre card after the
// single-click wait and flips it, a double click on a side card plays it, and a drag moves the row;
// wheel notches, clicks, a double click (the playing title read back with playerctl) and a drag
// past its 3-point threshold once more as real pointer input from the X server (xdotool).
#include "Support/MenuServicesFixture.h"
#include "Support/SkipGuards.h"
#include "UI/Support/DrawnContrast.h"
#include "UI/Support/ItemTree.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "Media/CoverArt.h"
#include "Media/CoverProduction.h"
#include "PlayerCore/ViewMath/Carousel/CarouselLayout.h"
#include "System/Desktop/NowPlayingBridge.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QDBusConnection>
#include <QFont>
#include <QDir>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace quarl;
using namespace quarl::testing;

namespace {

QQuickItem* findUnder(QQuickItem* item, const QString& name) { return quarl::testing::findItemUnder(item, name); }

class CarouselView : public ::testing::Test {
protected:
    Harness h;
    std::vector<Url> files;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;

    void SetUp() override {
        makeFiles();
        if (HasFatalFailure()) {
            return;
        }
        prepare();
        h.make();
        openAndWait(*h.controller, files, true);
        h.send(fileLoaded(files[0].path()));
        settle();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        quarl::testing::giveMenuServices(*engine, *h.controller.get());
        engine->setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(h.controller.get())}});
        engine->load(QUrl(QStringLiteral("qrc:/carouselstage/CarouselStage.qml")));
        ASSERT_FALSE(engine->rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().front());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << "the carousel needs a display (run through ./test.sh)";
        h.controller->carousel()->setDoubleClickInterval(0.4);
        h.engine->clearRecords();
    }

    void TearDown() override {
        engine.reset();
        h.controller.reset();
    }

    PlayerController& c() { return *h.controller; }

    // Before the controller is made.
    virtual void prepare() {}

    // The queue: 200 small files.
    virtual void makeFiles() {
        for (int i = 0; i < 200; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "song%03d.mp3", i);
            files.push_back(h.file(name));
        }
    }

    // Frames on the hand clock until the carousel rests.
    void settle() {
        for (int i = 0; i < 2400 && h.frames.count() > 0; ++i) {
            h.clock.advance(1.0 / 120);
            h.frames.frame(1.0 / 120, h.clock.now());
        }
    }

    QQuickItem* item(const QString& name) { return findUnder(window->contentItem(), name); }

    // The centre of card `index` on screen.
    QPoint cardCentre(int index) {
        QQuickItem* card = item(QStringLiteral("card%1").arg(index));
        EXPECT_NE(card, nullptr) << "card " << index;
        return card ? card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint() : QPoint();
    }

    void wheel(int angle) {
        const QPointF at(window->width() / 2.0, window->height() / 2.0);
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &event);
    }

    // Waits for a property of an item to reach a value (each change is an event).
    bool reaches(QObject* object, const char* property, double value) {
        // An animation ends once its frames are drawn, late on a loaded machine: wait for the end,
        // with a ceiling only against a hang.
        return QTest::qWaitFor([&] { return std::abs(object->property(property).toDouble() - value) < 1e-6; }, 120000);
    }

    void keepShot(const char* name) {
        const QByteArray dir = qgetenv("CAROUSEL_SHOT_DIR");
        if (!dir.isEmpty()) {
            window->grabWindow().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromUtf8(name)));
        }
    }
};

// Counts the mouse and wheel events the window receives, so a test waits until the X server's input
// has arrived rather than for a while.
class InputCounter : public QObject {
public:
    int presses = 0;
    int releases = 0;
    int doubleClicks = 0;
    int wheels = 0;
    int moves = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress: ++presses; break;
        case QEvent::MouseButtonRelease: ++releases; break;
        case QEvent::MouseButtonDblClick: ++doubleClicks; break;
        case QEvent::Wheel: ++wheels; break;
        case QEvent::MouseMove: ++moves; break;
        default: break;
        }
        return false;
    }
};

// The same carousel driven by real pointer input: xdotool moves the X server's pointer and presses
// its buttons; the window gets the events the way a user's mouse makes them.
class CarouselRealInput : public CarouselView {
protected:
    InputCounter input;
    QString busName;

    // The controller publishes what plays on the session bus, where playerctl reads it.
    void prepare() override {
        if (!QDBusConnection::sessionBus().isConnected() ||
            QStandardPaths::findExecutable("playerctl").isEmpty()) {
            return;
        }
        busName = NowPlayingBridge::instanceBusName();
        h.makeNowPlaying = [this](NowPlayingHandlers handlers) -> std::unique_ptr<NowPlayingPort> {
            return std::make_unique<NowPlayingBridge>(std::move(handlers), busName);
        };
    }

    // What playerctl reads of this player; the event loop runs meanwhile, so the bus gets its answer.
    QString playerctl(const QStringList& args) {
        QProcess tool;
        tool.start(QStringLiteral("playerctl"),
                   QStringList{QStringLiteral("-p"), busName.section('.', 3, -1)} + args);
        if (!QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 60000)) {
            tool.kill();
            tool.waitForFinished();
            return {};
        }
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    void SetUp() override {
        SKIP_WITHOUT_PROGRAMS("xdotool");
        CarouselView::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        window->installEventFilter(&input);
        // The pointer starts over the window, away from the cards. Two different points: the pointer
        // may rest on one of them from the test before, and only a real move sends an event.
        // A window that has just been mapped may miss the first moves: move again until one arrives.
        for (int attempt = 0; attempt < 20 && input.moves == 0; ++attempt) {
            pointTo(QPoint(20 + attempt, 20));
            pointTo(QPoint(40, 40 + attempt));
            if (QTest::qWaitFor([&] { return input.moves > 0; }, 1000)) {
                break;
            }
        }
        ASSERT_GT(input.moves, 0) << "the X server's pointer moves reach the window";
    }

    void TearDown() override {
        if (window) {
            window->removeEventFilter(&input);
        }
        CarouselView::TearDown();
    }

    static void xdotool(const QStringList& args) { QProcess::execute(QStringLiteral("xdotool"), args); }

    // Moves the X pointer to a point of the window.
    void pointTo(QPoint inWindow) {
        const QPoint at = window->mapToGlobal(inWindow);
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }

    // Waits until the window has seen `count` of some input.
    bool arrived(const int& counter, int count) {
        return QTest::qWaitFor([&] { return counter >= count; }, 20000);
    }
};

} // namespace

namespace {

// One song: one cover to make (a longer queue makes the eleven of the window around the current
// card, each a generated picture of many CPU-seconds), for what does not depend on the queue.
class CarouselOneSong : public CarouselView {
protected:
    void makeFiles() override { files.push_back(h.file("song.mp3")); }

    // Paused, once the playing ring has faded out: the centre card at rest, nothing breathing on it
    // (null if the ring never fades).
    QQuickItem* pausedCentreCard() {
        h.send(flagProperty("pause", true));
        QQuickItem* ring = item(QStringLiteral("breathRing"));
        if (ring == nullptr || !QTest::qWaitFor([&] { return !ring->isVisible(); }, 120000)) {
            return nullptr;
        }
        return item(QStringLiteral("card0"));
    }
};

} // namespace

TEST_F(CarouselView, TheQueueOf200ShowsItsCardsWithGeneratedCovers) {
    QQuickItem* input = item(QStringLiteral("carouselInput"));
    ASSERT_NE(input, nullptr);
    // Cards exist for the indexes within four of the position.
    EXPECT_NE(item(QStringLiteral("card0")), nullptr);
    EXPECT_NE(item(QStringLiteral("card4")), nullptr);
    EXPECT_EQ(item(QStringLiteral("card5")), nullptr);
    // The centre card is measured from the window: floor(min(0.32 × 1540, 0.62 × 660, 460)) = 409.
    QQuickItem* centre = item(QStringLiteral("card0"));
    EXPECT_EQ(centre->width(), 409);
    EXPECT_EQ(centre->height(), 478);
    EXPECT_EQ(cardCentre(0), QPoint(770, 330));
    // The covers around the centre are generated and shown.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return c().covers()->art(c().queue().items()[0]).has_value(); }, 240000));
    QTest::qWait(50);
    const QImage shot = window->grabWindow();
    keepShot("carousel-rest.png");
    // The centre card is drawn where it belongs: its middle is not the window's background.
    EXPECT_NE(shot.pixelColor(770, 200), QColor("#1d1a2e"));
    // The carousel publishes its frame for the cover viewer.
    EXPECT_EQ(c().carousel()->sourceRects().carouselFrame(), (ViewerFrost::Rect{0, 0, 1540, 660}));
}

TEST_F(CarouselOneSong, TheReflectionIsSoftenedOnceIntoASmallerTexture) {
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return c().covers()->art(c().queue().items()[0]).has_value(); }, 240000));
    QQuickItem* card = item(QStringLiteral("card0"));
    ASSERT_NE(card, nullptr);
    QQuickItem* reflection = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (reflection = findUnder(card, QStringLiteral("cardReflection"))); }, 20000));
    // A 1.2-point blur: the mirrored cover is drawn into a texture smaller by 1 + 0.45 × 1.2, which
    // the card then draws at full size.
    EXPECT_TRUE(reflection->inherits("QQuickShaderEffectSource"));
    EXPECT_TRUE(reflection->property("hideSource").toBool()) << "the mirrored cover is drawn only into it";
    const QSize texture = reflection->property("textureSize").toSize();
    const double factor = 1 + 0.45 * 1.2;
    const double dpr = window->effectiveDevicePixelRatio();
    EXPECT_EQ(texture.width(), static_cast<int>(std::ceil(reflection->width() * dpr / factor)));
    EXPECT_EQ(texture.height(), static_cast<int>(std::ceil(reflection->height() * dpr / factor)));
    EXPECT_GT(texture.width(), 0);
}

TEST_F(CarouselView, WheelNotchesMoveOneCardEach) {
    for (int i = 0; i < 5; ++i) {
        wheel(-120);
        h.clock.advance(0.1);
    }
    EXPECT_EQ(c().carousel()->physics().target(), 5);
    // A flick of ten notches at once moves one card.
    for (int i = 0; i < 10; ++i) {
        wheel(-120);
    }
    EXPECT_EQ(c().carousel()->physics().target(), 6);
    h.clock.advance(0.1);
    wheel(120);
    EXPECT_EQ(c().carousel()->physics().target(), 5);
    settle();
    EXPECT_DOUBLE_EQ(c().carousel()->physics().position(), 5);
    // The row slid: the cards now exist around card 5.
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("card9")) != nullptr; }, 5000));
    EXPECT_NE(item(QStringLiteral("card1")), nullptr);
    EXPECT_EQ(item(QStringLiteral("card0")), nullptr);
    EXPECT_NE(item(QStringLiteral("card9")), nullptr);
}

TEST_F(CarouselView, AClickLiftsTheCentreCardAfterTheWaitAndFlipsIt) {
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, cardCentre(0));
    EXPECT_FALSE(c().window()->isLifted());
    h.clock.advance(0.17);
    EXPECT_TRUE(c().window()->isLifted());
    EXPECT_LE(c().carousel()->lastCardClickDelay(), 0.17);
    QQuickItem* card = item(QStringLiteral("card0"));
    ASSERT_TRUE(reaches(card, "flipAngle", 180));
    // The lifted card publishes its frame; its back shows the way back.
    const auto lifted = c().carousel()->sourceRects().find("lifted:" + files[0].path());
    ASSERT_TRUE(lifted);
    EXPECT_NEAR(lifted->rect.width, 409, 1);
    EXPECT_NEAR(lifted->radius, 34, 1e-9);
    QQuickItem* chip = item(QStringLiteral("backChip"));
    ASSERT_NE(chip, nullptr);
    // The "返回" chip stands out of the dim back: its label is light in every theme.
    const QImage shot = window->grabWindow();
    const QRect chipRect = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height())).toAlignedRect();
    double brightest = 0;
    for (int y = chipRect.top(); y <= chipRect.bottom(); ++y) {
        for (int x = chipRect.left(); x <= chipRect.right(); ++x) {
            brightest = std::max(brightest, static_cast<double>(shot.pixelColor(x, y).lightnessF()));
        }
    }
    EXPECT_GT(brightest, 0.6) << "the chip's label is lost in the dim";
    // The back is rounded like the card: its corner shows the window's background, not the dim.
    const QRectF back = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    const QPoint corner = (back.topLeft() + QPointF(2, 2)).toPoint();
    const QPoint edge = (back.topLeft() + QPointF(back.width() / 2, 2)).toPoint();
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    EXPECT_LT(distance(shot.pixelColor(corner), shot.pixelColor(QPoint(40, 40))),
              distance(shot.pixelColor(corner), shot.pixelColor(edge)))
        << "the back's top-left corner is square";
    keepShot("carousel-flipped.png");
    // A click on empty space puts it down.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_FALSE(c().window()->isLifted());
}

TEST_F(CarouselView, ADoubleClickOnASideCardPlaysIt) {
    const QPoint side = cardCentre(1);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, side);
    ASSERT_TRUE(c().carousel()->coverViewerRequest());
    EXPECT_EQ(c().carousel()->coverViewerRequest()->index, std::optional<int>(1));
    ASSERT_FALSE(h.engine->loads.empty());
    EXPECT_EQ(h.engine->loads.back().target, files[1].path());
    EXPECT_EQ(c().queue().currentIndex(), std::optional<int>(1));
    h.clock.advance(1);
    EXPECT_FALSE(c().window()->isLifted()) << "the double click's own taps do nothing more";
    EXPECT_EQ(h.engine->loads.size(), 1u);
}

TEST_F(CarouselView, ADragMovesTheRowByItsSlotWidth) {
    const double slot = CarouselLayout::slot(409);
    const QPoint start(770, 330);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(window, start - QPoint(static_cast<int>(slot * 2 * step / 10), 0));
    }
    EXPECT_TRUE(c().carousel()->physics().isDragging());
    EXPECT_NEAR(c().carousel()->physics().position(), 2, 0.05);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start - QPoint(static_cast<int>(slot * 2), 0));
    EXPECT_FALSE(c().carousel()->physics().isDragging());
    settle();
    EXPECT_GE(c().carousel()->physics().target(), 2);
    h.clock.advance(1);
    EXPECT_FALSE(c().window()->isLifted()) << "the drag's press did not become a click";
}

TEST_F(CarouselRealInput, WheelNotchesFromTheMouseMoveOneCardEach) {
    pointTo(QPoint(770, 330));
    for (int notch = 1; notch <= 3; ++notch) {
        // Button 5 is a notch towards the user: the next card.
        xdotool({QStringLiteral("click"), QStringLiteral("5")});
        ASSERT_TRUE(arrived(input.wheels, notch));
        EXPECT_EQ(c().carousel()->physics().target(), notch);
        h.clock.advance(0.1);
    }
    // Four notches within one 0.09 s window move one card.
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("4"), QStringLiteral("--delay"),
             QStringLiteral("5"), QStringLiteral("5")});
    ASSERT_TRUE(arrived(input.wheels, 7));
    EXPECT_EQ(c().carousel()->physics().target(), 4);
    h.clock.advance(0.1);
    xdotool({QStringLiteral("click"), QStringLiteral("4")});
    ASSERT_TRUE(arrived(input.wheels, 8));
    EXPECT_EQ(c().carousel()->physics().target(), 3);
    settle();
    EXPECT_DOUBLE_EQ(c().carousel()->physics().position(), 3);
}

TEST_F(CarouselRealInput, AMouseClickLiftsTheCentreCardAfterTheWait) {
    pointTo(cardCentre(0));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(arrived(input.releases, 1));
    EXPECT_FALSE(c().window()->isLifted()) << "a single click waits to see whether a double click follows";
    h.clock.advance(0.17);
    EXPECT_TRUE(c().window()->isLifted());
    EXPECT_LE(c().carousel()->lastCardClickDelay(), 0.17);
    ASSERT_TRUE(reaches(item(QStringLiteral("card0")), "flipAngle", 180));
    EXPECT_TRUE(c().carousel()->sourceRects().find("lifted:" + files[0].path()));
    // A click on empty space puts the card down.
    pointTo(QPoint(40, 40));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(arrived(input.releases, 2));
    EXPECT_FALSE(c().window()->isLifted());
}

TEST_F(CarouselRealInput, AMouseDoubleClickOnASideCardPlaysIt) {
    pointTo(cardCentre(1));
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    ASSERT_TRUE(arrived(input.releases, 2));
    ASSERT_EQ(input.doubleClicks, 1) << "the X server's two clicks made one double click";
    EXPECT_EQ(c().queue().currentIndex(), std::optional<int>(1));
    ASSERT_FALSE(h.engine->loads.empty());
    EXPECT_EQ(h.engine->loads.back().target, files[1].path());
    h.send(fileLoaded(files[1].path()));
    h.clock.advance(1);
    EXPECT_FALSE(c().window()->isLifted()) << "the double click's own clicks do nothing more";
    EXPECT_EQ(h.engine->loads.size(), 1u);
    if (busName.isEmpty()) {
        GTEST_SKIP() << "no session bus or no playerctl: the title is not read back";
    }
    const QString title = QString::fromStdString(c().current()->title);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return playerctl({QStringLiteral("metadata"), QStringLiteral("title")}) == title;
        },
        60000))
        << "playerctl reads "
        << playerctl({QStringLiteral("metadata"), QStringLiteral("title")}).toStdString();
}

TEST_F(CarouselRealInput, AMouseDragPastThreePointsMovesTheRowAndIsNoClick) {
    const double slot = CarouselLayout::slot(409);
    const QPoint start(770, 330);
    pointTo(start);
    int moves = input.moves;
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    ASSERT_TRUE(arrived(input.presses, 1));
    // Two points: within the threshold the row stays.
    pointTo(start - QPoint(2, 0));
    ASSERT_TRUE(arrived(input.moves, ++moves));
    EXPECT_FALSE(c().carousel()->physics().isDragging());
    EXPECT_DOUBLE_EQ(c().carousel()->physics().position(), 0);
    for (int step = 1; step <= 10; ++step) {
        pointTo(start - QPoint(static_cast<int>(slot * 2 * step / 10), 0));
        ASSERT_TRUE(arrived(input.moves, ++moves));
    }
    EXPECT_TRUE(c().carousel()->physics().isDragging());
    EXPECT_NEAR(c().carousel()->physics().position(), 2, 0.05);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(arrived(input.releases, 1));
    EXPECT_FALSE(c().carousel()->physics().isDragging());
    settle();
    EXPECT_GE(c().carousel()->physics().target(), 2);
    h.clock.advance(1);
    EXPECT_FALSE(c().window()->isLifted()) << "the drag's press did not become a click";
}

namespace {

// The queue starts with a real FLAC tone with synced lyrics in an LRC file beside it.
class CardBackLyrics : public CarouselRealInput {
protected:
    void makeFiles() override {
        SKIP_WITHOUT_PROGRAMS("ffmpeg");
        const QString song = QString::fromStdString(h.path("sung.flac").string());
        ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("sine=frequency=440:duration=30:sample_rate=8000"), song}),
                  0);
        h.file("sung.lrc", "[00:00.00]one\n[00:05.00]two\n[00:10.00]three\n[00:15.00]\n[00:20.00]five\n");
        files.push_back(Url::fromFilePath(song.toStdString()));
        for (int i = 1; i < 5; ++i) {
            files.push_back(h.file("other" + std::to_string(i) + ".mp3"));
        }
    }

    // The lines model of the lyrics list on the card's back.
    QObject* lines() {
        QQuickItem* list = item(QStringLiteral("lyricsList"));
        return list ? list->property("model").value<QObject*>() : nullptr;
    }

    // The shown row of the lyrics list reading `text`.
    QQuickItem* row(const QString& text) {
        QQuickItem* list = item(QStringLiteral("lyricsList"));
        if (!list) {
            return nullptr;
        }
        const std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* under) -> QQuickItem* {
            if (under->isVisible() && under->property("lineText").toString() == text) {
                return under;
            }
            for (QQuickItem* child : under->childItems()) {
                if (QQuickItem* found = find(child)) {
                    return found;
                }
            }
            return nullptr;
        };
        return find(list);
    }

    void clickOn(QQuickItem* target) {
        pointTo(target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        const int before = input.releases;
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(arrived(input.releases, before + 1));
    }
};

} // namespace

TEST_F(CardBackLyrics, TheFlippedCardShowsTheLineCurrentAheadOfItsTimeAndAClickOnALineSeeksThere) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto lyrics = c().lyrics();
            return lyrics && lyrics->lines.size() == 5;
        },
        60000))
        << "the lyrics beside the file are read";
    // The centre card lifts on a click and turns; its back offers the lyrics of the playing item.
    pointTo(cardCentre(0));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(arrived(input.releases, 1));
    h.clock.advance(0.17);
    ASSERT_TRUE(c().window()->isLifted());
    ASSERT_TRUE(reaches(item(QStringLiteral("card0")), "flipAngle", 180));
    QQuickItem* chip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (chip = item(QStringLiteral("lyricsChip"))) && chip->isVisible(); },
                                20000));
    clickOn(chip);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines() && item(QStringLiteral("lyricsList"))->isVisible(); }, 20000));

    // A line is current from 0.15 s before its time stamp; an empty line reads "♪". Paused, the
    // position is the engine's time as it reports it.
    h.send(flagProperty("pause", true));
    ASSERT_FALSE(c().transport()->isPlaying());
    struct Case {
        double position;
        int current;
        const char* text;
    };
    for (const Case k : {Case{4.84, 0, "one"}, Case{4.86, 1, "two"}, Case{9.84, 1, "two"}, Case{9.86, 2, "three"},
                         Case{14.9, 3, "♪"}, Case{2, 0, "one"}}) {
        h.send(property("time-pos", k.position));
        ASSERT_TRUE(QTest::qWaitFor([&] { return lines()->property("currentIndex").toInt() == k.current; }, 20000))
            << "at " << k.position << " s the current line is " << lines()->property("currentIndex").toInt();
        QQuickItem* shown = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = row(QString::fromUtf8(k.text))) != nullptr; }, 20000));
        EXPECT_TRUE(shown->property("current").toBool()) << k.text;
        EXPECT_TRUE(shown->property("font").value<QFont>().bold()) << "the current line is bold";
    }
    keepShot("carousel-lyrics.png");

    // A click on a synced line seeks the engine to its time stamp.
    QQuickItem* three = row(QStringLiteral("three"));
    ASSERT_NE(three, nullptr);
    // The list's spring has brought the current line to the middle before the click.
    QObject* scroll = item(QStringLiteral("lyricsScroll"));
    if (scroll) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scroll->property("moving").toBool(); }, 60000));
    }
    h.engine->asyncCommands.clear();
    clickOn(three);
    const auto seeks = [&] {
        std::vector<std::vector<std::string>> found;
        for (const auto& command : h.engine->asyncCommands) {
            if (!command.empty() && command[0] == "seek") {
                found.push_back(command);
            }
        }
        return found;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seeks().empty(); }, 20000)) << "the click seeks";
    ASSERT_GE(seeks().back().size(), 2u);
    EXPECT_NEAR(std::stod(seeks().back()[1]), 10.0, 1e-9);
    EXPECT_TRUE(c().window()->isLifted()) << "a click on a line leaves the card turned";
}

namespace {

// A queue whose file names are not ASCII, as most of a Chinese library's are: the three cards the
// test reads (a longer queue would make the covers of the whole window around the current card).
class CarouselNamedCovers : public CarouselView {
protected:
    void makeFiles() override {
        for (int i = 0; i < 3; ++i) {
            char name[40];
            std::snprintf(name, sizeof name, "歌曲 %03d #%d%%.mp3", i, i);
            files.push_back(h.file(name));
        }
    }
};

} // namespace

TEST_F(CarouselNamedCovers, CoversOfFilesWithNamesOutsideAsciiAreDrawnOnceMade) {
    const auto& items = c().queue().items();
    for (const int index : {0, 1, 2}) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return c().covers()->art(items[static_cast<size_t>(index)]).has_value(); }, 240000));
        QQuickItem* card = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (card = item(QStringLiteral("card%1").arg(index))) != nullptr; },
                                    20000));
        QQuickItem* cover = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                cover = findUnder(card, QStringLiteral("coverImage"));
                return cover && !cover->property("source").toString().isEmpty();
            },
            20000));
        // The picture the card asked for arrives (1: ready), never the provider's empty answer (3: error).
        ASSERT_TRUE(QTest::qWaitFor([&] { return cover->property("status").toInt() != 2; }, 60000));
        EXPECT_EQ(cover->property("status").toInt(), 1) << "card " << index << " is left without its cover";
        EXPECT_GT(cover->property("implicitWidth").toDouble(), 0);
        EXPECT_TRUE(cover->isVisible());
    }
}

// The playing card's breathing glow, drawn in the card's own pass with its shadow: around the card
// the window takes on the ring's colour while the music plays, and loses it once the ring has faded
// out with the pause (the shadow stays).
TEST_F(CarouselOneSong, ThePlayingCardsGlowTintsTheWindowAroundItUntilThePause) {
    ASSERT_TRUE(c().transport()->isPlaying());
    QQuickItem* ring = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (ring = item(QStringLiteral("breathRing"))) && ring->isVisible(); },
                                20000));
    ASSERT_TRUE(reaches(ring, "opacity", 1));
    const QColor tint = ring->property("color").value<QColor>();
    const double dpr = window->effectiveDevicePixelRatio();
    // Points a little outside the card's edges, where the glow is strong and the card is not.
    std::vector<QPoint> around;
    for (const QPointF at : {QPointF(-5, ring->height() / 2), QPointF(ring->width() + 5, ring->height() / 2),
                             QPointF(ring->width() / 2, -5)}) {
        around.push_back((ring->mapToScene(at) * dpr).toPoint());
    }
    const auto distances = [&] {
        const QImage shot = window->grabWindow();
        std::vector<double> d;
        for (const QPoint p : around) {
            const QColor colour = shot.pixelColor(p);
            d.push_back(std::hypot(colour.red() - tint.red(), colour.green() - tint.green(),
                                   colour.blue() - tint.blue()));
        }
        return d;
    };
    const std::vector<double> playing = distances();
    keepShot("carousel-glow.png");

    h.send(flagProperty("pause", true));
    ASSERT_FALSE(c().transport()->isPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ring->isVisible(); }, 120000)) << "the ring fades out";
    const std::vector<double> paused = distances();
    for (size_t i = 0; i < around.size(); ++i) {
        EXPECT_LT(playing[i], paused[i] - 3) << "no glow of the ring's colour at (" << around[i].x() << ", "
                                             << around[i].y() << "): " << playing[i] << " against " << paused[i];
    }
}

// The resting card's shadow: paused (the ring faded out), the window's background around the centre
// card is darkened as its glow lays it out (black at 0.18 for the centre card, ramping up over
// 0.81 × 14 + 2 × (radius + 14) points from 62 points beyond the card's edges, 16 points lower),
// beside the card and in the gap above its reflection.
TEST_F(CarouselOneSong, TheCentreCardsShadowDarkensTheBackgroundAsItsGlowLaysItOut) {
    QQuickItem* card = pausedCentreCard();
    ASSERT_NE(card, nullptr) << "the ring fades out and leaves the centre card";
    QTest::mouseMove(window, QPoint(8, 8));
    QTest::qWait(300);
    const double w = card->width(), hgt = card->height(), radius = card->property("radius").toDouble();
    ASSERT_EQ(radius, 34);
    const double margin = 2 * 14 + radius, ramp = 0.81 * 14 + 2 * (radius + 14), shadowY = 16;
    // The glow's cover at a point of the card's coordinates.
    const auto cover = [&](QPointF p) {
        const auto s = [](double d) {
            d = std::clamp(d, 0.0, 1.0);
            return d * d * (3 - 2 * d);
        };
        const double dx = std::min(p.x() + margin, w + margin - p.x()) / ramp;
        const double dy = std::min(p.y() - shadowY + margin, hgt + shadowY + margin - p.y()) / ramp;
        const double m = std::clamp((s(dx) * s(dy) - 0.05) / 0.9, 0.0, 1.0);
        return 0.18 * m * m;
    };
    const double dpr = window->effectiveDevicePixelRatio();
    const QImage shot = window->grabWindow();
    keepShot("carousel-shadow.png");
    const QColor background = shot.pixelColor(QPoint(8, 8) * dpr);
    const int level = background.red() + background.green() + background.blue();
    ASSERT_GT(level, 60) << "the background is too dark to show a shadow";
    // Beside the card at its middle height, in its lower corner's reach, and just below it.
    for (const QPointF p : {QPointF(-3, hgt / 2), QPointF(-15, hgt / 2), QPointF(-40, hgt / 2), QPointF(w + 3, hgt / 2),
                            QPointF(w + 15, hgt / 2), QPointF(-8, hgt - 10), QPointF(w / 2, hgt + 4),
                            QPointF(w + 50, hgt / 2), QPointF(w / 2, -50)}) {
        const QColor colour = shot.pixelColor((card->mapToScene(p) * dpr).toPoint());
        const double darkened = level - (colour.red() + colour.green() + colour.blue());
        EXPECT_NEAR(darkened, level * cover(p), 3) << "at (" << p.x() << ", " << p.y() << ") of the card";
    }
}

// The flipping card turns edge-on half way: its front no longer covers the middle of the card's
// rectangle, and the shadow under it shows there on both sides of the turning card. The flip's
// spring runs in real time, and on a loaded machine its frames can pass the edge-on angles between
// two looks, so the lifted card is held edge-on here with its spring off.
TEST_F(CarouselOneSong, TheShadowUnderTheFlippingCardShowsAsItTurnsEdgeOn) {
    QQuickItem* card = pausedCentreCard();
    ASSERT_NE(card, nullptr) << "the ring fades out and leaves the centre card";
    QObject* flipSpring = nullptr;
    for (QObject* child : card->findChildren<QObject*>()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickBehavior") == 0 &&
            child->property("targetProperty").value<QQmlProperty>().name() == QLatin1String("flipAngle")) {
            flipSpring = child;
        }
    }
    ASSERT_NE(flipSpring, nullptr) << "the card's flip has no spring";
    flipSpring->setProperty("enabled", false);
    const double dpr = window->effectiveDevicePixelRatio();
    // Inside the card's corners and out of the flipping card's sheen, 0.38 × side from its middle.
    const std::vector<QPoint> points = {(card->mapToScene(QPointF(0.12 * card->width(), 0.2 * card->height())) * dpr).toPoint(),
                                        (card->mapToScene(QPointF(0.88 * card->width(), 0.5 * card->height())) * dpr).toPoint()};
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, cardCentre(0));
    // Away from the card, so that the pointer's glow does not light it.
    QTest::mouseMove(window, QPoint(8, 8));
    h.clock.advance(0.17);
    ASSERT_TRUE(c().window()->isLifted());
    ASSERT_TRUE(QQmlProperty::write(card, QStringLiteral("flipAngle"), 90.0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->property("liftLevel").toDouble() > 0.999; }, 60000))
        << "the card is lifted";
    const QImage edgeOn = window->grabWindow();
    keepShot("carousel-edge-on.png");
    const QColor background = edgeOn.pixelColor(QPoint(8, 8) * dpr);
    for (const QPoint p : points) {
        const QColor colour = edgeOn.pixelColor(p);
        EXPECT_GE(background.red() + background.green() + background.blue() -
                      (colour.red() + colour.green() + colour.blue()),
                  12)
            << "no shadow at (" << p.x() << ", " << p.y() << ") under the card turned edge-on";
    }
}

// The pointer's glow on the centre card: with the pointer resting on the middle of a dark cover,
// the card brightens near the pointer and still 0.4 × side away (the glow fades out at 0.6 × side).
TEST_F(CarouselOneSong, ThePointersGlowReachesMostOfTheWayToTheCardsEdges) {
    h.send(flagProperty("pause", true));
    QQuickItem* card = item(QStringLiteral("card0"));
    ASSERT_NE(card, nullptr);
    QQuickItem* cover = findUnder(card, QStringLiteral("coverImage"));
    ASSERT_NE(cover, nullptr);
    // The file's generated cover comes first, so it does not land over the one given here.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<CoverArt> held = c().covers()->art(c().queue().items()[0]);
            return held && held->isGenerated && cover->property("status").toInt() == 1;
        },
        240000));
    const QString before = cover->property("source").toString();
    CoverArt art;
    art.image = QImage(600, 600, QImage::Format_RGB32);
    art.image.fill(QColor(40, 40, 60));
    art.origin = "file";
    c().covers()->applyCover(art, files[0].path());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return cover->property("source").toString() != before && cover->property("status").toInt() == 1; },
        60000))
        << "the card shows the dark cover";
    QQuickItem* glow = findUnder(card, QStringLiteral("pointerGlow"));
    ASSERT_NE(glow, nullptr);
    const double side = card->property("side").toDouble();
    ASSERT_GT(side, 100);
    const double dpr = window->effectiveDevicePixelRatio();
    const QPointF middle(card->width() / 2, card->height() / 2);
    const QPoint pointer = card->mapToScene(middle).toPoint();
    // Points on the cover to the left of the pointer, near it and 0.4 × side away.
    const std::vector<QPoint> points = {(card->mapToScene(middle - QPointF(0.2 * side, 0)) * dpr).toPoint(),
                                        (card->mapToScene(middle - QPointF(0.4 * side, 0)) * dpr).toPoint()};
    const auto levels = [&] {
        const QImage shot = window->grabWindow();
        std::vector<int> sums;
        for (const QPoint p : points) {
            const QColor colour = shot.pixelColor(p);
            sums.push_back(colour.red() + colour.green() + colour.blue());
        }
        return sums;
    };
    QTest::mouseMove(window, QPoint(8, 8));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !glow->property("active").toBool(); }, 20000));
    QTest::qWait(300);
    const std::vector<int> away = levels();
    QTest::mouseMove(window, pointer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return glow->property("active").toBool(); }, 20000)) << "the card takes the hover";
    QTest::qWait(300);
    const std::vector<int> over = levels();
    keepShot("carousel-pointer-glow.png");
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_GE(over[i] - away[i], 6) << "no pointer glow at (" << points[i].x() << ", " << points[i].y()
                                        << "): " << over[i] << " against " << away[i];
    }
}

namespace {

// One song whose tags name its title and artist, so its card shows both captions.
class CarouselTaggedSong : public CarouselView {
protected:
    void makeFiles() override {
        SKIP_WITHOUT_PROGRAMS("ffmpeg");
        const QString song = QString::fromStdString(h.path("tagged.mp3").string());
        ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("sine=frequency=440:duration=3"), QStringLiteral("-metadata"),
                                     QStringLiteral("title=晨光里的歌"), QStringLiteral("-metadata"),
                                     QStringLiteral("artist=林间乐队"), QStringLiteral("-metadata"),
                                     QStringLiteral("album=山海"), song}),
                  0);
        files.push_back(Url::fromFilePath(song.toStdString()));
    }

    // The visible text item under `under` whose text holds `text`.
    static QQuickItem* textItem(QQuickItem* under, const QString& text) {
        if (under->isVisible() && under->inherits("QQuickText") && under->property("text").toString().contains(text)) {
            return under;
        }
        for (QQuickItem* child : under->childItems()) {
            if (QQuickItem* found = textItem(child, text)) {
                return found;
            }
        }
        return nullptr;
    }

    double drawnContrast(QQuickItem* text) { return quarl::testing::drawnContrast(window, text); }

    // Waits until `count` more frames of the window have been drawn.
    void drawn(int count) {
        QSignalSpy swaps(window, &QQuickWindow::frameSwapped);
        for (int i = 0; i < count; ++i) {
            window->update();
            ASSERT_TRUE(swaps.wait(20000));
        }
    }
};

} // namespace

// The captions under the cover and the text on the card's back take their ink from the body under
// them: over a cream cover and over a near-black one, the artist under the cover and the artist and
// album line on the back stand at 4.5:1 or more against the body around them.
TEST_F(CarouselTaggedSong, CaptionsAndTheBackReadOverALightAndADarkCover) {
    h.send(flagProperty("pause", true));
    QQuickItem* card = item(QStringLiteral("card0"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->property("artist").toString() == QStringLiteral("林间乐队"); }, 60000))
        << "the card names the artist of the tags";
    QQuickItem* cover = findUnder(card, QStringLiteral("coverImage"));
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<CoverArt> held = c().covers()->art(c().queue().items()[0]);
            return held && cover->property("status").toInt() == 1;
        },
        240000));
    struct Case {
        const char* name;
        QColor colour;
    };
    for (const Case k : {Case{"cream", QColor(0xF3, 0xE9, 0xD2)}, Case{"near-black", QColor(0x1C, 0x1A, 0x24)}}) {
        SCOPED_TRACE(k.name);
        QImage picture(600, 600, QImage::Format_RGB32);
        picture.fill(k.colour);
        const MediaItem song = c().queue().items()[0];
        const CoverArt art =
            CoverProduction::makeArt(picture, song, song.id(), DefaultCoverStyle::softQuarl, "file");
        const QString before = cover->property("source").toString();
        c().covers()->applyCover(art, files[0].path());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return cover->property("source").toString() != before && cover->property("status").toInt() == 1; },
            60000));
        drawn(3);
        QQuickItem* artist = textItem(card, QStringLiteral("林间乐队"));
        ASSERT_NE(artist, nullptr);
        EXPECT_GE(drawnContrast(artist), 4.5) << "the artist under the cover";
        keepShot((std::string("carousel-caption-") + k.name + ".png").c_str());

        // The back: lifted by a click, turned, its artist and album line over the dimmed body.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, cardCentre(0));
        h.clock.advance(0.17);
        ASSERT_TRUE(c().window()->isLifted());
        ASSERT_TRUE(reaches(card, "flipAngle", 180));
        QQuickItem* line = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (line = textItem(card, QStringLiteral("山海"))) != nullptr; }, 20000));
        drawn(3);
        EXPECT_GE(drawnContrast(line), 4.5) << "the artist and album on the back";
        keepShot((std::string("carousel-back-") + k.name + ".png").c_str());
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
        ASSERT_FALSE(c().window()->isLifted());
        ASSERT_TRUE(reaches(card, "flipAngle", 0));
    }
}
