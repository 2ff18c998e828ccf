// The play bar over a real controller and a real libmpv engine (null audio and video output, so
// playback runs in real time without a sound card), driven with real pointer input (xdotool) on
// the program's private X server. What the bar did is read back from the controller and from mpv.
#include "Support/MenuServicesFixture.h"
#include "Support/SkipGuards.h"
#include "UI/Support/ItemTree.h"
#include "UI/Support/ViewChecks.h"
#include "Support/FakeDisplayAwake.h"
#include "Support/FakePanels.h"
#include "Support/FakeWindowPort.h"
#include "Support/MemoryPreferenceStore.h"
#include "Support/Opening.h"
#include "Support/RecordingEngine.h"

#include "Engine/MPVEngine.h"
#include "Media/CoverArt.h"
#include "Player/PlayerController.h"
#include "Player/Cards/CardControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/ScanControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Style/AppTheme.h"
#include "PlayerCore/Style/ThemeText.h"
#include "PlayerCore/ViewMath/PlayBar/LoopScrub.h"
#include "System/Frames/FrameClock.h"
#include "System/Time/SystemClock.h"
#include "UI/Items/PlayBar/SeekBarItem.h"

#include <QFile>
#include <QFont>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>

using namespace quarl;
using namespace quarl::testing;

namespace {

void xdotool(const QStringList& args) {
    QProcess::execute(QStringLiteral("xdotool"), args);
}

// Tone files made once per program with FFmpeg: 200 s each, small (8 kHz mono FLAC).
const QTemporaryDir& media() {
    static QTemporaryDir dir;
    static bool made = [] {
        for (const char* name : {"first.flac", "second.flac"}) {
            const int rc = QProcess::execute(
                    QStringLiteral("ffmpeg"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=330:duration=200:sample_rate=8000"),
                     QStringLiteral("-metadata"), QStringLiteral("artist=Quarl Tones"), QStringLiteral("-metadata"),
                     QStringLiteral("album=Test Signals"), dir.filePath(QString::fromUtf8(name))});
            if (rc != 0) {
                return false;
            }
        }
        return true;
    }();
    static_cast<void>(made);
    return dir;
}

Url mediaFile(const char* name) {
    return Url::fromFilePath(media().filePath(QString::fromUtf8(name)).toStdString());
}

// The controller over the real engine, with the bar in a shown window.
struct BarStage {
    QTemporaryDir dir;
    MemoryPreferenceStore prefs;
    RecordingEngine* engine = nullptr;
    std::unique_ptr<PlayerController> player;
    QQmlApplicationEngine qml;
    QQuickWindow* window = nullptr;
    std::shared_ptr<FakePanels::Log> panels = std::make_shared<FakePanels::Log>();

    explicit BarStage(AnalysisServices analysis = {}) {
        PlayerEnvironment env;
        env.clock = &SystemClock::shared();
        env.frames = &FrameClock::shared();
        env.prefs = &prefs;
        env.places.supportFolder = std::filesystem::path(dir.path().toStdString()) / "support";
        env.places.sandboxFolder = std::filesystem::path(dir.path().toStdString()) / "sandbox";
        env.displayAwake = std::make_unique<FakeDisplayAwake>(std::make_shared<FakeDisplayAwake::Log>());
        env.window = std::make_unique<FakeWindowPort>(std::make_shared<FakeWindow>()); // window modes
        env.analysis = std::move(analysis);
        env.panels = std::make_unique<FakePanels>(panels);
        env.makeEngine = [this](const std::string& af) -> std::unique_ptr<PlaybackEngine> {
            MPVEngine::Settings settings;
            settings.initialAudioFilter = af;
            settings.extraOptions = {{"vo", "null"}, {"video", "no"}, {"ao", "null"}};
            auto recording = std::make_unique<RecordingEngine>(std::make_unique<MPVEngine>(settings));
            engine = recording.get();
            return recording;
        };
        player = std::make_unique<PlayerController>(std::move(env));
        player->transport()->setVolume(0, false);

        qml.addImportPath(QStringLiteral("qrc:/"));
        quarl::testing::giveMenuServices(qml, *player.get());
        qml.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(player.get())}});
        qml.load(QUrl(QStringLiteral("qrc:/playbarstage/PlayBarStage.qml")));
        if (!qml.rootObjects().isEmpty()) {
            window = qobject_cast<QQuickWindow*>(qml.rootObjects().front());
        }
        if (window && !QTest::qWaitForWindowExposed(window)) {
            window = nullptr;
        }
    }

    ~BarStage() {
        // The window goes before the controller it shows.
        for (QObject* root : qml.rootObjects()) {
            delete root;
        }
    }

    // The item of that object name in the window's item tree; the test stops when it is missing.
    QQuickItem* item(const char* name) const {
        QQuickItem* found = findUnder(window->contentItem(), QString::fromUtf8(name));
        if (!found) {
            ADD_FAILURE() << "no item named " << name;
            throw std::runtime_error(name);
        }
        return found;
    }

    static QQuickItem* findUnder(QQuickItem* item, const QString& name) {
        return quarl::testing::findItemUnder(item, name);
    }

    // The screen point at the fraction (fx, fy) of the item.
    static QPoint at(QQuickItem* item, double fx, double fy) {
        return item->mapToGlobal(QPointF(item->width() * fx, item->height() * fy)).toPoint();
    }

    std::string mpvPath() const {
        return engine->getString("path").value_or("");
    }

    // Opens both tones and plays the first, with its duration known.
    void playFirst() {
        openAndWait(*player, {mediaFile("first.flac"), mediaFile("second.flac")}, false);
        player->transport()->play(0, 0.0);
        ASSERT_TRUE(waitFor([&] {
            return player->transport()->isPlaying() && mpvPath() == mediaFile("first.flac").path() &&
                   player->transport()->duration() && *player->transport()->duration() > 199 &&
                   engine->getDouble("time-pos").value_or(0) > 0.2;
        }));
    }
};

