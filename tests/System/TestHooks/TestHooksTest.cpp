// The self-test hook points: mode, folders, log and canned answers.
#include "Support/TempFolder.h"
#include "System/TestHooks/TestHookPoints.h"
#include "System/Prefs/UserDefaults.h"

#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Foundation/UnicodeText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace quarl {
namespace {

using test::TempFolder;

namespace fs = std::filesystem;

// Reads the file without its newlines. A file that cannot be opened gives an empty vector, so a
// missing log shows up as a wrong line count.
std::vector<std::string> lines(const fs::path& path) {
    std::vector<std::string> result;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

TEST(TestHooksTest, InertOutsideSelfTestMode) {
    TempFolder dir;
    // Both folders are configured and only selfTest is absent, so the empty panel answers and the
    // missing log below can only come from the mode.
    UserDefaults defaults({{"testOut", (dir / "out").string()}, {"testMedia", dir.path().string()}}, {});
    TestHookPoints hooks(defaults);
    EXPECT_FALSE(hooks.active());
    hooks.log("hello");
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_FALSE(hooks.openPanel(false));
    EXPECT_FALSE(hooks.openPanel(true));
    EXPECT_FALSE(hooks.subtitleFile());
    // The prompt answers and the media folder do not look at the mode.
    EXPECT_EQ(hooks.answer("jump"), "0:20");
    EXPECT_EQ(hooks.mediaDir(), dir.path());
}

TEST(TestHooksTest, FirstLogStartsAFreshFileWithTimedLines) {
    TempFolder dir;
    const fs::path out = dir / "nested/out";
    fs::create_directories(out);
    { std::ofstream(out / "selftest.log") << "old run\n"; }
    UserDefaults defaults({{"selfTest", "YES"}, {"testOut", out.string()}}, {});
    TestHookPoints hooks(defaults);
    ASSERT_TRUE(hooks.active());
    hooks.log("开始自测");
    hooks.log("second");
    const auto logged = lines(out / "selftest.log");
    // Exactly two lines means the "old run" line is gone; appending to the old file would have
    // left three. The ASSERT also guards the indexing below.
    ASSERT_EQ(logged.size(), 2u);
    const text::Regex stamp(R"(^\[\d\d:\d\d:\d\d\.\d\d\d\] )");
    for (const auto& line : logged) {
        EXPECT_TRUE(stamp.matches(line)) << line;
    }
    // The stamp is 15 ASCII bytes: a bracket, 12 characters of time, a bracket and a space. The
    // byte offset therefore lands on the start of the message even when the message is multi-byte
    // UTF-8.
    EXPECT_EQ(logged[0].substr(15), "开始自测");
    EXPECT_EQ(logged[1].substr(15), "second");
}

TEST(TestHooksTest, LogLineForm) {
    // Each field is zero-padded, the milliseconds to three digits, so 7 becomes 007 and the stamp
    // keeps its fixed width.
    EXPECT_EQ(TestHookPoints::logLine("x y", 4, 5, 6, 7), "[04:05:06.007] x y\n");
    EXPECT_EQ(TestHookPoints::logLine("", 23, 59, 59, 999), "[23:59:59.999] \n");
}

TEST(TestHooksTest, LogCreatesTheOutputFolderWithItsParents) {
    TempFolder dir;
    const fs::path out = dir / "a/b/c";
    UserDefaults defaults({{"selfTest", "1"}, {"testOut", out.string()}}, {});
    TestHookPoints hooks(defaults);
    hooks.log("x");
    EXPECT_EQ(lines(out / "selftest.log").size(), 1u);
}

TEST(TestHooksTest, LogNeverFollowsALinkInPlaceOfTheLog) {
    TempFolder dir;
    const fs::path out = dir / "out";
    fs::create_directories(out);
    { std::ofstream(dir / "victim") << "precious\n"; }
    fs::create_symlink(dir / "victim", out / "selftest.log");
    UserDefaults defaults({{"selfTest", "true"}, {"testOut", out.string()}}, {});
    TestHookPoints hooks(defaults);
    hooks.log("line");
    // Unchanged content shows that logging neither truncated the link's target nor appended to it;
    // the next checks show that a regular file took the link's place.
    EXPECT_EQ(DocumentFile::read(dir / "victim"), "precious\n");
    EXPECT_FALSE(fs::is_symlink(out / "selftest.log"));
    EXPECT_EQ(lines(out / "selftest.log").size(), 1u);
}

TEST(TestHooksTest, WithoutTestOutThePrivateFolderIsUsed) {
    TempFolder dir;
    const char* old = std::getenv("TMPDIR");
    // Copied, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("TMPDIR", dir.path().c_str(), 1);
    UserDefaults defaults({{"selfTest", "1"}}, {});
    TestHookPoints hooks(defaults);
    const fs::path out = hooks.outDir();
    // The environment is restored before the first ASSERT, which returns from the test on failure
    // and would otherwise leave TMPDIR changed for later tests. A variable that was unset is unset
    // again rather than set to empty.
    if (old) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.parent_path(), dir.path());
    EXPECT_NE(out, dir.path());
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: full access for the owner,
    // none for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // TMPDIR has its old value again by now, so an equal answer shows that the folder is chosen
    // once and then kept.
    EXPECT_EQ(hooks.outDir(), out);
    hooks.log("x");
    EXPECT_TRUE(fs::is_regular_file(out / "selftest.log"));
}

TEST(TestHooksTest, PanelsAreAnsweredCancelledOnceThenByOverrideOrTheTestMedia) {
    TempFolder dir;
    UserDefaults defaults({{"selfTest", "1"}, {"testMedia", dir.path().string()}}, {});
    TestHookPoints hooks(defaults);

    hooks.setCancelNextPanel(true);
    auto answer = hooks.openPanel(false);
    ASSERT_TRUE(answer);
    // An answer that holds no URLs stands for a cancelled panel, unlike no answer at all, which
    // leaves the real panel to be shown. The cancel request is used up by this one call.
    EXPECT_TRUE(answer->empty());
    EXPECT_FALSE(hooks.cancelNextPanel());

    answer = hooks.openPanel(false);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->size(), 1u);
    EXPECT_EQ((*answer)[0].path(), (dir / "Neon Coast - Midnight Drive.mp3").string());
    answer = hooks.openPanel(true);
    ASSERT_EQ(answer->size(), 1u);
    EXPECT_EQ((*answer)[0].path(), (dir / "专辑-海边").string());

