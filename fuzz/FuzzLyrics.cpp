// FuzzLyrics: LRC and plain lyric texts through the lyrics reader; synced lines must come ordered
// and never before the start.
#include "PlayerCore/Lyrics/Lyrics.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto lyrics = quarl::Lyrics::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    double previous = 0;
    for (const auto& line : lyrics.lines) {
        if (lyrics.isSynced && (!(line.time >= previous))) {
            std::abort();
        }
        previous = line.time;
    }
    for (double seconds : {-1.0, 0.0, 1.5, 60.0, 1e9, std::numeric_limits<double>::quiet_NaN()}) {
        if (const auto index = lyrics.index(seconds); index && *index >= lyrics.lines.size()) {
            std::abort();
        }
    }
    return 0;
}
