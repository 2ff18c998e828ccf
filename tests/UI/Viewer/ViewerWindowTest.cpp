// The cover viewer in the real main window under openbox, with real input from xdotool: a double
// click on the centre card flies the cover in, the chrome and close button show and hide, Ctrl+=
// zooms, Escape goes zoom → fit → close and the fly-out lands on the card; F on a song gives the
// viewer full screen and Escape leaves both. Frames come from the harness's hand-driven clock, so
// each step is looked at where it is; screenshots go to $VIEWER_SHOT_DIR when it is set.
#include "Support/MenuServicesFixture.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"

#include "App/KeyMonitor.h"
#include "Media/CoverArt.h"
#include "Media/CoverProduction.h"
#include "PlayerCore/ViewMath/Viewer/ViewerZoom.h"
#include "Support/Opening.h"
#include "Support/WaitFor.h"
#include "UI/Support/DrawnContrast.h"
#include "UI/Items/Viewer/CoverViewerView.h"
#include "UI/Items/Viewer/ViewerPictures.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/WindowControl.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace quarl;
using namespace quarl::testing;

namespace {

void xdotool(const QStringList& args) { ShellDisplay::run(QStringLiteral("xdotool"), args); }

QImage coverPicture(int side, QColor a, QColor b) {
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, a);
    gradient.setColorAt(1, b);
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(side / 4, side / 4, side / 2, side / 2), QColor(240, 200, 40));
    return image;
}

struct ViewerWindow : MainWindowStage {
    std::vector<Url> files;
    CoverViewerView* view = nullptr;

    ViewerWindow() : MainWindowStage(QPoint(0, 0)) {}

    PlayerController& c() { return *player; }

    bool prepare() {
        if (!window || !exposed) {
            return false;
        }
        window->resize(1280, 720);
        for (const char* name : {"one.flac", "two.flac"}) {
            files.push_back(h.file(name));
        }
        openAndWait(c(), files, true);
        h.send(fileLoaded(files[0].path()));
        // The files hold no picture: their generated covers are made first, so none lands later
        // over the covers the tests give them.
        for (const MediaItem& item : c().queue().items()) {
            if (!waitFor([&] {
                    const std::optional<CoverArt> held = c().covers()->art(item);
                    return held && held->isGenerated;
                })) {
                ADD_FAILURE() << "no generated cover for " << item.url.path();
                return false;
            }
        }
        const QColor colours[][2] = {{QColor(30, 90, 200), QColor(200, 40, 120)}, {QColor(20, 160, 90), QColor(10, 30, 60)}};
        for (size_t i = 0; i < files.size(); ++i) {
            CoverArt art;
            art.image = coverPicture(600, colours[i][0], colours[i][1]);
            art.origin = "file";
            c().covers()->applyCover(art, files[i].path());
        }
        (new KeyMonitor(c(), quarl::testing::shortcuts(c()), player))->install();
        // The "added" message goes before the viewer is looked at (its fade would draw frames).
        h.clock.advance(10);
        QTest::qWait(800);
        view = qobject_cast<CoverViewerView*>(find("coverViewerView"));
        if (!view) {
            return false;
        }
        xdotool({QStringLiteral("windowactivate"), QString::number(window->winId())});
        if (!waitFor([&] { return QGuiApplication::focusWindow() == window; })) {
            ADD_FAILURE() << "the window never took the keyboard";
            return false;
        }
        if (!waitFor([&] { return c().carousel()->sourceRects().find("card:" + files[0].path()).has_value(); })) {
            ADD_FAILURE() << "the centre card never published its cover";
            return false;
        }
        return true;
    }

