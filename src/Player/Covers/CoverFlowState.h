#pragma once
// CoverFlowState: the cover concern's store, the online lookups and what they found.

#include "Media/CoverRowPool.h"
#include "Media/CoverStore.h"
#include "Media/RenderBudget.h"
#include "Online/Services/CoverService.h"
#include "PlayerCore/CoverSearch/CoverFound.h"
#include "PlayerCore/Covers/DefaultCoverStyle.h"
#include "PlayerCore/Style/AmbientPalette.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quarl {

// The covers, all keyed by the item's path: the store of display-ready art, the
// online lookups started, their last results and the provenance of every online cover shown.
struct CoverFlowState {
    CoverStore store;
    std::set<std::string> fileCoverIDs;         // items whose file (or a picture beside it) has a cover
    std::set<std::string> tried;                // lookups started since launch
    std::map<std::string, std::string> outcome; // "noinfo", "failed", "userDefault", "none", "online"
    std::map<std::string, CoverFound> info;     // the provenance of each online cover shown
    int version = 0;                            // raised whenever any cover changes
    AmbientPalette palette = AmbientPalette::fallback;
    std::string key;                                 // "<path>-<fadeID>" of the current cover
    std::map<std::string, DefaultCoverStyle> styles; // the assigned generated style per queue path
    // The queue's items revision and the reroll book's revision the styles were made for.
    std::optional<std::pair<uint64_t, uint64_t>> stylesFor;
    std::set<std::string> restyling;       // generated covers being made again in a new style
    // Renderings of pictures in flight, by picture key, with everyone waiting for their art.
    std::map<std::string, std::vector<std::function<void(std::optional<CoverArt>)>>> pictureRenderings;
    // Default covers queued in place of online ones, each with its flag: set once the online cover
    // is on its way back, the default cover still waiting for a permit is not made.
    std::map<std::string, std::shared_ptr<std::atomic<bool>>> defaultsPending;
    std::unique_ptr<CoverService> service; // made on first use
    // The row threads of generated covers; renders in flight share it, so it outlives the concern.
    std::shared_ptr<CoverRowPool> rows;
    // The row threads of the cover of the song now playing, apart from the others: every rendering
    // keeps a helper on each of the shared threads until its rows are done, so the playing song's
    // rows would otherwise wait behind those of the renderings begun before it.
    std::shared_ptr<CoverRowPool> playingRows;
    // The bytes of full-size images the renderings in flight may make at once; shared the same way.
    std::shared_ptr<RenderBudget> budget;
    // Renderings waiting for a permit watch this token: once the concern is gone they hand their
    // permit on without rendering, so a backlog never outlives its concern.
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
};

} // namespace quarl
