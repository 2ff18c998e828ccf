// Tests of TagEdit and TagWriteError.
#include "PlayerCore/Tags/TagEdit.h"
#include "PlayerCore/Tags/TagWriteError.h"

#include <gtest/gtest.h>

using namespace quarl;

namespace {

// Checks how an edit and its errors behave as plain values, without touching a file: a text field
// that is present but empty counts as a change while an absent one does not, and two errors are
// equal only when both kind and reason match.
TEST(TagEdit, EmptyOnlyWithoutTextsAndWithTheCoverKept) {
    TagEdit edit;
    EXPECT_TRUE(edit.isEmpty());
    edit.title = ""; // present but empty: deletes the title, so there is something to save
    EXPECT_FALSE(edit.isEmpty());
    // Starting from a fresh edit drops the empty title, so the cover alone decides the next two
    // results.
    edit = TagEdit();
    edit.cover = TagEdit::CoverChange::remove();
    EXPECT_FALSE(edit.isEmpty());
    edit.cover = TagEdit::CoverChange::set("png", "image/png");
    EXPECT_FALSE(edit.isEmpty());
}

TEST(TagEdit, EqualityComparesEveryFieldAndTheCoverBytes) {
    TagEdit a;
    a.genre = "Pop";
    a.cover = TagEdit::CoverChange::set("abc", "image/png");
    TagEdit b = a;
    EXPECT_EQ(a, b);
    // Same length and same type with only the last byte different, so comparing sizes would not be
    // enough.
    b.cover = TagEdit::CoverChange::set("abd", "image/png");
    EXPECT_NE(a, b);
    b.cover = TagEdit::CoverChange::set("abc", "image/jpeg");
    EXPECT_NE(a, b);
    b = a;
    b.genre = std::nullopt;
    EXPECT_NE(a, b);
    // U+3000 is the ideographic space, three bytes in UTF-8, so trimming has to know more than
    // ASCII white space.
    EXPECT_EQ(TagEdit::trimmed(" \t\n Song \u3000\r\n"), "Song");
}

TEST(TagWriteError, DescriptionsEndWithTheReasonInFullWidthBrackets) {
    EXPECT_EQ(TagWriteError::unsupported("ogg").description(), "这种格式暂不支持改标签（ogg）");
    EXPECT_EQ(TagWriteError::unsafeTag("扩展头").description(),
              "文件里的标签用了少见的写法，为了不损坏文件没有改（扩展头）");
    EXPECT_EQ(TagWriteError::malformed("帧名").description(), "文件结构读不懂，没有改（帧名）");
    EXPECT_EQ(TagWriteError::verifyFailed().description(), "写完核对发现音频数据不一致，已放弃，原文件没动");
    EXPECT_EQ(TagWriteError::malformed("a"), TagWriteError::malformed("a"));
    EXPECT_NE(TagWriteError::malformed("a"), TagWriteError::unsafeTag("a"));
    EXPECT_NE(TagWriteError::malformed("a"), TagWriteError::malformed("b"));
}

} // namespace
