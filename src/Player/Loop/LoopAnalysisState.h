#pragma once
// LoopAnalysisState: the loop's results of background audio analysis.

#include "Engine/Threads/CancelToken.h"
#include "PlayerCore/Analysis/ChorusDetector.h"
#include "PlayerCore/Analysis/LoopSeamResult.h"
#include "PlayerCore/Foundation/Url.h"
#include "System/Time/DelayTask.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarl {

// What the background analyses of the current file have given the loop: the seam of the A-B loop
// and the repeated sections, with the bookkeeping that keeps a late result from landing on the
// wrong file or loop.
struct LoopAnalysisState {
    // Loop seam: the last applied alignment and the generation of the latest request.
    std::optional<LoopSeamResult> loopSeamInfo;
    int loopSeamToken = 0;
    DelayTask loopSeamWork;

    // Repeated sections of `sectionsURL`, best first, and every finished analysis of this run by
    // file path (empty results included).
    std::vector<ChorusDetector::Section> sections;
    bool analyzingSections = false;
    std::optional<Url> sectionsURL;
    std::map<std::string, std::vector<ChorusDetector::Section>> sectionCache;

    // The stop flag of the seam and section analyses: set once, when the application quits.
    std::shared_ptr<CancelToken> stop = std::make_shared<CancelToken>();
};

} // namespace quarl
