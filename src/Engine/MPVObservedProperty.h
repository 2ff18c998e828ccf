#pragma once
// The properties the engine observes: one row each (what it is, its libmpv name and format), in
// the order they are observed. The controller dispatches a property change by its row's id.

#include "PlayerCore/Foundation/EnumText.h"

#include <optional>
#include <span>
#include <string_view>

#include <mpv/client.h>

namespace quarl {

enum class MPVObservedProperty {
    pause,
    timePos,
    duration,
    volume,
    mute,
    speed,
    idleActive,
    pausedForCache,
    trackListCount,
    aid,
    sid,
    videoAspect,
    audioSampleRate,
    path,
};

struct MPVObservedPropertyRow {
    MPVObservedProperty id;
    std::string_view name;
    mpv_format format;
};

// Every observed property, in the order the engine observes them.
std::span<const MPVObservedPropertyRow> observedProperties();

// The property's libmpv name.
std::string_view toString(MPVObservedProperty property);
// The observed property of that libmpv name, if it is one.
template <> std::optional<MPVObservedProperty> fromString<MPVObservedProperty>(std::string_view name);

} // namespace quarl
