#pragma once
// GreyedReasons: the reasons a greyed menu entry gives in its tip, where several entries share one
// (the action table's rows, the card table's and the catalogue's own items).

#include <string>

namespace quarl {

struct MediaItem;
class PlayerController;

namespace GreyedReasons {

// The queue holds nothing.
std::string emptyQueue();
// Nothing is loaded to play: the queue is empty, or nothing was started yet.
std::string nothingPlaying(const PlayerController& c);
// The queue has no current item.
std::string noCurrent(const PlayerController& c);
// Why the item at this queue row cannot be put after the current one: it is the current one, or
// nothing is.
std::string noPlayNext(const PlayerController& c, int row);
// No loop can be set: nothing is loaded, or its length is not known (a live stream).
std::string noLoop(const PlayerController& c);
// No video picture: the current item is no video, or it was not started.
std::string noVideo(const PlayerController& c);
// Why this item's tags cannot be edited: not a local file, or not audio.
std::string noTagEdit(const MediaItem& item);
// The item is no local file: the file manager has nothing to show.
std::string notAFile();

} // namespace GreyedReasons

} // namespace quarl