    QQuickItem* find(const char* name) {
        QList<QQuickItem*> pending{window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName() == QLatin1String(name)) {
                return item;
            }
            pending.append(item->childItems());
        }
        return nullptr;
    }

    // One frame of the hand-driven clock, then the event loop draws it.
    void frame() {
        h.clock.advance(1.0 / 60);
        h.frames.frame(1.0 / 60, h.clock.now());
        QTest::qWait(5);
    }
    // Frames until the view stops taking them (it takes none at rest).
    void framesUntilStill() {
        for (int i = 0; i < 600 && view->ticking(); ++i) {
            frame();
        }
    }
    void shot(const char* name) {
        const QByteArray dir = qgetenv("VIEWER_SHOT_DIR");
        if (!dir.isEmpty()) {
            window->grabWindow().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromUtf8(name)));
        }
    }
    void click(QPointF at, int count) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window->winId()),
                 QString::number(qRound(at.x())), QString::number(qRound(at.y()))});
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"),
                 QStringLiteral("70"), QStringLiteral("1")});
    }
    void key(const char* keys) { xdotool({QStringLiteral("key"), QString::fromLatin1(keys)}); }
    // Clicks `count` times in the middle of a published rectangle.
    void clickMiddle(const SourceRect& at, int count) {
        click(QPointF(at.rect.x + at.rect.width / 2, at.rect.y + at.rect.height / 2), count);
    }
};

ViewerFrost::Rect rectOf(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

} // namespace

TEST(ViewerWindow, ADoubleClickOnTheCentreCardOpensAndEscapeStepsBackOut) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ViewerWindow w;
    ASSERT_TRUE(w.prepare());
    w.h.send(flagProperty("pause", true));
    const std::string cardKey = "card:" + w.files[0].path();
    const SourceRect card = *w.c().carousel()->sourceRects().find(cardKey);

    w.clickMiddle(card, 2);
    ASSERT_TRUE(waitFor([&] { return w.c().viewer()->isOpen(); }))
        << "HUD: " << (w.c().hud()->message() ? w.c().hud()->message()->text : std::string("none"));
    EXPECT_EQ(w.view->phaseName(), QStringLiteral("flyingIn"));
    EXPECT_EQ(w.c().viewer()->hiddenKeyText().toStdString(), cardKey) << "the card's cover hides under the flight";
    const SourceRect from = *w.c().carousel()->sourceRects().find(cardKey);
    EXPECT_EQ(rectOf(w.view->imageRectQt()), from.rect) << "the flight starts on the card's cover";
    for (int i = 0; i < 9; ++i) {
        w.frame();
    }
    w.shot("viewer-flyin-middle.png");
    const QRectF middle = w.view->imageRectQt();
    w.framesUntilStill();
    EXPECT_EQ(w.view->phaseName(), QStringLiteral("open"));
    ViewerZoom::Frame f;
    f.width = w.view->width();
    f.height = w.view->height();
    const ViewerFrost::Rect box = ViewerZoom::coverBox(f);
    EXPECT_EQ(rectOf(w.view->imageRectQt()), box) << "at rest the cover fills the layout's cover box";
    EXPECT_GT(middle.width(), std::min(from.rect.width, box.width));
    EXPECT_FALSE(w.view->ticking()) << "paused and at rest, the viewer takes no frames";
    QTest::qWait(400);
    w.shot("viewer-fit-chrome-shown.png");
    QQuickItem* close = w.find("viewerCloseButton");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(w.find("viewerChrome")->isVisible());
    // The close button hides 2.5 s after the last movement.
    w.h.clock.advance(2.6);
    ASSERT_TRUE(waitFor([&] { return close->opacity() == 0; }));
    w.shot("viewer-fit-chrome-hidden.png");
    QTest::qWait(300); // the fade's last frame
    // Nothing moves: the viewer neither takes frames nor changes anything it draws.
    int changes = 0;
    QObject::connect(w.view, &CoverViewerView::frameChanged, w.view, [&] { ++changes; });
    QTest::qWait(600);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(w.view->ticking());

    // Ctrl+= zooms in; the chrome goes.
    w.key("ctrl+equal");
    ASSERT_TRUE(waitFor([&] { return w.view->ticking(); }));
    w.framesUntilStill();
    EXPECT_TRUE(w.view->isZoomed());
    EXPECT_TRUE(w.view->inBounds());
    QTest::qWait(200);
    EXPECT_FALSE(w.find("viewerChrome")->isVisible());
    w.shot("viewer-zoomed.png");

    // Escape: back to the fit, still open.
    w.key("Escape");
    ASSERT_TRUE(waitFor([&] { return w.view->ticking(); }));
    w.framesUntilStill();
    EXPECT_FALSE(w.view->isZoomed());
    EXPECT_TRUE(w.c().viewer()->isOpen());
    EXPECT_EQ(rectOf(w.view->imageRectQt()), box);

    // Escape again: the fly-out lands on the card's cover where it is now.
    const SourceRect now = *w.c().carousel()->sourceRects().find(cardKey);
    w.key("Escape");
    ASSERT_TRUE(waitFor([&] { return w.c().viewer()->closing(); }));
    EXPECT_EQ(w.c().viewer()->hiddenKeyText().toStdString(), cardKey);
    w.framesUntilStill();
    EXPECT_FALSE(w.c().viewer()->isOpen());
    EXPECT_EQ(w.view->phaseName(), QStringLiteral("idle"));
    const ViewerFrost::Rect landed = rectOf(w.view->imageRectQt());
    EXPECT_NEAR(landed.x, now.rect.x, 0.5);
    EXPECT_NEAR(landed.y, now.rect.y, 0.5);
    EXPECT_NEAR(landed.width, now.rect.width, 0.5);
    EXPECT_NEAR(landed.height, now.rect.height, 0.5);
    EXPECT_EQ(w.c().viewer()->hiddenKeyText(), QString()) << "the card shows again";
    EXPECT_FALSE(w.view->isVisible());
}

