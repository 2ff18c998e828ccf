// The engine tests' scratch folder, clip generation with ffmpeg and ffprobe reading.
#include "Engine/TestSupport.h"

#include "Support/ChildProcess.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quarl::test {

namespace {

ChildResult runProgram(const std::string& program, const QStringList& arguments) {
    // The program name goes in first as the child's own argument zero, so a call with two
    // arguments hands runChild three strings.
    std::vector<std::string> args{program};
    for (const QString& argument : arguments) {
        args.push_back(argument.toStdString());
    }
    return runChild(std::move(args));
}

} // namespace

const std::string& scratchDir() {
    // Built on the first call and kept until the process exits, which is when QTemporaryDir
    // deletes the folder; path is set after dir because it reads from it.
    static const std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    static const std::string path = dir->path().toStdString();
    return path;
}

std::string scratchPath(const std::string& name) {
    return scratchDir() + "/" + name;
}

std::string media(const std::string& name, const QStringList& arguments) {
    const std::string path = scratchPath(name);
    // The name alone decides reuse: a second call with the same name but other arguments gets the
    // first clip back, so different content needs a different name.
    if (QFileInfo::exists(QString::fromStdString(path))) {
        return path;
    }
    // With -nostdin ffmpeg leaves the test's input alone, and -v error limits its output to what
    // the failure message below should show.
    QStringList all{"-nostdin", "-v", "error", "-y"};
    all += arguments;
    all << QString::fromStdString(path);
    const ChildResult ffmpeg = runProgram("ffmpeg", all);
    // A non-fatal check: the test is marked failed, yet the path is still returned and the caller
    // runs on.
    EXPECT_TRUE(ffmpeg.ok()) << "ffmpeg failed for " << name << ": " << ffmpeg.errors;
    return path;
}

std::string tone(double seconds, int rate, int channels) {
    const QString duration = QString::number(seconds);
    // Every parameter is part of the name because media() reuses files by name: 60 s at 44100 Hz
    // in stereo gives tone-60000ms-44100-2.wav.
    const std::string name = "tone-" + std::to_string(static_cast<int>(seconds * 1000)) + "ms-" +
                             std::to_string(rate) + "-" + std::to_string(channels) + ".wav";
    return media(name, {"-f", "lavfi", "-i",
                        QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(duration),
                        "-ac", QString::number(channels), "-c:a", "pcm_s16le"});
}

std::string videoClip(const std::string& name, const QString& lavfiSource, double seconds) {
    // The duration is appended with a colon, so lavfiSource must already carry an option, as in
    // testsrc2=size=640x360:rate=25. FFV1 is lossless and yuv444p keeps colour for each pixel, so
    // tests can compare exact colours.
    return media(name, {"-f", "lavfi", "-i", lavfiSource + QString(":duration=%1").arg(seconds), "-f",
                        "lavfi", "-i", QString("anullsrc=r=44100:cl=stereo:d=%1").arg(seconds), "-shortest",
                        "-c:v", "ffv1", "-pix_fmt", "yuv444p", "-c:a", "flac"});
}

std::optional<StreamFacts> probeAudio(const std::string& path) {
    const ChildResult ffprobe =
        runProgram("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                               "stream=codec_name,channels,sample_rate:format=duration", "-of",
                               "default=noprint_wrappers=1", QString::fromStdString(path)});
    if (!ffprobe.ok()) {
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (const QByteArray& line : QByteArray::fromStdString(ffprobe.output).split('\n')) {
        const int eq = line.indexOf('=');
        // Skips blank lines and lines without a key.
        if (eq > 0) {
            values[line.left(eq).toStdString()] = line.mid(eq + 1).trimmed().toStdString();
        }
    }
    // A file without audio can still report its format duration, so the missing codec name is what
    // tells that there is no audio stream.
    if (!values.count("codec_name")) {
        return std::nullopt;
    }
    StreamFacts facts;
    facts.codec = values["codec_name"];
    facts.channels = std::atoi(values["channels"].c_str());
    facts.rate = std::atoi(values["sample_rate"].c_str());
    facts.duration = std::atof(values["duration"].c_str());
    return facts;
}

std::optional<FloatWav> readFloatWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 44 bytes are the 12-byte RIFF header, a 24-byte fmt chunk and the 8-byte data header.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
        return std::nullopt;
    }
    // Little-endian reads; the uint8_t casts stop a negative char from spreading its sign bits.
    // Bytes 44 AC (hex) give 0xAC44, or 44100.
    const auto u16 = [&](size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
    const auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    FloatWav wav;
    int bits = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.data() + at, 4);
        size_t size = u32(at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            wav.channels = u16(body + 2);
            wav.rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data") {
            // A size of zero or one that runs past the end is replaced by whatever the file still
            // holds.
            if (size == 0 || body + size > bytes.size()) {
                size = bytes.size() - body;
            }
            // Also rejects a data chunk that comes before fmt, since bits is still 0 then.
            if (bits != 32 || wav.channels <= 0) {
                return std::nullopt;
            }
            wav.samples.resize(size / 4);
            std::memcpy(wav.samples.data(), bytes.data() + body, wav.samples.size() * 4);
            return wav;
        }
        // Chunks are padded to an even length: a body of 5 bytes is followed by one pad byte.
        at = body + size + (size % 2);
    }
    return std::nullopt;
}

double rms(const FloatWav& wav, double from, double to) {
    // Truncating to whole frames before multiplying by the channels keeps the start on the first
    // channel: 0.5 s at 44100 Hz stereo is frame 22050, index 44100.
    const size_t first = static_cast<size_t>(from * wav.rate) * wav.channels;
    const size_t last = std::min(wav.samples.size(), static_cast<size_t>(to * wav.rate) * wav.channels);
    // An empty stretch, or one starting past the end, counts as silence and avoids dividing by
    // zero.
    if (last <= first) {
        return 0;
    }
    double sum = 0;
    for (size_t i = first; i < last; ++i) {
        sum += double(wav.samples[i]) * wav.samples[i];
    }
    return std::sqrt(sum / double(last - first));
}

} // namespace quarl::test
