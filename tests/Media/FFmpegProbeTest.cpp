// Tests of FFmpegProbe: tags, stream facts and covers of generated files checked against ffprobe,
// and the thumbnail's size, aspect, rotation and failure rules.

#include "Media/FFmpegProbe.h"

#include "Support/MediaFixtures.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quarl {
namespace {

using test::ffprobeJson;
using test::makeMedia;
using test::makePicture;
using test::TempFolder;

Url fileUrl(const std::filesystem::path& path) {
    return Url::fromFilePath(path.string());
}

// Opened in binary mode and read through a stream-buffer iterator, so no newline is translated and
// no whitespace skipped, which byte-for-byte comparisons need. A file that can't be opened gives
// an empty string, not an error.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Audio made from a sine; `extra` are the output options (codec, tags, container).
bool makeTone(const std::filesystem::path& out, std::vector<std::string> extra, double seconds = 1.0) {
    std::vector<std::string> args = {
        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds)};
    // ffmpeg applies options to the next file named on its command line, so `extra` has to sit
    // after the `-i` input and before the output path to act on the output.
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(out.string());
    return makeMedia(args);
}

// `name` is the output file name, so its extension also picks the container, and the test's name
// is derived from it. `options` go to ffmpeg unchanged.
struct TaggedCase {
    const char* name;
    std::vector<std::string> options;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `TaggedCase`. Without it, a failing case would be printed as raw bytes.
void PrintTo(const TaggedCase& c, std::ostream* os) {
    *os << c.name;
    for (const auto& part : c.options) {
        *os << ' ' << part;
    }
}

class ProbeTaggedFile : public ::testing::TestWithParam<TaggedCase> {};

// Tags, duration and audio facts of each container agree with ffprobe's report.
TEST_P(ProbeTaggedFile, AgreesWithFFprobe) {
    TempFolder folder;
    const auto file = folder.path() / GetParam().name;
    // A copy, because `GetParam()` returns a const reference and the tags and channel count are
    // appended below.
    std::vector<std::string> options = GetParam().options;
    for (const char* tag :
         {"title=晨光 Song", "artist=Ärtist", "album=The Album", "track=5/12", "disc=1/2"}) {
        options.push_back("-metadata");
        options.push_back(tag);
    }
    // The sine source is mono. Asking for two channels makes the channel check below compare a
    // value that differs from the source's own.
    options.insert(options.end(), {"-ac", "2"});
    ASSERT_TRUE(makeTone(file, options));
    const auto result = FFmpegProbe::probe(fileUrl(file));
    ASSERT_TRUE(result.has_value());
    const nlohmann::json reference = ffprobeJson(file);
    ASSERT_TRUE(reference.is_object());
    // `reference` is const, and nlohmann's const `operator[]` is undefined for a missing key, so
    // the keys are checked before the duration is read. The dump shows what ffprobe did report.
    ASSERT_TRUE(reference.contains("format") && reference["format"].contains("duration")) << reference.dump();

    EXPECT_EQ(result->tags.at("title"), "晨光 Song");
    EXPECT_EQ(result->tags.at("artist"), "Ärtist");
    EXPECT_EQ(result->tags.at("album"), "The Album");
    // Every container tag ffprobe shows is there under its lower-cased key with the same value.
    const nlohmann::json& formatTags = reference["format"]["tags"];
    // The comparison runs one way: each tag ffprobe lists must be in the result, but extra tags in
    // the result do not fail it. A key ffprobe shows as `TITLE` is looked up as `title`.
    for (const auto& [key, value] : formatTags.items()) {
        std::string lower = key;
        // The lambda takes unsigned char because `std::tolower` is undefined for negative values
        // other than EOF, which bytes above 127 become where char is signed.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        ASSERT_TRUE(result->tags.count(lower)) << lower;
        EXPECT_EQ(result->tags.at(lower), value.get<std::string>()) << lower;
    }
    ASSERT_TRUE(result->duration.has_value());
    // ffprobe prints the duration as text with six decimals, so the tolerance covers that rounding
    // and no more.
    EXPECT_NEAR(*result->duration, std::stod(reference["format"]["duration"].get<std::string>()), 1e-6);
    EXPECT_EQ(result->formatName, reference["format"]["format_name"].get<std::string>());

    // Points into `reference`, which outlives it. It stays null when no audio stream is listed,
    // and the assertion after the loop stops the test before it is dereferenced.
    const nlohmann::json* audioStream = nullptr;
    for (const auto& stream : reference["streams"]) {
        if (stream["codec_type"] == "audio") {
            audioStream = &stream;
            break;
        }
    }
    ASSERT_NE(audioStream, nullptr);
    ASSERT_TRUE(result->audio.has_value());
    EXPECT_EQ(result->audio->codec, (*audioStream)["codec_name"].get<std::string>());
    // ffprobe's JSON gives the sample rate and bit rates as strings but the channel count as a
    // number, hence the different conversions here.
    EXPECT_EQ(result->audio->sampleRate, std::stoi((*audioStream)["sample_rate"].get<std::string>()));
    EXPECT_EQ(result->audio->channels, (*audioStream)["channels"].get<int>());
    // When ffprobe lists no rate for the stream, the rate of the whole file is expected instead,
    // so the probe is held to the same fallback.
    const int64_t referenceRate = audioStream->contains("bit_rate")
                                      ? std::stoll((*audioStream)["bit_rate"].get<std::string>())
                                      : std::stoll(reference["format"]["bit_rate"].get<std::string>());
    EXPECT_EQ(result->audio->bitRate, referenceRate);
    EXPECT_FALSE(result->video.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Containers, ProbeTaggedFile,
    ::testing::Values(TaggedCase{"v23.mp3", {"-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "3"}},
                      TaggedCase{"v24.mp3", {"-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "4"}},
                      TaggedCase{"song.flac", {"-c:a", "flac", "-sample_fmt", "s16"}},
                      TaggedCase{"song.m4a", {"-c:a", "aac", "-b:a", "96k"}}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest allows only letters, digits and underscores in a parameterised test's name,
        // so `v23.mp3` becomes `v23_mp3`. Two cases with the same file name would clash here.
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST(FFmpegProbe, FlacSixteenBitHasItsDepth) {
    TempFolder folder;
    const auto file = folder.path() / "a.flac";
    ASSERT_TRUE(makeTone(file, {"-c:a", "flac", "-sample_fmt", "s16"}));
    const auto result = FFmpegProbe::probe(fileUrl(file));
    ASSERT_TRUE(result && result->audio);
    EXPECT_EQ(result->audio->bitDepth, 16);
}

// `pcm_s16le` fixes 16 bits per sample by definition, so the depth can be had from the codec.
// `makeTone` gets no `-ac` here, so the sine's single channel remains.
TEST(FFmpegProbe, WavWithoutRawDepthTakesItsPCMSampleSize) {
    TempFolder folder;
    const auto file = folder.path() / "a.wav";
    ASSERT_TRUE(makeTone(file, {"-c:a", "pcm_s16le"}));
    const auto result = FFmpegProbe::probe(fileUrl(file));
    ASSERT_TRUE(result && result->audio);
    EXPECT_EQ(result->audio->codec, "pcm_s16le");
    EXPECT_EQ(result->audio->bitDepth, 16);
    EXPECT_EQ(result->audio->channels, 1);
}

// A compressed stream has no depth of its own: the 32-bit float its decoder works in is not the file's.
TEST(FFmpegProbe, CompressedStreamsHaveNoBitDepth) {
    TempFolder folder;
    for (const auto& [name, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"a.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}}, {"a.m4a", {"-c:a", "aac", "-b:a", "96k"}}}) {
        const auto file = folder.path() / name;
        ASSERT_TRUE(makeTone(file, args)) << name;
        const auto result = FFmpegProbe::probe(fileUrl(file));
        ASSERT_TRUE(result && result->audio) << name;
        // Zero is how the probe reports that a stream has no depth; the audio facts themselves are
        // still present.
        EXPECT_EQ(result->audio->bitDepth, 0) << name;
    }
}

// The embedded picture of an MP3 and a FLAC comes back byte for byte; it is no video stream.
TEST(FFmpegProbe, AttachedPictureIsTheCoverNotTheVideo) {
    TempFolder folder;
    const auto picture = folder.path() / "cover.png";
    ASSERT_TRUE(makePicture(picture, 64, 48));
    const std::string pictureBytes = readBytes(picture);
    for (const char* name : {"a.mp3", "a.flac"}) {
        const auto file = folder.path() / name;
        // `-c:v copy` puts the PNG into the file without re-encoding, which is what makes the byte
        // comparison below possible. The `attached_pic` disposition marks that stream as a cover
        // and not as a playable video.
        ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "sine=duration=1", "-i", picture.string(), "-map", "0:a",
                               "-map", "1:v", "-c:v", "copy", "-disposition:v", "attached_pic",
                               "-metadata:s:v", "comment=Cover (front)", file.string()}))
            << name;
        const auto result = FFmpegProbe::probe(fileUrl(file));
        ASSERT_TRUE(result.has_value()) << name;
        ASSERT_TRUE(result->coverData.has_value()) << name;
        EXPECT_EQ(*result->coverData, pictureBytes) << name;
        EXPECT_FALSE(result->video.has_value()) << name;
        EXPECT_TRUE(result->audio.has_value()) << name;
    }
}

// The pictures differ in size, 32 × 32 and 40 × 20, so their bytes differ and the comparison shows
// which one was taken. The order of the `-map` options puts `first.png` ahead in the file.
TEST(FFmpegProbe, FirstOfTwoAttachedPicturesWins) {
    TempFolder folder;
    const auto first = folder.path() / "first.png";
    const auto second = folder.path() / "second.png";
    ASSERT_TRUE(makePicture(first, 32, 32));
    ASSERT_TRUE(makePicture(second, 40, 20));
    const auto file = folder.path() / "two.mp3";
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "sine=duration=1", "-i", first.string(), "-i",
                           second.string(), "-map", "0:a", "-map", "1:v", "-map", "2:v", "-c:v", "copy",
                           "-disposition:v", "attached_pic", file.string()}));
    const auto result = FFmpegProbe::probe(fileUrl(file));
    ASSERT_TRUE(result && result->coverData);
    EXPECT_EQ(*result->coverData, readBytes(first));
}

// Container tags win over the first audio stream's; a second audio stream adds nothing.
TEST(FFmpegProbe, ContainerTagsWinAndOnlyTheFirstAudioStreamCounts) {
    TempFolder folder;
    const auto file = folder.path() / "two.mka";
    // The two streams differ in sample rate, 48000 and 22050, so the rate tells which one was
    // read. `TITLE` and the stream's `title` meet only once keys are lower-cased, so this also
    // covers a clash between the two spellings. `mood` exists on the first stream alone and shows
    // that its tags are still merged in.
    ASSERT_TRUE(makeMedia({"-f",
                           "lavfi",
                           "-i",
                           "sine=frequency=300:sample_rate=48000:duration=1",
                           "-f",
                           "lavfi",
                           "-i",
                           "sine=frequency=500:sample_rate=22050:duration=1",
                           "-map",
                           "0:a",
                           "-map",
                           "1:a",
                           "-c:a",
                           "flac",
                           "-metadata",
                           "TITLE=Container",
                           "-metadata:s:a:0",
                           "title=Stream",
                           "-metadata:s:a:0",
                           "mood=first",
                           "-metadata:s:a:1",
                           "colour=second",
                           file.string()}));
    const auto result = FFmpegProbe::probe(fileUrl(file));
    ASSERT_TRUE(result && result->audio);
    EXPECT_EQ(result->tags.at("title"), "Container");
    EXPECT_EQ(result->tags.at("mood"), "first");
    EXPECT_EQ(result->tags.count("colour"), 0u);
    EXPECT_EQ(result->audio->sampleRate, 48000);
}

TEST(FFmpegProbe, VideoFactsAreTheCodedSize) {
    TempFolder folder;
    const auto file = folder.path() / "clip.mp4";
    // The 64/45 pixel aspect would show this clip 720 × 64 / 45 = 1024 wide. The probe must still
    // report 720, unlike the thumbnail, whose `Pal` case below expects 1024 for the same shape.
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25:duration=1", "-f", "lavfi",
                           "-i", "sine=duration=1", "-vf", "setsar=64/45", "-c:v", "mpeg4", "-c:a", "aac",
                           "-shortest", file.string()}));
    const auto result = FFmpegProbe::probe(fileUrl(file));
    ASSERT_TRUE(result && result->video && result->audio);
    const nlohmann::json reference = ffprobeJson(file);
    for (const auto& stream : reference["streams"]) {
        if (stream["codec_type"] == "video") {
            EXPECT_EQ(result->video->codec, stream["codec_name"].get<std::string>());
            EXPECT_EQ(result->video->width, stream["width"].get<int>());
            EXPECT_EQ(result->video->height, stream["height"].get<int>());
        }
    }
    // A fixed number beside ffprobe's, so the width is checked even if the loop above meets no
    // video stream.
    EXPECT_EQ(result->video->width, 720);
    EXPECT_FALSE(result->coverData.has_value());
}

