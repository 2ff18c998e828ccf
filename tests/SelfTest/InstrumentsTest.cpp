// The harness's pure parts: the snapshot diff, the frame figures, the frame probe's counts, the
// burst request text and the WAV writer (read back by ffprobe).
#include "SelfTest/FrameStats.h"
#include "SelfTest/SelfTest.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace quarl {
namespace {

// Feeds small hand-made inputs to static functions of SelfTest and to FrameStats, and compares the
// results with figures worked out by hand. The WAV tests write into a temporary directory and
// judge what reached the disk, one by its bytes through readAll and u32, the other through an
// ffprobe process. FrameStats is the one object here whose calls build on each other; the tests
// themselves share no data and can run in any order.
struct DiffCase {
    const char* what;
    SelfTest::Snapshot before;
    SelfTest::Snapshot after;
    std::string expected;
};

// The 1.5 tolerance belongs to 位置: 倍速 going from 1.00 to 1.25 moves far less and is still
// reported. The keys of the first snapshot decide what is compared, so a vanished key leaves the
// right side empty.
TEST(SelfTestDiff, CountsOnlyVisibleChanges) {
    const std::vector<DiffCase> cases{
        {"a drift of 1.4 s is no change", {{"位置", "10"}}, {{"位置", "11.4"}}, ""},
        {"a drift of 1.5 s is", {{"位置", "10"}}, {{"位置", "11.5"}}, "位置: 10→11.5"},
        {"a HUD that shows up", {{"HUD", "-"}}, {{"HUD", "已静音"}}, "HUD: -→已静音"},
        {"a HUD that goes away", {{"HUD", "已静音"}}, {{"HUD", "-"}}, ""},
        {"keys in ascending order, mpv keys first",
         {{"音量", "80"}, {"倍速", "1.00"}, {"mpv.speed", "1.000000"}},
         {{"音量", "50"}, {"倍速", "1.25"}, {"mpv.speed", "1.250000"}},
         "mpv.speed: 1.000000→1.250000；倍速: 1.00→1.25；音量: 80→50"},
        {"a key gone from after", {{"当前", "雾中灯"}}, {}, "当前: 雾中灯→"},
        {"a key only after holds is not looked at", {}, {{"当前", "雾中灯"}}, ""},
    };
    for (const DiffCase& c : cases) {
        EXPECT_EQ(SelfTest::diff(c.before, c.after), c.expected) << c.what;
    }
}

// Steps go in as seconds, while p95 and maxDt come out in milliseconds. The rate is the count over
// the sum, 4 / 0.099 s or about 40.4, and not an average of single rates. Only 0.050 lies above
// 1.8 × the median, a limit near 0.030 s.
TEST(SelfTestFigures, MedianSlowAndPercentile) {
    const std::vector<double> four{0.016, 0.016, 0.017, 0.050};
    const auto f = SelfTest::figures(four);
    EXPECT_EQ(f.n, 4);
    EXPECT_EQ(f.slow, 1);
    EXPECT_DOUBLE_EQ(f.p95, 50.0);
    EXPECT_DOUBLE_EQ(f.maxDt, 50.0);
    EXPECT_NEAR(f.fps, 4 / 0.099, 1e-9);

    // Steps of 1, 2 … n ms, so a[i] is i + 1 ms and the result shows which index was picked: the
    // integer part of 0.95 × n, where 21 gives 19.95 and so 19.
    auto ramp = [](int n) {
        std::vector<double> v;
        for (int i = 1; i <= n; ++i) {
            v.push_back(0.001 * i);
        }
        return v;
    };
    EXPECT_NEAR(SelfTest::figures(ramp(20)).p95, 20.0, 1e-9);  // a[19], the longest
    EXPECT_NEAR(SelfTest::figures(ramp(21)).p95, 20.0, 1e-9);  // a[19], the second longest
    EXPECT_NEAR(SelfTest::figures(ramp(100)).p95, 96.0, 1e-9); // a[95]

    // Exactly 1.8 × the median is not slow; zero and negative steps are left out.
    const std::vector<double> edge{0.010, 0.010, 0.010, 0.018, 0.0, -0.5};
    const auto e = SelfTest::figures(edge);
    EXPECT_EQ(e.n, 4);
    EXPECT_EQ(e.slow, 0);
    EXPECT_EQ(SelfTest::figures(std::vector<double>{}).n, 0);
    // The only step is left out, so there is no total to divide by; the rate has to be 0 and not
    // NaN.
    EXPECT_EQ(SelfTest::figures(std::vector<double>{0.0}).fps, 0);
}

TEST(SelfTestFrameStats, BlackPartialAndReset) {
    FrameStats stats;
    stats.probe(1920, 1080, 23, 25);
    stats.probe(1920, 1080, 22, 25);
    stats.probe(1280, 720, 0, 25);
    // 23 of 25 is neither black nor partial, but 22 is already partial. Taking also empties the
    // counts, which the second call relies on.
    EXPECT_EQ(stats.take(), (FrameStats::Counts{3, 1, 1, 23, 2}));
    EXPECT_EQ(stats.take(), (FrameStats::Counts{}));
}

TEST(SelfTestBurst, RequestText) {
    // A whole number keeps one decimal, and further decimals appear only where the value has them.
    EXPECT_EQ(SelfTest::burstText(2), "burst 2.0");
    EXPECT_EQ(SelfTest::burstText(3.4), "burst 3.4");
    EXPECT_EQ(SelfTest::burstText(0.25), "burst 0.25");
}

std::vector<uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Little-endian, as RIFF stores its sizes. There is no bounds check, so callers assert the file's
// size first.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(SelfTestWAV, LayoutOfEmptyAndShortFiles) {
    QTemporaryDir dir;
    const std::filesystem::path empty = dir.filePath("empty.wav").toStdString();
    ASSERT_TRUE(SelfTest::writeWAV({}, 48000, empty));
    const auto e = readAll(empty);
    ASSERT_EQ(e.size(), 44u);
    // The RIFF size leaves out its own eight leading bytes: 44 − 8 = 36, and below 56 − 8 = 48.
    EXPECT_EQ(u32(e, 4), 36u);
    EXPECT_EQ(u32(e, 40), 0u);

