// The mini player's cover thumbnail: the current item's picture, or the placeholder without one.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "UI/Support/RootStage.h"

#include "Media/CoverArt.h"
#include "UI/Items/Shared/CoverImageProvider.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

// Two items are queued and only the first is given art, so one run passes from placeholder to
// picture and back, checked both by item visibility and by the pixels drawn.
TEST(MiniPlayer, TheCoverShowsTheCurrentItemsPictureOrThePlaceholder) {
    Harness h;
    PlayerController& player = h.make();
    RootStage w(player);
    ASSERT_NE(w.window, nullptr);
    const Url a = h.file("a.mp3");
    const Url b = h.file("b.mp3");
    openAndWait(player, {a, b}, true);
    h.engine->doubles["duration"] = 200;
    h.send(fileLoaded(a.path()));
    player.window()->setPinnedMini(true);
    w.resize(452, 156);
    // The mode, the height and the layout may settle on different turns of the event loop; the
    // cover has to lie inside the 156 high window before its position is used to read pixels.
    ASSERT_TRUE(waitFor([&] {
        return w.root()->property("mode").toString() == "mini" && w.window->height() == 156 &&
               w.item("miniCover") && inWindow(w.item("miniCover")).bottom() <= 156;
    }));
    ASSERT_TRUE(waitFor([&] { return shown(w.item("miniCoverPlaceholder")); })) << "no art yet";
    EXPECT_FALSE(shown(w.item("miniCoverImage")));
    // Bounds instead of equality leave room for scaling and blending: pure blue (0, 0, 255)
    // passes, white fails on red and green.
    const auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };

    // The art arrives: the carousel's picture of it, over the placeholder.
    QImage picture(40, 40, QImage::Format_RGBA8888);
    picture.fill(Qt::blue);
    CoverArt art;
    art.image = art.thumbnail = art.frosted = art.backdrop = picture;
    const std::string aID = player.queue().items().at(0).id();
    player.covers()->applyCover(art, aID);
    QQuickItem* image = w.item("miniCoverImage");
    ASSERT_NE(image, nullptr);
    // Read without a wait, so the new source must be in place when applyCover returns; only the
    // drawn pixels below are waited for.
    EXPECT_EQ(image->property("source").toUrl().toString(), CoverImageProvider::source("image", art, aID));
    EXPECT_FALSE(shown(w.item("miniCoverPlaceholder")));
    const QPointF centre = inWindow(w.item("miniCover")).center();
    ASSERT_TRUE(waitFor([&] { return blue(w.pixel(centre)); })) << "the cover's middle shows the picture";
    // Rounded: the corner of the square is not the picture.
    const QRectF box = inWindow(w.item("miniCover"));
    // One pixel in from the corner lies outside any arc of radius 4 or more: at radius 8 it is 7 *
    // 1.41 = 9.9 from the arc's centre.
    EXPECT_FALSE(blue(w.pixel(box.topLeft() + QPointF(1, 1)))) << "the corners are clipped round";
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        w.window->grabWindow().save(QString::fromUtf8(dir) + QStringLiteral("/mini-cover.png"));
    }

    // The next item has none: the placeholder again.
    player.transport()->next();
    EXPECT_TRUE(waitFor([&] { return shown(w.item("miniCoverPlaceholder")); }));
    EXPECT_FALSE(shown(w.item("miniCoverImage")));
    // The items can switch before a frame is drawn, so the old picture's going is waited for at
    // the same point.
    ASSERT_TRUE(waitFor([&] { return !blue(w.pixel(centre)); }));
}
