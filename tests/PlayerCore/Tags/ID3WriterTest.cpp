// Tests of ID3Writer on hand-built tags.
#include "PlayerCore/Tags/ID3Writer.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace std::string_literals;

namespace {

// Checks the rewriting of ID3v2 tags on tags built from single frames. Helpers assemble frames and
// a tag header, the audio is appended, and a rewrite with a TagEdit is then parsed or compared
// byte by byte. The rules under test are that untouched frames keep their bytes and order, that
// new frames follow them, and that 1024 zero bytes of padding and the unchanged audio come last. A
// tag that could not be reproduced faithfully is refused with a specific error.
const std::string audio = "\xFF\xFB\x90\x00 audio frames \x01\x02"s;

// A frame of a version 3 or 4 tag with the given flags.
std::string frame(const std::string& id, const std::string& body, uint8_t major,
                  std::string flags = "\0\0"s) {
    // Version 4 stores frame sizes with 7 bits per byte, version 3 as a plain 32-bit number. They
    // differ from 128 bytes on: 200 is 00 00 01 48 in the first form and 00 00 00 C8 in the
    // second.
    return id +
           (major == 4 ? ID3Writer::syncsafeBytes(static_cast<uint32_t>(body.size()))
                       : ID3Writer::be32Bytes(static_cast<uint32_t>(body.size()))) +
           flags + body;
}

// Puts the ten-byte header before the body. The size is syncsafe in both versions and does not
// count the header itself.
std::string tag(uint8_t major, const std::string& body, uint8_t flags = 0) {
    return "ID3"s + static_cast<char>(major) + '\0' + static_cast<char>(flags) +
           ID3Writer::syncsafeBytes(static_cast<uint32_t>(body.size())) + body;
}

// The leading zero byte marks the text as Latin-1. The text is not converted, so pass ASCII or
// bytes already in that encoding.
std::string latin1Text(const std::string& text) {
    return "\0"s + text;
}

// Builds a picture body: Latin-1 mark, MIME text with its closing zero, picture type, an empty
// description (just its zero) and the data.
std::string apic(uint8_t type, const std::string& data = "img") {
    return "\0image/jpeg\0"s + static_cast<char>(type) + "\0"s + data;
}

TagEdit titled(const std::string& title) {
    TagEdit edit;
    edit.title = title;
    return edit;
}

TEST(ID3Writer, FileWithoutTagGetsAVersion3TagWithPadding) {
    const auto out = ID3Writer::rewrite(audio, titled("Song"));
    ASSERT_TRUE(out);
    // Version 3 gets UTF-16: the encoding byte 1, the byte order mark FF FE and two bytes per
    // letter, low byte first, without a closing zero. That makes 1 + 2 + 8 = 11 bytes.
    const std::string textBody = "\x01\xFF\xFES\0o\0n\0g\0"s;
    const std::string frames =
        "TIT2"s + ID3Writer::be32Bytes(static_cast<uint32_t>(textBody.size())) + "\0\0"s + textBody;
    // The size covers frames and padding: 10 + 11 + 1024 = 1045, stored as 00 00 08 15 because 8 *
    // 128 + 21 = 1045.
    const std::string expected = "ID3\x03\0\0"s +
                                 ID3Writer::syncsafeBytes(static_cast<uint32_t>(frames.size() + 1024)) +
                                 frames + std::string(1024, '\0') + audio;
    EXPECT_EQ(*out, expected);

    const auto empty = ID3Writer::rewrite(audio, TagEdit());
    ASSERT_TRUE(empty);
    // Even an empty edit gives the file a tag, made of just the header and the padding.
    EXPECT_EQ(empty->size(), 10 + 1024 + audio.size());
    EXPECT_EQ(*ID3Writer::payload(*empty), audio);
}

TEST(ID3Writer, Version4KeepsItsVersionWritesUtf8AndMovesTheYearToTDRC) {
    const std::string in =
        tag(4, frame("TYER", latin1Text("1999"), 4) + frame("TIT2", latin1Text("Old"), 4)) + audio;
    TagEdit edit = titled(" 新歌 ");
    edit.year = "2024";
    const auto out = ID3Writer::rewrite(in, edit);
    ASSERT_TRUE(out);
    EXPECT_EQ((*out)[3], '\x04');
    const auto texts = ID3Writer::readText(*out);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->at("TIT2"), "新歌");
    EXPECT_EQ(texts->at("TDRC"), "2024");
    // The old year frame has to go, or the tag would hold two different years.
    EXPECT_EQ(texts->count("TYER"), 0u);
    // The size 7 is the encoding byte 3 for UTF-8 plus two characters of three bytes each.
    EXPECT_NE(out->find("TIT2"s + ID3Writer::syncsafeBytes(7) + "\0\0\x03新歌"s), std::string::npos);
    EXPECT_EQ(*ID3Writer::payload(*out), audio);
}

