// RepeatMode: its cycle, labels and text forms.
#include "PlayerCore/Media/RepeatMode.h"

namespace quarl {

// Maps each repeat mode to its successor, display label and text form by plain switches. Reading
// text back compares it with what toString gives for each listed mode, so both directions share
// one spelling.
RepeatMode next(RepeatMode mode) {
    switch (mode) {
    case RepeatMode::off:
        return RepeatMode::all;
    case RepeatMode::all:
        return RepeatMode::one;
    case RepeatMode::one:
        return RepeatMode::off;
    }
    // Reached only by a value outside the three enumerators, such as a cast integer.
    return RepeatMode::off;
}

std::string_view label(RepeatMode mode) {
    switch (mode) {
    case RepeatMode::off:
        return "不循环";
    case RepeatMode::all:
        return "列表循环";
    case RepeatMode::one:
        return "单曲循环";
    }
    return "";
}

std::string_view toString(RepeatMode mode) {
    switch (mode) {
    case RepeatMode::off:
        return "off";
    case RepeatMode::all:
        return "all";
    case RepeatMode::one:
        return "one";
    }
    return "off";
}

template <> std::optional<RepeatMode> fromString<RepeatMode>(std::string_view text) {
    for (const RepeatMode mode : allRepeatModes) {
        if (text == toString(mode)) {
            return mode;
        }
    }
    // The match is exact, so "All" gives nothing, which from_json turns into an exception.
    return std::nullopt;
}

} // namespace quarl
