// Durations and tags read for the queue's details, checked against two outside readers of the same
// generated files: ffprobe's packet times and mutagen's figures and tags.

#include "Media/MetadataReader.h"

#include "PlayerCore/Tags/CustomTags.h"

#include "Support/ChildProcess.h"
#include "Support/MediaFixtures.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

namespace quarl {
namespace {

using test::ChildResult;
using test::makeMedia;
using test::runChild;
using test::TempFolder;

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool haveMutagen() {
    return runChild({"/usr/bin/python3", "-c", "import mutagen"}).ok();
}

// mutagen's reading of a file: {"length": seconds or null, "tags": {TIT2/TPE1/TALB/…: text}}, the
// ID3 frames (v1 fields merged where v2 has none) for an MP3, the format's own tags otherwise.
nlohmann::json mutagenReading(const fs::path& file) {
    static const char* script = R"(
import json, sys, mutagen
from mutagen.id3 import ID3
path = sys.argv[1]
out = {"length": None, "tags": {}}
try:
    f = mutagen.File(path)
    if f is not None and f.info is not None:
        out["length"] = f.info.length
except Exception:
    pass
if path.endswith(".mp3"):
    try:
        for key, frame in ID3(path).items():
            if hasattr(frame, "text") and frame.text:
                out["tags"][key] = str(frame.text[0])
    except Exception:
        pass
print(json.dumps(out))
)";
    const ChildResult result = runChild({"/usr/bin/python3", "-c", script, file.string()});
    EXPECT_TRUE(result.ok()) << result.errors;
    return nlohmann::json::parse(result.output, nullptr, false);
}

// ffprobe's packet times of the first audio stream: the end of its last packet from the stream's
// start, and that packet's length (the grain of the comparison). Null when it cannot read the file.
struct PacketSpan {
    double seconds = 0;
    double lastPacket = 0;
};
std::optional<PacketSpan> ffprobeSpan(const fs::path& file) {
    const ChildResult result =
        runChild({"ffprobe", "-v", "error", "-select_streams", "a:0", "-of", "json", "-show_entries",
                  "stream=start_time:packet=pts_time,duration_time", file.string()});
    if (!result.ok()) {
        return std::nullopt;
    }
    const nlohmann::json json = nlohmann::json::parse(result.output, nullptr, false);
    if (!json.is_object() || json["packets"].empty() || json["streams"].empty()) {
        return std::nullopt;
    }
    const double start = std::stod(json["streams"][0]["start_time"].get<std::string>());
    double end = 0;
    double last = 0;
    for (const auto& packet : json["packets"]) {
        last = std::stod(packet["duration_time"].get<std::string>());
        end = std::max(end, std::stod(packet["pts_time"].get<std::string>()) + last);
    }
    return PacketSpan{end - start, last};
}

// Sets bit 0 ("broadcast": no trustworthy length) of an ASF file's properties flags, as a capture
// of a live stream has it; the play duration stays in the header.
bool markBroadcast(const fs::path& file) {
    std::string bytes = readBytes(file);
    static const unsigned char filePropertiesGuid[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                         0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(filePropertiesGuid), 16));
    if (at == std::string::npos || at + 92 > bytes.size()) {
        return false;
    }
    bytes[at + 88] = static_cast<char>(bytes[at + 88] | 1);
    writeBytes(file, bytes);
    return true;
}

