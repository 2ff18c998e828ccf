// Tests of CoverRerollBook and CoverRerolls.
#include "PlayerCore/Covers/CoverRerollBook.h"
#include "PlayerCore/Covers/CoverRerolls.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using namespace quarl;
using quarl::test::TempFolder;
namespace fs = std::filesystem;

namespace {

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// caller reads the path. Binary mode keeps line ends as given.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Looks for the name part that a set-aside document carries, in this folder only. Directory order
// is unspecified, so callers check the count before they use the first entry.
std::vector<fs::path> damagedFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

} // namespace

TEST(CoverRerollBook, SeedAppendsTheNonceInHex) {
    CoverRerollBook book;
    // A base without a nonce is its own seed, so covers that were never rerolled keep their
    // picture.
    EXPECT_EQ(book.seed("album|X|A"), "album|X|A");
    book.nonces["album|X|A"] = 255;
    // The nonce is written in lower-case hex without padding: 255 becomes ff, and the largest
    // 64-bit value takes all sixteen digits.
    EXPECT_EQ(book.seed("album|X|A"), "album|X|A|reroll:ff");
    book.nonces["t"] = 18446744073709551615ULL;
    EXPECT_EQ(book.seed("t"), "t|reroll:ffffffffffffffff");
}

TEST(CoverRerollBook, RerollSkipsZeroAndTheCurrentNonce) {
    CoverRerollBook book;
    // The first reroll skips 0 and takes 7. The second skips 7, the current nonce, then 0, and
    // takes 9. A draw too many would make at() throw.
    std::vector<uint64_t> draws{0, 7, 7, 0, 9};
    size_t next = 0;
    const auto random = [&] { return draws.at(next++); };
    EXPECT_EQ(book.reroll("s", random), "s|reroll:7");
    EXPECT_EQ(book.reroll("s", random), "s|reroll:9");
    // All five values are used up, so each unwanted draw was replaced by exactly one new one.
    EXPECT_EQ(next, draws.size());

    // These calls use the built-in random source. The inequality below still holds on every run,
    // because a draw equal to the current nonce is rejected.
    const std::string first = book.reroll("r");
    const std::string second = book.reroll("r");
    EXPECT_NE(first, second);
    EXPECT_NE(book.nonces.at("r"), 0u);
}

TEST(CoverRerollBook, DocumentFormAndExactNonces) {
    CoverRerollBook book;
    // The largest 64-bit value cannot be held exactly by a double, so a decoder that went through
    // floating point would change it.
    book.nonces["track|T|A"] = 18446744073709551615ULL;
    book.nonces["album|歌|人"] = 1;
    // The keys come out sorted, not in the order in which they were added above.
    EXPECT_EQ(book.encode(), R"({"nonces":{"album|歌|人":1,"track|T|A":18446744073709551615}})");
    EXPECT_EQ(CoverRerollBook::decode(book.encode()), book);
    EXPECT_EQ(CoverRerollBook::decode(R"({"nonces":{}})"), CoverRerollBook{});
    for (const char* bad :
         {"", "{}", "[]", R"({"nonces":[]})", R"({"nonces":{"a":-1}})", R"({"nonces":{"a":1.5}})",
          R"({"nonces":{"a":"1"}})", R"({"nonces":{"a":18446744073709551616}})"}) {
        // The nonces object itself is required, though it may be empty. Values must be unsigned
        // whole numbers; the last sample is 2^64, one more than fits.
        EXPECT_FALSE(CoverRerollBook::decode(bad)) << bad;
    }
}

TEST(CoverRerollBook, LoadAndSave) {
    TempFolder temp;
    // Neither folder exists yet: loading gives an empty book, and saving has to create the path
    // first.
    const fs::path path = temp.path() / "deep" / "folder" / "cover-rerolls.json";
    EXPECT_EQ(CoverRerollBook::load(path), CoverRerollBook{});
    CoverRerollBook book;
    book.nonces["x"] = 18446744073709551615ULL;
    ASSERT_EQ(CoverRerollBook::save(book, path), WriteError::none);
    EXPECT_EQ(CoverRerollBook::load(path), book);
}

TEST(CoverRerollBook, FolderInTheDocumentsPlaceIsLeftAlone) {
    TempFolder temp;
    const fs::path path = temp.path() / "cover-rerolls.json";
    fs::create_directory(path);
    EXPECT_EQ(CoverRerollBook::load(path), CoverRerollBook{});
    CoverRerollBook book;
    book.nonces["k"] = 5;
    // A folder cannot be replaced by the document, so the save reports an error. Unlike a damaged
    // file, the folder is not renamed either.
    EXPECT_NE(CoverRerollBook::save(book, path), WriteError::none);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(damagedFiles(temp.path()).empty());
}

TEST(CoverRerollBook, DamagedDocumentIsMovedAsideNotOverwritten) {
    TempFolder temp;
    const fs::path path = temp.path() / "cover-rerolls.json";
    // The samples are an empty file, a document without nonces, a negative nonce and text that
    // breaks off.
    for (const std::string damaged : {"", "{}", R"({"nonces":{"a":-3}})", "{\"nonces\":"}) {
        writeText(path, damaged);
        EXPECT_EQ(CoverRerollBook::load(path), CoverRerollBook{});
        EXPECT_FALSE(fs::exists(path));
        const auto aside = damagedFiles(temp.path());
        ASSERT_EQ(aside.size(), 1u);
        // The set-aside file is removed so that the next round again finds exactly one.
        fs::remove(aside.front());
    }
    // A damaged file that appears after loading is set aside by the save itself.
    writeText(path, "{broken");
    CoverRerollBook book;
    book.nonces["k"] = 5;
    // Saving looks at what is on disk before it replaces it. The book here was not loaded from the
    // file, so an earlier load cannot have moved the damage away.
    ASSERT_EQ(CoverRerollBook::save(book, path), WriteError::none);
    const auto aside = damagedFiles(temp.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream kept(aside.front());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{broken");
    EXPECT_EQ(CoverRerollBook::load(path), book);
}

TEST(CoverRerolls, HolderGuardsTheBookAcrossThreads) {
    CoverRerolls holder;
    EXPECT_EQ(holder.current(), CoverRerollBook{});
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        // The threads hold references to the holder, so they must be joined before it goes out of
        // scope.
        readers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                const std::string seed = holder.seed("base");
                // A reader may run before the first reroll or between any two, so only the form of
                // the seed can be checked, not its nonce.
                EXPECT_TRUE(seed == "base" || seed.starts_with("base|reroll:"));
            }
        });
    }
    CoverRerollBook last;
    for (int i = 0; i < 200; ++i) {
        // This thread is the only one that changes the book, so the copy returned last is the
        // final state that the checks after the joins expect.
        last = holder.reroll("base");
    }
    for (auto& t : readers) {
        t.join();
    }
    EXPECT_EQ(holder.current(), last);
    EXPECT_EQ(holder.seed("base"), last.seed("base"));
    // Setting an empty book drops the nonces, and the seed returns to the bare base.
    holder.set({});
    EXPECT_EQ(holder.seed("base"), "base");
}
