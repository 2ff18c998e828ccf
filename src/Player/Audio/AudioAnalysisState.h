#pragma once
// AudioAnalysisState: the whole-track spectrum of the current file from background audio analysis.

#include "Engine/Threads/CancelToken.h"
#include "PlayerCore/Analysis/AudioSpectrum.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quarl {

// What the background spectrum analysis of the current file has given the audio concern, with the
// bookkeeping that keeps a late result from landing on the wrong file.
struct AudioAnalysisState {
    // Whole-track spectrum of the file at `trackSpectrumID`, the finished spectra by path (at most
    // 25) and the stop flag of the computation in flight.
    std::optional<AudioSpectrum> trackSpectrum;
    std::optional<std::string> trackSpectrumID;
    std::map<std::string, AudioSpectrum> spectrumCache;
    std::shared_ptr<CancelToken> spectrumTask;
};

} // namespace quarl