TEST(FFmpegProbe, UnopenableFileGivesNothing) {
    TempFolder folder;
    const auto junk = folder.path() / "junk.mp3";
    // The name says MP3 but the content is 64 zero bytes, so the extension alone must not make a
    // file count as media. Both functions answer with an empty optional, as the probe also does
    // for a path that does not exist.
    std::ofstream(junk, std::ios::binary) << std::string(64, '\0');
    EXPECT_FALSE(FFmpegProbe::probe(fileUrl(junk)).has_value());
    EXPECT_FALSE(FFmpegProbe::thumbnail(fileUrl(junk), 3840, 0.12).has_value());
    EXPECT_FALSE(FFmpegProbe::probe(fileUrl(folder.path() / "missing.flac")).has_value());
}

TEST(FFmpegProbe, AudioOnlyFileHasNoThumbnail) {
    TempFolder folder;
    const auto file = folder.path() / "a.flac";
    ASSERT_TRUE(makeTone(file, {"-c:a", "flac"}));
    // Probing the same file first shows that it opens, so the empty thumbnail below comes from the
    // lack of a video stream and not from a failed open.
    EXPECT_TRUE(FFmpegProbe::probe(fileUrl(file)).has_value());
    EXPECT_FALSE(FFmpegProbe::thumbnail(fileUrl(file), 3840, 0.12).has_value());
}

