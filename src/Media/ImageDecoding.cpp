// ImageDecoding: encoded picture bytes to bounded upright images, RGBA buffers to opaque images,
// and the pixel size read from a picture's header.

#include "Media/ImageDecoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quarl::MetadataReader {

namespace {

// A reader over the bytes without copying them; the bytes must outlive it.
struct HeaderReader {
    QByteArray data;
    QBuffer buffer;
    QImageReader reader;

    explicit HeaderReader(std::string_view bytes)
        : data(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))), buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setAllocationLimit(imageAllocationLimitMB);
    }
};

bool acceptable(std::string_view bytes) {
    return !bytes.empty() && static_cast<int64_t>(bytes.size()) <= maxImageBytes;
}

// What the decoder may allocate for a picture whose header states `size`: its pixels at 8 bytes
// each (16-bit channels), at least 16 MB and at most the overall limit. A header can understate
// the picture (a GIF's first frame smaller than its screen, which the decode then fills), and
// a few bytes must not make the decoder allocate hundreds of megabytes.
int allocationLimitMB(const QSize& size) {
    const int64_t bytes = static_cast<int64_t>(size.width()) * size.height() * 8;
    const int64_t megabytes = bytes / (1024 * 1024) + 1;
    return static_cast<int>(std::clamp<int64_t>(megabytes, 16, imageAllocationLimitMB));
}

} // namespace

std::optional<QImage> decodeImage(std::string_view bytes) {
    if (!acceptable(bytes)) {
        return std::nullopt;
    }
    HeaderReader source(bytes);
    QImageReader& reader = source.reader;
    const QSize size = reader.size();
    // The header must state a size, and one within the pixel cap, before anything is decoded.
    if (!size.isValid() || size.width() < 1 || size.height() < 1 ||
        static_cast<int64_t>(size.width()) * size.height() > maxImagePixels) {
        return std::nullopt;
    }
    const int larger = std::max(size.width(), size.height());
    reader.setAllocationLimit(allocationLimitMB(size));
    reader.setAutoTransform(true);
    if (larger > maxImageSide) {
        // Bounded: scaled to fit in one step (the orientation is applied after scaling).
        const double scale = static_cast<double>(maxImageSide) / larger;
        const QSize target(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                           std::max(1, static_cast<int>(std::lround(size.height() * scale))));
        reader.setScaledSize(target);
    }
    // Small pictures decode at their own size; any stored orientation is turned upright.
    QImage image = reader.read();
    if (image.isNull() || static_cast<int64_t>(image.width()) * image.height() > maxImagePixels) {
        return std::nullopt;
    }
    // A picture larger than its header said is bounded after the decode.
    if (std::max(image.width(), image.height()) > maxImageSide) {
        image = image.scaled(maxImageSide, maxImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (image.isNull()) {
            return std::nullopt;
        }
    }
    return image;
}

std::optional<QImage> makeImage(const unsigned char* pixels, size_t size, int width, int height) {
    if (pixels == nullptr || width < 1 || height < 1 ||
        size != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return std::nullopt;
    }
    QImage image(width, height, QImage::Format_RGBX8888);
    if (image.isNull()) {
        return std::nullopt;
    }
    // The fourth byte is ignored: every pixel is made opaque, as the format requires.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = image.scanLine(y);
        std::memcpy(row, pixels + static_cast<size_t>(y) * rowBytes, rowBytes);
        for (size_t x = 3; x < rowBytes; x += 4) {
            row[x] = 0xFF;
        }
    }
    return image;
}

std::optional<QSizeF> pixelSize(std::string_view bytes) {
    if (!acceptable(bytes)) {
        return std::nullopt;
    }
    HeaderReader source(bytes);
    const QSize size = source.reader.size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1) {
        return std::nullopt;
    }
    return QSizeF(size);
}

} // namespace quarl::MetadataReader
