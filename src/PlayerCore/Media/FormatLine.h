#pragma once
// FormatLine: the one-line summary of a file's streams ("FLAC · 24 bit / 96 kHz", "H264 · 1920×1080 · AAC").

#include "PlayerCore/Foundation/Url.h"
#include "PlayerCore/Media/ProbeResult.h"

#include <optional>
#include <string>

namespace quarl {

// The summary of the probed streams; nothing when the probe found neither audio nor video. The
// URL's extension only tells AIFF from other PCM files.
std::optional<std::string> formatLine(const ProbeResult& result, const Url& url);

// The text of a sample rate in kHz as "%g" writes it (44100 → "44.1", 96000 → "96").
std::string kilohertzText(int sampleRate);

} // namespace quarl
