#pragma once
// The documents whose saves the HUD reports, and how one save of them ended.

namespace quarl {

// A document the player saves on its own after changes.
enum class SavedDocument { session, playlists, history };

// How one save of a document ended.
enum class SaveOutcome {
    saved,      // written
    failed,     // not written; the previous file is as it was
    keptAsItIs, // not written in this run: the file there could not be opened when it was loaded
};

} // namespace quarl