void move(QPoint p) {
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

void click(QPoint p) {
    move(p);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

void press(QPoint p) {
    move(p);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
}

void release() {
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// The pointer far from the window, where it hovers nothing of the bar.
void pointerAway() {
    move(QPoint(1200, 650));
}

} // namespace

namespace {

// How far the play/pause symbol's centre stands right of the button's centre, in points.
double glyphOffset(QQuickItem* button) {
    for (QQuickItem* child : button->childItems()) {
        if (QString::fromUtf8(child->metaObject()->className()).startsWith(QStringLiteral("Symbol"))) {
            return child->x() + child->width() / 2 - button->width() / 2;
        }
    }
    ADD_FAILURE() << "no symbol in the button";
    return -1;
}

} // namespace

TEST(PlayBar, PlaysPausesAndSkipsARealFile) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    openAndWait(*s.player, {mediaFile("first.flac"), mediaFile("second.flac")}, false);
    ASSERT_FALSE(s.player->transport()->isPlaying());
    // The play triangle stands 1.5 points right of the centre, the pause bars on it.
    QQuickItem* playPause = s.item("playPauseButton");
    EXPECT_DOUBLE_EQ(glyphOffset(playPause), 1.5);

    click(BarStage::at(playPause, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] {
        return s.player->transport()->isPlaying() && s.engine->getFlag("pause") == false &&
               s.mpvPath() == mediaFile("first.flac").path();
    }));
    EXPECT_DOUBLE_EQ(glyphOffset(playPause), 0);

    click(BarStage::at(playPause, 0.5, 0.5));
    ASSERT_TRUE(
        waitFor([&] { return !s.player->transport()->isPlaying() && s.engine->getFlag("pause") == true; }));
    EXPECT_DOUBLE_EQ(glyphOffset(playPause), 1.5);

    click(BarStage::at(s.item("nextButton"), 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] {
        return s.mpvPath() == mediaFile("second.flac").path() &&
               s.player->queue().currentIndex() == std::optional<int>(1);
    }));
    EXPECT_EQ(s.player->scan()->scanDirection(), 0) << "a click skips, it never scans";
}

TEST(PlayBar, ThePlayButtonWithNothingQueuedAsksForSongs) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    ASSERT_EQ(s.player->queueCount(), 0);
    s.panels->openAnswers.push_back(std::vector<Url>{mediaFile("first.flac")});
    QQuickItem* playPause = s.item("playPauseButton");
    EXPECT_EQ(playPause->property("help").toString(), QStringLiteral("添加歌曲…"));
    click(BarStage::at(playPause, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return s.player->queueCount() == 1; })) << "the click did nothing";
    ASSERT_EQ(s.panels->opens.size(), 1u);
    EXPECT_EQ(playPause->property("help").toString(), QStringLiteral("播放 / 暂停（空格）"));
}

// The bar's buttons name the keys of their commands as the key monitor serves them, and the shuffle
// chip shows the shuffle command's state and switches it off.
TEST(PlayBar, TheButtonsNameTheirCommandsKeysAndTheShuffleChipFollowsItsCommand) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    s.playFirst();
    const auto help = [&](const char* name) { return s.item(name)->property("help").toString(); };
    EXPECT_EQ(help("previousButton"), QStringLiteral("轻点：上一首（Ctrl+←）；长按：快退，按得越久越快，松手恢复播放"));
    EXPECT_EQ(help("nextButton"), QStringLiteral("轻点：下一首（Ctrl+→）；长按：快进，按得越久越快，松手恢复播放"));
    EXPECT_EQ(help("playPauseButton"), QStringLiteral("播放 / 暂停（空格）"));
    EXPECT_EQ(help("speakerButton"), QStringLiteral("音量（↑↓），点击静音（M）；右键选输出设备"));
    EXPECT_EQ(help("equalizerButton"), QStringLiteral("均衡器（E）"));

    QQuickItem* chip = s.item("shuffleChip");
    EXPECT_FALSE(chip->property("shown").toBool());
    s.player->transport()->toggleShuffle();
    ASSERT_TRUE(waitFor([&] { return chip->property("shown").toBool() && chip->opacity() == 1 && chip->scale() == 1; }));
    click(BarStage::at(chip, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return !s.player->queue().shuffle(); })) << "the click did not switch shuffle off";
    EXPECT_FALSE(chip->property("shown").toBool());
}

TEST(PlayBar, AHoldOnNextScansWithARisingRateAndTheReleaseDoesNotSkip) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    s.playFirst();
    auto* badge = s.item("nextButtonBadgeText");
    ASSERT_NE(badge, nullptr);

    press(BarStage::at(s.item("nextButton"), 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return s.player->scan()->scanDirection() == 1; }));
    EXPECT_EQ(badge->property("text").toString(), QStringLiteral("快进 ×2"));
    ASSERT_TRUE(waitFor([&] { return s.item("nextButtonBadge")->opacity() == 1; }));
    EXPECT_EQ(s.item("previousButtonBadge")->opacity(), 0) << "only the scanning button shows a badge";
    // Held on: the rate steps up and the badge follows.
    ASSERT_TRUE(waitFor([&] { return s.player->scan()->scanRate() >= 4; }));
    EXPECT_EQ(badge->property("text").toString(), QStringLiteral("快进 ×4"));
    const double scanned = s.player->transport()->position();
    EXPECT_GT(scanned, 2.0);

    release();
    ASSERT_TRUE(waitFor([&] { return s.player->scan()->scanDirection() == 0; }));
    EXPECT_EQ(s.player->queue().currentIndex(), std::optional<int>(0)) << "the release of a hold never skips";
    EXPECT_EQ(s.mpvPath(), mediaFile("first.flac").path());
}

TEST(PlayBar, AHeldScanButtonThatDisappearsEndsItsScanAndStartsNone) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    s.playFirst();
    QQuickItem* bar = s.item("playBar");
    QQuickItem* next = s.item("nextButtonButton");
    ASSERT_TRUE(bar && next);

    // A running scan ends when its button goes away under the held pointer.
    press(BarStage::at(next, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return s.player->scan()->scanDirection() == 1; }));
    bar->setVisible(false);
    EXPECT_EQ(s.player->scan()->scanDirection(), 0);
    release();
    bar->setVisible(true);
    ASSERT_TRUE(waitFor([&] { return !next->property("pressed").toBool(); }));

    // A hold still waiting for its threshold is dropped with its button: no scan starts later.
    QTest::qWait(500); // past the quiet time after the last scan
    const double endedAt = s.player->scan()->scanEndedAt();
    press(BarStage::at(next, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return next->property("pressed").toBool(); }));
    bar->setVisible(false);
    QTest::qWait(800); // well past the 0.35 s hold threshold
    EXPECT_EQ(s.player->scan()->scanDirection(), 0);
    EXPECT_EQ(s.player->scan()->scanEndedAt(), endedAt) << "no scan started and ended meanwhile";
    release();
    EXPECT_EQ(s.player->queue().currentIndex(), std::optional<int>(0));
}

