// The controller's subtitle side on the real libmpv: saved and recognised subtitles attach on load,
// and a subtitle downloaded from a loopback stand-in for the service is added and selected; the
// engine's own track list is read back.
#include "Online/SubtitleSettings.h"

#include "Engine/MPVEngine.h"
#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"
#include "Support/WaitFor.h"
#include "Support/RealEngine.h"
#include "Player/Online/SubtitleControl.h"
#include "Player/Transport/TransportControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <fstream>

using quarl::testing::LoopbackHttp;

using namespace quarl;
using namespace quarl::testing;
namespace fs = std::filesystem;

namespace {

// Serves twice: as the content of the files saved beforehand and as the body of the download.
const std::string srt = "1\n00:00:00,200 --> 00:00:05,000\n字幕\n";

// Puts the real engine into the harness's surroundings. mpv is filled in through the address
// handed to realEngine and is null until make() has run, so trackCount() and externalFiles() may
// be called only after that.
struct RealSubtitles {
    Harness h;
    LoopbackHttp server;
    MPVEngine* mpv = nullptr;
    fs::path folder = h.path("runtime/subtitles");

    // Builds the environment by hand, since the engine and the subtitle service both differ from
    // the harness's usual ones. It keeps addresses of h's members and lambdas that hold this, so
    // the object must not move while the controller lives.
    PlayerController& make() {
        PlayerEnvironment env;
        env.clock = &h.clock;
        env.frames = &h.frames;
        env.prefs = &h.prefs;
        env.places = h.places;
        env.runtimeRootSetting = [this] { return std::optional(h.path("runtime").string()); };
        // The null outputs let mpv load and play without a display or a sound device.
        env.makeEngine = realEngine({{"vo", "null"}, {"ao", "null"}}, &mpv);
        env.makeSubtitleService = [this](QObject* parent) {
            SubtitleService::Settings settings;
            settings.searchBase = server.base().toStdString() + "/search";
            settings.folder = [this] {
                // Creating a folder that already exists is no error, so this can run on each
                // request for the folder.
                fs::create_directories(folder);
                return folder;
            };
            // Download links that are not https are refused otherwise; this lets the links to the
            // loopback server through.
            settings.allowLoopbackDownloads = true;
            return std::make_unique<SubtitleService>(settings, h.onlineGate, parent);
        };
        h.controller = std::make_unique<PlayerController>(std::move(env));
        return *h.controller;
    }

    // Without a readable count the answer is 0, so a wait on the number of tracks simply goes on.
    int trackCount() const { return static_cast<int>(mpv->getDouble("track-list/count").value_or(0)); }
    // Tracks inside the film have no external file name and are left out. The others keep the
    // engine's order, so back() is the one added last.
    std::vector<std::string> externalFiles() const {
        std::vector<std::string> files;
        for (int i = 0; i < trackCount(); ++i) {
            if (auto file = mpv->getString("track-list/" + std::to_string(i) + "/external-filename")) {
                files.push_back(*file);
            }
        }
        return files;
    }
};

} // namespace

TEST(ControllerSubtitlesRealEngine, SavedSubtitlesAttachOnLoadAndADownloadIsSelected) {
    RealSubtitles r;
    const fs::path video = r.h.path("movies/Film.mkv");
    fs::create_directories(video.parent_path());
    // The film has a picture and no sound, so it brings one track. Two saved subtitles make that
    // 3, and the download makes it 4, the numbers waited for below.
    ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5", "-t", "20", "-c:v", "mpeg4",
                                 video.string()}));
    const std::string key = Runtime::key(video);
    fs::create_directories(r.folder);
    // Only the two names that begin with this film's key belong to it; the third stands for
    // another film and must stay out.
    for (const std::string& name : std::vector<std::string>{key + ".whisper.srt", key + ".chi.srt", "Other-00000000.eng.srt"}) {
        // The stream is a temporary and closes at the end of the statement, so each file is
        // complete before the film is opened.
        std::ofstream(r.folder / name) << srt;
    }
    PlayerController& c = r.make();
    ASSERT_TRUE(r.mpv && r.mpv->hasHandle());
    openAndWait(c, {Url::fromFilePath(video.string())}, true);
    ASSERT_TRUE(waitFor([&] { return r.trackCount() >= 3; })) << "the saved subtitles never attached";
    // Attached in name order, .chi before .whisper, although they were written the other way
    // round.
    EXPECT_EQ(r.externalFiles(), (std::vector<std::string>{(r.folder / (key + ".chi.srt")).string(),
                                                           (r.folder / (key + ".whisper.srt")).string()}));
    // The controller reads the engine's list a moment later: two external subtitle tracks.
    r.h.clock.advance(0.2);
    ASSERT_EQ(c.transport()->subtitleTracks().size(), 2u);
    for (const auto& track : c.transport()->subtitleTracks()) {
        EXPECT_TRUE(track.isExternal);
    }

    // A search and a download: the new file is added and selected at once.
    r.server.answer = [&](const LoopbackHttp::Request& q) {
        if (q.target == "/dl/eng.srt") {
            return LoopbackHttp::Reply{200, QByteArray::fromStdString(srt)};
        }
        // Only the search for English finds a record, and its link leads back to this server. The
        // other searches get an empty list, so exactly one result is expected.
        if (q.target.endsWith("-eng")) {
            return LoopbackHttp::Reply{200, R"([{"SubFileName":"Film.eng.srt","SubLanguageID":"eng",)"
                                              R"("LanguageName":"English","SubFormat":"srt","SubDownloadLink":")" +
                                                  r.server.base().toUtf8() + R"(/dl/eng.srt"}])"};
        }
        return LoopbackHttp::Reply{200, "[]"};
    };
    SubtitleControl& s = *c.subtitleControl();
    s.search();
    ASSERT_TRUE(waitFor([&] { return !s.searching(); }));
    ASSERT_EQ(s.results().size(), 1u) << s.message();
    s.download(0);
    // Waits for the engine's own list and not for the message, so the track is known to be there
    // before it is examined.
    ASSERT_TRUE(waitFor([&] { return r.trackCount() >= 4; })) << s.message();
    const fs::path saved = r.folder / (key + ".eng.srt");
    EXPECT_EQ(r.externalFiles().back(), saved.string());
    // Tracks count from 0, so index 3 is the fourth one, the download.
    EXPECT_EQ(r.mpv->getString("track-list/3/selected"), std::optional<std::string>("yes"));
    EXPECT_EQ(s.message(), "已加载：Film.eng.srt");
    // ffprobe reads the saved file as a subtitle.
    const auto probe = test::ffprobeJson(saved);
    ASSERT_FALSE(probe.is_null());
    EXPECT_EQ(probe["streams"][0]["codec_name"], "subrip");
}