    const std::vector<float> three{0.5f, -2.0f, 1.5f};
    const std::filesystem::path short3 = dir.filePath("three.wav").toStdString();
    ASSERT_TRUE(SelfTest::writeWAV(three, 48000, short3));
    const auto b = readAll(short3);
    ASSERT_EQ(b.size(), 56u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(u32(b, 4), 48u);
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "fmt ");
    // Format tag 3 is IEEE float; plain integer PCM would be 1.
    EXPECT_EQ(b[20] | b[21] << 8, 3);
    EXPECT_EQ(b[22] | b[23] << 8, 1);
    EXPECT_EQ(u32(b, 24), 48000u);
    // Bytes per second: 48000 frames × 1 channel × 4 bytes.
    EXPECT_EQ(u32(b, 28), 192000u);
    EXPECT_EQ(u32(b, 40), 12u);
    // The samples as written, values outside −1 … 1 included.
    EXPECT_EQ(std::memcmp(b.data() + 44, three.data(), 12), 0);

    // A destination that cannot be written is reported, not passed over.
    EXPECT_FALSE(SelfTest::writeWAV(three, 48000, dir.filePath("missing/folder/x.wav").toStdString()));
}

TEST(SelfTestWAV, FfprobeReadsMonoFloat48k) {
    QTemporaryDir dir;
    std::vector<float> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 441.0 * static_cast<double>(i) / 48000.0));
    }
    const QString path = dir.filePath("autoeq-tones.wav");
    ASSERT_TRUE(SelfTest::writeWAV(tone, 48000, path.toStdString()));
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                 QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name,channels,sample_rate,duration_ts"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1"), path});
    // A machine without ffprobe skips the test instead of failing it.
    if (!probe.waitForStarted()) {
        GTEST_SKIP() << "needs ffprobe (tools/deps.sh installs ffmpeg)";
    }
    ASSERT_TRUE(probe.waitForFinished(-1));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("codec_name=pcm_f32le"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("channels=1"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("sample_rate=48000"))) << out.toStdString();
    // One second of samples, counted in ticks of 1/48000 s.
    EXPECT_TRUE(out.contains(QStringLiteral("duration_ts=48000"))) << out.toStdString();
}

} // namespace
} // namespace quarl