TEST(PlayBar, AClickAtThreeQuartersOfTheSeekBarSeeksTheEngineOnceTo150) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    s.playFirst();
    auto* seekBar = qobject_cast<SeekBarItem*>(s.item("seekBar"));
    ASSERT_NE(seekBar, nullptr);
    ASSERT_GT(seekBar->width(), 100);

    const QPoint target = BarStage::at(seekBar, 0.75, 0.5);
    move(target);
    s.engine->commands.clear();
    const double localX = seekBar->mapFromGlobal(QPointF(target)).x();
    const double expected = localX / seekBar->width() * 200;
    ASSERT_NEAR(expected, 150, 0.5);

    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor(
        [&] { return !s.engine->commandsNamed("seek").empty() && !s.player->transport()->isScrubbing(); }));
    ASSERT_TRUE(waitFor([&] {
        const auto t = s.engine->getDouble("time-pos");
        return t && std::abs(*t - expected) < 1.5;
    }));
    const auto seeks = s.engine->commandsNamed("seek");
    ASSERT_EQ(seeks.size(), 1u);
    ASSERT_GE(seeks[0].size(), 2u);
    EXPECT_NEAR(std::stod(seeks[0][1]), expected, 1e-9);
    EXPECT_EQ(s.player->loop()->abA(), std::nullopt) << "with the loop card closed a click only seeks";
}

TEST(PlayBar, DrawingFrom40To30WithTheLoopCardOpenSetsTheLoopOnTheEngine) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    s.playFirst();
    s.player->loop()->toggleLoopEditor();
    ASSERT_EQ(s.player->cards()->activeCard(), std::optional<ParamCard>(ParamCard::loop));
    auto* seekBar = qobject_cast<SeekBarItem*>(s.item("seekBar"));
    ASSERT_NE(seekBar, nullptr);
    ASSERT_TRUE(seekBar->loopCardOpen());

    // The loop card's fields see the range while it is drawn.
    std::optional<std::pair<double, double>> seen;
    QObject watching; // ends the watch with this scope: the controller outlives `seen`
    QObject::connect(s.player->loop(), &LoopControl::loopPreviewChanged, &watching, [&] {
        if (s.player->loop()->loopPreview()) {
            seen = s.player->loop()->loopPreview();
        }
    });
    const double w = seekBar->width();
    auto timeAt = [&](QPoint p) { return seekBar->mapFromGlobal(QPointF(p)).x() / w * 200; };
    const QPoint from = BarStage::at(seekBar, 40.0 / 200, 0.5);
    const QPoint to = BarStage::at(seekBar, 30.0 / 200, 0.5);
    press(from);
    for (double t : {38.0, 35.0, 32.0}) {
        move(BarStage::at(seekBar, t / 200, 0.5));
    }
    move(to);
    ASSERT_TRUE(waitFor([&] { return seekBar->editing() && seen && std::abs(seen->first - timeAt(to)) < 1e-9; }));
    release();
    ASSERT_TRUE(waitFor([&] { return s.player->loop()->abA() && s.player->loop()->abB(); }));

    const double a = timeAt(to);
    const double b = timeAt(from);
    EXPECT_NEAR(a, 30, 0.5);
    EXPECT_NEAR(b, 40, 0.5);
    ASSERT_TRUE(waitFor([&] {
        const auto ea = s.engine->getDouble("ab-loop-a");
        const auto eb = s.engine->getDouble("ab-loop-b");
        return ea && eb && std::abs(*ea - a) < 0.001 && std::abs(*eb - b) < 0.001;
    })) << "mpv's loop is " << s.engine->getString("ab-loop-a").value_or("?") << " – "
        << s.engine->getString("ab-loop-b").value_or("?");
    EXPECT_NEAR(*s.player->loop()->abA(), a, 0.001);
    EXPECT_NEAR(*s.player->loop()->abB(), b, 0.001);
    EXPECT_EQ(s.player->loop()->loopPreview(), std::nullopt) << "the preview ends with the drag";
    EXPECT_FALSE(seekBar->editing());
    EXPECT_TRUE(seekBar->showsRangeView());
}

TEST(PlayBar, WhilePlayingTheBarRedrawsOnlyWhenTheTimeTextOrASeekBarPixelChanges) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    pointerAway();
    s.playFirst();
    auto* seekBar = qobject_cast<SeekBarItem*>(s.item("seekBar"));
    QQuickItem* label = s.item("timeLabel");
    ASSERT_TRUE(seekBar && label);

    // Settle: the first changes after the start (window, tooltip, hover states, the current
    // cover's late arrival, which draws the pill's thumbnail and recolours the bar) are behind us.
    ASSERT_TRUE(waitFor([&] {
        const MediaItem* item = s.player->current();
        return item && s.player->covers()->store().peek(item->id()) != nullptr;
    }));
    QSignalSpy warm(label, SIGNAL(textChanged(QString)));
    ASSERT_TRUE(waitFor([&] { return warm.count() >= 2; }));

    int swaps = 0;
    int positions = 0;
    // The counting ends with this scope: the window and the controller outlive the counters.
    QObject counting;
    QObject::connect(s.window, &QQuickWindow::frameSwapped, &counting, [&] { ++swaps; });
    QObject::connect(s.player->transport(), &TransportControl::positionChanged, &counting, [&] { ++positions; });
    QSignalSpy texts(label, SIGNAL(textChanged(QString)));
    const int layoutsBefore = seekBar->layoutChanges();
    const double from = s.player->transport()->position();
    ASSERT_TRUE(waitFor([&] { return texts.count() >= 4; }));
    const int layouts = seekBar->layoutChanges() - layoutsBefore;
    const double pixelsMoved = (s.player->transport()->position() - from) * seekBar->width() / 200;

    EXPECT_GE(swaps, 1);
    EXPECT_LE(swaps, static_cast<int>(texts.count()) + layouts + 1)
            << "frames are drawn only for a changed text or seek-bar pixel";
    EXPECT_LE(layouts, std::ceil(pixelsMoved) + 1) << "the seek bar changes once per pixel of progress";
    EXPECT_LT(layouts, positions) << "not on every position";

    // Paused: nothing moves, nothing is drawn. The pause itself is drawn first (the play symbol,
    // the last time text), late on a busy machine; once a moment has passed without a frame, any
    // frame in the next 1.5 s is one the paused bar should not have drawn.
    s.player->transport()->togglePlay();
    ASSERT_TRUE(
        waitFor([&] { return s.engine->getFlag("pause") == true && !s.player->transport()->isPlaying(); }));
    for (int quietRounds = 0; quietRounds < 40; ++quietRounds) {
        swaps = 0;
        QTest::qWait(500);
        if (swaps == 0) {
            break;
        }
    }
    swaps = 0;
    QTest::qWait(1500);
    EXPECT_EQ(swaps, 0);
}