namespace {

// Counts the presses and releases the window receives, so a test waits until the X server's input
// has arrived rather than for a while.
class ButtonCounter : public QObject {
public:
    int presses = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
        releases += event->type() == QEvent::MouseButtonRelease ? 1 : 0;
        return false;
    }
};

} // namespace

// The double click that opens the viewer ends with a button release, which the window may take
// long after the press: the button is held, or the machine is busy while the viewer starts. That
// release is no click of its own: the card under the viewer stays as it was, front or back, and
// Escape flies the cover back onto it. The hand-driven clock stands for the wait.
TEST(ViewerWindow, ALateReleaseOfTheOpeningDoubleClickLeavesTheCardAsItWas) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ViewerWindow w;
    ASSERT_TRUE(w.prepare());
    w.h.send(flagProperty("pause", true));
    ButtonCounter buttons;
    w.window->installEventFilter(&buttons);
    struct Face {
        const char* name;
        bool lifted;
        const char* key;
    };
    static constexpr Face faces[] = {{"the front", false, "card:"}, {"the back", true, "lifted:"}};
    for (const Face& face : faces) {
        SCOPED_TRACE(face.name);
        const std::string key = face.key + w.files[0].path();
        if (face.lifted) {
            w.c().window()->setLifted(true);
            QQuickItem* card = w.find("card0");
            ASSERT_NE(card, nullptr);
            ASSERT_TRUE(waitFor([&] { return card->property("flipAngle").toDouble() == 180; }));
        }
        ASSERT_TRUE(waitFor([&] { return w.c().carousel()->sourceRects().find(key).has_value(); }));
        const SourceRect at = *w.c().carousel()->sourceRects().find(key);
        int x = qRound(at.rect.x + at.rect.width / 2);
        int y = qRound(at.rect.y + at.rect.height / 2);
        if (face.lifted) {
            // The back's own tap target is its dim background: a point of its top margin, above
            // the facts and lyrics.
            QQuickItem* dim = w.find("cardBackDim");
            ASSERT_NE(dim, nullptr);
            const QPointF onDim = dim->mapToScene(QPointF(dim->width() / 2, 6));
            x = qRound(onDim.x());
            y = qRound(onDim.y());
        }
        const int presses = buttons.presses;
        const int releases = buttons.releases;
        // Press, release, press: the second press makes the double click and opens the viewer.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(w.window->winId()),
                 QString::number(x), QString::number(y), QStringLiteral("mousedown"), QStringLiteral("1"),
                 QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("mouseup"), QStringLiteral("1"),
                 QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("mousedown"), QStringLiteral("1")});
        ASSERT_TRUE(waitFor([&] { return buttons.presses == presses + 2 && w.c().viewer()->isOpen(); }))
            << "HUD: " << (w.c().hud()->message() ? w.c().hud()->message()->text : std::string("none"));
        EXPECT_EQ(w.c().viewer()->hiddenKeyText().toStdString(), key);
        w.h.clock.advance(0.6);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        ASSERT_TRUE(waitFor([&] { return buttons.releases == releases + 2; }));
        // Long enough for any click still waiting for its double to be carried out.
        w.h.clock.advance(1.0);
        EXPECT_EQ(w.c().window()->isLifted(), face.lifted) << "the card under the open viewer was turned";
        w.framesUntilStill();
        EXPECT_TRUE(w.c().viewer()->isOpen());

        w.key("Escape");
        ASSERT_TRUE(waitFor([&] { return w.c().viewer()->closing(); }));
        EXPECT_EQ(w.c().viewer()->hiddenKeyText().toStdString(), key) << "the cover flies back to where it came from";
        w.framesUntilStill();
        EXPECT_FALSE(w.c().viewer()->isOpen());
        EXPECT_EQ(w.c().window()->isLifted(), face.lifted);
        w.h.clock.advance(1.0);
    }
    w.window->removeEventFilter(&buttons);
}

