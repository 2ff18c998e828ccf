// Screenshots (the engine's frame first, the layer's render as fallback, never overwriting an
// earlier shot) and the floating window.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Hud/HudControl.h"
#include "Player/Window/WindowControl.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace quarl;
using namespace quarl::testing;

namespace {

// One solid colour makes the saved picture easy to recognise: any pixel read back from the file
// must have it.
QImage frame(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Opens a video and reports it as loaded, the state in which a screenshot is accepted. It calls
// make(), so the tests set the folder and the layer's renderer on the harness before calling it;
// the engine's frame can be set afterwards, since it is fetched at each shot.
PlayerController& playingVideo(Harness& h) {
    auto& c = h.make();
    openAndWait(c, {h.file("film.mkv")}, true);
    h.send(fileLoaded(h.path("film.mkv").string()));
    return c;
}

} // namespace

TEST(ControllerScreenshot, OnlyVideosAreShot) {
    Harness h;
    h.screenshotDir = h.path("shots").string();
    auto& c = h.make();
    EXPECT_EQ(c.window()->screenshot(true), std::nullopt);
    EXPECT_EQ(c.hud()->message()->text, "截图只对视频有效");
    openAndWait(c, {h.file("a.mp3")}, true);
    h.send(fileLoaded(h.path("a.mp3").string()));
    // The engine has a frame to give, so the refusal that follows comes from the item being a song
    // and not from a lack of picture.
    h.engine->rawFrame = frame(4, 4, Qt::red);
    EXPECT_EQ(c.window()->screenshot(true), std::nullopt);
    EXPECT_EQ(c.hud()->message()->symbol, "camera");
    // The refusal comes before any work on disk: not even the folder is created.
    EXPECT_FALSE(std::filesystem::exists(h.path("shots")));
}

TEST(ControllerScreenshot, TheEngineFrameIsWrittenAndShotsInOneSecondGetNumbers) {
    Harness h;
    // Neither level of this path exists yet, so the shot has to create both.
    h.screenshotDir = h.path("pics/deeper").string();
    auto& c = playingVideo(h);
    h.engine->rawFrame = frame(64, 36, Qt::blue);
    std::optional<Url> first = c.window()->screenshot(false);
    std::optional<Url> second = c.window()->screenshot(false);
    std::optional<Url> third = c.window()->screenshot(false);
    // Stops the test here if a shot failed, since the optionals are dereferenced below.
    ASSERT_TRUE(first && second && third);
    // The argument says whether subtitles belong in the shot: false asks the engine for "video",
    // true for "subtitles", as the last shot of this test shows.
    EXPECT_EQ(h.engine->screenshotFlags, (std::vector<std::string>{"video", "video", "video"}));
    EXPECT_EQ(c.hud()->message()->symbol, "camera.fill");
    // The message names just the last folder of the path, not the whole of it.
    EXPECT_EQ(c.hud()->message()->text, "已截图：deeper");
    // Three files: none replaced another, even within one second.
    std::set<std::string> paths{first->path(), second->path(), third->path()};
    EXPECT_EQ(paths.size(), 3u);
    for (const std::string& path : paths) {
        QImage written(QString::fromStdString(path));
        EXPECT_EQ(written.size(), QSize(64, 36));
        // PNG is lossless, so the colour can be compared exactly.
        EXPECT_EQ(written.pixelColor(10, 10), QColor(Qt::blue));
        const std::string name = std::filesystem::path(path).filename().string();
        EXPECT_EQ(name.rfind("丹霓截图 ", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".png");
    }
    // Only the first shot is measured, as the later ones may carry a number. The date and time
    // take 19 characters and ".png" takes 4; both sides count the prefix in bytes, so its
    // multibyte characters do not matter.
    const std::string name = std::filesystem::path(first->path()).filename().string();
    // "丹霓截图 yyyy-MM-dd HH.mm.ss.png"
    EXPECT_EQ(name.size(), std::string("丹霓截图 ").size() + 19 + 4) << name;
    c.window()->screenshot(true);
    EXPECT_EQ(h.engine->screenshotFlags.back(), "subtitles");
}

TEST(ControllerScreenshot, TheLayerRendersWhenTheEngineGivesNothingWithSubtitlesHiddenForIt) {
    Harness h;
    h.screenshotDir = h.path("shots").string();
    std::vector<std::string> visibilityDuringRender;
    // Stands in for the layer's render and notes what was last written to sub-visibility at that
    // very moment, which could not be told after the shot, when the value has been put back. It
    // returns an image of exactly the size it was asked for.
    h.snapshotVideo = [&h, &visibilityDuringRender](int width, int height) -> std::optional<QImage> {
        auto written = h.engine->lastWrite("sub-visibility");
        visibilityDuringRender.push_back(written ? std::get<std::string>(*written) : "untouched");
        return frame(width, height, Qt::green);
    };
    auto& c = playingVideo(h);
    // No rawFrame is set, so the shot falls back to the layer. The render size comes from these
    // two properties, which is why the file measures 320 by 180.
    h.engine->doubles["dwidth"] = 320;
    h.engine->doubles["dheight"] = 180;
    h.engine->strings["sub-visibility"] = "yes";
    std::optional<Url> shot = c.window()->screenshot(false);
    ASSERT_TRUE(shot);
    EXPECT_EQ(QImage(QString::fromStdString(shot->path())).size(), QSize(320, 180));
    // Subtitles were off while the layer rendered, and the next check shows them switched on again
    // afterwards.
    EXPECT_EQ(visibilityDuringRender, (std::vector<std::string>{"no"}));
    EXPECT_EQ(h.engine->lastWrite("sub-visibility"), std::optional<FakeEngine::Written>(std::string("yes")));

    // Already hidden: they stay hidden, nothing is written.
    h.engine->writes.clear();
    h.engine->strings["sub-visibility"] = "no";
    ASSERT_TRUE(c.window()->screenshot(false));
    // The list of writes was emptied above, so an empty result means this shot wrote nothing,
    // neither to hide nor to restore.
    EXPECT_FALSE(h.engine->lastWrite("sub-visibility"));
    // With subtitles wanted they are left alone.
    h.engine->strings["sub-visibility"] = "yes";
    ASSERT_TRUE(c.window()->screenshot(true));
    EXPECT_FALSE(h.engine->lastWrite("sub-visibility"));
}

TEST(ControllerScreenshot, NoFrameOrNoWritableFolderIsAFailureNeverASuccess) {
    Harness h;
    // A regular file takes the name of the parent folder, so creating "blocker/shots" must fail
    // whatever the user's permissions are.
    h.file("blocker", "a file where the folder should be");
    h.screenshotDir = h.path("blocker/shots").string();
    auto& c = playingVideo(h);
    // Neither the engine nor the layer has a picture here, so the shot fails before the folder
    // matters.
    EXPECT_EQ(c.window()->screenshot(true), std::nullopt);
    EXPECT_EQ(c.hud()->message()->text, "截图失败") << "no frame at all";
    // Now there is a frame, and the folder alone causes the failure; the user sees the same
    // message.
    h.engine->rawFrame = frame(8, 8, Qt::white);
    EXPECT_EQ(c.window()->screenshot(true), std::nullopt);
    EXPECT_EQ(c.hud()->message()->symbol, "exclamationmark.triangle");
    EXPECT_EQ(c.hud()->message()->text, "截图失败");
}

TEST(ControllerScreenshot, WithoutASettingShotsGoToThePicturesFolder) {
    Harness h;
    // The environment belongs to the whole test process, so the real values are kept to be put
    // back after the shot.
    const QByteArray realHome = qgetenv("HOME");
    const QByteArray realConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(h.path("home").string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(h.path("home/.config").string()));
    h.screenshotDir = std::string();
    auto& c = playingVideo(h);
    const std::filesystem::path folder = c.window()->screenshotDirectory();
    EXPECT_EQ(folder, h.path("home") / "Pictures" / "丹霓截图");
    h.engine->rawFrame = frame(8, 8, Qt::white);
    std::optional<Url> shot = c.window()->screenshot(true);
    // Restored before the assertion below: a failing ASSERT returns from the test at once and
    // would leave later tests with the temporary home.
    qputenv("HOME", realHome);
    // A null array means the variable was not set at all. Writing it back would define it as
    // empty, which is a different state, so it is removed instead.
    if (realConfig.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", realConfig);
    }
    ASSERT_TRUE(shot);
    EXPECT_EQ(std::filesystem::path(shot->path()).parent_path(), folder);
    EXPECT_EQ(c.hud()->message()->text, "已截图：丹霓截图");
}

TEST(ControllerScreenshot, FloatingKeepsThePinnedMiniWindowAbove) {
    Harness h;
    auto& c = h.make();
    QSignalSpy above(c.window(), &WindowControl::windowAboveRequested);
    c.window()->toggleFloating();
    EXPECT_TRUE(c.window()->isFloating());
    EXPECT_EQ(c.hud()->message()->text, "窗口置顶");
    EXPECT_EQ(c.hud()->message()->symbol, "pin.fill");
    c.window()->setPinnedMini(true);
    c.window()->toggleFloating();
    EXPECT_FALSE(c.window()->isFloating());
    EXPECT_EQ(c.hud()->message()->text, "取消置顶");
    EXPECT_EQ(c.hud()->message()->symbol, "pin.slash");
    c.window()->setPinnedMini(false);
    c.window()->toggleFloating();
    c.window()->toggleFloating();
    // One request for each toggle and none from setPinnedMini. The value sent is floating or
    // pinned mini: true or false, false or true, true or false, and at last false or false, the
    // only one that lets the window down.
    ASSERT_EQ(above.count(), 4);
    EXPECT_EQ(above[0][0].toBool(), true);
    EXPECT_EQ(above[1][0].toBool(), true) << "the pinned mini window stays above";
    EXPECT_EQ(above[2][0].toBool(), true);
    EXPECT_EQ(above[3][0].toBool(), false);
}
