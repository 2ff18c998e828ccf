#pragma once
// ExactSeekLeadIn: how much earlier than an exact seek's target libmpv's demuxer is asked to seek.

namespace quarl::mpv {

// "hr-seek-demuxer-offset", in seconds, for playback and the offline renders alike: the MP3
// demuxer can land after an exact seek's target (an A-B loop's return to A, the seek bar, a
// render's start), and libmpv pads the gap up to the target with silence. Asked from half a second
// earlier it lands before the target and decodes up to it.
inline constexpr const char* exactSeekLeadInOption = "hr-seek-demuxer-offset";
inline constexpr const char* exactSeekLeadIn = "0.5";

} // namespace quarl::mpv