TEST(ViewerWindow, FOnASongGivesTheViewerFullScreenAndEscapeLeavesBoth) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ViewerWindow w;
    ASSERT_TRUE(w.prepare());
    w.key("f");
    ASSERT_TRUE(waitFor([&] { return w.c().viewer()->isOpen() && w.window->visibility() == QWindow::FullScreen; }));
    EXPECT_TRUE(w.c().viewer()->fullscreenByViewer());
    w.framesUntilStill();
    EXPECT_EQ(w.view->phaseName(), QStringLiteral("open"));
    w.key("Escape");
    ASSERT_TRUE(waitFor([&] { return w.window->visibility() != QWindow::FullScreen; }));
    EXPECT_TRUE(w.c().viewer()->isOpen()) << "full screen is left first";
    w.h.clock.advance(0.9);
    w.framesUntilStill();
    EXPECT_FALSE(w.c().viewer()->isOpen());
}

// A full-size picture that arrives while the cover flies in is swapped in once it has landed (its
// texture upload would stall a frame of the flight); one that a track change replaced on the way is
// dropped.
TEST(ViewerWindow, AFullSizePictureArrivingInFlightIsSwappedInOnceTheCoverHasLanded) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ViewerWindow w;
    ASSERT_TRUE(w.prepare());
    w.h.send(flagProperty("pause", true));
    const QImage full = coverPicture(1800, QColor(30, 90, 200), QColor(200, 40, 120));
    const QImage next = coverPicture(640, QColor(20, 160, 90), QColor(10, 30, 60));
    struct Case {
        const char* name;
        bool trackChange;
    };
    for (const Case& c : {Case{"the picture lands", false}, Case{"a track change on the way", true}}) {
        SCOPED_TRACE(c.name);
        w.key("ctrl+y");
        ASSERT_TRUE(waitFor([&] { return w.c().viewer()->isOpen(); }));
        ASSERT_EQ(w.view->phaseName(), QStringLiteral("flyingIn"));
        const QSize flown = w.view->pixelSizeQt();
        const QString source = w.view->imageSource();
        w.view->upgrade(full);
        if (c.trackChange) {
            w.view->crossfade(next, false);
        }
        w.frame();
        EXPECT_EQ(w.view->phaseName(), QStringLiteral("flyingIn"));
        EXPECT_FALSE(w.view->isFullRes()) << "nothing is swapped in during the flight";
        if (!c.trackChange) {
            EXPECT_EQ(w.view->pixelSizeQt(), flown);
            EXPECT_EQ(w.view->imageSource(), source);
        }
        w.framesUntilStill();
        EXPECT_EQ(w.view->phaseName(), QStringLiteral("open"));
        EXPECT_EQ(w.view->isFullRes(), !c.trackChange);
        EXPECT_EQ(w.view->pixelSizeQt(), c.trackChange ? next.size() : full.size());
        ViewerZoom::Frame f;
        f.width = w.view->width();
        f.height = w.view->height();
        EXPECT_EQ(rectOf(w.view->imageRectQt()), ViewerZoom::coverBox(f)) << "the swap does not move the cover";

        w.key("Escape");
        ASSERT_TRUE(waitFor([&] { return w.c().viewer()->closing(); }));
        w.framesUntilStill();
        ASSERT_FALSE(w.c().viewer()->isOpen());
    }
}

