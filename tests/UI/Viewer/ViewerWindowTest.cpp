// The cover viewer in the real main window under openbox, with real input from xdotool: a double
// click on the centre card flies the cover in, the chrome and close button show and hide, Ctrl+=
// zooms, Escape goes zoom → fit → close and the fly-out lands on the card; F on a song gives the
// viewer full screen and Escape leaves both. Frames come from the harness's hand-driven clock, so
// each step is looked at where it is; screenshots go to $VIEWER_SHOT_DIR when it is set.
#include "MainWindowStage.h"
#include "ShellDisplay.h"

#include "App/KeyMonitor.h"
#include "Media/CoverArt.h"
#include "PlayerCore/ViewMath/Viewer/ViewerZoom.h"
#include "Support/Opening.h"
#include "UI/Items/Viewer/CoverViewerView.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

void xdotool(const QStringList& args) { ShellDisplay::run(QStringLiteral("xdotool"), args); }

// Waits (events running) until the condition holds; the ceiling only ends a hang.
template <typename Done> bool waitUntil(Done done) {
    return QTest::qWaitFor(done, 120000);
}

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
        const QColor colours[][2] = {{QColor(30, 90, 200), QColor(200, 40, 120)}, {QColor(20, 160, 90), QColor(10, 30, 60)}};
        for (size_t i = 0; i < files.size(); ++i) {
            CoverArt art;
            art.image = coverPicture(600, colours[i][0], colours[i][1]);
            art.origin = "file";
            c().covers()->applyCover(art, files[i].path());
        }
        (new KeyMonitor(c(), player))->install();
        // The "added" message goes before the viewer is looked at (its fade would draw frames).
        h.clock.advance(10);
        QTest::qWait(800);
        view = qobject_cast<CoverViewerView*>(find("coverViewerView"));
        if (!view) {
            return false;
        }
        xdotool({QStringLiteral("windowactivate"), QString::number(window->winId())});
        if (!waitUntil([&] { return QGuiApplication::focusWindow() == window; })) {
            ADD_FAILURE() << "the window never took the keyboard";
            return false;
        }
        if (!waitUntil([&] { return c().carousel()->sourceRects().find("card:" + files[0].path()).has_value(); })) {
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
};

ViewerFrost::Rect rectOf(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

} // namespace

TEST(ViewerWindow, ADoubleClickOnTheCentreCardOpensAndEscapeStepsBackOut) {
    if (!ShellDisplay::available()) {
        GTEST_SKIP() << "needs Xvfb, openbox and xdotool (tools/deps.sh installs them)";
    }
    ViewerWindow w;
    ASSERT_TRUE(w.prepare());
    w.h.send(flagProperty("pause", true));
    const std::string cardKey = "card:" + w.files[0].path();
    const SourceRect card = *w.c().carousel()->sourceRects().find(cardKey);

    w.click(QPointF(card.rect.x + card.rect.width / 2, card.rect.y + card.rect.height / 2), 2);
    ASSERT_TRUE(waitUntil([&] { return w.c().viewer()->isOpen(); }))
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
    ASSERT_TRUE(waitUntil([&] { return close->opacity() == 0; }));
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
    ASSERT_TRUE(waitUntil([&] { return w.view->ticking(); }));
    w.framesUntilStill();
    EXPECT_TRUE(w.view->isZoomed());
    EXPECT_TRUE(w.view->inBounds());
    QTest::qWait(200);
    EXPECT_FALSE(w.find("viewerChrome")->isVisible());
    w.shot("viewer-zoomed.png");

    // Escape: back to the fit, still open.
    w.key("Escape");
    ASSERT_TRUE(waitUntil([&] { return w.view->ticking(); }));
    w.framesUntilStill();
    EXPECT_FALSE(w.view->isZoomed());
    EXPECT_TRUE(w.c().viewer()->isOpen());
    EXPECT_EQ(rectOf(w.view->imageRectQt()), box);

    // Escape again: the fly-out lands on the card's cover where it is now.
    const SourceRect now = *w.c().carousel()->sourceRects().find(cardKey);
    w.key("Escape");
    ASSERT_TRUE(waitUntil([&] { return w.c().viewer()->closing(); }));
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

TEST(ViewerWindow, FOnASongGivesTheViewerFullScreenAndEscapeLeavesBoth) {
    if (!ShellDisplay::available()) {
        GTEST_SKIP() << "needs Xvfb, openbox and xdotool (tools/deps.sh installs them)";
    }
    ViewerWindow w;
    ASSERT_TRUE(w.prepare());
    w.key("f");
    ASSERT_TRUE(waitUntil([&] { return w.c().viewer()->isOpen() && w.window->visibility() == QWindow::FullScreen; }));
    EXPECT_TRUE(w.c().viewer()->fullscreenByViewer());
    w.framesUntilStill();
    EXPECT_EQ(w.view->phaseName(), QStringLiteral("open"));
    w.key("Escape");
    ASSERT_TRUE(waitUntil([&] { return w.window->visibility() != QWindow::FullScreen; }));
    EXPECT_TRUE(w.c().viewer()->isOpen()) << "full screen is left first";
    w.h.clock.advance(0.9);
    w.framesUntilStill();
    EXPECT_FALSE(w.c().viewer()->isOpen());
}
