// Unpacking refuses every entry that could write outside the new folder or is not a plain file,
// folder or inside link, and caps the unpacked size.
#include "UpdateFixtures.h"

#include "Support/TempFolder.h"
#include "Update/PackageExtractor.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::updatetest;

namespace {

// Each case is packed behind one good file, extracted, and must fail with validationFailed while
// the root holds nothing but the new folder. The chain cases need links resolved as the file
// system would: with l1 pointing to ".", the target l1/l1/.. reads as l1 by its text but really
// leads to the parent of the folder.
TEST(PackageExtractorTest, RefusesEveryUnsafeEntry) {
    auto link = [](QString name, QString target) { return Entry{name, {}, AE_IFLNK, 0777, target, false}; };
    const std::vector<std::pair<const char*, Entry>> cases = {
        {"absolute path", file("/tmp/quarl-absolute", "x")},
        {"parent part", file("../x", "x")},
        {"parent part inside", file("a/../../x", "x")},
        {"link to an absolute target", link("l", "/etc")},
        {"link climbing out", link("a/l", "../../x")},
        {"hard link", Entry{"h", {}, AE_IFREG, 0644, "/etc/passwd", true}},
        {"fifo", Entry{"f", {}, AE_IFIFO, 0644, {}, false}},
        {"character device", Entry{"d", {}, AE_IFCHR, 0644, {}, false}},
        {"block device", Entry{"b", {}, AE_IFBLK, 0644, {}, false}},
    };
    // Links that each stay inside on their own but lead outside through one another, in either order.
    const std::vector<std::pair<const char*, std::vector<Entry>>> chains = {
        {"chained links", {link("l1", "."), link("l2", "l1/l1/..")}},
        {"chained links, the later one first", {link("l2", "l1/.."), link("l1", ".")}},
        {"a link through a folder that becomes a link", {link("a/l", "../x"), link("a", "b/c")}},
        {"a loop of links", {link("l1", "l2"), link("l2", "l1")}},
        {"a link to itself through another", {link("d", "."), link("s", "d/s")}},
    };
    // Single entries become one-element lists, so both tables run through the same loop.
    std::vector<std::pair<const char*, std::vector<Entry>>> all;
    for (const auto& [what, entry] : cases) {
        all.push_back({what, {entry}});
    }
    all.insert(all.end(), chains.begin(), chains.end());
    for (const auto& [what, entries] : all) {
        // The target sits one level below a root made for this case, so a file written through
        // "../x" would land in the root, where the listing below sees it.
        test::TempFolder root{"quarl-extract"};
        const QString folder = QString::fromStdString((root / "new").string());
        QDir().mkpath(folder);
        std::vector<Entry> listed{file("ok.txt", "fine")};
        listed.insert(listed.end(), entries.begin(), entries.end());
        const QByteArray bytes = package(listed);
        std::atomic<bool> cancelled{false};
        auto error = PackageExtractor().extract(bytes, folder, {}, cancelled);
        ASSERT_TRUE(error.has_value()) << what;
        // The code matters as well as the failure: a plain write error would not show that the
        // entry was refused.
        EXPECT_TRUE(error->is(UpdaterErrorCode::validationFailed)) << what;
        // Nothing beside the new folder.
        EXPECT_EQ(QDir(QString::fromStdString(root.path().string())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{"new"})
            << what;
        // The absolute path lies outside the root, so the listing above cannot notice it and it
        // needs its own check.
        EXPECT_FALSE(QFile::exists("/tmp/quarl-absolute")) << what;
    }
}

// The package has no folder entries, so bin and lib must come from the file paths, and the leading
// "./" must not count as unsafe. The tool link shows why targets cannot be judged by text: bin/lib
// leads to lib, ".." from there is the top, and bin/run is then the program, whereas textual
// folding would give bin/bin/run.
TEST(PackageExtractorTest, UnpacksFilesFoldersAndInsideLinks) {
    test::TempFolder root{"quarl-extract"};
    const QString folder = QString::fromStdString((root / "new").string());
    QDir().mkpath(folder);
    // A chain of library links, as shared libraries come, resolves inside.
    const QByteArray bytes = package({file("./bin/run", "program", 06755), file("lib/a.so", "lib"),
                                      Entry{"bin/lib", {}, AE_IFLNK, 0777, "../lib", false},
                                      Entry{"lib/a.so.1", {}, AE_IFLNK, 0777, "a.so", false},
                                      Entry{"lib/a.so.1.2", {}, AE_IFLNK, 0777, "a.so.1", false},
                                      Entry{"tool", {}, AE_IFLNK, 0777, "bin/lib/../bin/run", false}});
    std::atomic<bool> cancelled{false};
    double last = 0;
    ASSERT_FALSE(PackageExtractor().extract(bytes, folder, [&](double f) { last = f; }, cancelled).has_value());
    // Compared exactly, so the last progress report has to be 1.0; with no report at all the value
    // would stay 0.
    EXPECT_EQ(last, 1.0);
    QFile run(folder + "/bin/run");
    ASSERT_TRUE(run.open(QIODevice::ReadOnly));
    EXPECT_EQ(run.readAll(), "program");
    // Set-id bits are dropped; the program stays executable.
    EXPECT_TRUE(run.permissions() & QFile::ExeOwner);
    // Masking and comparing with the same mask demands both bits, where a plain truth test would
    // pass with either one.
    EXPECT_EQ(QFileInfo(folder + "/bin/run").permissions() & (QFile::ExeOther | QFile::ExeOwner), QFile::ExeOther | QFile::ExeOwner);
    EXPECT_TRUE(QFileInfo(folder + "/bin/lib/a.so").exists());
    // canonicalFilePath gives an empty string for a missing file, so the checks above that the
    // library and the program exist keep two empty paths from passing as equal.
    EXPECT_EQ(QFileInfo(folder + "/lib/a.so.1.2").canonicalFilePath(), QFileInfo(folder + "/lib/a.so").canonicalFilePath());
    EXPECT_EQ(QFileInfo(folder + "/tool").canonicalFilePath(), QFileInfo(folder + "/bin/run").canonicalFilePath());
}

TEST(PackageExtractorTest, CapsTheUnpackedSize) {
    test::TempFolder root{"quarl-extract"};
    const QString folder = QString::fromStdString((root / "new").string());
    QDir().mkpath(folder);
    // Compresses to almost nothing, unpacks to 4 MB.
    const QByteArray bytes = package({file("big", QByteArray(4 * 1024 * 1024, '\0'))});
    // The package itself is far below the 1 MB cap set next, so the refusal must come from
    // counting unpacked bytes, not from the size of the input.
    ASSERT_LT(bytes.size(), 64 * 1024);
    PackageExtractor extractor;
    extractor.maxUnpackedBytes = 1024 * 1024;
    std::atomic<bool> cancelled{false};
    auto error = extractor.extract(bytes, folder, {}, cancelled);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->is(UpdaterErrorCode::validationFailed));
}

} // namespace
