// The whole player on the private display: a 2:1 clip on the video stage is fitted with bars
// (read from the screen's pixels), and a double click on the picture takes the window to full
// screen, where the picture is fitted again.
#include "ShellDisplay.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using quarl::testing::ShellDisplay;

namespace {

// Runs the player as a separate process and judges it only from outside, through X tools and
// screen pixels. The fixture makes a clip in its temporary directory, launches the player on it
// and yields the window's id. The test hands that id to the X tools to size the window and read
// its place and state, then grabs screen rectangles and compares their mean brightness with
// thresholds. Drawing and window changes arrive asynchronously, so the test polls for each of
// them, and the loops also end once the player process stops.
struct Grab {
    int width = 0;
    int height = 0;
    // Packed RGB, three bytes a pixel, rows from the top without padding; grab() makes sure it
    // holds exactly 3 * width * height bytes.
    QByteArray rgb;
    // The mean brightness of a rectangle (0 … 255).
    double mean(int x0, int y0, int w, int h) const {
        // The rectangle must lie inside the grab and must not be empty: nothing is clipped, and
        // the sum is divided by w * h.
        double sum = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const auto* p = reinterpret_cast<const unsigned char*>(rgb.constData()) + 3 * (y * width + x);
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        }
        return sum / (double(w) * h);
    }
};

// The screen's pixels in the rectangle, through ffmpeg's X11 grabber.
Grab grab(int x, int y, int w, int h) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("x11grab"),
                  QStringLiteral("-video_size"), QStringLiteral("%1x%2").arg(w).arg(h), QStringLiteral("-i"),
                  QStringLiteral("%1+%2,%3").arg(ShellDisplay::name()).arg(x).arg(y), QStringLiteral("-frames:v"),
                  QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("rgb24"), QStringLiteral("-")});
    ffmpeg.waitForFinished(-1);
    Grab g;
    g.width = w;
    g.height = h;
    g.rgb = ffmpeg.readAllStandardOutput();
    // A failed or short grab becomes an all-black picture of the full size, so mean() stays inside
    // the buffer and a loop waiting for brightness simply tries again.
    if (g.rgb.size() != 3 * w * h) {
        g.rgb = QByteArray(3 * w * h, '\0');
    }
    return g;
}

// Takes the place from the root window's origin, so it can be passed on to grab() and to the
// pointer moves. A label absent from the output gives 0, so a failed query yields an empty size
// and the caller's size comparison goes on waiting.
QRect geometry(const QString& id) {
    const QString info = ShellDisplay::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    auto number = [&](const char* label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

class ShellPlayer : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Null until launch() runs, which TearDown() has to allow for, since it also runs after a
    // skipped test.
    std::unique_ptr<QProcess> player;

    void SetUp() override {
        if (!ShellDisplay::available()) {
            GTEST_SKIP() << "needs Xvfb and openbox (tools/deps.sh installs them)";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            GTEST_SKIP() << "needs xdotool (tools/deps.sh installs it)";
        }
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // The player is stopped here, before the fixture's members are destroyed, because its home
        // and session paths lie in the directory that goes with them. It gets 10 s to end by
        // itself before it is killed.
        if (player && player->state() != QProcess::NotRunning) {
            player->terminate();
            if (!player->waitForFinished(10000)) {
                player->kill();
                player->waitForFinished(5000);
            }
        }
    }

    QString clip() {
        const QString path = dir.filePath(QStringLiteral("wide.mkv"));
        const int rc = QProcess::execute(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=640x320:rate=25:duration=60"), QStringLiteral("-pix_fmt"),
             QStringLiteral("yuv420p"), path});
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // has a value; the path comes back even when ffmpeg failed.
        EXPECT_EQ(rc, 0);
        return path;
    }

    QString launch(const QString& file) {
        player = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), ShellDisplay::name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Home and the XDG directories all point into the temporary directory, so settings and
        // caches of the user running the test neither influence the player nor get changed.
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        QDir(dir.path()).mkpath(QStringLiteral("runtime"));
        player->setProcessEnvironment(env);
        player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player->start(QStringLiteral(QUARL_PLAYER_EXE),
                      {QStringLiteral("-testSandbox"), QStringLiteral("1"), QStringLiteral("-sessionPath"),
                       dir.filePath(QStringLiteral("s/session.json")), QStringLiteral("--"), file});
        EXPECT_TRUE(player->waitForStarted(-1));
        QString id;
        // Ends with the first visible window of the process, or with an empty id when the player
        // exits before showing one. The search may print several ids, one a line, and only the
        // first is kept.
        while (id.isEmpty() && player->state() == QProcess::Running) {
            id = ShellDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                               QStringLiteral("--pid"), QString::number(player->processId())})
                     .section(QLatin1Char('\n'), 0, 0)
                     .trimmed();
            // Serves as the pause between searches and also lets QProcess notice an exit, which
            // updates the state the loop checks.
            player->waitForFinished(100);
        }
        return id;
    }
};

} // namespace