// The full-size picture is background work: decoding or rendering it (a generated cover keeps every
// core busy for about a second) would take the processor from the flight's frames, which a software
// renderer draws on the same cores. It is asked for once the cover has landed and the landing's
// frames (the close button fading in) are drawn, whichever way the viewer was opened.
TEST(ViewerWindow, TheFullSizePictureIsAskedForOnlyOnceTheCoverHasLanded) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ViewerWindow w;
    ASSERT_TRUE(w.prepare());
    w.h.send(flagProperty("pause", true));
    const std::string cardKey = "card:" + w.files[0].path();
    struct Case {
        const char* name;
        bool doubleClick;
    };
    for (const Case& c : {Case{"Ctrl+Y", false}, Case{"a double click on the centre card", true}}) {
        SCOPED_TRACE(c.name);
        if (c.doubleClick) {
            const SourceRect card = *w.c().carousel()->sourceRects().find(cardKey);
            w.clickMiddle(card, 2);
        } else {
            w.key("ctrl+y");
        }
        ASSERT_TRUE(waitFor([&] { return w.c().viewer()->isOpen(); }));
        ASSERT_EQ(w.view->phaseName(), QStringLiteral("flyingIn"));
        for (int i = 0; i < 6; ++i) {
            w.frame();
        }
        ASSERT_EQ(w.view->phaseName(), QStringLiteral("flyingIn"));
        EXPECT_FALSE(w.c().viewer()->fullCoverAsked()) << "nothing is asked for during the flight";
        w.framesUntilStill();
        ASSERT_EQ(w.view->phaseName(), QStringLiteral("open"));
        EXPECT_FALSE(w.c().viewer()->fullCoverAsked()) << "the landing's own frames go first";
        w.h.clock.advance(0.35);
        EXPECT_TRUE(waitFor([&] { return w.c().viewer()->fullCoverAsked(); }))
            << "once the landing has settled the full-size picture is asked for";

        w.key("Escape");
        ASSERT_TRUE(waitFor([&] { return w.c().viewer()->closing(); }));
        EXPECT_FALSE(w.c().viewer()->fullCoverAsked()) << "closing cancels it";
        w.framesUntilStill();
        ASSERT_FALSE(w.c().viewer()->isOpen());
    }
}

namespace {

// The effective opacity of an item: its own times its parents'.
double shownOpacity(const QQuickItem* item) {
    double o = 1;
    for (; item; item = item->parentItem()) {
        o *= item->opacity();
    }
    return o;
}

int colourDistance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The status of the Image a viewer picture or backdrop draws (QQuickImageBase::Status).
int imageStatus(QObject* item) {
    QObject* image = item->property("source").value<QObject*>();
    return (image ? image : item)->property("status").toInt();
}

} // namespace