// The pill's rounded fill is drawn in the capsule's own pass, over the capsule's rectangle of
// the pill: black at 0.13 over the frost, at 0.2 under the pointer, and no fill of its own.
TEST(PlayBar, ThePillIsTheCapsulesWellDarkerUnderThePointer) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    pointerAway();
    QQuickItem* capsule = s.item("playBarCapsule");
    QQuickItem* pill = s.item("nowPill");
    ASSERT_TRUE(waitFor([&] { return pill->width() > 100; }));
    const QRectF pillRect = pill->mapRectToItem(capsule, QRectF(0, 0, pill->width(), pill->height()));
    EXPECT_EQ(capsule->property("wellRect").toRectF(), pillRect);
    EXPECT_DOUBLE_EQ(capsule->property("wellRadius").toDouble(), 14);
    EXPECT_EQ(pill->flags() & QQuickItem::ItemHasContents, 0) << "the pill draws no fill of its own";

    // The mean of a channel over a patch of the bar at (x, y) of the capsule, 6 x 16 points.
    const auto mean = [&](const QImage& shot, double x, double y) {
        const double dpr = shot.devicePixelRatio();
        const QPointF at = capsule->mapToScene(QPointF(x, y)) * dpr;
        double sum = 0;
        int n = 0;
        for (int py = 0; py < int(16 * dpr); ++py) {
            for (int px = 0; px < int(6 * dpr); ++px) {
                const QColor c = shot.pixelColor(int(at.x()) + px, int(at.y()) + py);
                sum += c.redF() + c.greenF() + c.blueF();
                ++n;
            }
        }
        return sum / (3 * n);
    };
    // Left of the pill's thumbnail inside the pill, and left of the pill on the bare capsule.
    const double top = pillRect.center().y() - 8;
    const auto darkening = [&](const QImage& shot) {
        const double outside = mean(shot, pillRect.left() - 8, top);
        const double inside = mean(shot, pillRect.left() + 4, top);
        return outside > 0 ? 1 - inside / outside : 0.0;
    };
    QTest::qWait(400);
    EXPECT_NEAR(darkening(s.window->grabWindow()), 0.13, 0.03);

    move(BarStage::at(pill, 0.5, 0.1));
    ASSERT_TRUE(waitFor([&] { return pill->property("hover").toBool(); }));
    QTest::qWait(600);
    EXPECT_NEAR(darkening(s.window->grabWindow()), 0.2, 0.03);
    pointerAway();
}

