#pragma once
// The engine tests' scratch folder, generated clips, event waits and ffprobe facts.

#include "Support/WaitFor.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

namespace quarl::test {

// This process's private scratch folder (mode 0700), removed when the process ends.
const std::string& scratchDir();
// A path inside the scratch folder.
std::string scratchPath(const std::string& name);

// Runs ffmpeg with the given arguments (input side and codec options) writing `name` into the
// scratch folder, once per process; returns the path. Fails the calling test when ffmpeg fails.
std::string media(const std::string& name, const QStringList& arguments);

// Common clips.
std::string tone(double seconds, int rate = 44100, int channels = 2); // WAV sine
std::string videoClip(const std::string& name, const QString& lavfiSource, double seconds);

using quarl::testing::waitFor;

// A few stream facts as ffprobe reports them for the first audio stream.
struct StreamFacts {
    std::string codec;
    int channels = 0;
    int rate = 0;
    double duration = 0;
};
std::optional<StreamFacts> probeAudio(const std::string& path);

// The samples of a 32-bit float WAV file written by libmpv's PCM output.
struct FloatWav {
    std::vector<float> samples;
    int channels = 0;
    int rate = 0;
};
std::optional<FloatWav> readFloatWav(const std::string& path);
// Root mean square of one channel-interleaved stretch [from, to) in seconds.
double rms(const FloatWav& wav, double from, double to);

} // namespace quarl::test