// Ctrl+Y on a playing song in the real main window, whose engine has the application's address
// filter: once the fly-in has ended, the picture is at its fit rectangle with the cover's pixels,
// the backdrop covers the window (nothing of the carousel or the play bar shows through it) and the
// chrome is drawn at full opacity. For a cover from the file and for a generated cover.
TEST(ViewerWindow, CtrlYShowsTheCoverAtItsFitPlaceOverAnOpaqueBackdrop) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    for (const bool generated : {false, true}) {
        SCOPED_TRACE(generated ? "generated cover" : "cover from the file");
        ViewerWindow w;
        ASSERT_TRUE(w.prepare());
        CoverArt art;
        art.image = coverPicture(512, QColor(30, 90, 200), QColor(200, 40, 120));
        if (generated) {
            art.isGenerated = true;
            art.style = DefaultCoverStyle::mesh;
            art.origin = "generated";
        } else {
            art.origin = "file";
        }
        w.c().covers()->applyCover(art, w.files[0].path());
        w.h.send(flagProperty("pause", true));
        QTest::qWait(300);
        const SourceRect card = *w.c().carousel()->sourceRects().find("card:" + w.files[0].path());
        const std::optional<SourceRect> bar = w.c().carousel()->sourceRects().find("playbar");
        ASSERT_TRUE(bar.has_value()) << "the play bar publishes its cover";

        w.key("ctrl+y");
        ASSERT_TRUE(waitFor([&] { return w.c().viewer()->isOpen(); }));
        w.framesUntilStill();
        ASSERT_EQ(w.view->phaseName(), QStringLiteral("open"));
        QQuickItem* picture = w.find("viewerPicture");
        QQuickItem* backdrop = w.find("viewerBackdrop");
        ASSERT_TRUE(picture && backdrop);
        // The pictures load through the engine (an event each), never half-way.
        if (generated) {
            // The viewer swaps its own full-size rendering in for the kept copy, rendered once the
            // landing has settled.
            w.h.clock.advance(0.35);
            ASSERT_TRUE(waitFor([&] { return w.view->isFullRes(); }));
            w.framesUntilStill();
        }
        ASSERT_TRUE(waitFor([&] { return imageStatus(picture) != 2 && imageStatus(backdrop) != 2; }));
        EXPECT_EQ(imageStatus(picture), 1) << "the cover's picture loads";
        EXPECT_EQ(imageStatus(backdrop), 1) << "the backdrop loads";
        QTest::qWait(200);
        w.shot(generated ? "viewer-open-generated.png" : "viewer-open-file.png");
        const QImage shown = generated ? ViewerPictures::shared().find(w.view->imageSource()) : art.image;
        ASSERT_FALSE(shown.isNull());
        const QImage shot = w.window->grabWindow();
        const double ratio = shot.width() / std::max(w.window->width(), 1);

        ViewerZoom::Frame f;
        f.width = w.view->width();
        f.height = w.view->height();
        const ViewerFrost::Rect box = ViewerZoom::coverBox(f);
        EXPECT_EQ(rectOf(w.view->imageRectQt()), box);
        const QRectF drawn = picture->mapRectToScene(picture->boundingRect());
        EXPECT_NEAR(drawn.x(), box.x, 0.5);
        EXPECT_NEAR(drawn.y(), box.y, 0.5);
        EXPECT_NEAR(drawn.width(), box.width, 0.5);
        EXPECT_NEAR(drawn.height(), box.height, 0.5);
        const auto pixel = [&](double x, double y) { return shot.pixelColor(qRound(x * ratio), qRound(y * ratio)); };
        // The cover's pixels at its place: the middle (the file cover's yellow) and near a corner.
        EXPECT_LE(colourDistance(pixel(box.x + box.width / 2, box.y + box.height / 2),
                                 shown.pixelColor(shown.width() / 2, shown.height() / 2)),
                  14);
        const QColor corner = shown.pixelColor(shown.width() * 3 / 16, shown.height() * 3 / 16);
        EXPECT_LE(colourDistance(pixel(box.x + box.width * 3 / 16, box.y + box.height * 3 / 16), corner), 24);

        // The backdrop covers the window: across the carousel card's and the play bar's edges
        // the frame stays smooth (only the backdrop's blur and soft lights are there).
        const QRectF backdropRect = backdrop->mapRectToScene(backdrop->boundingRect());
        EXPECT_TRUE(backdropRect.contains(QRectF(0, 0, w.window->width(), w.window->height())));
        const QRectF c = QRectF(card.rect.x, card.rect.y, card.rect.width, card.rect.height);
        const QRectF b = QRectF(bar->rect.x, bar->rect.y, bar->rect.width, bar->rect.height);
        const std::pair<QPointF, QPointF> across[] = {
            {c.center(), QPointF(c.left() - 30, c.center().y())},
            {QPointF(c.center().x(), c.top() + 10), QPointF(c.center().x(), c.top() - 30)},
            {b.center(), QPointF(b.center().x(), b.top() - 30)},
        };
        for (const auto& [inside, outside] : across) {
            EXPECT_LE(colourDistance(pixel(inside.x(), inside.y()), pixel(outside.x(), outside.y())), 30)
                << "at " << inside.x() << "," << inside.y() << " against " << outside.x() << "," << outside.y();
        }
        // The chrome is drawn at full opacity.
        QQuickItem* title = w.find("viewerTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->isVisible());
        EXPECT_DOUBLE_EQ(shownOpacity(title), 1.0);
        EXPECT_DOUBLE_EQ(shownOpacity(w.view), 1.0);
    }
}