TEST(PlayBar, TheBarWithALoopRangeAndChorusMarksLooksRight) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    // Sections as the chorus detector reports them: a chorus and a repeated passage.
    AnalysisServices analysis;
    analysis.detectSections = [](const std::string&, std::optional<double>, const CancelToken*) {
        return std::optional<std::vector<ChorusDetector::Section>>(
                {{120, 150, 3, 1.0, "副歌"}, {20, 45, 2, 0.5, "重复段 1"}});
    };
    BarStage s(analysis);
    ASSERT_NE(s.window, nullptr);
    // A dark theme with an amber accent: the loop range takes the contrasting cyan.
    const AppTheme theme = AppTheme::duskAmber;
    s.player->theme()->chooseTheme(QString::fromUtf8(theme.rawValue().data()));
    pointerAway();
    s.playFirst();
    s.player->loop()->analyzeSections(nullptr);
    ASSERT_TRUE(waitFor([&] { return s.player->loop()->sections().size() == 2; }));
    s.player->loop()->setLoopRange(60, 90, true);
    s.player->transport()->cycleRepeat();
    s.player->transport()->toggleShuffle();
    // Paused at 10 s, before the range: the progress ends well left of everything measured below.
    s.player->transport()->togglePlay();
    ASSERT_TRUE(
        waitFor([&] { return s.engine->getFlag("pause") == true && !s.player->transport()->isPlaying(); }));
    s.player->transport()->seekTo(10);
    ASSERT_TRUE(waitFor([&] { return std::abs(s.player->transport()->position() - 10) < 0.5; }));
    auto* seekBar = qobject_cast<SeekBarItem*>(s.item("seekBar"));
    ASSERT_TRUE(waitFor([&] { return seekBar->showsRange() && seekBar->marks().size() == 2; }));
    QTest::qWait(1200); // the theme's fade, the chips' and the range's entrance springs settle
    const QImage shot = s.window->grabWindow();
    ASSERT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        shot.save(QString::fromUtf8(dir) + QStringLiteral("/playbar-loop-chorus.png"));
    }

    // What the bar should draw, at rest (the loop card closed, the pointer away): a 3-pt track on
    // the bar's middle line in white at 0.16; the loop range over it from x(60) to x(90), 3 pt
    // high, in the range colour at 0.55; under the track, after a 2-pt gap, 2-pt marks from
    // x(start) + 1 to x(end) - 1: the chorus in the accent at 0.45, the repeated passage in the
    // ink at 0.14. x(t) = W × t / 200.
    const AmbientPalette palette = *theme.softLightPalette();
    const LoopScrub::RangeColour rc = LoopScrub::rangeRGB(palette.accent.r, palette.accent.g, palette.accent.b);
    const RGB rangeRGB(rc.r, rc.g, rc.b);
    const RGB white(1, 1, 1);
    const RGB ink = ThemeText::ink(false);
    const double ratio = shot.devicePixelRatio();
    const double w = seekBar->width();
    const double mid = seekBar->height() / 2;
    const auto x = [&](double t) { return w * t / 200; };
    // The pixel under a point of the bar, in its own points.
    auto pixel = [&](double localX, double localY) {
        const QPointF p = seekBar->mapToScene(QPointF(localX, localY)) * ratio;
        const QColor c = shot.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
        return RGB(c.redF(), c.greenF(), c.blueF());
    };
    const auto over = [](const RGB& under, const RGB& paint, double opacity) {
        return RGB(under.r + (paint.r - under.r) * opacity, under.g + (paint.g - under.g) * opacity,
                   under.b + (paint.b - under.b) * opacity);
    };
    // The bare surface behind the bar at a column: its top row, where nothing of the bar is drawn.
    const auto bare = [&](double localX) { return pixel(localX, 0.5); };
    const auto track = [&](double localX) { return over(bare(localX), white, 0.16); };
    // How much of a pixel a paint covers, 0 … 1, the pixel being `under` with the paint over it.
    const auto coverage = [](const RGB& seen, const RGB& under, const RGB& full) {
        const double dr = full.r - under.r, dg = full.g - under.g, db = full.b - under.b;
        const double norm = dr * dr + dg * dg + db * db;
        if (norm < 1e-6) {
            return 0.0;
        }
        return std::clamp(((seen.r - under.r) * dr + (seen.g - under.g) * dg + (seen.b - under.b) * db) / norm, 0.0, 1.0);
    };
    // The painted extent along a row (or down a column): where it starts and how long it is, from
    // the coverage of every pixel.
    struct Extent {
        double start = 0, length = 0;
    };
    const auto extent = [](const std::vector<double>& covered, double first) {
        double sum = 0, moment = 0;
        for (size_t i = 0; i < covered.size(); ++i) {
            sum += covered[i];
            moment += covered[i] * (first + i + 0.5);
        }
        return Extent{sum > 0 ? moment / sum - sum / 2 : 0, sum};
    };
    const auto closeTo = [](const RGB& seen, const RGB& wanted) {
        return std::max({std::abs(seen.r - wanted.r), std::abs(seen.g - wanted.g), std::abs(seen.b - wanted.b)}) < 0.05;
    };
    const auto name = [](const RGB& c) {
        return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)).name().toStdString();
    };

    // The plain track, between the range and the chorus, is only the track.
    EXPECT_TRUE(closeTo(pixel(x(105), mid), track(x(105))))
        << "track " << name(pixel(x(105), mid)) << ", wanted " << name(track(x(105)));
    // The range: its colour in the middle, its place and length along the middle line, its height.
    const RGB rangeFull = over(track(x(75)), rangeRGB, 0.55);
    EXPECT_TRUE(closeTo(pixel(x(75), mid), rangeFull))
        << "range " << name(pixel(x(75), mid)) << ", wanted " << name(rangeFull);
    std::vector<double> along;
    for (int px = int(x(50)); px < int(x(100)); ++px) {
        along.push_back(coverage(pixel(px + 0.5, mid), track(px + 0.5), over(track(px + 0.5), rangeRGB, 0.55)));
    }
    const Extent range = extent(along, int(x(50)));
    EXPECT_NEAR(range.start, x(60), 1.5) << "the range starts at A";
    EXPECT_NEAR(range.start + range.length, x(90), 1.5) << "the range ends at B";
    std::vector<double> down;
    for (int py = 0; py < int(seekBar->height()); ++py) {
        down.push_back(coverage(pixel(x(75), py + 0.5), bare(x(75)), over(track(x(75)), rangeRGB, 0.55)));
    }
    const Extent rangeHeight = extent(down, 0);
    EXPECT_NEAR(rangeHeight.length, 3, 0.75) << "the range is the resting track's 3 pt";
    EXPECT_NEAR(rangeHeight.start + rangeHeight.length / 2, mid, 0.75) << "on the bar's middle line";

    // The marks: under the track, 2 pt high with a 2-pt gap, the chorus in the accent and the
    // repeated passage in the ink, each from 1 pt after its start to 1 pt before its end.
    const double markY = mid + 1.5 + 2 + 1; // the middle of a mark's 2 pt
    struct Mark {
        const char* what;
        double start, end;
        RGB paint;
        double opacity;
    };
    for (const Mark& m : {Mark{"chorus", 120, 150, palette.accent, 0.45}, Mark{"repeated passage", 20, 45, ink, 0.14}}) {
        const double centre = x((m.start + m.end) / 2);
        const RGB full = over(bare(centre), m.paint, m.opacity);
        EXPECT_TRUE(closeTo(pixel(centre, markY), full))
            << m.what << " " << name(pixel(centre, markY)) << ", wanted " << name(full);
        std::vector<double> row;
        const int from = int(x(m.start - 10));
        for (int px = from; px < int(x(m.end + 10)); ++px) {
            row.push_back(coverage(pixel(px + 0.5, markY), bare(px + 0.5), over(bare(px + 0.5), m.paint, m.opacity)));
        }
        const Extent along = extent(row, from);
        EXPECT_NEAR(along.start, x(m.start) + 1, 1.5) << m.what << " starts 1 pt after the section";
        EXPECT_NEAR(along.start + along.length, x(m.end) - 1, 1.5) << m.what << " ends 1 pt before the section's end";
        std::vector<double> column;
        for (int py = int(mid) + 2; py < int(seekBar->height()); ++py) {
            column.push_back(coverage(pixel(centre, py + 0.5), bare(centre), full));
        }
        const Extent high = extent(column, int(mid) + 2);
        EXPECT_NEAR(high.length, 2, 0.75) << m.what << " is 2 pt high";
        EXPECT_NEAR(high.start, mid + 1.5 + 2, 0.75) << m.what << " lies 2 pt under the track";
    }
    EXPECT_TRUE(s.item("loopChip")->isVisible());
    EXPECT_EQ(s.item("loopChipText")->property("text").toString(), QStringLiteral("A-B"));
    EXPECT_TRUE(s.item("shuffleChip")->isVisible());

    // The loop card open and the pointer over the pill, in the black theme: the range editor with
    // its handles, the thumb, and elapsed / total time.
    s.player->theme()->chooseTheme("black");
    s.player->loop()->toggleLoopEditor();
    move(BarStage::at(s.item("nowPill"), 0.2, 0.3));
    ASSERT_TRUE(waitFor([&] { return seekBar->hover() && seekBar->showsRangeView() && seekBar->thumbShown(); }));
    ASSERT_TRUE(waitFor([&] { return s.item("timeLabel")->property("text").toString().contains(QStringLiteral(" / ")); }));
    QTest::qWait(800);
    const QImage editing = s.window->grabWindow();
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        editing.save(QString::fromUtf8(dir) + QStringLiteral("/playbar-loop-card-hover.png"));
    }
    EXPECT_TRUE(s.item("loopRangeView")->isVisible());
    EXPECT_FALSE(s.item("loopRange")->isVisible());
}

