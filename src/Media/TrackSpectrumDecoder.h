#pragma once
// TrackSpectrumDecoder: a file's whole-track spectrum, each decoded part measured on its own thread
// as soon as it is decoded, without the whole mono signal ever being put together.

#include "PlayerCore/Analysis/AudioSpectrum.h"

#include <functional>
#include <optional>
#include <string>

namespace quarl {

// Gives exactly `AudioSpectrum::analyze(*PCMDecoder::decodeMonoInParts(…), sampleRate, fps)`, and
// nothing where that decode gives nothing. Blocking; runs on worker threads only.
namespace TrackSpectrumDecoder {

std::optional<AudioSpectrum> decode(const std::string& path, int sampleRate, double fps, double limitSeconds,
                                    const std::function<bool()>& isCancelled, int parts);
// With the parts `PCMDecoder::decodeMono` uses.
std::optional<AudioSpectrum> decode(const std::string& path, int sampleRate, double fps, double limitSeconds,
                                    const std::function<bool()>& isCancelled = {});

} // namespace TrackSpectrumDecoder

} // namespace quarl
