#pragma once
// AnalysisServices: the blocking audio analyses of the controller and where they run.

#include "PlayerCore/Analysis/AudioSpectrum.h"
#include "PlayerCore/Analysis/ChorusDetector.h"
#include "PlayerCore/Analysis/LoopSeamResult.h"
#include "Media/MediaDetails.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarl {

class CancelToken;
class CustomTags;

// The controller's blocking analyses (each decodes part or all of a file) and the worker that runs
// them off the GUI thread. The running player uses `standard()`; tests replace the worker, the
// analyses or both.
struct AnalysisServices {
    // Runs `work` on a worker thread; what it returns is then run on the GUI thread.
    using Work = std::function<std::function<void()>()>;
    std::function<void(Work)> runInBackground;

    // The aligned loop points for A and B of the file at `path`; nothing when it fails or is
    // cancelled through the token.
    std::function<std::optional<LoopSeamResult>(const std::string& path, double a, double b,
                                                const CancelToken* cancel)>
            alignSeam;
    // The repeated sections of a file, best first (empty: nothing repeats); nothing when the file
    // could not be rendered or read, or the token stopped it.
    std::function<std::optional<std::vector<ChorusDetector::Section>>(
            const std::string& path, std::optional<double> duration, const CancelToken* cancel)>
            detectSections;
    // The whole-track spectrum of a file; nothing when it could not be decoded. The token stops an
    // offline render early.
    std::function<std::optional<AudioSpectrum>(const std::string& path, const CancelToken* cancel)>
            computeSpectrum;
    // Reads an item's tags, cover and properties from its file with the controller's tag book
    // over them (run on the worker pool).
    std::function<MediaDetails(const MediaItem& item, const CustomTags& tags)> readDetails;

    // The worker pool and the real analyses (the controller's static ones); empty members of a
    // partly filled value are taken from here too.
    static AnalysisServices standard();
    AnalysisServices completed() const;
};

} // namespace quarl