TEST(PlayBar, AVideoAddsTheTrackMenuAndTheFullScreenButton) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    const QString clip = media().filePath(QStringLiteral("clip.mp4"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc=duration=300:size=160x90:rate=2"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:duration=300:sample_rate=8000"),
                                 QStringLiteral("-shortest"), clip}),
              0);
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    QQuickItem* trackMenu = s.item("trackMenu");
    EXPECT_FALSE(trackMenu->isVisible()) << "no track menu for audio";
    EXPECT_FALSE(s.item("fullScreenButton")->isVisible());
    openAndWait(*s.player, {Url::fromFilePath(clip.toStdString())}, true);
    ASSERT_TRUE(waitFor([&] { return s.player->isVideo() && s.player->transport()->isPlaying(); }));
    ASSERT_TRUE(waitFor([&] { return trackMenu->isVisible() && s.item("fullScreenButton")->isVisible(); }));
    // They grow in from 60 % as they fade in, and settle at full size.
    ASSERT_TRUE(waitFor([&] { return trackMenu->opacity() == 1 && trackMenu->scale() == 1; }));

    const QImage shot = s.window->grabWindow();
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        shot.save(QString::fromUtf8(dir) + QStringLiteral("/playbar-video.png"));
    }

    // Back to an audio item: both leave, shrinking to 60 % as they fade; the bar keeps its height.
    openAndWait(*s.player, {mediaFile("first.flac")}, true);
    ASSERT_TRUE(waitFor([&] { return !s.player->isVideo(); }));
    ASSERT_TRUE(waitFor([&] {
        return !trackMenu->isVisible() && !s.item("fullScreenButton")->isVisible() && trackMenu->scale() == 0.6;
    }));
    EXPECT_EQ(s.item("playBar")->height(), 64);
}

namespace {

// The shown row of the track menu whose title contains `text`, or nullptr.
QQuickItem* menuRow(QQuickItem* under, const QString& text) {
    if (under->isVisible() && under->property("title").toString().contains(text) &&
        !under->property("header").toBool()) {
        return under;
    }
    for (QQuickItem* child : under->childItems()) {
        if (QQuickItem* found = menuRow(child, text)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

TEST(PlayBar, TheTrackMenuOpensOnAClickAndChoosesTheAudioAndSubtitleTracks) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    // A clip with two titled audio tracks and one subtitle track; the subtitle source is named
    // unlike the clip, so mpv does not load it again as an external track. Every stream runs the
    // whole five minutes (no "-shortest": the one-cue subtitle stream would cut the others to a
    // quarter second, and the engine, which plays no picture here, would reach the end and drop
    // the tracks before the menu opens).
    const QString srt = media().filePath(QStringLiteral("greeting-source.srt"));
    {
        QFile file(srt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:00,000 --> 00:05:00,000\nHello\n\n");
    }
    const QString clip = media().filePath(QStringLiteral("tracks.mkv"));
    ASSERT_EQ(QProcess::execute(
                      QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                       QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("testsrc=duration=300:size=160x90:rate=2"), QStringLiteral("-f"),
                       QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("sine=frequency=440:duration=300:sample_rate=8000"), QStringLiteral("-f"),
                       QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("sine=frequency=660:duration=300:sample_rate=8000"), QStringLiteral("-i"), srt,
                       QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"),
                       QStringLiteral("-map"), QStringLiteral("2"), QStringLiteral("-map"), QStringLiteral("3"),
                       QStringLiteral("-metadata:s:a:0"), QStringLiteral("title=Primary"),
                       QStringLiteral("-metadata:s:a:1"), QStringLiteral("title=Commentary"),
                       QStringLiteral("-metadata:s:s:0"), QStringLiteral("title=Greeting"),
                       QStringLiteral("-disposition:s:0"), QStringLiteral("0"), clip}),
              0);
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    // The light theme, whose ink is dark: the menu stays dark, so its rows must not take that ink.
    s.player->theme()->setTheme(AppTheme::white);
    openAndWait(*s.player, {Url::fromFilePath(clip.toStdString())}, true);
    ASSERT_TRUE(waitFor([&] {
        return s.player->isVideo() && s.player->transport()->isPlaying() &&
               s.player->transport()->audioTracks().size() == 2 &&
               s.player->transport()->subtitleTracks().size() == 1;
    }));
    QQuickItem* trackMenu = s.item("trackMenu");
    // The button grows and fades in with the video; it is clicked once it stands at full size.
    ASSERT_TRUE(waitFor([&] { return trackMenu->isVisible() && trackMenu->scale() == 1 && trackMenu->opacity() == 1; }));
    auto* popup = s.qml.rootObjects().front()->findChild<QObject*>(QStringLiteral("trackMenuPopup"));
    ASSERT_NE(popup, nullptr);
    QQuickItem* content = s.window->contentItem();
    ASSERT_TRUE(waitFor([&] { return s.engine->getString("aid") == std::optional<std::string>("1"); }));
    ASSERT_EQ(s.engine->getString("sid"), std::optional<std::string>("no")) << "the subtitle starts off";

    // Audio: the second track, chosen by its row, is the one mpv plays.
    click(BarStage::at(trackMenu, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return popup->property("opened").toBool(); }));
    QQuickItem* commentary = nullptr;
    ASSERT_TRUE(waitFor([&] { return (commentary = menuRow(content, QStringLiteral("Commentary"))) != nullptr; }));
    // Whether the shown row of that title carries the check mark (none when there is no such row).
    const auto marked = [&](const QString& title) -> std::optional<bool> {
        QQuickItem* row = menuRow(content, title);
        return row ? std::optional(row->property("marked").toBool()) : std::nullopt;
    };
    EXPECT_EQ(marked(QStringLiteral("Commentary")), false);
    EXPECT_EQ(marked(QStringLiteral("Primary")), true) << "the playing track";
    EXPECT_EQ(marked(QStringLiteral("关闭字幕")), true) << "no subtitle plays";
    EXPECT_EQ(marked(QStringLiteral("Greeting")), false);
    const QRectF rowRect = commentary->mapRectToScene(QRectF(0, 0, commentary->width(), commentary->height()));
    ASSERT_TRUE(QRectF(0, 0, s.window->width(), s.window->height()).contains(rowRect))
            << "the row lies inside the window, where a click reaches it";
    ASSERT_TRUE(waitFor([&] { return popup->property("opacity").toDouble() == 1; }));
    const QImage menuShot = s.window->grabWindow();
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        menuShot.save(QString::fromUtf8(dir) + QStringLiteral("/playbar-track-menu.png"));
    }
    // The row's title is drawn light on the dark menu, so it can be read.
    int lightest = 0;
    const QRect rowPixels = QRectF(rowRect.topLeft() * s.window->effectiveDevicePixelRatio(),
                                   rowRect.size() * s.window->effectiveDevicePixelRatio())
                                    .toRect();
    for (int y = rowPixels.top(); y <= rowPixels.bottom(); ++y) {
        for (int x = rowPixels.left(); x <= rowPixels.right(); ++x) {
            lightest = std::max(lightest, menuShot.pixelColor(x, y).lightness());
        }
    }
    EXPECT_GT(lightest, 200) << "the row's text is too dark to read on the menu";
    click(BarStage::at(commentary, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return s.engine->getString("aid") == std::optional<std::string>("2"); }));
    ASSERT_TRUE(waitFor([&] { return !popup->property("visible").toBool(); })) << "a choice closes the menu";