TEST(ID3Writer, FooterIsDroppedAndNeverReappearsInThePayload) {
    const std::string body = frame("TIT2", latin1Text("T"), 4);
    // A footer repeats the header with "3DI" in front. The tag's size does not count it, so a
    // reader has to skip ten more bytes when flag 0x10 is set.
    const std::string footer =
        "3DI\x04\0\x10"s + ID3Writer::syncsafeBytes(static_cast<uint32_t>(body.size()));
    const std::string in = tag(4, body, 0x10) + footer + audio;
    EXPECT_EQ(*ID3Writer::payload(in), audio);
    const auto out = ID3Writer::rewrite(in, titled("U"));
    ASSERT_TRUE(out);
    // The flag must be cleared along with the footer, or a reader would skip the first ten bytes
    // of audio.
    EXPECT_EQ((*out)[5], '\0');
    EXPECT_EQ(out->find("3DI"), std::string::npos);
    EXPECT_EQ(*ID3Writer::payload(*out), audio);
}

TEST(ID3Writer, RefusesWhatItWouldNotReproduce) {
    struct Case {
        std::string input;
        TagWriteError error;
    };
    const std::string good = frame("TIT2", latin1Text("T"), 3);
    // Every case gets the 20 audio bytes appended below, and the sizes allow for that. The cut tag
    // claims 10 + 32 = 42 bytes while the file has 20 + 20 = 40. The frame cut to "x" claims two
    // bytes and has one inside the tag; it must not borrow the next from the audio.
    const std::vector<Case> cases{
        {tag(2, good), TagWriteError::unsafeTag("ID3v2.2")},
        {tag(3, good, 0x80), TagWriteError::unsafeTag("整体反同步")},
        {tag(3, good, 0x40), TagWriteError::unsafeTag("扩展头")},
        {tag(3, good + std::string(20, '\0')).substr(0, 20), TagWriteError::malformed("标签长度超出文件")},
        {tag(3, frame("tit2", latin1Text("T"), 3)), TagWriteError::malformed("帧名")},
        {tag(3, frame("TIT2", latin1Text("T"), 3).substr(0, 10) + "x"),
         TagWriteError::malformed("帧 TIT2 长度")},
        // A size byte with its top bit set is no syncsafe number.
        {"ID3\x03\0\0\0\0\x01\x80"s + std::string(300, '\0'), TagWriteError::malformed("标签长度")},
        {tag(4, "TIT2\0\0\0\x81\0\0"s + std::string(200, 'x')), TagWriteError::malformed("帧 TIT2 长度")},
        // Bytes behind the padding would be lost: a frame after a stray zero, or junk.
        {tag(3, good + "\0"s + frame("TPE1", latin1Text("A"), 3)), TagWriteError::unsafeTag("填充里有数据")},
        {tag(3, good + "\0\0junk"s), TagWriteError::unsafeTag("填充里有数据")},
    };
    for (const Case& c : cases) {
        const auto out = ID3Writer::rewrite(c.input + audio, titled("New"));
        ASSERT_FALSE(out) << c.error.reason;
        EXPECT_EQ(out.error(), c.error);
        // payload refuses the same inputs, so audio is not cut out at a guessed position.
        EXPECT_FALSE(ID3Writer::payload(c.input + audio));
    }
    // The two kinds of error read differently to the user: an unusual tag here, an unreadable
    // structure below.
    EXPECT_EQ(ID3Writer::rewrite(tag(2, good), TagEdit()).error().description(),
              "文件里的标签用了少见的写法，为了不损坏文件没有改（ID3v2.2）");
    EXPECT_EQ(ID3Writer::rewrite(tag(3, frame("tit2", "x", 3)), TagEdit()).error().description(),
              "文件结构读不懂，没有改（帧名）");
}

