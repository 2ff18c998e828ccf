#pragma once
// CurrentLoad: how an item that becomes current reaches the engine.

namespace quarl {

// How an item that becomes current reaches the engine.
enum class CurrentLoad {
    play,    // loaded with "replace" and played
    cue,     // loaded with "replace" and left paused
    advance, // already playing: the engine moved on to the look-ahead by itself
};

} // namespace quarl