    const Url a = Url::fromFilePath("/m/a.mp3");
    const Url f = Url::fromFilePath("/m/folder");
    // The first list answers openPanel(false) and the second openPanel(true). Unlike the cancel
    // request, an override is not consumed: the third call below gets the same file again until
    // the override is reset.
    hooks.setPanelOverride(TestHookPoints::PanelOverride{{a}, {f}});
    EXPECT_EQ(hooks.openPanel(false), std::vector<Url>{a});
    EXPECT_EQ(hooks.openPanel(true), std::vector<Url>{f});
    EXPECT_EQ(hooks.openPanel(false), std::vector<Url>{a});
    hooks.setPanelOverride(std::nullopt);
    EXPECT_EQ(hooks.openPanel(false)->at(0).lastPathComponent(), "Neon Coast - Midnight Drive.mp3");
}

TEST(TestHooksTest, SelfTestWithoutMediaShowsTheRealPanels) {
    UserDefaults defaults({{"selfTest", "1"}}, {});
    TestHookPoints hooks(defaults);
    hooks.setCancelNextPanel(true);
    EXPECT_FALSE(hooks.openPanel(false));
    // With neither media nor an override the call gives no answer and leaves the cancel request
    // pending.
    EXPECT_TRUE(hooks.cancelNextPanel());
    EXPECT_FALSE(hooks.subtitleFile());
}

TEST(TestHooksTest, SubtitleFileIsNamedEvenWhenItDoesNotExist) {
    TempFolder dir;
    UserDefaults defaults({{"selfTest", "1"}, {"testMedia", dir.path().string()}}, {});
    TestHookPoints hooks(defaults);
    const auto subtitle = hooks.subtitleFile();
    ASSERT_TRUE(subtitle);
    EXPECT_EQ(subtitle->path(), (dir / "测试视频.chs.srt").string());
    EXPECT_FALSE(fs::exists(subtitle->path()));
}

TEST(TestHooksTest, PromptAnswers) {
    TempFolder dir;
    // With both keys set testURL wins; the media folder is only the fallback. selfTest is not set
    // here, since prompts are answered in either mode.
    UserDefaults both({{"testURL", "https://stream.example/a"}, {"testMedia", dir.path().string()}}, {});
    EXPECT_EQ(TestHookPoints(both).answer("url"), "https://stream.example/a");

    UserDefaults media({{"testMedia", dir.path().string()}}, {});
    TestHookPoints hooks(media);
    const auto url = hooks.answer("url");
    ASSERT_TRUE(url);
    // The file name contains spaces, so the answer is parsed back and compared by path rather than
    // as URL text.
    const auto parsed = Url::parse(*url);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->isFileUrl());
    EXPECT_EQ(parsed->path(), (dir / "Neon Coast - Midnight Drive.m4a").string());
    EXPECT_EQ(hooks.answer("jump"), "0:20");
    EXPECT_EQ(hooks.answer("preset"), "自测预设");
    EXPECT_FALSE(hooks.answer("other"));

    UserDefaults none({}, {});
    EXPECT_FALSE(TestHookPoints(none).answer("url"));
}

} // namespace
} // namespace quarl