TEST(ID3Writer, ZeroPaddingEndsTheFrameList) {
    const std::string in = tag(3, frame("TIT2", latin1Text("T"), 3) + std::string(64, '\0')) + audio;
    const auto parsed = ID3Writer::parse(in);
    ASSERT_TRUE(parsed);
    // The outer result tells whether parsing worked, the inner one whether there is a tag at all.
    ASSERT_TRUE(*parsed);
    EXPECT_EQ((*parsed)->frames.size(), 1u);
    // The length counts the header and the padding, so it is also the position where the audio
    // starts.
    EXPECT_EQ((*parsed)->length, in.size() - audio.size());
    // Three bytes are too short for a header; that counts as no tag, not as an error.
    EXPECT_FALSE(*ID3Writer::parse("ID3"));
    EXPECT_FALSE(*ID3Writer::parse("XYZ\x03\0\0\0\0\0\0"s));
}

TEST(ID3Writer, UntouchedFramesStayByteIdenticalAndInOrder) {
    // This frame and the PRIV frame below carry non-zero flags, which must survive together with
    // the body.
    const std::string comm = frame("COMM", "\0eng\0comment"s, 3, "\x40\x00"s);
    const std::string txxx = frame("TXXX", "\0KEY\0value"s, 3);
    const std::string priv = frame("PRIV", "owner\0\x01\x02"s, 3, "\x00\x20"s);
    const std::string uslt = frame("USLT", "\0eng\0lyrics"s, 3);
    const std::string in = tag(3, comm + frame("TIT2", latin1Text("Old"), 3) + txxx + priv +
                                      frame("TCON", latin1Text("Rock"), 3) + uslt) +
                           audio;
    TagEdit edit = titled("New");
    edit.genre = "   "; // blank: removes every TCON, writes none
    const auto out = ID3Writer::rewrite(in, edit);
    ASSERT_TRUE(out);
    const auto parsed = ID3Writer::parse(*out);
    ASSERT_TRUE(parsed && *parsed);
    std::vector<std::string> ids;
    for (const auto& f : (*parsed)->frames) {
        ids.push_back(f.id);
    }
    // The edited title moves from second place to the end, behind all the frames that were kept.
    EXPECT_EQ(ids, (std::vector<std::string>{"COMM", "TXXX", "PRIV", "USLT", "TIT2"}));
    EXPECT_EQ((*parsed)->frames[0].raw, comm);
    EXPECT_EQ((*parsed)->frames[1].raw, txxx);
    EXPECT_EQ((*parsed)->frames[2].raw, priv);
    EXPECT_EQ((*parsed)->frames[3].raw, uslt);
    EXPECT_EQ(ID3Writer::readText(*out)->count("TCON"), 0u);
}

TEST(ID3Writer, CoverChangesTouchOnlyFrontAndUnreadablePictures) {
    const std::string front = frame("APIC", apic(3), 3);
    const std::string back = frame("APIC", apic(4), 3);
    const std::string noType = frame("APIC", "\0image/png"s, 3); // no zero after the MIME text
    const std::string in = tag(3, front + back + noType + frame("TIT2", latin1Text("T"), 3)) + audio;
    EXPECT_TRUE(*ID3Writer::hasFrontCover(in));

    TagEdit set;
    set.cover = TagEdit::CoverChange::set("\x89PNGdata"s, "image/png");
    set.artist = "A";
    const auto out = ID3Writer::rewrite(in, set);
    ASSERT_TRUE(out);
    const auto parsed = ID3Writer::parse(*out);
    ASSERT_TRUE(parsed && *parsed);
    const auto& frames = (*parsed)->frames;
    ASSERT_EQ(frames.size(), 4u);
    // The front cover and the frame without a readable type are gone; the back cover stays first.
    EXPECT_EQ(frames[0].raw, back);
    EXPECT_EQ(frames[1].id, "TIT2");
    EXPECT_EQ(frames[2].id, "TPE1");
    // The picture comes last, after the new text frames.
    EXPECT_EQ(frames[3].raw, ID3Writer::apicFrame("\x89PNGdata"s, "image/png", 3));
    // Skipping the ten-byte frame header leaves the body, spelled out here by hand.
    EXPECT_EQ(frames[3].raw.substr(10), "\0image/png\0\x03\0\x89PNGdata"s);
    EXPECT_TRUE(*ID3Writer::hasFrontCover(*out));

    TagEdit remove;
    remove.cover = TagEdit::CoverChange::remove();
    const auto removed = ID3Writer::rewrite(in, remove);
    ASSERT_TRUE(removed);
    EXPECT_FALSE(*ID3Writer::hasFrontCover(*removed));
    EXPECT_NE(removed->find(back), std::string::npos);
    EXPECT_EQ(removed->find(noType), std::string::npos);
    // An unreadable type is no front cover.
    EXPECT_FALSE(*ID3Writer::hasFrontCover(tag(3, noType)));
}

