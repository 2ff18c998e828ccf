// The cover URLs of items sharing one picture's art: one URL for all of them (one texture in the
// views), answered while any of them holds the art; an item with art of its own keeps its path.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "UI/Items/Shared/CoverImageProvider.h"
#include "Player/Covers/CoverControl.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>

#include <gtest/gtest.h>

#include <memory>

using namespace quarl;
using namespace quarl::testing;

namespace {

CoverArt artOf(QColor colour, std::string pictureKey) {
    QImage picture(40, 40, QImage::Format_RGBA8888);
    picture.fill(colour);
    CoverArt art;
    art.image = art.thumbnail = art.frosted = art.backdrop = picture;
    art.origin = "file";
    art.pictureKey = std::move(pictureKey);
    return art;
}

} // namespace

TEST(CoverImageProvider, ItemsSharingAPicturesArtShareOneURL) {
    Harness h;
    PlayerController& player = h.make();
    openAndWait(player, {h.file("a.flac"), h.file("b.flac"), h.file("c.flac")}, false);
    const std::string a = player.queue().items().at(0).id();
    const std::string b = player.queue().items().at(1).id();
    const std::string c = player.queue().items().at(2).id();
    const CoverArt shared = artOf(Qt::blue, "file/600/0a1b");
    const CoverArt own = artOf(Qt::red, "");
    CoverControl& covers = *player.covers();
    covers.applyCover(shared, a);
    covers.applyCover(shared, b);
    covers.applyCover(own, c);

    // The engine's provider, as the views reach it.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QuarlPlayer\nCurrentCoverSource {}", QUrl());
    std::unique_ptr<QObject> cover(
        component.createWithInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}}));
    ASSERT_TRUE(cover) << component.errorString().toStdString();
    auto* provider = dynamic_cast<QQuickImageProvider*>(engine.imageProvider(QLatin1String(CoverImageProvider::name)));
    ASSERT_NE(provider, nullptr);
    const auto request = [&](const QString& url) {
        const QString prefix = QStringLiteral("image://%1/").arg(QLatin1String(CoverImageProvider::name));
        EXPECT_TRUE(url.startsWith(prefix)) << url.toStdString();
        QSize size;
        return provider->requestImage(url.mid(prefix.size()), &size, QSize());
    };

    const QString sharedURL = CoverImageProvider::source("image", shared, a);
    EXPECT_EQ(CoverImageProvider::source("image", shared, b), sharedURL);
    EXPECT_EQ(CoverImageProvider::source("frosted", shared, b), CoverImageProvider::source("frosted", shared, a));
    const QString ownURL = CoverImageProvider::source("image", own, c);
    EXPECT_NE(ownURL, sharedURL);
    EXPECT_EQ(request(ownURL).pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(request(sharedURL).pixelColor(5, 5), QColor(Qt::blue));

    // Answered while either item holds the art; gone with the last of them.
    covers.forgetDisplayedCover(a);
    EXPECT_EQ(request(sharedURL).pixelColor(5, 5), QColor(Qt::blue));
    covers.forgetDisplayedCover(b);
    EXPECT_TRUE(request(sharedURL).isNull());
    EXPECT_FALSE(request(ownURL).isNull());
}
