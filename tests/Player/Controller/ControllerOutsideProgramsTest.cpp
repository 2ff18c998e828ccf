// The controller's files checked with outside programs: a screenshot of a real clip through the
// real engine against FFmpeg's own decode, and a saved playlist played through by mpv.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Support/WaitFor.h"

#include "Engine/MPVEngine.h"
#include "Support/RealEngine.h"
#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Makes its inputs with ffmpeg when the tests run, has the controller write a file from them, and
// lets an outside result decide whether that file is right. Both tests go through run(), which
// blocks for up to two minutes and turns a failed start, a timeout or a crash into -1, so a
// comparison with 0 catches them all. The first test builds its own environment around a real
// engine, while the second takes the harness's controller and leaves the playing to an mpv
// process.
int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        return -1;
    }
    if (output) {
        *output = process.readAll();
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

TEST(ControllerOutsidePrograms, AScreenshotHasTheClipsSizeAndItsColourBars) {
    Harness h;
    // One testsrc2 picture held for two seconds: every frame is FFmpeg's first one.
    const auto still = h.path("still.png");
    const auto clip = h.path("bars.mkv");
    ASSERT_EQ(run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=1", "-frames:v", "1",
                             q(still)}),
              0);
    // FFV1 is lossless and yuv444p keeps colour at full resolution, so only the RGB to YUV
    // conversion can alter pixels.
    ASSERT_EQ(run("ffmpeg", {"-v", "error", "-loop", "1", "-i", q(still), "-t", "2", "-r", "10", "-pix_fmt",
                             "yuv444p", "-c:v", "ffv1", q(clip)}),
              0);
    h.screenshotDir = h.path("shots").string();
    PlayerEnvironment env;
    env.clock = &h.clock;
    env.frames = &h.frames;
    env.prefs = &h.prefs;
    env.places = h.places;
    env.screenshotDirSetting = [&h] { return h.screenshotDir; };
    MPVEngine* mpv = nullptr;
    // With keep-open mpv holds the last frame instead of unloading the two-second clip, so a slow
    // machine can still take the shot.
    env.makeEngine = realEngine({{"vo", "null"}, {"ao", "null"}, {"keep-open", "yes"}}, &mpv);
    h.controller = std::make_unique<PlayerController>(std::move(env));
    auto& c = *h.controller;
    ASSERT_NE(mpv->handle(), nullptr);
    openAndWait(c, {Url::fromFilePath(clip.string())}, true);
    ASSERT_TRUE(waitFor(
        [&] { return c.transport()->hasMedia() && mpv->getDouble("time-pos").value_or(0) > 0.3; }, 60000))
        << "the clip never played";
    std::optional<Url> shot = c.window()->screenshot(false);
    ASSERT_TRUE(shot) << (c.hud()->text().toStdString());
    mpv->shutdown();

    // An unreadable file gives a null image, which the size check then rejects before pixels are
    // compared.
    QImage got = QImage(QString::fromStdString(shot->path())).convertToFormat(QImage::Format_RGB32);
    QImage want = QImage(q(still)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(got.size(), QSize(320, 240));
    // The same picture, within the rounding of a colour conversion.
    double total = 0;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            QColor a = got.pixelColor(x, y);
            QColor b = want.pixelColor(x, y);
            total += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        }
    }
    // The mean error per channel: 320 x 240 x 3 is 230400 values, so the total must stay below
    // 1382400.
    EXPECT_LT(total / (3.0 * want.width() * want.height()), 6.0);
}

TEST(ControllerOutsidePrograms, ASavedPlaylistPlaysThroughInMpv) {
    Harness h;
    auto& c = h.make();
    std::vector<Url> songs;
    // Names that strain a playlist: non-ASCII text, a comma, and a leading #, which starts a
    // comment line in M3U.
    for (const std::string name : {"一 first.wav", "second, with comma.wav", "#third.wav"}) {
        const auto path = h.path("songs/" + name);
        std::filesystem::create_directories(path.parent_path());
        ASSERT_EQ(run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.3", q(path)}), 0);
        songs.push_back(Url::fromFilePath(path.string()));
    }
    openAndWait(c, songs, false);
    const auto list = h.path("saved/丹霓播放列表.m3u8");
    // The answer is queued first because the save panel asks for it during the call below.
    h.panels->saveAnswers.push_back(Url::fromFilePath(list.string()));
    c.queueing()->savePlaylistPanel();
    ASSERT_EQ(c.hud()->message()->text, "已保存 3 项");

    QByteArray output;
    // mpv ends with 0 only when every entry played; it names each file as it starts it.
    ASSERT_EQ(run("mpv", {"--no-config", "--ao=null", "--vo=null", "--playlist=" + q(list)}, &output), 0)
        << output.toStdString();
    const QString text = QString::fromUtf8(output);
    qsizetype from = 0;
    for (const Url& song : songs) {
        const QString line = QStringLiteral("Playing: ") + QString::fromStdString(song.path());
        const qsizetype at = text.indexOf(line, from);
        EXPECT_GE(at, from) << song.path() << " in order in:\n" << text.toStdString();
        // A missing song gives -1, and max keeps the last good offset: after a match at 40 and a
        // miss, the search resumes at 40.
        from = std::max(from, at);
    }
}