    // The menu reopens with the new choice marked (once the controller has read the track list
    // again, which it does a moment after the choice); the subtitle row turns the subtitle on.
    ASSERT_TRUE(waitFor([&] {
        for (const auto& track : s.player->transport()->audioTracks()) {
            if (track.id == 2 && track.isSelected) {
                return true;
            }
        }
        return false;
    }));
    click(BarStage::at(trackMenu, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return popup->property("opened").toBool(); }));
    ASSERT_TRUE(waitFor([&] { return (commentary = menuRow(content, QStringLiteral("Commentary"))) != nullptr; }));
    EXPECT_TRUE(commentary->property("marked").toBool());
    QQuickItem* greeting = nullptr;
    ASSERT_TRUE(waitFor([&] { return (greeting = menuRow(content, QStringLiteral("Greeting"))) != nullptr; }));
    click(BarStage::at(greeting, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return s.engine->getString("sid") == std::optional<std::string>("1"); }));

    // "关闭字幕" turns it off again; the menu marks the subtitle that plays, not "关闭字幕".
    ASSERT_TRUE(waitFor([&] { return !popup->property("visible").toBool(); }));
    ASSERT_TRUE(waitFor([&] {
        const auto tracks = s.player->transport()->subtitleTracks();
        return !tracks.empty() && tracks.front().isSelected;
    }));
    click(BarStage::at(trackMenu, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return popup->property("opened").toBool(); }));
    QQuickItem* off = nullptr;
    ASSERT_TRUE(waitFor([&] { return (off = menuRow(content, QStringLiteral("关闭字幕"))) != nullptr; }));
    EXPECT_EQ(marked(QStringLiteral("关闭字幕")), false);
    EXPECT_EQ(marked(QStringLiteral("Greeting")), true);
    click(BarStage::at(off, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return s.engine->getString("sid") == std::optional<std::string>("no"); }));

    // The last row turns the pinned mini window on.
    ASSERT_TRUE(waitFor([&] { return !popup->property("visible").toBool(); }));
    click(BarStage::at(trackMenu, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return popup->property("opened").toBool(); }));
    QQuickItem* mini = nullptr;
    ASSERT_TRUE(waitFor([&] { return (mini = menuRow(content, QStringLiteral("迷你窗"))) != nullptr; }));
    EXPECT_EQ(mini->property("title").toString(), QStringLiteral("迷你窗"));
    click(BarStage::at(mini, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return s.player->window()->isPinnedMini(); }));
}

TEST(PlayBar, ThePillShowsTheCurrentCoverAndThePlaceholderWithoutOne) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    pointerAway();
    openAndWait(*s.player, {mediaFile("first.flac"), mediaFile("second.flac")}, false);
    ASSERT_TRUE(waitFor([&] { return s.player->current() != nullptr; }));
    QQuickItem* thumb = s.item("pillThumb");
    QQuickItem* picture = s.item("pillThumbPicture");
    const auto centre = [&] {
        const QImage shot = s.window->grabWindow();
        const QPointF p = thumb->mapToScene(QPointF(thumb->width() / 2, thumb->height() / 2)) *
                          s.window->effectiveDevicePixelRatio();
        return shot.pixelColor(p.toPoint());
    };
    const auto green = [](QColor c) { return c.green() > 230 && c.red() < 30 && c.blue() < 30; };

    // A pure green cover for the current item: the thumbnail draws it.
    QImage image(40, 40, QImage::Format_RGBA8888);
    image.fill(QColor(0, 255, 0));
    CoverArt art;
    art.image = art.thumbnail = art.frosted = art.backdrop = image;
    const std::string id = s.player->current()->id();
    s.player->covers()->applyCover(art, id);
    ASSERT_TRUE(waitFor([&] { return picture->isVisible() && green(centre()); }))
            << "the cover is drawn in the thumbnail";
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        s.window->grabWindow().save(QString::fromUtf8(dir) + QStringLiteral("/playbar-pill-cover.png"));
    }

    // The cover goes: at once the placeholder gradient, not the old picture.
    s.player->covers()->forgetDisplayedCover(id);
    EXPECT_FALSE(picture->isVisible()) << "no cover: the placeholder";
    EXPECT_FALSE(green(centre()));
}

