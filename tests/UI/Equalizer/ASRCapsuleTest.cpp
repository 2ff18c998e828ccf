// The speech-recognition capsule in the main window over a controller running its own job (the
// engine's offline render of a real file and a stand-in recognizer), driven with real input: the
// capsule rises over the play bar with the job's status and progress while the recognizer works,
// sits over an open card, a click on its cancel stops the job and ends the recognizer's
// processes, and it leaves when a job ends.
#include "UI/Equalizer/EqualizerStage.h"

#include "Support/MediaFixtures.h"
#include "Support/SpeechStandIns.h"

#include "Player/Online/SpeechControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/LyricsControl.h"

#include <cmath>

using namespace quarl;
using namespace quarl::testing;
using quarl::test::RecognizerFolder;
using quarl::test::StandIn;

namespace {

struct Recognition {
    Harness h;
    RecognizerFolder recognizer{h.path("runtime")};
    PlayerController* player = nullptr;
    EqualizerStage stage;

    // A second of a tone as the current item, and the main window on the now-playing tab.
    bool start(StandIn kind) {
        recognizer.install(kind);
        player = &h.make();
        const std::filesystem::path song = h.path("media/voice.flac");
        std::filesystem::create_directories(song.parent_path());
        if (!test::makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "flac", song.string()})) {
            return false;
        }
        openAndWait(*player, {Url::fromFilePath(song.string())}, true);
        return player->current() && stage.show(*player, MainTab::nowPlaying);
    }
    SpeechControl& speech() const { return *player->speechControl(); }
    QQuickItem* capsule() const { return stage.item(QStringLiteral("asrCapsule")); }
    QQuickItem* slot() const { return stage.item(QStringLiteral("asrCapsuleSlot")); }
    QRectF sceneRect(const QString& name) const {
        QQuickItem* item = stage.item(name);
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }
    // The capsule has risen into place with the job's status.
    bool shownWith(const QString& status) const {
        QQuickItem* text = capsule() ? EqualizerStage::find(capsule(), QStringLiteral("asrStatus")) : nullptr;
        return text && text->property("text").toString() == status && slot()->opacity() == 1 && slot()->scale() == 1;
    }
};

} // namespace

TEST(ASRCapsule, ShowsTheRunningJobsProgressAndItsCancelStopsTheJob) {
    Recognition r;
    ASSERT_TRUE(r.start(StandIn::hangs));
    EXPECT_EQ(r.capsule(), nullptr) << "no capsule before a job";
    r.speech().generateSubtitles();
    ASSERT_TRUE(r.speech().asrJob());

    // The recognizer has written 10 %: the capsule shows it, 8 points over the bar and centred on it.
    ASSERT_TRUE(waitFor([&] { return r.shownWith(QStringLiteral("正在识别… 10%")); }, 60000));
    EXPECT_DOUBLE_EQ(r.speech().asrProgressValue(), 0.1);
    const QRectF capsule = r.sceneRect(QStringLiteral("asrCapsule"));
    const QRectF bar = r.sceneRect(QStringLiteral("playBar"));
    EXPECT_EQ(capsule.height(), 38);
    EXPECT_NEAR(capsule.bottom(), bar.top() - 8, 0.5);
    EXPECT_NEAR(capsule.center().x(), bar.center().x(), 0.5);
    QQuickItem* track = EqualizerStage::find(r.capsule(), QStringLiteral("asrProgressTrack"));
    QQuickItem* fill = EqualizerStage::find(r.capsule(), QStringLiteral("asrProgressFill"));
    ASSERT_TRUE(track && fill);
    EXPECT_EQ(track->width(), 160);
    EXPECT_DOUBLE_EQ(fill->width(), 16) << "a tenth of the track";
    QTest::qWait(400);
    r.stage.keepShot(QStringLiteral("asr-capsule"));

    // A click on the cancel: the job ends as cancelled, its recognizer and the helper it started
    // are gone, nothing is delivered, and the capsule leaves.
    std::vector<pid_t> pids;
    ASSERT_TRUE(waitFor([&] { return (pids = r.recognizer.pids()).size() == 2; }));
    QQuickItem* cancel = EqualizerStage::find(r.capsule(), QStringLiteral("asrCancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->property("help").toString(), QStringLiteral("取消识别"));
    EqualizerStage::click(EqualizerStage::centre(cancel));
    ASSERT_TRUE(waitFor([&] { return !r.speech().asrJob(); }, 60000));
    EXPECT_FALSE(r.speech().asrRunning());
    EXPECT_EQ(r.player->hud()->text(), QStringLiteral("已取消识别"));
    for (pid_t pid : pids) {
        EXPECT_TRUE(test::waitUntilEnded(pid)) << "process " << pid << " outlived the cancel";
    }
    EXPECT_FALSE(r.player->lyricsControl()->hasLyrics());
    ASSERT_TRUE(waitFor([&] { return r.capsule() == nullptr; })) << "the capsule left";
    EXPECT_FALSE(r.slot()->property("active").toBool());
}

TEST(ASRCapsule, SitsOverAnOpenCardAndLeavesWhenTheJobIsDone) {
    Recognition r;
    ASSERT_TRUE(r.start(StandIn::waitsForGo));
    r.speech().generateSubtitles();
    ASSERT_TRUE(waitFor([&] { return r.shownWith(QStringLiteral("正在识别… 10%")); }, 60000));

    // A card opens above the bar: the capsule moves up to sit 8 points over it; the card closes,
    // and the capsule comes back down to the bar.
    r.player->loop()->toggleLoopEditor();
    ASSERT_TRUE(waitFor([&] {
        QQuickItem* card = r.stage.item(QStringLiteral("loopCardSlot"));
        return card && card->opacity() == 1 && card->height() > 0 &&
               std::abs(r.sceneRect(QStringLiteral("asrCapsule")).bottom() -
                        (r.sceneRect(QStringLiteral("loopCardSlot")).top() - 8)) < 0.5;
    })) << "capsule " << r.sceneRect(QStringLiteral("asrCapsule")).bottom() << ", card "
        << r.sceneRect(QStringLiteral("loopCardSlot")).top();
    r.stage.keepShot(QStringLiteral("asr-capsule-over-card"));
    r.player->cards()->closeCard();
    ASSERT_TRUE(waitFor([&] {
        return std::abs(r.sceneRect(QStringLiteral("asrCapsule")).bottom() -
                        (r.sceneRect(QStringLiteral("playBar")).top() - 8)) < 0.5;
    }));

    // The recognizer finishes: the lyrics arrive and the capsule leaves.
    r.recognizer.go();
    ASSERT_TRUE(waitFor([&] { return !r.speech().asrJob(); }, 60000));
    EXPECT_TRUE(r.player->lyricsControl()->hasLyrics());
    ASSERT_TRUE(waitFor([&] { return r.capsule() == nullptr; })) << "the capsule left";
}