TEST_F(ShellPlayer, AWideClipIsFittedWithBarsAndADoubleClickGoesFullScreen) {
    const QString id = launch(clip());
    ASSERT_FALSE(id.isEmpty()) << "the player showed no window";
    ShellDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QStringLiteral("--sync"), id,
                                                  QStringLiteral("0"), QStringLiteral("0")});
    ShellDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QStringLiteral("--sync"), id,
                                                  QStringLiteral("1000"), QStringLiteral("800")});
    QRect g;
    // The new size is confirmed by asking the X server again; the last answer also supplies the
    // origin for the grabs and the click.
    while ((g = geometry(id)).size() != QSize(1000, 800) && player->state() == QProcess::Running) {
        QTest::qWait(50);
    }
    // 2:1 in 1000 × 800: 1000 × 500 with bars of 150 above and below. Wait until the picture shows.
    Grab shot;
    while (player->state() == QProcess::Running) {
        shot = grab(g.x(), g.y(), 1000, 800);
        // Columns 100 to 900 and rows 200 to 600 lie well inside the fitted picture (rows 150 to
        // 650), so black bars cannot lower the mean.
        if (shot.mean(100, 200, 800, 400) > 40) {
            break;
        }
        QTest::qWait(100);
    }
    ASSERT_EQ(player->state(), QProcess::Running);
    // The samples keep 10 rows away from the picture's edges at 150 and 650: the bar is read up to
    // row 140, the picture from 160 and up to 640, the lower bar from 660.
    EXPECT_LT(shot.mean(0, 0, 1000, 140), 8) << "black bar above";
    EXPECT_GT(shot.mean(0, 160, 1000, 60), 30) << "the picture's top rows";
    EXPECT_GT(shot.mean(0, 580, 1000, 60), 30) << "the picture's bottom rows";
    // The bottom bar holds the play bar's place (empty here) over black.
    EXPECT_LT(shot.mean(0, 660, 1000, 40), 8) << "black bar below";
    EXPECT_GT(shot.mean(0, 300, 20, 200), 30) << "the picture reaches the left edge";
    EXPECT_GT(shot.mean(980, 300, 20, 200), 30) << "and the right edge";

    // A double click on the picture (the stage opened more than 0.6 s ago) makes it full screen.
    ShellDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                  QString::number(g.x() + 500), QString::number(g.y() + 400)});
    // Two presses of button 1, 60 ms apart, at the window's centre, which is inside the picture.
    ShellDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                                  QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    while (!ShellDisplay::run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")})
                .contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")) &&
           player->state() == QProcess::Running) {
        QTest::qWait(50);
    }
    ASSERT_EQ(player->state(), QProcess::Running);
    // 2:1 on the 1600 × 900 screen: 1600 × 800 with bars of 50.
    while (player->state() == QProcess::Running) {
        shot = grab(0, 0, 1600, 900);
        // The window state can change before the picture is fitted again, so both conditions must
        // hold in one grab. Full screen puts the picture's top at (900 - 800) / 2 = 50; in the
        // 1000 × 800 layout rows 60 to 120 still belonged to the 150-row bar.
        if (shot.mean(0, 60, 1600, 60) > 30 && shot.mean(0, 0, 1600, 40) < 8) {
            break;
        }
        QTest::qWait(100);
    }
    EXPECT_LT(shot.mean(0, 0, 1600, 40), 8) << "black bar above in full screen";
    EXPECT_GT(shot.mean(0, 60, 1600, 60), 30) << "the picture below it";
}