// A generated cover is kept at the size the cards show it; the viewer opened on it with Ctrl+Y
// renders the same cover at its full design size on a worker and swaps it in (the kept copy shows
// meanwhile), and closing the viewer lets the full picture go: the store never keeps it.
TEST(ViewerWindow, AGeneratedCoverIsShownAtItsFullSizeWhileTheViewerShowsIt) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ViewerWindow w;
    ASSERT_TRUE(w.prepare());
    const std::string path = w.files[0].path();
    const MediaItem item = *w.c().covers()->item(path);
    const CoverArt art = CoverProduction::makeArt(std::nullopt, item, item.coverSeed(w.c().covers()->coverRerolls()),
                                                  DefaultCoverStyle::monogram, "generated");
    ASSERT_LE(art.image.width(), CoverProduction::thumbnailSide);
    w.c().covers()->applyCover(art, path);
    w.h.send(flagProperty("pause", true));
    QTest::qWait(300);

    w.key("ctrl+y");
    ASSERT_TRUE(waitFor([&] { return w.c().viewer()->isOpen(); }));
    w.framesUntilStill();
    w.h.clock.advance(0.35); // the full-size rendering begins once the landing has settled
    ASSERT_TRUE(waitFor([&] { return w.view->isFullRes(); })) << "the full-size rendering is swapped in";
    w.framesUntilStill();
    QQuickItem* picture = w.find("viewerPicture");
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(waitFor([&] { return imageStatus(picture) != 2; }));
    ASSERT_EQ(imageStatus(picture), 1);
    QTest::qWait(200);
    w.shot("viewer-generated-full.png");

    // What the provider gives the picture is the cover at its design size, and it is the same
    // cover as the kept copy.
    const QString url = w.view->imageSource();
    const QImage full = ViewerPictures::shared().find(url);
    constexpr int side = CoverProduction::generatedSide;
    EXPECT_EQ(full.size(), QSize(side, side));
    EXPECT_EQ(w.view->pixelSizeQt(), QSize(side, side));
    QObject* image = picture->property("source").value<QObject*>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->property("sourceSize").toSize(), QSize(side, side)) << "the picture is drawn from the full size";
    const QImage small = CoverProduction::lanczosScale(full, art.image.width());
    ASSERT_EQ(small.size(), art.image.size());
    for (const QPointF& at : {QPointF(0.5, 0.5), QPointF(0.2, 0.2), QPointF(0.8, 0.3), QPointF(0.1, 0.88)}) {
        const QPoint p(qRound(at.x() * (small.width() - 1)), qRound(at.y() * (small.height() - 1)));
        EXPECT_LE(colourDistance(small.pixelColor(p), art.image.pixelColor(p)), 12) << "at " << at.x() << "," << at.y();
    }
    // The store keeps its own size only.
    EXPECT_EQ(w.c().covers()->art(item)->image.size(), art.image.size());

    // Closing lets the full picture go.
    w.key("Escape");
    ASSERT_TRUE(waitFor([&] { return w.c().viewer()->closing(); }));
    w.framesUntilStill();
    EXPECT_FALSE(w.c().viewer()->isOpen());
    EXPECT_EQ(w.view->phaseName(), QStringLiteral("idle"));
    EXPECT_TRUE(w.view->imageSource().isEmpty());
    EXPECT_TRUE(ViewerPictures::shared().find(url).isNull()) << "the provider no longer holds it";
    EXPECT_EQ(ViewerPictures::shared().count(), 0);
    EXPECT_EQ(w.c().covers()->art(item)->image.size(), art.image.size());
}

