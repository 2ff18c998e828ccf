// The preferences file written through the documents' writer, as the application runs it: a
// change returns while the disk is busy, and the file ends with the newest preferences.
#include "Support/HeldDisk.h"
#include "Support/TempFolder.h"
#include "Support/WaitFor.h"

#include "Player/Saving/DocumentWriter.h"
#include "System/Prefs/UserDefaults.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

TEST(PreferencesThroughWriter, AChangeReturnsWhileTheDiskIsBusyAndTheFileEndsWithTheNewest) {
    test::TempFolder dir;
    const std::filesystem::path file = dir / "QuarlPlayer/preferences.json";
    HeldDisk disk;
    DocumentWriter writer(disk.writer());
    UserDefaults defaults({}, file);
    defaults.writeThrough([&writer](const std::filesystem::path& path, std::string bytes) {
        writer.write(path, std::move(bytes));
    });
    disk.hold();
    EXPECT_TRUE(defaults.set(PrefValue(std::string("ocean")), "theme"));
    ASSERT_EQ(disk.onGuiThread(), 0);
    ASSERT_TRUE(waitFor([&] { return disk.waiting() == 1; }));
    for (const char* theme : {"forest", "midnight", "霓虹"}) {
        EXPECT_TRUE(defaults.set(PrefValue(std::string(theme)), "theme"));
    }
    EXPECT_TRUE(defaults.set(PrefValue(0.5), "autoEqStrength"));
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing reached the disk yet";
    disk.release();
    writer.waitForWrites();
    EXPECT_EQ(disk.started(file), 2) << "the held write, then the newest preferences";
    UserDefaults reread({}, file);
    EXPECT_EQ(reread.string("theme"), "霓虹");
    EXPECT_EQ(reread.number(prefkeys::autoEqStrength), 0.5);

    // Taken back: a change is written at once again.
    defaults.writeThrough({});
    EXPECT_TRUE(defaults.set(PrefValue(std::string("forest")), "theme"));
    EXPECT_EQ(UserDefaults({}, file).string("theme"), "forest");
    EXPECT_EQ(disk.started(file), 2);
}

} // namespace
