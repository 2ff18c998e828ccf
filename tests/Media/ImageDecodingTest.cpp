// Tests of image decoding: the size bound, upright orientation, header checks and caps, opaque RGBA images.

#include "Media/ImageDecoding.h"
#include "PlayerCore/Media/ImageSniff.h"

#include "Support/MediaFixtures.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace quarl {
namespace {

using test::makeMedia;
using test::TempFolder;

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A picture made by ffmpeg, its bytes.
std::string picture(const TempFolder& folder, const std::string& name, int width, int height) {
    const auto file = folder.path() / name;
    EXPECT_TRUE(makeMedia({"-f", "lavfi", "-i",
                           "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=1",
                           "-frames:v", "1", "-q:v", "8", file.string()}));
    return readBytes(file);
}

// The JPEG with an EXIF block right after its start marker that stores the given orientation.
std::string withOrientation(const std::string& jpeg, int orientation) {
    std::string exif("Exif\0\0", 6);
    exif += std::string("MM\0\x2A\0\0\0\x08", 8);       // big-endian TIFF header, IFD at 8
    exif += std::string("\0\x01", 2);                   // one entry
    exif += std::string("\x01\x12\0\x03\0\0\0\x01", 8); // orientation, SHORT, count 1
    exif += std::string("\0", 1) + static_cast<char>(orientation) + std::string("\0\0", 2);
    exif += std::string("\0\0\0\0", 4); // no next IFD
    const size_t length = exif.size() + 2;
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    return jpeg.substr(0, 2) + segment + exif + jpeg.substr(2);
}

uint32_t crc32(std::string_view data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return be32(static_cast<uint32_t>(data.size())) + body + be32(crc32(body));
}

// A PNG whose header announces a size, with a few bytes of picture data far too short for it.
std::string pngHeaderOnly(uint32_t width, uint32_t height) {
    return std::string("\x89PNG\r\n\x1A\n", 8) +
           chunk("IHDR", be32(width) + be32(height) + std::string("\x08\x06\0\0\0", 5)) +
           chunk("IDAT", std::string("\x78\x9C\x03\0\0\0\0\x01", 8)) + chunk("IEND", "");
}

struct DecodeCase {
    const char* name;
    const char* file;
    int width;
    int height;
    int orientation; // 0: no EXIF block
    int expectedWidth;
    int expectedHeight;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.file << ' ' << c.width << "×" << c.height << " orientation " << c.orientation << " → " << c.expectedWidth
        << "×" << c.expectedHeight;
}

class DecodeImage : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeImage, BoundsAndTurnsUpright) {
    const DecodeCase& c = GetParam();
    TempFolder folder;
    std::string bytes = picture(folder, c.file, c.width, c.height);
    ASSERT_FALSE(bytes.empty());
    if (c.orientation != 0) {
        bytes = withOrientation(bytes, c.orientation);
    }
    const auto image = MetadataReader::decodeImage(bytes);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), c.expectedWidth);
    EXPECT_EQ(image->height(), c.expectedHeight);
    // The stored size is what the header says, whatever the orientation.
    const auto size = MetadataReader::pixelSize(bytes);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, QSizeF(c.width, c.height));
}

INSTANTIATE_TEST_SUITE_P(Pictures, DecodeImage,
                         ::testing::Values(DecodeCase{"AtTheBound", "a.jpg", 3840, 3840, 0, 3840, 3840},
                                           DecodeCase{"OnePixelOver", "b.jpg", 3841, 100, 0, 3840, 100},
                                           DecodeCase{"RotatedSmall", "c.jpg", 1000, 800, 6, 800, 1000},
                                           DecodeCase{"RotatedLarge", "d.jpg", 4000, 2000, 6, 1920, 3840},
                                           DecodeCase{"SquarePng", "e.png", 500, 500, 0, 500, 500},
                                           DecodeCase{"Header1200", "f.jpg", 1200, 1200, 0, 1200, 1200}),
                         [](const auto& info) { return std::string(info.param.name); });

// A turned picture really is turned: the test pattern's top-left corner moves to the top right.
TEST(ImageDecoding, OrientationSixTurnsClockwise) {
    TempFolder folder;
    const auto file = folder.path() / "half.jpg";
    // Left half red, right half blue, 200 × 100.
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "color=c=red:size=200x100", "-f", "lavfi", "-i",
                           "color=c=blue:size=100x100", "-filter_complex", "[0][1]overlay=x=100", "-frames:v",
                           "1", file.string()}));
    const auto image = MetadataReader::decodeImage(withOrientation(readBytes(file), 6));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->size(), QSize(100, 200));
    EXPECT_GT(qRed(image->pixel(50, 30)), 200);   // the red half is on top
    EXPECT_GT(qBlue(image->pixel(50, 170)), 200); // the blue half below
}

