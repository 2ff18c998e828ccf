// Tests of FLACWriter on hand-built metadata blocks.
#include "PlayerCore/Tags/FLACWriter.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace std::string_literals;

namespace {

// Checks the rewriting of FLAC metadata on files put together byte by byte. An input is the mark
// "fLaC", a chain of metadata blocks whose last one carries a flag, and then audio bytes. Each
// rewrite takes such a file and a TagEdit; the result is parsed again to compare block order,
// block bodies and the audio, which must come back unchanged. Inputs that cannot be understood
// have to give a specific error instead of a file. Literals holding zero bytes need the s suffix,
// since a plain literal would be cut at the first zero.
const std::string audio = "\xFF\xF8\x69\x08 frames \x00\x01"s;
// A STREAMINFO body is 34 bytes long. Its content does not matter here, as it is only compared as
// bytes.
const std::string streamInfo(34, '\x11');

// Builds a block from a four-byte header and the body. The first byte holds the type with 0x80
// added for the last block, and the next three hold the length, highest byte first: the 34-byte
// stream info gives 00 00 00 22. The casts drop higher bits, so a body must stay below 2^24 bytes.
std::string block(uint8_t type, const std::string& body, bool last = false) {
    const size_t n = body.size();
    return std::string(1, static_cast<char>(type | (last ? 0x80 : 0))) + static_cast<char>(n >> 16) +
           static_cast<char>(n >> 8) + static_cast<char>(n) + body;
}

std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// Builds a picture body: type, MIME length and text, 20 zero bytes, data length and data. The
// zeros stand for an empty description (a 4-byte length) and four 4-byte numbers for the image's
// size and colours. Type 3 is the front cover, type 4 the back cover.
std::string picture(uint32_t type) {
    return be32(type) + be32(10) + "image/jpeg" + std::string(20, '\0') + be32(3) + "jpg";
}

// Gives the block types in file order. The parse result is used without a check, so pass only
// files that parse.
std::vector<uint8_t> types(const std::string& file) {
    const auto parsed = FLACWriter::parse(file);
    std::vector<uint8_t> out;
    for (const auto& b : parsed->blocks) {
        out.push_back(b.type);
    }
    return out;
}

TEST(FLACWriter, NewCoverReplacesTheFrontCoverAndPaddingComesLast) {
    const std::string comments = FLACWriter::commentBlock("ref", {"TITLE=Old"});
    const std::string in = "fLaC"s + block(0, streamInfo) + block(3, std::string(18, '\x22')) +
                           block(4, comments) + block(6, picture(3)) +
                           block(1, std::string(100, '\0'), true) + audio;
    TagEdit edit;
    edit.cover = TagEdit::CoverChange::set("\x89PNG"s, "image/png");
    const auto out = FLACWriter::rewrite(in, edit);
    ASSERT_TRUE(out);
    EXPECT_EQ(types(*out), (std::vector<uint8_t>{0, 3, 4, 6, 1}));
    const auto parsed = FLACWriter::parse(*out);
    EXPECT_EQ(parsed->blocks[0].body, streamInfo);
    EXPECT_EQ(parsed->blocks[1].body, std::string(18, '\x22'));
    // No text was edited, so the comment block keeps its bytes, vendor included.
    EXPECT_EQ(parsed->blocks[2].body, comments);
    EXPECT_EQ(parsed->blocks[3].body, FLACWriter::pictureBlock("\x89PNG"s, "image/png"));
    // The same body spelled out by hand, so pictureBlock is not just compared with itself.
    EXPECT_EQ(parsed->blocks[3].body,
              be32(3) + be32(9) + "image/png" + std::string(20, '\0') + be32(4) + "\x89PNG");
    // The input's 100 bytes of padding are not kept; the output gets a fresh block of 1024.
    EXPECT_EQ(parsed->blocks[4].body, std::string(1024, '\0'));
    // The padding block ends where the audio starts: 1024 zeros plus a 4-byte header put its first
    // byte 1028 bytes before the audio. 0x81 is type 1 with the last-block flag.
    EXPECT_EQ(static_cast<uint8_t>((*out)[out->size() - audio.size() - 1028]),
              0x81); // last-block flag on padding
    EXPECT_EQ(*FLACWriter::payload(*out), audio);
    EXPECT_TRUE(*FLACWriter::hasFrontCover(*out));
}

TEST(FLACWriter, FileWithOnlyStreamInfoGetsACommentBlockWithThePlayersVendor) {
    const std::string in = "fLaC"s + block(0, streamInfo, true) + audio;
    TagEdit edit;
    // The surrounding spaces and the line break are trimmed before writing.
    edit.title = "  Song\n";
    const auto out = FLACWriter::rewrite(in, edit);
    ASSERT_TRUE(out);
    // The new comment block goes directly behind the stream info, and the flag moves on to the
    // padding.
    EXPECT_EQ(types(*out), (std::vector<uint8_t>{0, 4, 1}));
    EXPECT_EQ(FLACWriter::parse(*out)->blocks[1].body, FLACWriter::commentBlock("瓦蕊", {"TITLE=Song"}));
    EXPECT_EQ(*FLACWriter::readComments(*out), (std::map<std::string, std::string>{{"TITLE", "Song"}}));
}

TEST(FLACWriter, FieldsAreReplacedInAnyLetterCaseAndNewCommentsFollowTheRest) {
    const std::string in =
        "fLaC"s + block(0, streamInfo) +
        block(4,
              FLACWriter::commentBlock("v", {"date=2001", "ALBUM=Keep", "Year=2001", "ALBUMARTIST=x",
                                             "Album Artist=y", "COMMENT=c"}),
              true) +
        audio;
    TagEdit edit;
    edit.year = "2024";
    // A blank value removes the field without writing a new one.
    edit.albumArtist = " ";
    const auto out = FLACWriter::rewrite(in, edit);
    ASSERT_TRUE(out);
    const auto read = FLACWriter::comments(FLACWriter::parse(*out)->blocks[1].body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->vendor, "v");
    // The year drops both "date" and "Year", and the blank album artist drops both of its
    // spellings. The untouched comments keep their order, and DATE comes after them.
    EXPECT_EQ(read->comments, (std::vector<std::string>{"ALBUM=Keep", "COMMENT=c", "DATE=2024"}));
}

TEST(FLACWriter, BackCoversSurviveAndShortPicturesGo) {
    // The middle picture has three bytes, too few for the four-byte type, so it cannot be told
    // whether it is a front cover.
    const std::string in = "fLaC"s + block(0, streamInfo) + block(6, picture(4)) + block(6, "\0\0\x03"s) +
                           block(6, picture(3), true) + audio;
    for (const auto& cover : {TagEdit::CoverChange::remove(), TagEdit::CoverChange::set("j", "image/jpeg")}) {
        TagEdit edit;
        edit.cover = cover;
        const auto out = FLACWriter::rewrite(in, edit);
        ASSERT_TRUE(out);
        const auto parsed = FLACWriter::parse(*out);
        std::vector<std::string> pictures;
        for (const auto& b : parsed->blocks) {
            if (b.type == 6) {
                pictures.emplace_back(b.body);
            }
        }
        ASSERT_FALSE(pictures.empty());
        EXPECT_EQ(pictures[0], picture(4));
        // Setting a cover leaves the back cover and the new one; removing leaves just the back
        // cover.
        EXPECT_EQ(pictures.size(), cover.kind == TagEdit::CoverChange::Kind::set ? 2u : 1u);
        EXPECT_EQ(*FLACWriter::hasFrontCover(*out), cover.kind == TagEdit::CoverChange::Kind::set);
    }
    // Keeping the cover keeps every picture, the short one included.
    EXPECT_EQ(types(*FLACWriter::rewrite(in, TagEdit())), (std::vector<uint8_t>{0, 4, 6, 6, 6, 1}));
}

TEST(FLACWriter, SecondCommentBlockIsDroppedUnread) {
    // Read as a comment block, "broken" would be malformed. The rewrite succeeds all the same,
    // which shows that the second block is discarded without being parsed.
    const std::string in = "fLaC"s + block(0, streamInfo) +
                           block(4, FLACWriter::commentBlock("v", {"TITLE=a"})) + block(2, "APPLdata"s) +
                           block(4, "broken"s, true) + audio;
    TagEdit edit;
    edit.artist = "B";
    const auto out = FLACWriter::rewrite(in, edit);
    ASSERT_TRUE(out);
    EXPECT_EQ(types(*out), (std::vector<uint8_t>{0, 4, 2, 1}));
    EXPECT_EQ(*FLACWriter::readComments(*out),
              (std::map<std::string, std::string>{{"TITLE", "a"}, {"ARTIST", "B"}}));
}

// Comments and the vendor nobody edited keep their bytes, even when they are not valid UTF-8.
TEST(FLACWriter, UntouchedInvalidUtf8StaysByteForByte) {
    // 0xC3 starts a two-byte UTF-8 sequence that never gets its second byte.
    const std::string vendor = "ven\xC3"s;
    const std::string odd = "COMMENT=\xFF\xFEok"s;
    const std::string in =
        "fLaC"s + block(0, streamInfo) + block(4, FLACWriter::commentBlock(vendor, {odd}), true) + audio;
    TagEdit edit;
    edit.title = "T";
    const auto out = FLACWriter::rewrite(in, edit);
    ASSERT_TRUE(out);
    EXPECT_EQ(FLACWriter::parse(*out)->blocks[1].body, FLACWriter::commentBlock(vendor, {odd, "TITLE=T"}));
    // Shown to a reader, the invalid bytes become U+FFFD.
    EXPECT_EQ(FLACWriter::readComments(in)->at("COMMENT"), "\uFFFD\uFFFDok");
}

TEST(FLACWriter, RefusesWhatItDoesNotUnderstand) {
    struct Case {
        std::string input;
        TagWriteError error;
    };
    const std::string head = "fLaC"s + block(0, streamInfo);
    // The damage is always a count or length that the bytes do not bear out. For example,
    // "\x81\0\0\x10short" announces 16 bytes and has 5, and a vendor length of 9 is followed by 4
    // bytes. One case announces two comments but ends one byte into the second one's length.
    // Lengths inside a comment block are stored lowest byte first, unlike those of the blocks.
    const std::vector<Case> cases{
        {"ID3\x03\0\0\0\0\0\0fLaC"s, TagWriteError::unsafeTag("FLAC 前面带 ID3")},
        {"OggS\0\0\0\0\0"s, TagWriteError::malformed("不是 FLAC")},
        {"fLaC"s, TagWriteError::malformed("不是 FLAC")},
        {head + "\x81\0"s, TagWriteError::malformed("元数据块")},
        {head + "\x81\0\0\x10short"s, TagWriteError::malformed("块长度")},
        {"fLaC"s + block(3, "x", true), TagWriteError::malformed("缺 STREAMINFO")},
        {head + block(4, "\x01\0\0\0"s, true), TagWriteError::malformed("Vorbis comment")},
        {head + block(4, "\x09\0\0\0abcd"s, true), TagWriteError::malformed("vendor")},
        {head + block(4, "\x01\0\0\0a\x02\0\0\0\x01\0\0\0b\x01"s, true), TagWriteError::malformed("comment")},
        {head + block(4, "\x01\0\0\0a\x01\0\0\0\x09\0\0\0abc"s, true),
         TagWriteError::malformed("comment 长度")},
    };
    for (const Case& c : cases) {
        // The edit is empty, so the refusal comes from the input alone.
        const auto out = FLACWriter::rewrite(c.input, TagEdit());
        ASSERT_FALSE(out) << c.error.reason;
        EXPECT_EQ(out.error(), c.error);
    }
    EXPECT_EQ(FLACWriter::rewrite("ID3\x03\0\0\0\0\0\0"s, TagEdit()).error().description(),
              "文件里的标签用了少见的写法，为了不损坏文件没有改（FLAC 前面带 ID3）");
}

TEST(FLACWriter, LastBlockFlagEndsTheWalk) {
    // The second block looks like metadata but follows the flagged one, so it belongs to the audio
    // and must be carried over as it is.
    const std::string in = "fLaC"s + block(0, streamInfo, true) + block(4, "not metadata"s) + audio;
    EXPECT_EQ(*FLACWriter::payload(in), block(4, "not metadata"s) + audio);
}

TEST(FLACWriter, CoverBodyMustFitTwentyFourBits) {
    const std::string in = "fLaC"s + block(0, streamInfo, true) + audio;
    const std::string mime = "image/jpeg";
    TagEdit edit;
    edit.cover =
        TagEdit::CoverChange::set(std::string(FLACWriter::maxBlockLength - 32 - mime.size() + 1, 'x'), mime);
    const auto out = FLACWriter::rewrite(in, edit);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), TagWriteError::unsafeTag("封面太大（超过 16 MB）"));
    edit.cover.data.pop_back();
    const auto fits = FLACWriter::rewrite(in, edit);
    ASSERT_TRUE(fits);
    // Index 2 is the picture: the rewrite has put a comment block between it and the stream info.
    EXPECT_EQ(FLACWriter::parse(*fits)->blocks[2].body.size(), FLACWriter::maxBlockLength);
    EXPECT_EQ(*FLACWriter::payload(*fits), audio);
}

} // namespace
