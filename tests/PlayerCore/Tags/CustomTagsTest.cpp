// Tests of CustomTags.
#include "PlayerCore/Tags/CustomTags.h"

#include "Support/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>

using namespace quarl;
using namespace quarl::documenttest;

namespace {

// Checks the holder that keeps one book and an optional cover folder, both set by configure.
// Lookups by file URL return the entry or the bytes of its cover, while clear and apply change the
// held book and hand the new one back to the caller. The helper here builds a book with a single
// entry for the given path, with artist "A" and the given cover name. Further cases cover a
// missing cover folder, a failed apply and use from two threads.
CustomTagBook bookWithCover(const std::string& path, const std::string& coverFile) {
    CustomTagBook book;
    CustomTagEntry entry;
    entry.artist = "A";
    entry.coverFile = coverFile;
    book.entries[path] = entry;
    return book;
}

TEST(CustomTags, StartsEmptyAndAnswersOnlyForFileUrls) {
    CustomTags tags;
    // Before configure the holder behaves like one with an empty book.
    EXPECT_FALSE(tags.entry(Url::fromFilePath("/Music/a.ogg")));
    tags.configure(bookWithCover("/Music/a.ogg", "1-2.png"), std::nullopt);
    ASSERT_TRUE(tags.entry(Url::fromFilePath("/Music/./a.ogg")));
    EXPECT_EQ(tags.entry(Url::fromFilePath("/Music/a.ogg"))->artist, "A");
    // The path equals that of the stored entry, so a lookup that looked at the path alone would
    // wrongly match this web address.
    const auto web = Url::parse("https://example.org/Music/a.ogg");
    ASSERT_TRUE(web);
    EXPECT_FALSE(tags.entry(*web));
    EXPECT_FALSE(tags.coverData(*web));
    EXPECT_FALSE(tags.coverData(Url::fromFilePath("/Music/a.ogg"))); // no cover folder configured
}

TEST(CustomTags, CoverDataReadsTheEntrysCoverFile) {
    TempFolder folder;
    // The length is given because the data contains a zero byte, at which a plain literal would
    // end: 1 + 3 + 1 + 4 = 9 bytes.
    writeFile(folder / "1-2.png", std::string("\x89PNG\0data", 9));
    writeFile(folder / "secret", "secret");
    CustomTags tags;
    CustomTagBook book = bookWithCover("/Music/a.ogg", "1-2.png");
    book.entries["/Music/b.ogg"] = book.entries["/Music/a.ogg"];
    // This path leads out of the folder and straight back in to a file that exists. An empty
    // answer can therefore only come from refusing the name, not from a failed read.
    book.entries["/Music/b.ogg"].coverFile = "../" + folder.path().filename().string() + "/secret";
    book.entries["/Music/c.ogg"] = book.entries["/Music/a.ogg"];
    book.entries["/Music/c.ogg"].coverFile = "3-4.jpg"; // missing file
    tags.configure(book, folder.path());
    EXPECT_EQ(tags.coverData(Url::fromFilePath("/Music/a.ogg")), std::string("\x89PNG\0data", 9));
    // The three empty answers have different causes: a refused name, a missing file and a path
    // without an entry.
    EXPECT_FALSE(tags.coverData(Url::fromFilePath("/Music/b.ogg")));
    EXPECT_FALSE(tags.coverData(Url::fromFilePath("/Music/c.ogg")));
    EXPECT_FALSE(tags.coverData(Url::fromFilePath("/Music/none.ogg")));
}

TEST(CustomTags, ClearReturnsTheNewBookAndDeletesTheCover) {
    TempFolder folder;
    writeFile(folder / "1-2.png", "png");
    CustomTags tags;
    tags.configure(bookWithCover("/Music/a.ogg", "1-2.png"), folder.path());
    const CustomTagBook after = tags.clear(Url::fromFilePath("/Music/a.ogg"));
    EXPECT_TRUE(after.entries.empty());
    // The held book has changed too, not just the returned copy.
    EXPECT_FALSE(tags.entry(Url::fromFilePath("/Music/a.ogg")));
    EXPECT_FALSE(std::filesystem::exists(folder / "1-2.png"));
}

// Without a cover folder nothing is deleted anywhere, in particular not in the system's
// temporary folder (pointed at a private folder here through TMPDIR).
TEST(CustomTags, ClearWithoutCoverFolderDeletesNoFile) {
    // Created before TMPDIR is changed, so the folder itself still lies in the usual temporary
    // location.
    TempFolder temp;
    const char* before = std::getenv("TMPDIR");
    // The value is copied because a later setenv may invalidate the pointer that getenv returned.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("TMPDIR", temp.path().c_str(), 1);
    std::filesystem::create_directory(temp / "varel-custom-covers");
    // The entry's cover name is placed both in a subfolder and directly in the temporary folder,
    // so a deletion through either path would show.
    writeFile(temp / "varel-custom-covers" / "1-2.png", "png");
    writeFile(temp / "1-2.png", "png");
    CustomTags tags;
    tags.configure(bookWithCover("/Music/a.ogg", "1-2.png"), std::nullopt);
    const CustomTagBook after = tags.clear(Url::fromFilePath("/Music/a.ogg"));
    // The environment belongs to the whole process, so it is restored before the checks and later
    // tests see the old value.
    if (saved) {
        ::setenv("TMPDIR", saved->c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    EXPECT_TRUE(after.entries.empty());
    EXPECT_FALSE(tags.entry(Url::fromFilePath("/Music/a.ogg")));
    EXPECT_TRUE(std::filesystem::exists(temp / "varel-custom-covers" / "1-2.png"));
    EXPECT_TRUE(std::filesystem::exists(temp / "1-2.png"));
}

TEST(CustomTags, OneHolderIsSafeAcrossThreads) {
    CustomTags tags;
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) {
            // Only the cover name differs between the books; the artist stays "A", so the reader
            // can check it whichever book it happens to meet.
            tags.configure(bookWithCover("/Music/a.ogg", std::to_string(i) + "-1.png"), std::nullopt);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // The reader may run before the first configure, when there is no entry yet; an empty
        // answer is therefore accepted.
        if (auto entry = tags.entry(Url::fromFilePath("/Music/a.ogg"))) {
            EXPECT_EQ(entry->artist, "A");
        }
    }
    // Destroying a thread that is still joinable ends the program, so the join has to come before
    // the end of the scope.
    writer.join();
}

} // namespace

namespace {

TEST(CustomTags, ApplyReturnsTheNewBookAndKeepsTheHeldOneOnFailure) {
    TempFolder folder;
    CustomTags tags;
    // The folder "covers" does not exist yet; apply creates it when it stores the first cover.
    tags.configure(CustomTagBook(), folder / "covers");
    TagEdit edit;
    edit.artist = "B";
    edit.cover = TagEdit::CoverChange::set("png", "image/png");
    auto applied = tags.apply(edit, Url::fromFilePath("/Music/a.ogg"));
    // apply returns either the new book, for the caller to save, or the error.
    ASSERT_TRUE(std::holds_alternative<CustomTagBook>(applied));
    EXPECT_EQ(std::get<CustomTagBook>(applied).entries.at("/Music/a.ogg").artist, "B");
    EXPECT_EQ(tags.entry(Url::fromFilePath("/Music/a.ogg"))->artist, "B");
    EXPECT_EQ(tags.coverData(Url::fromFilePath("/Music/a.ogg")), "png");

    // Without a cover folder the cover cannot be stored. The artist in the same edit must then be
    // dropped as well, which leaves the holder without an entry.
    CustomTags unconfigured;
    auto failed = unconfigured.apply(edit, Url::fromFilePath("/Music/a.ogg"));
    ASSERT_TRUE(std::holds_alternative<WriteError>(failed));
    EXPECT_FALSE(unconfigured.entry(Url::fromFilePath("/Music/a.ogg")));
}

} // namespace
