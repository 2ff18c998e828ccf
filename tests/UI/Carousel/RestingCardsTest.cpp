// The resting side cards are drawn from a texture made once, and that texture is made again when
// what they show changes: after a side card's cover arrives, after a glide to another card and after
// the window is resized, the next frame shows the side cards as they look drawn card by card.
#include "Support/MenuServicesFixture.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "UI/Support/ItemTree.h"

#include "Media/CoverArt.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Transport/TransportControl.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace quarl;
using namespace quarl::testing;

namespace {

class RestingCards : public ::testing::Test {
protected:
    Harness h;
    std::vector<Url> files;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;

    void SetUp() override {
        // Three songs: the centre card and two side cards at rest, three covers to make.
        for (int i = 0; i < 3; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "song%d.mp3", i);
            files.push_back(h.file(name));
        }
        h.make();
        openAndWait(*h.controller, files, true);
        h.send(fileLoaded(files[0].path()));
        h.send(flagProperty("pause", true));
        for (int i = 0; i < 2400 && h.frames.count() > 0; ++i) {
            h.clock.advance(1.0 / 120);
            h.frames.frame(1.0 / 120, h.clock.now());
        }
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        quarl::testing::giveMenuServices(*engine, *h.controller.get());
        engine->setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(h.controller.get())}});
        engine->load(QUrl(QStringLiteral("qrc:/carouselstage/CarouselStage.qml")));
        ASSERT_FALSE(engine->rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().front());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window))
            << "the carousel needs a display (run through ./test.sh)";
    }

    void TearDown() override {
        engine.reset();
        h.controller.reset();
    }

    PlayerController& c() { return *h.controller; }

    QQuickItem* item(const QString& name) { return findItemUnder(window->contentItem(), name); }

    // Waits until card `index` shows its made cover (the picture loaded, not the placeholder).
    void waitForCover(int index) {
        const auto& items = c().queue().items();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return c().covers()->art(items[static_cast<size_t>(index)]).has_value(); }, 240000));
        QQuickItem* cover = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QQuickItem* card = item(QStringLiteral("card%1").arg(index));
                cover = card ? findItemUnder(card, QStringLiteral("coverImage")) : nullptr;
                return cover && !cover->property("source").toString().isEmpty() &&
                       cover->property("status").toInt() != 2;
            },
            60000));
        ASSERT_EQ(cover->property("status").toInt(), 1) << "card " << index << " shows its cover";
    }

    // Whether card `index` rests in a group drawn from its texture.
    bool rests(int index) {
        QQuickItem* card = item(QStringLiteral("card%1").arg(index));
        for (QQuickItem* up = card ? card->parentItem() : nullptr; up; up = up->parentItem()) {
            if (up->objectName() == QStringLiteral("restingCards")) {
                return true;
            }
        }
        return false;
    }

    // The largest difference of a colour channel between the window drawn from the resting cards'
    // texture and drawn card by card (the carousel told it is moving, each frame drawn afresh).
    int cachedAgainstLive() {
        QObject* carousel = item(QStringLiteral("carousel"));
        const QImage cached = window->grabWindow();
        const QVariant pose = carousel->property("centrePose");
        carousel->setProperty("centrePose", 1);
        const QImage live = window->grabWindow();
        carousel->setProperty("centrePose", pose);
        EXPECT_EQ(cached.size(), live.size());
        if (const QByteArray dir = qgetenv("CAROUSEL_SHOT_DIR"); !dir.isEmpty()) {
            static int shot = 0;
            cached.save(
                QStringLiteral("%1/resting-%2-cached.png").arg(QString::fromLocal8Bit(dir)).arg(shot));
            live.save(QStringLiteral("%1/resting-%2-live.png").arg(QString::fromLocal8Bit(dir)).arg(shot++));
        }
        int most = 0;
        for (int y = 0; y < std::min(cached.height(), live.height()); ++y) {
            for (int x = 0; x < std::min(cached.width(), live.width()); ++x) {
                const QRgb a = cached.pixel(x, y);
                const QRgb b = live.pixel(x, y);
                most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b))});
            }
        }
        return most;
    }
};

} // namespace

TEST_F(RestingCards, TheSideCardsTextureIsMadeAgainWhenWhatTheyShowChanges) {
    ASSERT_FALSE(c().transport()->isPlaying());
    // At rest the side cards are drawn from their texture; the frame shows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rests(1); }, 60000))
        << "the side card at rest is drawn from the resting cards' texture";
    window->grabWindow();

    // Each change, and a side card that rests after it.
    struct Change {
        const char* what;
        std::function<void()> make;
        int resting;
    };
    const Change changes[] = {
        {"the side cards' covers arrive",
         [&] {
             waitForCover(1);
             waitForCover(2);
         },
         1},
        {"a glide to the next card",
         [&] {
             c().carousel()->carouselStep(1);
             for (int i = 0; i < 2400 && h.frames.count() > 0; ++i) {
                 h.clock.advance(1.0 / 120);
                 h.frames.frame(1.0 / 120, h.clock.now());
             }
             ASSERT_TRUE(QTest::qWaitFor([&] { return rests(2); }, 60000))
                 << "the card ahead rests again in its new place";
         },
         2},
        {"a resize of the window",
         [&] {
             QQuickItem* card = item(QStringLiteral("card2"));
             const double side = card->width();
             window->resize(1240, 600);
             ASSERT_TRUE(QTest::qWaitFor([&] { return card->width() != side; }, 60000))
                 << "the cards take the window's new size";
         },
         2},
    };
    for (const Change& change : changes) {
        change.make();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return rests(change.resting); }, 60000))
            << "after " << change.what << " the side card rests in its texture again";
        // The texture keeps the cards' blend in 8-bit colours: a level apart here and there, two at most.
        EXPECT_LE(cachedAgainstLive(), 2)
            << "after " << change.what << " the side cards' texture shows what they draw";
    }
}
