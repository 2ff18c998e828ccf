// The cover viewer's full-resolution picture: pictures made with ffmpeg (a 9000 × 6000 JPEG, a JPEG
// turned by its Exif orientation, a flac with attached pictures), a hand-made PNG header that claims
// 100000 × 100000 pixels, truncated bytes, and the choice among pictures beside a file.
#include "Media/FullCover.h"

#include "Support/MediaFixtures.h"
#include "Support/TempFolder.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using namespace quarl;
using namespace quarl::test;

namespace {

void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string jpegOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes.toStdString();
}

// The JPEG with an Exif block right after its start marker whose orientation is `orientation`.
std::string withOrientation(const std::string& jpeg, int orientation) {
    const std::string tiff = std::string("MM\0*\0\0\0\x08", 8) + std::string("\0\x01", 2) +   // one entry
                             std::string("\x01\x12\0\x03\0\0\0\x01", 8) +                        // orientation, short, 1
                             std::string(1, '\0') + std::string(1, static_cast<char>(orientation)) +
                             std::string("\0\0", 2) + std::string("\0\0\0\0", 4);              // no next IFD
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    const size_t length = payload.size() + 2;
    const std::string app1 = std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
                             static_cast<char>(length & 0xFF) + payload;
    return jpeg.substr(0, 2) + app1 + jpeg.substr(2);
}

// A PNG signature and a valid header chunk that claims 100000 × 100000 RGBA pixels, then a few
// bytes of image data and no end: nothing a decoder could honour without 40 GB.
std::string hostilePng() {
    std::string chunk = std::string("IHDR", 4);
    const auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    chunk += be32(100000) + be32(100000) + std::string("\x08\x06\0\0\0", 5);
    // CRC-32 of the chunk type and data.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : chunk) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    crc ^= 0xFFFFFFFFu;
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + chunk + be32(crc) + be32(16) + "IDAT" +
           std::string(16, '\x78');
}

std::string picture(const std::filesystem::path& folder, const char* name, int w, int h) {
    const std::filesystem::path path = folder / name;
    EXPECT_TRUE(makePicture(path, w, h));
    return readAll(path);
}

} // namespace

TEST(FullCover, AHugePictureIsDecodedAtTheCap) {
    TempFolder folder("fullcover");
    const std::filesystem::path path = folder.path() / "huge.jpg";
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "color=c=0x3366aa:size=9000x6000", "-frames:v", "1", "-q:v", "8",
                           path.string()}));
    const std::optional<QImage> image = FullCover::decodeFull(readAll(path));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 8000);
    EXPECT_EQ(image->height(), 5333);
}

TEST(FullCover, ARotatedJpegIsShownUpright) {
    // 400 × 300 with a red top row band: turned a quarter clockwise, the band is the right edge.
    QImage source(400, 300, QImage::Format_RGB32);
    source.fill(Qt::blue);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 400; ++x) {
            source.setPixelColor(x, y, Qt::red);
        }
    }
    const std::optional<QImage> image = FullCover::decodeFull(withOrientation(jpegOf(source), 6));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(300, 400));
    EXPECT_GT(image->pixelColor(295, 200).red(), 200);
    EXPECT_LT(image->pixelColor(5, 200).red(), 60);
}

TEST(FullCover, AHostileHeaderIsRefusedAtOnce) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(FullCover::decodeFull(hostilePng()));
    // Refused from the header: no decode was attempted (a generous bound, not a timing target).
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_FALSE(FullCover::decodeFull(""));
    EXPECT_FALSE(FullCover::decodeFull("not a picture at all"));
}

TEST(FullCover, TruncatedBytesAreSafe) {
    TempFolder folder("fullcover");
    const std::string png = picture(folder.path(), "whole.png", 640, 480);
    QImage big(1200, 900, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    const std::string jpeg = jpegOf(big);
    for (const std::string* bytes : {&png, &jpeg}) {
        for (size_t keep : {size_t(8), size_t(40), bytes->size() / 2, bytes->size() - 3}) {
            const std::optional<QImage> image = FullCover::decodeFull(bytes->substr(0, keep));
            if (image) {
                EXPECT_LE(std::max(image->width(), image->height()), FullCover::maxSide);
            }
        }
    }
}

TEST(FullCover, TheSidePictureIsChosenByName) {
    using V = std::vector<std::string>;
    struct Case {
        V names;
        const char* media;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {{"cover.jpg", "song.png", "Song.flac"}, "Song.flac", "song.png"},
        {{"Folder.JPG", "Cover.png"}, "a.flac", "Cover.png"},
        {{"scan01.jpg"}, "a.flac", "scan01.jpg"},
        {{"scan01.jpg", "scan02.jpg"}, "a.flac", std::nullopt},
        {{".cover.jpg"}, "a.flac", std::nullopt},
        {{".cover.jpg", "cover.JPEG"}, "a.flac", "cover.JPEG"},
        {{"notes.txt", "专辑封面.webp", "封面.png"}, "a.flac", "封面.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FullCover::sidePictureName(c.names, c.media), c.chosen) << c.names.front();
    }
}

TEST(FullCover, TheFileCoverComesFromTheFirstSourceThatDecodes) {
    TempFolder folder("fullcover");
    const std::filesystem::path& dir = folder.path();
    const std::string good = picture(dir, "made.png", 900, 900);
    std::filesystem::remove(dir / "made.png");
    // A song with the hostile picture attached first and a real one second.
    write(dir / "hostile.png", hostilePng());
    const std::filesystem::path real = dir / "real.jpg";
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "testsrc=size=1200x1200:rate=1", "-frames:v", "1", real.string()}));
    const std::filesystem::path song = dir / "Song.flac";
    const bool twoPictures =
        makeMedia({"-f", "lavfi", "-i", "sine=duration=0.2", "-f", "image2", "-c:v", "png", "-i",
                   (dir / "hostile.png").string(), "-i", real.string(), "-map", "0", "-map", "1", "-map", "2", "-c:a",
                   "flac", "-c:v", "copy", "-disposition:v", "attached_pic", song.string()});
    if (!twoPictures) {
        ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "sine=duration=0.2", "-i", real.string(), "-map", "0", "-map",
                               "1", "-c:a", "flac", "-c:v", "copy", "-disposition:v", "attached_pic", song.string()}));
    }
    std::filesystem::remove(dir / "hostile.png");
    const std::vector<std::string> attached = FullCover::attachedPictures(Url::fromFilePath(song.string()));
    if (attached.size() == 2) {
        const std::optional<std::string> bytes = FullCover::fileCoverData(Url::fromFilePath(song.string()), nullptr);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, readAll(real)) << "the hostile first picture is passed over";
    }
    // A hostile picture beside a song with its own picture: the song's own picture is used.
    write(dir / "cover.png", hostilePng());
    const std::optional<std::string> kept = FullCover::fileCoverData(Url::fromFilePath(song.string()), nullptr);
    ASSERT_TRUE(kept);
    EXPECT_NE(*kept, hostilePng());

    // A song without pictures: the one named like it does not decode, so the cover names decide.
    const std::filesystem::path plain = dir / "Plain.flac";
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "sine=duration=0.2", "-c:a", "flac", plain.string()}));
    write(dir / "plain.jpg", "broken bytes");
    write(dir / "folder.png", good);
    const std::optional<std::string> side = FullCover::fileCoverData(Url::fromFilePath(plain.string()), nullptr);
    ASSERT_TRUE(side);
    EXPECT_EQ(*side, good) << "plain.jpg does not decode; cover.png is hostile; folder.png is next";
}
