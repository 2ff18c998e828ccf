// Whole-track spectrum: decoding the current file once in the background (FFmpeg first, the
// engine's offline render second), the cache of finished spectra and publishing for the current item.
#include "Player/Audio/AudioControl.h"

#include "Player/Queue/QueueModel.h"

#include "Engine/AnalysisTempFile.h"
#include "Engine/MPVEngine.h"
#include "Media/PCMDecoder.h"
#include "Media/PooledSpectrum.h"
#include "Media/TrackSpectrumDecoder.h"
#include "PlayerCore/Analysis/LoopSeam.h"
#include "PlayerCore/Foundation/Numbers.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace quarl {

namespace {

// The FFmpeg decode and the offline render are both asked for this rate, so either way the
// analysis starts from audio of the same rate.
constexpr int spectrumRate = 22050;
constexpr size_t spectrumCacheLimit = 25;
constexpr double fallbackRenderTimeout = 30;

// Reads at most `limit` bytes of a file.
std::optional<std::vector<uint8_t>> readPrefix(const std::string& path, size_t limit) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    // Covers both a failed size query and a file that would not open; `size` means nothing when
    // `error` is set.
    if (error || !in) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<std::uintmax_t>(size, limit)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    // Reaching the end of a file shorter than `limit` sets the eof and fail bits, which is normal
    // here. Only bad(), a real read error, discards the bytes.
    if (in.bad()) {
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

} // namespace

// Tries the cheapest answer first: the spectrum already published, the cache, then a background
// computation. A published id without a spectrum means that file's spectrum is still computing,
// has failed or cannot be computed.
void AudioControl::ensureTrackSpectrum() {
    const MediaItem* item = queue_.current();
    auto publish = [this](std::optional<std::string> id, std::optional<AudioSpectrum> spectrum) {
        // Compared before the moves below, and the signal goes out only on a real change, so
        // repeated calls for the same item stay silent.
        const bool changed = analysis_.trackSpectrumID != id || analysis_.trackSpectrum != spectrum;
        analysis_.trackSpectrumID = std::move(id);
        analysis_.trackSpectrum = std::move(spectrum);
        if (changed) {
            emit trackSpectrumChanged();
        }
    };
    // Dropping the pointer does not destroy the token under the worker, which holds its own shared
    // reference and sees the cancel through it.
    auto cancelRunning = [this] {
        if (analysis_.spectrumTask) {
            analysis_.spectrumTask->cancel();
            analysis_.spectrumTask.reset();
        }
    };
    if (!item) {
        cancelRunning();
        publish(std::nullopt, std::nullopt);
        return;
    }
    const std::string path = item->url.path();
    // The id alone is not enough: it is published before the computation starts, with no spectrum
    // yet.
    if (analysis_.trackSpectrumID == path && analysis_.trackSpectrum) {
        return;
    }
    // A computation still running for another file is not cancelled on this path. It finishes into
    // the cache and is not published, because its path is no longer the current one.
    if (auto cached = analysis_.spectrumCache.find(path); cached != analysis_.spectrumCache.end()) {
        publish(path, cached->second);
        return;
    }
    if (!item->url.isFileUrl()) {
        publish(path, std::nullopt);
        return;
    }
    // The same file already computing: nothing to start.
    if (analysis_.spectrumTask && analysis_.trackSpectrumID == path) {
        return;
    }
    cancelRunning();
    publish(path, std::nullopt);
    auto token = std::make_shared<CancelToken>();
    analysis_.spectrumTask = token;
    // Copied so that the worker uses only its captures and never reads a member of this object
    // from its own thread. The object is reached only in the returned function, after the QPointer
    // check.
    auto compute = services_.computeSpectrum;
    QPointer<AudioControl> self(this);
    services_.runInBackground([self, compute, token, path]() -> std::function<void()> {
        // Cancelled while still waiting to start: the decode is skipped and an empty function goes
        // back.
        if (token->isCancelled()) {
            return {};
        }
        std::optional<AudioSpectrum> result = compute(path, token.get());
        return [self, token, path, result] {
            // A cancelled computation's result is dropped; a failure is not remembered.
            if (!self || token->isCancelled()) {
                return;
            }
            if (self->analysis_.spectrumTask == token) {
                self->analysis_.spectrumTask.reset();
            }
            // The id stays published without a spectrum and the task is gone, so the next
            // ensureTrackSpectrum() for this file computes again.
            if (!result) {
                return;
            }
            auto& cache = self->analysis_.spectrumCache;
            // A full cache is emptied whole rather than trimmed: with 25 spectra held, storing
            // another leaves just the new one.
            if (cache.size() >= spectrumCacheLimit) {
                cache.clear();
            }
            cache[path] = *result;
            // The queue may have moved on during the computation. The result is cached in any
            // case, but shown only if its file is still the current one.
            const MediaItem* now = self->queue_.current();
            if (now && now->url.path() == path) {
                const bool changed = self->analysis_.trackSpectrumID != path || self->analysis_.trackSpectrum != result;
                self->analysis_.trackSpectrumID = path;
                self->analysis_.trackSpectrum = result;
                if (changed) {
                    emit self->trackSpectrumChanged();
                }
            }
        };
    });
}

std::optional<AudioSpectrum> AudioControl::computeSpectrum(const std::string& path, const CancelToken* cancel) {
    // FFmpeg's decode straight to mono at 22050 Hz, the first 15 minutes, each part analysed as it
    // is decoded.
    if (std::optional<AudioSpectrum> spectrum =
                TrackSpectrumDecoder::decode(path, spectrumRate, AudioSpectrum::defaultFPS, PCMDecoder::maxSeconds,
                                             [cancel] { return cancel && cancel->isCancelled(); })) {
        return spectrum;
    }
    // An empty result can also follow a cancel, and then the slower render must not start.
    if (cancel && cancel->isCancelled()) {
        return std::nullopt;
    }
    return spectrumFromOfflineRender(path, cancel, PCMDecoder::maxSeconds);
}

std::optional<AudioSpectrum> AudioControl::spectrumFromOfflineRender(const std::string& path,
                                                                         const CancelToken* cancel,
                                                                         double maxSeconds) {
    // Limited like the decode: only the first `maxSeconds` rendered, and no more than that much
    // mono float read back.
    if (!(maxSeconds > 0) || !std::isfinite(maxSeconds)) {
        return std::nullopt;
    }
    std::optional<AnalysisTempFile> output = AnalysisTempFile::create("varel-spec-");
    if (!output) {
        return std::nullopt;
    }
    const MPVEngine::OptionList options{
            {mpv::option::audioChannels, "mono"},
            {mpv::option::audioSamplerate, std::to_string(spectrumRate)},
            {mpv::property::af, ""},
            {mpv::option::end, numtext::shortest(maxSeconds)},
    };
    if (!MPVEngine::renderOffline(path, output->path(), options, fallbackRenderTimeout, cancel)) {
        return std::nullopt;
    }
    // Four bytes per mono sample plus 4096 bytes beyond them: 10 seconds give 220500 samples,
    // 882000 bytes, so a limit of 886096.
    const size_t limit = static_cast<size_t>(maxSeconds * spectrumRate) * sizeof(float) + 4096;
    std::optional<std::vector<uint8_t>> bytes = readPrefix(output->path(), limit);
    if (!bytes) {
        return std::nullopt;
    }
    std::optional<LoopSeam::Audio> audio = LoopSeam::readWAV(*bytes);
    if (!audio || audio->rate <= 0 || audio->samples.empty()) {
        return std::nullopt;
    }
    // Taken before `audio` is moved into the mix-down. The analysis uses the rate the file states,
    // not the one requested.
    const int rate = audio->rate;
    std::vector<float> mixed = ChorusDetector::mixDown(std::move(*audio));
    if (mixed.empty()) {
        return std::nullopt;
    }
    AudioSpectrum spectrum = PooledSpectrum::analyze(mixed, rate, AudioSpectrum::defaultFPS);
    // No frames counts as a failure, so callers never receive an empty spectrum as a result.
    if (spectrum.frameCount == 0) {
        return std::nullopt;
    }
    return spectrum;
}

} // namespace quarl