// `size` is the generated frame and `filter` the ffmpeg chain that sets its pixel aspect or
// rescales it. `maxSide` is the bound passed to `thumbnail`, and `width` and `height` are the
// expected result. `codec` comes last with a default, so a case names it only when it needs
// another.
struct ThumbCase {
    const char* name;
    const char* size;
    const char* filter;
    int maxSide;
    int width;
    int height;
    const char* codec = "mpeg4";
};

void PrintTo(const ThumbCase& c, std::ostream* os) {
    *os << c.size << ' ' << c.filter << ' ' << c.codec << " within " << c.maxSide << " → " << c.width << "×" << c.height;
}

class ThumbnailSize : public ::testing::TestWithParam<ThumbCase> {};

TEST_P(ThumbnailSize, AppliesAspectAndBound) {
    const ThumbCase& c = GetParam();
    TempFolder folder;
    const auto file = folder.path() / "v.mkv";
    ASSERT_TRUE(
        makeMedia({"-f", "lavfi", "-i", std::string("color=c=red:size=") + c.size + ":rate=5:duration=1",
                   "-vf", c.filter, "-c:v", c.codec, file.string()}));
    const auto image = FFmpegProbe::thumbnail(fileUrl(file), c.maxSide, 0.12);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    // Four bytes a pixel with no padding between rows: the `Pal` case must hold 1024 × 576 × 4 =
    // 2,359,296 bytes. The index of the middle pixel relies on this layout.
    EXPECT_EQ(image->pixels.size(), static_cast<size_t>(c.width) * c.height * 4);
    EXPECT_EQ(image->rotation, 0);
    // A red frame: the middle pixel is red and opaque.
    const size_t middle = (static_cast<size_t>(c.height / 2) * c.width + c.width / 2) * 4;
    // The limits are loose because lossy coding and the conversion from YUV shift the colour a
    // little. Alpha is not part of that and must be exactly 255.
    EXPECT_GT(image->pixels[middle], 200);
    EXPECT_LT(image->pixels[middle + 1], 60);
    EXPECT_EQ(image->pixels[middle + 3], 255);
}

