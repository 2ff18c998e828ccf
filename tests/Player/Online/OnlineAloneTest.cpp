// The lyrics, speech-to-text and subtitle concerns, each built alone over its named dependencies
// (the queue model, the runtime folder, the HUD, the fake engine; the lyrics over the covers and
// the speech concern, the subtitles over the cards), with every online service aimed at a closed
// loopback port behind a shut gate: where the shown lyrics come from, which saved recognised
// lyrics count, and which saved subtitles a video gets.
#include "Player/ConcernParts.h"

#include "Support/WaitFor.h"

#include "Media/MediaDetails.h"
#include "Online/Services/LyricsService.h"
#include "Online/Services/SubtitleService.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Online/SpeechControl.h"
#include "Player/Online/SubtitleControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace quarl;
using namespace quarl::testing;

namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The recognised lyrics the speech concern saved for `media`.
fs::path savedRecognition(const ConcernParts& parts, const Url& media) {
    return parts.runtime.root() / "lyrics" / (Runtime::key(fs::path(media.path())) + ".whisper.lrc");
}

struct Online {
    ConcernParts parts;
    std::optional<Lyrics> fileLyrics; // what the stand-in tag read finds in the file
    std::unique_ptr<CoverControl> covers;
    SpeechControl speech{parts.queue, parts.runtime, parts.clock,
                         parts.hud,   &parts.engine, [this] { return std::optional(parts.path("debug")); }};
    std::unique_ptr<LyricsControl> lyrics;

    Online() {
        parts.analysis.readDetails = [this](const MediaItem& item, const CustomTags&) {
            MediaDetails details;
            details.item = item;
            details.lyrics = fileLyrics;
            return details;
        };
        covers = parts.makeCovers();
        lyrics = std::make_unique<LyricsControl>(
            parts.queue, *covers, speech, parts.clock, parts.prefs, parts.hud, [this](QObject* parent) {
                LyricsService::Settings settings;
                settings.base = QUrl("http://127.0.0.1:1/");
                return std::make_unique<LyricsService>(settings, parts.gate,
                                                       LyricsDiskCache(parts.path("lyrics")), parent);
            });
    }
    // Makes `media` current and waits for its file's read.
    void makeCurrent(const Url& media) {
        parts.queue.replace({MediaItem(media)}, 0);
        const MediaItem item = parts.queue.queue().items()[0];
        covers->ensureDetails(item);
        ASSERT_TRUE(waitFor([&] { return covers->details(item) != nullptr; }));
    }
};

} // namespace

// The file's own lyrics come first, then those the recogniser saved, else none.
TEST(OnlineAlone, ShownLyricsComeFromTheFileThenFromTheSavedRecognition) {
    struct Case {
        const char* name;
        bool inFile;
        bool recognised;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"both", true, true, "文件里的"},
        {"recognised only", false, true, "识别出的"},
        {"none", false, false, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Online o;
        const Url song = o.parts.file("song.flac");
        if (test.inFile) {
            o.fileLyrics = Lyrics::parse("[00:01.00]文件里的");
        }
        if (test.recognised) {
            write(savedRecognition(o.parts, song), "[00:01.00]识别出的\n");
        }
        o.makeCurrent(song);
        o.lyrics->refreshForCurrent();
        const std::optional<Lyrics>& shown = o.lyrics->lyrics();
        ASSERT_EQ(shown.has_value(), test.shown.has_value());
        if (shown) {
            ASSERT_FALSE(shown->lines.empty());
            EXPECT_EQ(shown->lines.front().text, *test.shown);
        }
        EXPECT_FALSE(o.lyrics->lyricsSource().has_value()) << "none of them is online";
    }
}

TEST(OnlineAlone, OnlyASongsSavedRecognitionCounts) {
    Online o;
    const Url clip = o.parts.file("clip.mp4");
    write(savedRecognition(o.parts, clip), "[00:01.00]识别出的\n");
    EXPECT_FALSE(o.speech.savedASRLyrics(MediaItem(clip)).has_value());
    const Url song = o.parts.file("song.flac");
    write(savedRecognition(o.parts, song), "[00:01.00]识别出的\n");
    EXPECT_TRUE(o.speech.savedASRLyrics(MediaItem(song)).has_value());
}

TEST(OnlineAlone, AVideoGetsItsOwnSavedSubtitlesAndTheCardClosesAgain) {
    ConcernParts parts;
    std::unique_ptr<CardControl> cards = parts.makeCards();
    SubtitleControl subtitles(
        parts.queue, *cards, parts.runtime, parts.hud, &parts.engine,
        [&parts](QObject* parent) {
            SubtitleService::Settings settings;
            settings.searchBase = "http://127.0.0.1:1/search";
            settings.folder = [&parts] { return parts.runtime.dir("subtitles"); };
            return std::make_unique<SubtitleService>(settings, parts.gate, parent);
        },
        SubtitleSites{}, false);
    const Url clip = parts.file("clip.mp4");
    const std::string key = Runtime::key(fs::path(clip.path()));
    const fs::path folder = parts.runtime.root() / "subtitles";
    write(folder / (key + ".zh.srt"), "1\n");
    write(folder / (key + ".whisper.srt"), "1\n");
    write(folder / (Runtime::key(fs::path(parts.file("other.mp4").path())) + ".en.srt"), "1\n");

    for (const char* current : {"song.flac", "clip.mp4"}) {
        parts.queue.replace({MediaItem(parts.file(current))}, 0);
        parts.engine.clearRecords();
        subtitles.attachSaved();
    }
    std::vector<std::string> added;
    for (const auto& command : parts.engine.commands) {
        if (command.size() == 3 && command[0] == "sub-add") {
            added.push_back(fs::path(command[1]).filename().string());
        }
    }
    std::sort(added.begin(), added.end());
    std::vector<std::string> own{key + ".whisper.srt", key + ".zh.srt"};
    std::sort(own.begin(), own.end());
    EXPECT_EQ(added, own);

    cards->setActiveCard(ParamCard::subtitle);
    subtitles.togglePanel();
    EXPECT_EQ(cards->activeCard(), std::nullopt);
}