// The viewer's soft lights fade out inside their boxes: across every edge of a light's box that
// lies in the open viewer's frame (away from the cover and the chrome), the frame shows no seam.
TEST(ViewerWindow, TheSoftLightsShowNoEdgeOfTheirBoxes) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ViewerWindow w;
    ASSERT_TRUE(w.prepare());
    w.h.send(flagProperty("pause", true));
    QTest::qWait(300);
    w.key("ctrl+y");
    ASSERT_TRUE(waitFor([&] { return w.c().viewer()->isOpen(); }));
    w.framesUntilStill();
    ASSERT_TRUE(waitFor([&] { return imageStatus(w.find("viewerBackdrop")) != 2; }));
    QTest::qWait(200);
    w.shot("viewer-lights.png");
    const QImage shot = w.window->grabWindow();
    const double ratio = shot.width() / std::max(w.window->width(), 1);
    const auto pixel = [&](QPointF p) { return shot.pixelColor(qRound(p.x() * ratio), qRound(p.y() * ratio)); };
    ViewerZoom::Frame f;
    f.width = w.view->width();
    f.height = w.view->height();
    const ViewerFrost::Rect box = ViewerZoom::coverBox(f);
    const QRectF cover = QRectF(box.x, box.y, box.width, box.height).adjusted(-90, -90, 90, 90);
    const QRectF open = QRectF(0, 0, w.window->width(), w.window->height() - 220).adjusted(4, 4, -4, -4);

    int edges = 0;
    QList<QQuickItem*> pending{w.window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        pending.append(item->childItems());
        if (item->objectName() != QLatin1String("viewerLight") || !item->isVisible() || item->opacity() < 0.05) {
            continue;
        }
        const QRectF r = item->mapRectToScene(item->boundingRect());
        // Each edge's midpoint with the way out of the box.
        const std::pair<QPointF, QPointF> sides[] = {
            {QPointF(r.left(), r.center().y()), QPointF(-1, 0)},
            {QPointF(r.right(), r.center().y()), QPointF(1, 0)},
            {QPointF(r.center().x(), r.top()), QPointF(0, -1)},
            {QPointF(r.center().x(), r.bottom()), QPointF(0, 1)},
        };
        for (const auto& [at, out] : sides) {
            const QPointF inside = at - 3 * out;
            const QPointF outside = at + 3 * out;
            if (!open.contains(inside) || !open.contains(outside) || cover.contains(inside) || cover.contains(outside)) {
                continue;
            }
            ++edges;
            EXPECT_LE(colourDistance(pixel(inside), pixel(outside)), 3)
                << "across the edge of a light's box at " << at.x() << "," << at.y();
        }
    }
    EXPECT_GT(edges, 0) << "some light's box edge lies in the open frame";
}

// The viewer's title and artist take their ink from the backdrop under them: in the light theme,
// over a cream cover and over a near-black one, both stand at 4.5:1 or more against it.
TEST(ViewerWindow, TheChromesTextsReadOverALightAndADarkCover) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    struct Case {
        const char* name;
        QColor colour;
    };
    for (const Case k : {Case{"cream", QColor(0xF3, 0xE9, 0xD2)}, Case{"near-black", QColor(0x1C, 0x1A, 0x24)}}) {
        SCOPED_TRACE(k.name);
        ViewerWindow w;
        ASSERT_TRUE(w.prepare());
        w.c().theme()->chooseTheme(QStringLiteral("white"));
        CoverArt art;
        art.image = QImage(512, 512, QImage::Format_RGB32);
        art.image.fill(k.colour);
        art.origin = "file";
        w.c().covers()->applyCover(art, w.files[0].path());
        w.h.send(flagProperty("pause", true));
        QTest::qWait(300);
        w.key("ctrl+y");
        ASSERT_TRUE(waitFor([&] { return w.c().viewer()->isOpen(); }));
        w.framesUntilStill();
        ASSERT_TRUE(waitFor([&] { return imageStatus(w.find("viewerBackdrop")) != 2; }));
        QQuickItem* title = nullptr;
        ASSERT_TRUE(waitFor([&] { return (title = w.find("viewerTitle")) != nullptr && title->isVisible(); }))
            << "the chrome shows";
        QTest::qWait(400);
        w.shot((std::string("viewer-ink-") + k.name + ".png").c_str());
        EXPECT_GE(drawnContrast(w.window, title), 4.5) << "the title";
    }
}
