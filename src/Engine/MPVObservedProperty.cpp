// The table of observed properties and its lookups.
#include "Engine/MPVObservedProperty.h"

#include "Engine/MPVNames.h"

#include <algorithm>
#include <array>

namespace quarl {

namespace {

using P = MPVObservedProperty;

// Each id and name should appear once, since both lookups below stop at the first match. The array
// takes its size from the rows. "aid" and "sid" are read as strings because libmpv can give words
// such as "no" there as well as numbers.
constexpr auto rows = std::to_array<MPVObservedPropertyRow>({
    {P::pause, mpv::property::pause, MPV_FORMAT_FLAG},
    {P::timePos, mpv::property::timePos, MPV_FORMAT_DOUBLE},
    {P::duration, mpv::property::duration, MPV_FORMAT_DOUBLE},
    {P::volume, mpv::property::volume, MPV_FORMAT_DOUBLE},
    {P::mute, mpv::property::mute, MPV_FORMAT_FLAG},
    {P::speed, mpv::property::speed, MPV_FORMAT_DOUBLE},
    {P::idleActive, mpv::property::idleActive, MPV_FORMAT_FLAG},
    {P::pausedForCache, mpv::property::pausedForCache, MPV_FORMAT_FLAG},
    {P::trackListCount, mpv::property::trackListCount, MPV_FORMAT_INT64},
    {P::aid, mpv::property::aid, MPV_FORMAT_STRING},
    {P::sid, mpv::property::sid, MPV_FORMAT_STRING},
    {P::videoAspect, mpv::property::videoAspect, MPV_FORMAT_DOUBLE},
    {P::audioSampleRate, mpv::property::audioSampleRate, MPV_FORMAT_INT64},
    {P::path, mpv::property::path, MPV_FORMAT_STRING},
});

} // namespace

// The span views a constant with static storage, so callers may keep it.
std::span<const MPVObservedPropertyRow> observedProperties() {
    return rows;
}

// An id without a row gives an empty view, so a new enum value needs a row too.
std::string_view toString(MPVObservedProperty property) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.id == property; });
    return row == rows.end() ? std::string_view() : row->name;
}

// Matches the whole name exactly: "track-list/count" gives trackListCount, while "track-list"
// gives nullopt.
template <> std::optional<MPVObservedProperty> fromString<MPVObservedProperty>(std::string_view name) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.name == name; });
    return row == rows.end() ? std::nullopt : std::optional<MPVObservedProperty>(row->id);
}

} // namespace quarl
