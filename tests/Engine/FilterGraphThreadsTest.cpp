// The headphone correction and pitch graphs against the real libmpv: playing through them starts
// no thread pool of their own (each graph runs on the audio thread).

#include <iostream>
#include <string>
#include <thread>

#include <QDir>

#include <gtest/gtest.h>

#include "Engine/MPVEngine.h"
#include "Engine/TestSupport.h"
#include "PlayerCore/Audio/AutoEq.h"
#include "PlayerCore/Audio/AutoEqCurve.h"
#include "PlayerCore/Audio/SpeedPitch.h"

using namespace quarl;
using namespace quarl::test;

namespace {

int threadCount() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The threads of this process while a file plays through `chain`, once audio has passed the graphs.
int threadsWhilePlaying(const std::string& chain) {
    MPVEngine::Settings settings;
    settings.extraOptions = {{"vo", "null"}, {"ao", "null"}};
    settings.initialAudioFilter = chain;
    MPVEngine engine(std::move(settings));
    EXPECT_NE(engine.handle(), nullptr);
    engine.load(Url::fromFilePath(tone(30)), std::nullopt, "replace");
    const bool playing = waitFor([&] { return engine.getDouble("audio-pts").value_or(0) > 0.5; }, 20000);
    EXPECT_TRUE(playing) << chain;
    return threadCount();
}

// Removes every ":o=[threads=1]" from a chain.
std::string withoutThreadOption(std::string chain) {
    const std::string option = ":o=[threads=1]";
    for (size_t at = chain.find(option); at != std::string::npos; at = chain.find(option)) {
        chain.erase(at, option.size());
    }
    return chain;
}

} // namespace

TEST(FilterGraphThreads, CorrectionAndPitchGraphsStartNoThreadPool) {
    const std::string chain = AutoEq::filter(AutoEq::Curve({{20, 2}, {1000, -3}, {10000, 4}}), 1) + "," +
                              SpeedPitch::filter(2, 0).value_or("");
    ASSERT_NE(chain.find("@kelmoautoeq:lavfi=["), std::string::npos);
    ASSERT_NE(chain.find("@kelmopitch:lavfi=["), std::string::npos);

    const int plain = threadsWhilePlaying("");
    const int filtered = threadsWhilePlaying(chain);
    EXPECT_LE(filtered, plain + 1) << chain;
    // The same graphs with libavfilter's default threading start pools, so the count above does
    // see them (a machine with one core has no pools to start).
    if (std::thread::hardware_concurrency() > 1) {
        const int pooled = threadsWhilePlaying(withoutThreadOption(chain));
        EXPECT_GT(pooled, filtered + 1);
        std::cout << "threads while playing: " << plain << " plain, " << filtered << " through the graphs, "
                  << pooled << " with libavfilter's thread pools\n";
    }
}
