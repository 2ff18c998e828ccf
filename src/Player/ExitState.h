#pragma once
// ExitState: the transient states one Escape can leave, with their texts.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// The transient states stacked over the main window. One Escape leaves the topmost of them by a
// fixed priority (`PlayerController::escapeOnce`); each case carries its display name and the ways
// in and out, which the self-test's exit-table audit writes out.
enum class ExitState {
    coverViewer,
    videoStage,
    lifted,
    paramCard,
    shortcuts,
    scrubbing,
    scanning,
    fullScreen,
    mini,
    equalizerTab,
    playlistTab,
    asr,
    abLoop,
    speedPitch,
    auxWindow,
    playHistory,
    playlistBrowse,
    playlistRename,
    themeReorder,
    properties,
    tagEditor,
    autoEqBrand,
};

// One row of the exit table: the case, its raw value and its three texts.
struct ExitStateInfo {
    ExitState state;
    std::string_view rawValue;
    std::string_view name;
    std::string_view enter;
    std::string_view exits;
};

// Every case in declaration order.
extern const std::array<ExitStateInfo, 22> exitStateTable;

const ExitStateInfo& info(ExitState state);
std::string_view toString(ExitState state);
std::string_view name(ExitState state);
std::string_view enter(ExitState state);
std::string_view exits(ExitState state);

template <> std::optional<ExitState> fromString<ExitState>(std::string_view text);

} // namespace quarl
