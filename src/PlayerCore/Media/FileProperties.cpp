// FileProperties: the labelled rows and raw tags of one file's properties card.

#include "PlayerCore/Media/FileProperties.h"

#include "PlayerCore/Foundation/AsciiText.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/TimeFormat.h"
#include "PlayerCore/Media/FormatLine.h"

namespace quarl {

// Turns probed stream facts, byte counts and paths into the display text of a properties card. The
// row builder walks the audio, video and duration facts in turn and hands the audio part to the
// line builder, which adds each fact behind a " · ". Sizes and home-relative paths are made by
// separate helpers that the row builder does not call. All of it is static and works on its
// arguments alone, so no call depends on an earlier one.
std::string FileProperties::audioLine(const ProbeAudioInfo& audio) {
    std::string line = text::asciiUppercased(audio.codec);
    if (audio.sampleRate >= 1) {
        line += " · " + kilohertzText(audio.sampleRate) + " kHz";
    }
    if (audio.bitDepth >= 1) {
        line += " · " + std::to_string(audio.bitDepth) + " bit";
    }
    if (audio.channels == 1) {
        line += " · 单声道";
    } else if (audio.channels == 2) {
        line += " · 立体声";
    } else if (audio.channels >= 1) {
        line += " · " + std::to_string(audio.channels) + " 声道";
    }
    return line;
}

std::vector<std::pair<std::string, std::string>> FileProperties::streamRows(const ProbeResult& result) {
    std::vector<std::pair<std::string, std::string>> rows;
    if (result.audio) {
        rows.emplace_back("音频", audioLine(*result.audio));
        if (result.audio->bitRate >= 1) {
            // Integer division drops the rest: 320999 becomes "320 kbps".
            rows.emplace_back("码率", std::to_string(result.audio->bitRate / 1000) + " kbps");
        }
    }
    if (result.video) {
        rows.emplace_back("视频", text::asciiUppercased(result.video->codec) + " · " +
                                      std::to_string(result.video->width) + "×" +
                                      std::to_string(result.video->height));
    }
    if (result.duration) {
        rows.emplace_back("时长", TimeFormat::clock(result.duration));
    }
    return rows;
}

std::string FileProperties::byteCountText(int64_t bytes) {
    if (bytes < 1000) {
        return std::to_string(bytes) + " 字节";
    }
    struct Unit {
        const char* name;
        double size;
        int decimals;
    };
    static constexpr Unit units[] = {{"KB", 1e3, 0}, {"MB", 1e6, 1}, {"GB", 1e9, 2}, {"TB", 1e12, 2}};
    const Unit* unit = &units[0];
    // The first unit whose rounded value stays below 1000 wins. 999400 bytes round to 999 KB and
    // stop there; 999600 would round to 1000 KB, so the loop goes on to MB. The last unit is taken
    // however large the number is.
    for (const Unit& candidate : units) {
        // A count that would round up to 1000 of a unit is shown in the next one.
        if (roundHalfAway(static_cast<double>(bytes) / candidate.size, candidate.decimals) < 1000 ||
            &candidate == &units[3]) {
            unit = &candidate;
            break;
        }
    }
    return numtext::fixed(static_cast<double>(bytes) / unit->size, unit->decimals) + " " + unit->name;
}

std::string FileProperties::abbreviatingHome(const std::string& path, const std::string& home) {
    // An empty home would match the start of every absolute path and turn "/x" into "~/x"; a home
    // of "/" would turn the root itself into "~".
    if (home.empty() || home == "/") {
        return path;
    }
    std::string base = home;
    // The comparison below expects the "/" right behind the base, so "/home/u/" is cut to
    // "/home/u" first.
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    if (path == base) {
        return "~";
    }
    // The "/" after the base keeps sibling folders apart: with home "/home/u", the path
    // "/home/u2/a" stays whole.
    if (path.size() > base.size() && path.compare(0, base.size(), base) == 0 && path[base.size()] == '/') {
        return "~" + path.substr(base.size());
    }
    return path;
}

} // namespace quarl
