// The cover entrance of the play bar's pill and of the mini player: a picture that replaces an
// earlier one enters once (scale and fade) when it has loaded and ends whole; the first draws at once.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "UI/Support/RootStage.h"

#include "Media/CoverArt.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QSignalSpy>

#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

CoverArt solidArt(Qt::GlobalColor colour) {
    QImage picture(40, 40, QImage::Format_RGBA8888);
    picture.fill(colour);
    CoverArt art;
    art.image = art.thumbnail = art.frosted = art.backdrop = picture;
    return art;
}

struct Case {
    const char* name;
    bool mini;
    const char* image;
    const char* entrance;
    double fromScale;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CoverEntrance : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(CoverEntrance, RunsOnlyWhenANewPictureReplacesTheShownOneAndEndsWhole) {
    const Case& c = GetParam();
    Harness h;
    PlayerController& player = h.make();
    RootStage w(player);
    ASSERT_NE(w.window, nullptr);
    const Url a = h.file("a.mp3");
    const Url b = h.file("b.mp3");
    openAndWait(player, {a, b}, true);
    h.engine->doubles["duration"] = 200;
    h.send(fileLoaded(a.path()));
    if (c.mini) {
        player.window()->setPinnedMini(true);
        w.resize(452, 156);
    }
    QQuickItem* image = nullptr;
    ASSERT_TRUE(waitFor([&] { return (image = w.item(c.image)) != nullptr; }));
    auto* entrance = image->findChild<QObject*>(QString::fromLatin1(c.entrance));
    ASSERT_NE(entrance, nullptr);
    QSignalSpy started(entrance, SIGNAL(started()));
    QSignalSpy finished(entrance, SIGNAL(finished()));
    // The smallest scale and opacity the picture takes on the way.
    double lowestScale = 1;
    double lowestOpacity = 1;
    QObject::connect(image, &QQuickItem::scaleChanged,
                     [&] { lowestScale = std::min(lowestScale, image->scale()); });
    QObject::connect(image, &QQuickItem::opacityChanged,
                     [&] { lowestOpacity = std::min(lowestOpacity, image->opacity()); });
    // Each picture the view takes as shown (a generated cover may come before the applied one).
    QSignalSpy pictures(image, SIGNAL(shownSourceChanged()));
    const auto loaded = [&] { return image->property("status").toInt() == 1 && shown(image); };

    // The first picture: drawn at once, no entrance.
    player.covers()->applyCover(solidArt(Qt::blue), player.queue().items().at(0).id());
    ASSERT_TRUE(waitFor(loaded));
    ASSERT_TRUE(waitFor([&] { return !image->property("shownSource").toString().isEmpty(); }));
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(pictures.count(), 1);
    EXPECT_EQ(lowestScale, 1);
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->opacity(), 1);

    // The next item's picture replaces it: an entrance from the smaller scale, once per new
    // picture, ending whole.
    player.transport()->next();
    h.send(fileLoaded(b.path()));
    const CoverArt red = solidArt(Qt::red);
    player.covers()->applyCover(red, player.queue().items().at(1).id());
    ASSERT_TRUE(waitFor([&] { return started.count() >= 1; }));
    ASSERT_TRUE(waitFor([&] {
        return finished.count() >= 1 && !entrance->property("running").toBool() && loaded() &&
               image->property("shownSource").toString() == image->property("source").toString();
    }));
    EXPECT_EQ(started.count(), pictures.count() - 1) << "one entrance for each picture after the first";
    EXPECT_DOUBLE_EQ(lowestScale, c.fromScale);
    EXPECT_DOUBLE_EQ(lowestOpacity, 0);
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->opacity(), 1);
}

INSTANTIATE_TEST_SUITE_P(Views, CoverEntrance,
                         ::testing::Values(Case{"Pill", false, "pillCoverImage", "pillCoverEnter", 0.85},
                                           Case{"Mini", true, "miniCoverImage", "miniCoverEnter", 0.9}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });
