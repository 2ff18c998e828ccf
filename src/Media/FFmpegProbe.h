#pragma once
// FFmpegProbe: reads a media file's tags and stream facts, and decodes one video frame as a thumbnail.

#include "PlayerCore/Foundation/Url.h"
#include "PlayerCore/Media/ProbeResult.h"

#include <optional>
#include <vector>

namespace quarl {

// Plain, blocking calls with no state of their own; callers run them off the GUI thread. Every
// call opens and frees its own FFmpeg contexts, so calls may run at the same time.
namespace FFmpegProbe {

using Result = ProbeResult;
using AudioInfo = ProbeAudioInfo;
using VideoInfo = ProbeVideoInfo;

// An RGBA picture: rows from the top, 4 bytes a pixel, width × 4 bytes a row, no gaps.
// `rotation` is the clockwise turn (0, 90, 180 or 270 degrees) the video's display matrix asks
// for to stand the picture upright; the pixels are as decoded, not yet turned.
struct RGBAImage {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    int rotation = 0;
};

// Largest number of read passes the thumbnail spends looking for its first frame.
inline constexpr int thumbnailPassLimit = 600;

// The file's facts; nothing when FFmpeg cannot open it. A file whose streams cannot be analysed
// still gives whatever was found.
std::optional<Result> probe(const Url& url);

// The first frame decoded after seeking to `at` × duration, scaled (sample aspect applied) to at
// most `maxSide` pixels on its larger side and never enlarged (but at least 2×2). Nothing at the
// first failing step or when no frame comes within the pass limit.
std::optional<RGBAImage> thumbnail(const Url& url, int maxSide, double at);

// The picture turned by its `rotation`, which then becomes 0.
RGBAImage upright(const RGBAImage& image);

} // namespace FFmpegProbe

} // namespace quarl