TEST(ID3Writer, ReadTextDecodesEveryEncoding) {
    // The first byte picks the encoding: 0 is Latin-1, 1 is UTF-16 with a byte order mark, 2 is
    // UTF-16 with the high byte first and no mark, and 3 is UTF-8. Thus 42 30 after FF FE and 30
    // 42 after a 2 are both U+3042. Closing zeros are not part of the text.
    const std::string in =
        tag(3, frame("TIT2", "\0Caf\xE9\0"s, 3) + frame("TPE1", "\x01\xFF\xFE\x42\x30\0\0"s, 3) +
                   frame("TALB", "\x02\x30\x42"s, 3) + frame("TCON", "\x03歌"s, 3) +
                   frame("TPE2", "\x01\xFF\xFE\x42"s, 3) + // odd length: undecodable
                   frame("TRCK", ""s, 3) + frame("TYER", "\x03\xFF"s, 3));
    const auto texts = ID3Writer::readText(in);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->at("TIT2"), "Caf\u00e9");
    EXPECT_EQ(texts->at("TPE1"), "\u3042");
    EXPECT_EQ(texts->at("TALB"), "\u3042");
    EXPECT_EQ(texts->at("TCON"), "歌");
    // An odd length, an empty body and invalid UTF-8 each drop just their own frame; the other
    // texts are still returned.
    EXPECT_EQ(texts->count("TPE2"), 0u);
    EXPECT_EQ(texts->count("TRCK"), 0u);
    EXPECT_EQ(texts->count("TYER"), 0u);
    // Written texts outside the basic plane come back through surrogate pairs.
    const auto out = ID3Writer::rewrite(audio, titled("🎵 x"));
    // The note sign U+1F3B5 is stored in version 3 as the pair D83C DFB5.
    EXPECT_EQ(ID3Writer::readText(*out)->at("TIT2"), "🎵 x");
}

TEST(ID3Writer, SizesBeyond28BitsAreRefusedNeverTruncated) {
    // The largest picture that still fits: body, frame header, padding and the picture frame's
    // own bytes make exactly 2^28 - 1; one byte more is refused.
    const size_t fits = ID3Writer::maxSyncsafe - 1024 - 10 - std::string("image/jpeg").size() - 4;
    TagEdit big;
    // The 4 in the sum above stands for the encoding byte, the zero after the MIME text, the
    // picture type and the zero of the empty description. The limit is 268434407 bytes of picture,
    // and this is one more.
    big.cover = TagEdit::CoverChange::set(std::string(fits + 1, 'x'), "image/jpeg");
    const auto out = ID3Writer::rewrite(audio, big);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), TagWriteError::unsafeTag("标签太大（超过 256 MB）"));
    big.cover.data.pop_back();
    const auto largest = ID3Writer::rewrite(audio, big);
    ASSERT_TRUE(largest);
    // These are the tag's size bytes. Four times 7F means all 28 bits are set, the largest size
    // the header can state.
    EXPECT_EQ(largest->substr(6, 4), "\x7F\x7F\x7F\x7F");
    EXPECT_EQ(*ID3Writer::payload(*largest), audio);
    EXPECT_EQ(ID3Writer::syncsafeBytes(ID3Writer::maxSyncsafe), "\x7F\x7F\x7F\x7F");
    EXPECT_EQ(ID3Writer::be32Bytes(0x01020304), "\x01\x02\x03\x04");
}

} // namespace