std::vector<std::string> tone(double seconds, int rate, std::vector<std::string> options) {
    std::vector<std::string> args = {"-f", "lavfi", "-i",
                                     "sine=frequency=440:sample_rate=" + std::to_string(rate) +
                                         ":duration=" + std::to_string(seconds)};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

struct DurationCase {
    const char* name; // the file's name
    std::vector<std::string> ffmpeg;
    std::function<bool(const fs::path&)> afterwards; // a change to the made file, if any
};

void PrintTo(const DurationCase& c, std::ostream* os) {
    *os << "ffmpeg";
    for (const auto& part : c.ffmpeg) {
        *os << ' ' << part;
    }
}

class DurationAgreement : public ::testing::TestWithParam<DurationCase> {};

// The duration of the queue's details is mutagen's to the millisecond, and within the last packet
// of the end of ffprobe's packets.
TEST_P(DurationAgreement, MatchesFFprobeAndMutagen) {
    if (!haveMutagen()) {
        GTEST_SKIP() << "needs python3-mutagen (tools/deps.sh installs it)";
    }
    const DurationCase& c = GetParam();
    TempFolder folder;
    const fs::path file = folder.path() / c.name;
    std::vector<std::string> args = c.ffmpeg;
    args.push_back(file.string());
    ASSERT_TRUE(makeMedia(args));
    if (c.afterwards) {
        ASSERT_TRUE(c.afterwards(file));
    }
    const nlohmann::json mutagen = mutagenReading(file);
    ASSERT_TRUE(mutagen.is_object() && mutagen["length"].is_number()) << mutagen.dump();
    const auto span = ffprobeSpan(file);
    ASSERT_TRUE(span.has_value());

    const MediaDetails details =
        MetadataReader::read(MediaItem(Url::fromFilePath(file.string())), CustomTags());
    ASSERT_TRUE(details.item.duration.has_value());
    const double seconds = *details.item.duration;
    EXPECT_NEAR(seconds, mutagen["length"].get<double>(), 0.001) << "mutagen";
    EXPECT_NEAR(seconds, span->seconds, span->lastPacket) << "ffprobe's packets";
    ASSERT_TRUE(details.properties.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DurationAgreement,
    ::testing::Values(
        DurationCase{"plain.mp3", tone(15, 44100, {"-c:a", "libmp3lame"}), {}},
        // Opus: the pre-skip is counted by the granule positions and never heard, the last page
        // trims the final frame.
        DurationCase{"trimmed.opus", tone(11.35, 48000, {"-c:a", "libopus"}), {}},
        // The audio starts 1.35 s into the movie: the movie header counts that gap, the track does not.
        DurationCase{
            "late.3gp",
            {"-itsoffset", "1.35", "-f", "lavfi", "-i", "sine=sample_rate=44100:duration=15", "-c:a", "aac"},
            {}},
        DurationCase{
            "late.3g2",
            {"-itsoffset", "1.35", "-f", "lavfi", "-i", "sine=sample_rate=44100:duration=15", "-c:a", "aac"},
            {}},
        // FFmpeg passes over the play duration of a broadcast ASF header and guesses from the bit rate.
        DurationCase{"capture.wma", tone(40.61, 44100, {"-c:a", "wmav2"}), markBroadcast},
        // Bytes after the end: the header's file size no longer matches, and FFmpeg guesses again.
        DurationCase{"padded.wma", tone(40.61, 44100, {"-c:a", "wmav2"}),
                     [](const fs::path& file) {
                         writeBytes(file, readBytes(file) + std::string(300000, '\0'));
                         return true;
                     }}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

// A 128-byte ID3v1.1 tag with the given fields.
std::string id3v1(const std::string& title, const std::string& artist, const std::string& album, int track) {
    std::string tag = "TAG";
    auto fixed = [&tag](const std::string& text, size_t width) {
        tag += text.substr(0, width) + std::string(width - std::min(width, text.size()), '\0');
    };
    fixed(title, 30);
    fixed(artist, 30);
    fixed(album, 30);
    fixed("1999", 4);
    fixed("", 28);
    tag += '\0';
    tag += static_cast<char>(track);
    tag += static_cast<char>(255);
    return tag;
}

// The ID3v2 tag of an MP3 (its first 10 + size bytes).
std::string id3v2Part(const std::string& bytes) {
    const auto size = [&](int i) { return static_cast<size_t>(static_cast<unsigned char>(bytes[6 + i])); };
    return bytes.substr(0, 10 + ((size(0) << 21) | (size(1) << 14) | (size(2) << 7) | size(3)));
}

struct TagCase {
    const char* name;
    std::vector<std::string> metadata;                         // the ID3v2 tag of the tone MP3 made first
    std::function<std::string(const std::string& made)> bytes; // the file made from that MP3's bytes
    bool ffmpegOpens;
};

void PrintTo(const TagCase& c, std::ostream* os) {
    *os << "tag";
    for (const auto& part : c.metadata) {
        *os << ' ' << part;
    }
}

class TagAgreement : public ::testing::TestWithParam<TagCase> {};

// Title, artist and album agree with mutagen (which merges the v1 fields the v2 tag lacks) and,
// where ffprobe opens the file, every tag ffprobe shows has the same value.
TEST_P(TagAgreement, MatchesFFprobeAndMutagen) {
    if (!haveMutagen()) {
        GTEST_SKIP() << "needs python3-mutagen (tools/deps.sh installs it)";
    }
    const TagCase& c = GetParam();
    TempFolder folder;
    const fs::path made = folder.path() / "made.mp3";
    std::vector<std::string> options = {"-c:a", "libmp3lame"};
    for (const std::string& tag : c.metadata) {
        options.insert(options.end(), {"-metadata", tag});
    }
    options.push_back(made.string());
    ASSERT_TRUE(makeMedia(tone(1, 44100, options)));
    const fs::path file = folder.path() / c.name;
    writeBytes(file, c.bytes(readBytes(made)));

    const nlohmann::json mutagen = mutagenReading(file);
    ASSERT_TRUE(mutagen.is_object()) << mutagen.dump();
    const nlohmann::json& frames = mutagen["tags"];
    ASSERT_TRUE(frames.contains("TALB")) << frames.dump();
    const nlohmann::json probe = test::ffprobeJson(file);
    EXPECT_EQ(!probe.is_null(), c.ffmpegOpens) << probe.dump();

    const MediaDetails details =
        MetadataReader::read(MediaItem(Url::fromFilePath(file.string())), CustomTags());
    EXPECT_EQ(details.item.title, frames["TIT2"].get<std::string>());
    EXPECT_EQ(details.item.artist, frames["TPE1"].get<std::string>());
    EXPECT_EQ(details.item.album, frames["TALB"].get<std::string>());
    ASSERT_TRUE(details.properties.has_value());
    EXPECT_EQ(details.properties->tags.at("album"), frames["TALB"].get<std::string>());
    if (c.ffmpegOpens) {
        for (const auto& [key, value] : probe["format"]["tags"].items()) {
            EXPECT_EQ(details.properties->tags.at(key), value.get<std::string>()) << key;
        }
        EXPECT_TRUE(details.item.duration.has_value());
    } else {
        // Shown from its tags, but nothing to play: no duration and no format line.
        EXPECT_FALSE(details.item.duration.has_value());
        EXPECT_FALSE(details.item.formatLine.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, TagAgreement,
    ::testing::Values(
        // The album is only in the v1 tag; its title and artist lose to the v2 tag's.
        TagCase{"v1album.mp3",
                {"title=New", "artist=Band"},
                [](const std::string& made) { return made + id3v1("Old", "Someone", "Only V1", 4); },
                true},
        // An ID3v2 tag and nothing FFmpeg can read after it; TagLib still reads the tag.
        TagCase{"broken.mp3",
                {"title=New", "artist=Band", "album=LP"},
                [](const std::string& made) { return id3v2Part(made) + std::string(4096, '\0'); },
                false}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

} // namespace
} // namespace quarl