TEST(ImageDecoding, BytesThatAreNoPictureGiveNothing) {
    for (const std::string& bytes :
         {std::string(), std::string("not a picture at all"), std::string("\xFF\xD8\xFF\xE0 broken", 11)}) {
        EXPECT_FALSE(MetadataReader::decodeImage(bytes).has_value());
        EXPECT_FALSE(MetadataReader::pixelSize(bytes).has_value());
    }
}

// A header that announces more pixels than the cap is refused before anything is allocated.
TEST(ImageDecoding, HeaderOverThePixelCapIsRefused) {
    const std::string huge = pngHeaderOnly(20000, 20000);
    ASSERT_EQ(MetadataReader::pixelSize(huge), QSizeF(20000, 20000));
    EXPECT_FALSE(MetadataReader::decodeImage(huge).has_value());
    EXPECT_FALSE(MetadataReader::decodeImage(pngHeaderOnly(0, 10)).has_value());
}

// A GIF: a logical screen of `width` × `height` with one 2 × 2 frame in its corner.
std::string gifWithScreen(int width, int height) {
    auto le16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    std::string gif = "GIF89a" + le16(width) + le16(height) + std::string("\x80\0\0", 3);
    gif += std::string("\0\0\0\xFF\xFF\xFF", 6);                                  // two colours
    gif += "\x2C" + le16(0) + le16(0) + le16(2) + le16(2) + std::string(1, '\0'); // the frame
    gif += std::string("\x02\x03\x04\x80\x02\0\x3B", 7);                          // its pixels, the end
    return gif;
}

// A GIF's header may state only its first frame while the decode fills the whole screen around
// it: the decode is held to what the header allows, and what it makes keeps to the side limit.
TEST(ImageDecoding, AGifLargerThanItsHeaderSaysStaysBounded) {
    // Read by the fuzz target: a screen 15642 wide around a 171 × 128 frame.
    const std::string wide("GIF89a\x1a=\0\0\0\x0d\xb9,\0\0\0\0\xab\0\x80\0\0\0\0\x08Q", 27);
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<QSize> decoded;
    };
    const Case cases[] = {
        {"a small screen around the frame", gifWithScreen(300, 200), QSize(300, 200)},
        {"a screen wider than the side limit", wide, QSize(3840, 31)},
        // 36 bytes that would have the decoder allocate 484 MB.
        {"a huge screen around a tiny frame", gifWithScreen(11000, 11000), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = MetadataReader::decodeImage(c.bytes);
        ASSERT_EQ(image.has_value(), c.decoded.has_value());
        if (image) {
            EXPECT_EQ(image->size(), *c.decoded);
        }
    }
}

TEST(ImageDecoding, BytesOverTheByteCapAreRefused) {
    TempFolder folder;
    std::string bytes = picture(folder, "small.png", 16, 16);
    ASSERT_TRUE(MetadataReader::decodeImage(bytes).has_value());
    bytes.resize(static_cast<size_t>(MetadataReader::maxImageBytes) + 1, '\0');
    EXPECT_FALSE(MetadataReader::decodeImage(bytes).has_value());
    EXPECT_FALSE(MetadataReader::pixelSize(bytes).has_value());
}

TEST(ImageDecoding, RgbaBufferBecomesAnOpaqueImage) {
    const std::vector<unsigned char> pixels = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 10, 20, 30, 0};
    const auto image = MetadataReader::makeImage(pixels.data(), pixels.size(), 2, 2);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(2, 2));
    EXPECT_FALSE(image->hasAlphaChannel());
    EXPECT_EQ(image->pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image->pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image->pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image->pixel(1, 1), qRgb(10, 20, 30));
    EXPECT_EQ(qAlpha(image->pixel(1, 1)), 255);
    EXPECT_FALSE(MetadataReader::makeImage(pixels.data(), pixels.size() - 1, 2, 2).has_value());
    EXPECT_FALSE(MetadataReader::makeImage(pixels.data(), pixels.size(), 0, 4).has_value());
}

TEST(ImageSniff, TellsJpegAndPngByTheirBytes) {
    TempFolder folder;
    EXPECT_EQ(sniffImageType(picture(folder, "a.jpg", 8, 8)), "image/jpeg");
    EXPECT_EQ(sniffImageType(picture(folder, "a.png", 8, 8)), "image/png");
    EXPECT_EQ(sniffImageType("GIF89a"), std::nullopt);
    EXPECT_EQ(sniffImageType(std::string("\x89PNG", 4)), std::nullopt);
    EXPECT_EQ(sniffImageType(""), std::nullopt);
}

} // namespace
} // namespace quarl