// `Pal` widens 720 to 1024 and stays under its bound; `Bounded` halves 1280 × 720 to fit 640.
// `ZeroSarIsSquare` expects an aspect of 0/1 to leave the size alone. The last two fix the
// smallest result at 2 × 2: `Tiny` keeps it despite a bound of 1, and `OnePixel` grows to it from
// a 1 × 1 frame.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ThumbnailSize,
    ::testing::Values(ThumbCase{"Pal", "720x576", "setsar=64/45", 3840, 1024, 576},
                      ThumbCase{"Bounded", "1280x720", "setsar=1", 640, 640, 360},
                      ThumbCase{"ZeroSarIsSquare", "320x240", "setsar=0/1", 3840, 320, 240},
                      ThumbCase{"Tiny", "2x2", "setsar=1", 1, 2, 2},
                      ThumbCase{"OnePixel", "16x16", "scale=1:1,setsar=1", 3840, 2, 2, "rawvideo"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bound halves the width from 7680 to 3840, and the height must follow from 4320 to 2160. The
// clip holds a single frame, so a thumbnail has to come from that one.
TEST(FFmpegProbe, EightKFrameIsBoundedTo3840) {
    TempFolder folder;
    const auto file = folder.path() / "big.mkv";
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "color=c=blue:size=7680x4320:rate=1:duration=1", "-frames:v",
                           "1", "-c:v", "mpeg4", file.string()}));
    const auto image = FFmpegProbe::thumbnail(fileUrl(file), 3840, 0.12);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 3840);
    EXPECT_EQ(image->height, 2160);
}