namespace {

// The lyrics list's model under the strip.
QObject* lyricsLines(QQuickItem* strip) {
    for (QObject* child : strip->findChildren<QObject*>()) {
        if (QString::fromUtf8(child->metaObject()->className()).endsWith(QStringLiteral("LyricsLinesModel"))) {
            return child;
        }
    }
    return nullptr;
}

// The shown text item of the lyrics list reading `text`, or nullptr.
QQuickItem* lyricsLine(QQuickItem* under, const QString& text) {
    if (under->isVisible() && under->property("lineText").toString() == text) {
        return under;
    }
    for (QQuickItem* child : under->childItems()) {
        if (QQuickItem* found = lyricsLine(child, text)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

TEST(PlayBar, TheLyricsButtonShowsTheStripWhoseCurrentLineFollowsAndSeeksOnAClick) {
    SKIP_WITHOUT_PROGRAMS("xdotool", "ffmpeg");
    // A tone with synced lyrics in an LRC file beside it.
    const QString song = media().filePath(QStringLiteral("sung.flac"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:duration=200:sample_rate=8000"), song}),
              0);
    {
        QFile lrc(media().filePath(QStringLiteral("sung.lrc")));
        ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
        lrc.write("[00:00.00]one\n[00:05.00]two\n[00:10.00]three\n[00:15.00]\n[00:20.00]five\n");
    }
    BarStage s;
    ASSERT_NE(s.window, nullptr);
    pointerAway();
    openAndWait(*s.player, {Url::fromFilePath(song.toStdString())}, true);
    ASSERT_TRUE(waitFor([&] {
        return s.player->lyricsControl()->hasLyrics() && s.player->transport()->isPlaying() &&
               s.player->transport()->duration() && *s.player->transport()->duration() > 199;
    }));
    QQuickItem* slot = s.item("lyricsStripSlot");
    QQuickItem* toggle = s.item("lyricsToggle");
    EXPECT_FALSE(s.player->lyricsControl()->lyricsEnabled());
    EXPECT_FALSE(s.player->lyricsControl()->showsLyricsStrip());
    EXPECT_FALSE(slot->property("active").toBool()) << "no strip while lyrics are off";
    EXPECT_EQ(toggle->property("symbol").toString(), QStringLiteral("quote.bubble"));
    EXPECT_EQ(toggle->property("help").toString(), QStringLiteral("歌词：关（点一下自动搜索歌词）"));

    // The button switches lyrics on: the strip rises above the bar, 440 × 58, 8 points over it.
    click(BarStage::at(toggle, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return s.player->lyricsControl()->lyricsEnabled(); }));
    EXPECT_EQ(s.player->hud()->text(), QStringLiteral("歌词：开（找不到就不显示）"));
    EXPECT_EQ(toggle->property("symbol").toString(), QStringLiteral("quote.bubble.fill"));
    EXPECT_TRUE(toggle->property("active").toBool());
    QQuickItem* strip = nullptr;
    ASSERT_TRUE(waitFor([&] {
        strip = BarStage::findUnder(s.window->contentItem(), QStringLiteral("lyricsStrip"));
        return strip && slot->opacity() == 1 && slot->scale() == 1;
    }));
    QQuickItem* bar = s.item("playBar");
    const QRectF stripRect = strip->mapRectToScene(QRectF(0, 0, strip->width(), strip->height()));
    const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
    ASSERT_TRUE(waitFor([&] {
        return std::abs(strip->mapRectToScene(QRectF(0, 0, strip->width(), strip->height())).bottom() -
                        (barRect.top() - 8)) < 0.5;
    })) << "the strip's bottom edge sits 8 points above the bar";
    EXPECT_EQ(stripRect.width(), 440);
    EXPECT_EQ(stripRect.height(), 58);
    EXPECT_NEAR(stripRect.center().x(), barRect.center().x(), 0.5);
    EXPECT_EQ(bar->height(), 64) << "the column never pushes the bar";

    // The current line follows the position (0.15 s ahead); an empty line reads "♪".
    QObject* lines = lyricsLines(strip);
    ASSERT_NE(lines, nullptr);
    s.player->transport()->seekTo(10.5);
    ASSERT_TRUE(waitFor([&] { return lines->property("currentIndex").toInt() == 2; }));
    QQuickItem* three = nullptr;
    ASSERT_TRUE(waitFor([&] { return (three = lyricsLine(strip, QStringLiteral("three"))) != nullptr; }));
    EXPECT_TRUE(three->property("font").value<QFont>().bold()) << "the current line is bold";
    EXPECT_NE(lyricsLine(strip, QString::fromUtf8("♪")), nullptr);
    QTest::qWait(700); // the list's spring brings the line to the middle
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        s.window->grabWindow().save(QString::fromUtf8(dir) + QStringLiteral("/playbar-lyrics-strip.png"));
    }

    // A click on a line of synced lyrics seeks there.
    s.engine->commands.clear();
    click(BarStage::at(three, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return !s.engine->commandsNamed("seek").empty(); }));
    EXPECT_NEAR(std::stod(s.engine->commandsNamed("seek").back()[1]), 10.0, 1e-9);
    pointerAway();

    // A card hides the strip; closing it brings it back. Another tab hides it too.
    s.player->loop()->toggleLoopEditor();
    ASSERT_TRUE(waitFor([&] { return !slot->property("active").toBool(); }));
    s.player->cards()->closeCard();
    ASSERT_TRUE(waitFor([&] { return slot->property("active").toBool() && slot->opacity() == 1; }));
    s.player->window()->chooseTab(QStringLiteral("playlist"));
    ASSERT_TRUE(waitFor([&] { return !slot->property("active").toBool(); }));
    s.player->window()->chooseTab(QStringLiteral("nowPlaying"));
    ASSERT_TRUE(waitFor([&] { return slot->property("active").toBool(); }));

    // Switched off again with the button: the strip leaves.
    click(BarStage::at(toggle, 0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return !s.player->lyricsControl()->lyricsEnabled() && !slot->property("active").toBool(); }));
    EXPECT_EQ(s.player->hud()->text(), QStringLiteral("歌词：关"));
}
