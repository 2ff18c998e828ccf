#pragma once
// ImageDecoding: encoded picture bytes to bounded upright images, RGBA buffers to opaque images,
// and the pixel size read from a picture's header.

#include <QImage>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <string_view>

namespace quarl::MetadataReader {

// The larger side of every decoded picture.
inline constexpr int maxImageSide = 3840;
// Pictures with more bytes than this are refused before any decoding.
inline constexpr int64_t maxImageBytes = 64 * 1024 * 1024;
// Pictures whose header announces more pixels than this are refused (a 10000 × 10000 picture).
inline constexpr int64_t maxImagePixels = 100'000'000;
// The decoder's own allocation limit in megabytes, so no single decode can take more.
inline constexpr int imageAllocationLimitMB = 512;

// The picture, upright and at most `maxImageSide` pixels on its larger side; small upright
// pictures at their own size. Nothing for bytes that are not a picture, are over the byte cap or
// whose header is missing, empty or over the pixel cap. Safe on any thread; callers decode off
// the GUI thread.
std::optional<QImage> decodeImage(std::string_view bytes);

// An opaque image over a copy of an RGBA buffer (the fourth byte of each pixel is ignored).
// Nothing for sizes below 1 or a buffer that is not exactly width × height × 4 bytes.
std::optional<QImage> makeImage(const unsigned char* pixels, size_t size, int width, int height);

// The stored pixel size from the picture's header, without decoding; nothing when it cannot be read.
std::optional<QSizeF> pixelSize(std::string_view bytes);

} // namespace quarl::MetadataReader