// A phone clip stored landscape with a display matrix reports the turn ffmpeg itself applies;
// `upright` stands it up like ffmpeg's own autorotated frame.
TEST(FFmpegProbe, RotatedClipReportsItsTurn) {
    TempFolder folder;
    const auto plain = folder.path() / "plain.mp4";
    const auto file = folder.path() / "phone.mp4";
    const auto reference = folder.path() / "frame.rgba";
    // Left half red, right half blue.
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "color=c=red:size=160x90:rate=5:duration=1", "-f", "lavfi",
                           "-i", "color=c=blue:size=80x90:rate=5:duration=1", "-filter_complex",
                           "[0][1]overlay=x=80", "-c:v", "libx264", "-pix_fmt", "yuv420p", plain.string()}));
    // Copying the stream leaves the coded pixels at 160 × 90; only the rotation is added to the
    // file.
    ASSERT_TRUE(
        makeMedia({"-i", plain.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90", file.string()}));
    // ffmpeg applies a file's rotation by default when it decodes, so this raw frame is already
    // upright and serves as the reference.
    ASSERT_TRUE(makeMedia(
        {"-i", file.string(), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgba", reference.string()}));
    const auto image = FFmpegProbe::thumbnail(fileUrl(file), 3840, 0.12);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 160);
    EXPECT_EQ(image->height, 90);
    // Only a nonzero turn is required here. Whether its direction is right is settled by the pixel
    // comparison below, since a turn the wrong way would swap red and blue.
    EXPECT_NE(image->rotation, 0);
    const auto up = FFmpegProbe::upright(*image);
    ASSERT_EQ(up.width, 90);
    ASSERT_EQ(up.height, 160);
    EXPECT_EQ(up.rotation, 0);
    const std::string expected = readBytes(reference);
    // Both buffers are read with the same offsets, so their sizes must match first: 90 × 160 × 4 =
    // 57,600 bytes.
    ASSERT_EQ(expected.size(), up.pixels.size());
    // Away from the colour edge, every sampled pixel has the colour of ffmpeg's upright frame.
    for (int y : {10, 40, 120, 150}) {
        // The upright edge between the colours runs across at y = 80, so rows 10 and 40 lie in one
        // half and 120 and 150 in the other, each at least 40 rows from the blur that coding
        // leaves there.
        for (int x : {10, 45, 80}) {
            const size_t at = (static_cast<size_t>(y) * up.width + x) * 4;
            // `expected` holds plain char, which may be signed: without the cast a full red of 255
            // would read as -1 and count as not red.
            const bool redExpected = static_cast<unsigned char>(expected[at]) > 128;
            EXPECT_EQ(up.pixels[at] > 128, redExpected) << x << "," << y;
            EXPECT_EQ(up.pixels[at + 2] > 128, !redExpected) << x << "," << y;
        }
    }
}

// `rotation` is the clockwise turn in degrees that stands the picture up. A 2 × 1 image is the
// smallest that tells the turns apart: 90 and 270 both give 1 × 2 but with opposite pixels on top,
// and 180 keeps the size and swaps the two.
TEST(FFmpegProbe, UprightTurnsEveryQuarter) {
    FFmpegProbe::RGBAImage image;
    image.width = 2;
    image.height = 1;
    image.pixels = {1, 1, 1, 255, 2, 2, 2, 255}; // pixel A then pixel B
    image.rotation = 270;
    auto left = FFmpegProbe::upright(image);
    ASSERT_EQ(left.width, 1);
    ASSERT_EQ(left.height, 2);
    EXPECT_EQ(left.pixels[0], 2); // counter-clockwise: B on top
    // The same source is turned again with only its rotation changed, so `upright` must return a
    // new image and leave its argument's pixels and size as they were.
    image.rotation = 90;
    auto right = FFmpegProbe::upright(image);
    EXPECT_EQ(right.pixels[0], 1); // clockwise: A on top
    image.rotation = 180;
    auto flipped = FFmpegProbe::upright(image);
    EXPECT_EQ(flipped.width, 2);
    EXPECT_EQ(flipped.pixels[0], 2);
}

} // namespace
} // namespace quarl
