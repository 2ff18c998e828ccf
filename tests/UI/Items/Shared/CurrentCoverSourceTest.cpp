// The current item's cover URLs: the carousel's own URL for the same picture, empty without art,
// following the current item.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "UI/Items/Shared/CoverImageProvider.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Transport/TransportControl.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

using namespace quarl;
using namespace quarl::testing;

TEST(CurrentCoverSource, NamesTheCurrentItemsPictureAndFollowsTheCurrentItem) {
    Harness h;
    PlayerController& player = h.make();
    const Url a = h.file("a.flac");
    const Url b = h.file("b.flac");
    openAndWait(player, {a, b}, false);
    const std::string aID = player.queue().items().at(0).id();
    QImage picture(40, 40, QImage::Format_RGBA8888);
    picture.fill(Qt::blue);
    CoverArt art;
    art.image = art.thumbnail = art.frosted = art.backdrop = picture;
    player.covers()->applyCover(art, aID);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QuarlPlayer\nCurrentCoverSource {}", QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> cover(
        component.createWithInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}}));
    ASSERT_TRUE(cover) << component.errorString().toStdString();
    EXPECT_EQ(cover->property("source").toString(), CoverImageProvider::source("image", art, aID));
    EXPECT_EQ(cover->property("frostedSource").toString(), CoverImageProvider::source("frosted", art, aID));
    EXPECT_TRUE(engine.imageProvider(QLatin1String(CoverImageProvider::name)));

    // The next item has no art yet: no picture, so the view shows its placeholder.
    player.transport()->next();
    EXPECT_EQ(cover->property("source").toString(), QString());
}
