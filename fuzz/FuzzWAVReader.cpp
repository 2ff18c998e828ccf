// FuzzWAVReader: RIFF/WAVE bytes through the loop-seam WAV reader; what it reads must be whole
// frames with a channel count and a rate.
#include "PlayerCore/Analysis/LoopSeam.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto audio = quarl::LoopSeam::readWAV(std::span<const uint8_t>(data, size));
    if (audio && (audio->channels < 1 || audio->rate < 1)) {
        std::abort();
    }
    return 0;
}
