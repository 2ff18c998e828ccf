// FullCover: the cover viewer's full-resolution picture: finding the bytes and decoding them.
#include "Media/FullCover.h"

#include "Media/FFmpegHandles.h"
#include "PlayerCore/Foundation/AsciiText.h"
#include "PlayerCore/Media/MediaFormats.h"
#include "PlayerCore/Tags/CustomTags.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace quarl::FullCover {

namespace {

// The name's extension after its last dot, lower-cased ("" without one).
std::string extensionOf(const std::string& name) {
    // A dot in first place starts a hidden name, not an extension, so ".jpg" gives "", as does
    // "name."; "a.tar.GZ" gives "gz".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : text::asciiLowercased(name.substr(dot + 1));
}

// The name without its extension, lower-cased.
std::string baseOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return text::asciiLowercased(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
}

// Runs the whole decode and throws the picture away, so a yes means the viewer's own decodeFull of
// the same bytes meets the same limits. Each call costs a full decode.
bool decodes(const std::string& bytes) { return decodeFull(bytes).has_value(); }

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (error || size == 0 || size > static_cast<uintmax_t>(maxBytes)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken gives a short read and is refused rather than
    // returned with a tail of zero bytes.
    if (in.gcount() != static_cast<std::streamsize>(size)) {
        return std::nullopt;
    }
    return bytes;
}

// Bounds the larger side by maxSide and keeps the proportions. The floor of 1 matters for thin
// strips: a picture 4 × maxSide wide and 1 high scales to a height of 0.25, which would round to
// 0.
QSize capped(QSize size) {
    const int larger = std::max(size.width(), size.height());
    if (larger <= maxSide) {
        return size;
    }
    const double scale = static_cast<double>(maxSide) / larger;
    return {std::max(1, static_cast<int>(std::lround(size.width() * scale))),
            std::max(1, static_cast<int>(std::lround(size.height() * scale)))};
}

} // namespace

std::optional<QImage> decodeFull(std::string_view bytes) {
    if (bytes.empty() || static_cast<int64_t>(bytes.size()) > maxBytes) {
        return std::nullopt;
    }
    // The array only points at the caller's bytes, so they must stay alive and unchanged until the
    // reader is done; the returned image has its own pixels.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The limit is set on this reader alone and must be in place before read(), which fails for a
    // picture needing more.
    reader.setAllocationLimit(allocationLimitMB);
    reader.setAutoTransform(true);
    // This is the size before any orientation is applied, so a quarter turn may swap the sides
    // later. The cap looks only at the larger side and holds either way.
    const QSize stored = reader.size();
    if (stored.isValid() && stored.width() >= 1 && stored.height() >= 1) {
        const int64_t pixels = static_cast<int64_t>(stored.width()) * stored.height();
        const QSize target = capped(stored);
        if (target != stored) {
            if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
                // Decoded straight at the capped size (the orientation is applied afterwards).
                reader.setScaledSize(target);
            } else if (pixels > maxFullDecodePixels) {
                // A format that would hold the whole stored size at once: refused before any
                // pixel is allocated.
                return std::nullopt;
            }
        }
    }
    // A header without a size is decoded as it comes, within the allocation limit, and capped below.
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    // Catches pictures decoded above the cap: those with no size in the header, and those whose
    // format cannot scale while decoding but stayed within maxFullDecodePixels. One already scaled
    // passes unchanged.
    const QSize target = capped(image.size());
    if (target != image.size()) {
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

// Copies the pictures out in stream order, since the packets holding them are freed with the input
// on return. A URL that is not a file, or a file FFmpeg cannot open, gives an empty list.
std::vector<std::string> attachedPictures(const Url& url) {
    std::vector<std::string> pictures;
    if (!url.isFileUrl()) {
        return pictures;
    }
    const std::string path = url.path();
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) != 0 || raw == nullptr) {
        return pictures;
    }
    std::unique_ptr<AVFormatContext, AVFormatInputDeleter> input(raw);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if ((stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0 && stream->attached_pic.data != nullptr &&
            stream->attached_pic.size >= 1) {
            pictures.emplace_back(reinterpret_cast<const char*>(stream->attached_pic.data),
                                  static_cast<size_t>(stream->attached_pic.size));
        }
    }
    return pictures;
}

// Chooses by name alone: first a picture named like the media file, then a known cover name, then
// a lone picture. For "song.mp3", "Song.png" beats "cover.jpg". The name is returned in its
// original spelling, so it can be opened as it is.
std::optional<std::string> sidePictureName(const std::vector<std::string>& folderNames, const std::string& mediaName) {
    std::vector<std::string> kept;
    const std::vector<std::string>& exts = MediaFormats::imageExts();
    // The folder's order is kept, so of "song.jpg" and "song.png" the one listed first wins.
    for (const std::string& name : folderNames) {
        if (name.empty() || name.front() == '.') {
            continue;
        }
        if (std::find(exts.begin(), exts.end(), extensionOf(name)) != exts.end()) {
            kept.push_back(name);
        }
    }
    const std::string mediaBase = baseOf(mediaName);
    for (const std::string& name : kept) {
        if (baseOf(name) == mediaBase) {
            return name;
        }
    }
    // Cover names form the outer loop, so their order in the list outranks the order of the
    // folder.
    for (const std::string& cover : MediaFormats::coverNames()) {
        for (const std::string& name : kept) {
            if (baseOf(name) == text::asciiLowercased(cover)) {
                return name;
            }
        }
    }
    // Two or more unrelated pictures give no answer, as nothing tells which one belongs to the
    // file.
    if (kept.size() == 1) {
        return kept.front();
    }
    return std::nullopt;
}

std::optional<std::string> fileCoverData(const Url& url, const CustomTags* tags) {
    // Tag book: a removed cover ends the search; its own cover comes first.
    if (tags) {
        if (std::optional<CustomTagEntry> entry = tags->entry(url)) {
            if (entry->coverRemoved) {
                return std::nullopt;
            }
            // Stored bytes that are missing or do not decode fall through to the file's own
            // pictures.
            if (std::optional<std::string> bytes = tags->coverData(url); bytes && decodes(*bytes)) {
                return bytes;
            }
        }
    }
    // The file's attached pictures, the first that decodes.
    for (std::string& bytes : attachedPictures(url)) {
        if (decodes(bytes)) {
            // The element is a reference into the temporary list, so without the move the bytes
            // would be copied.
            return std::move(bytes);
        }
    }
    // A picture beside the file. One that does not decode is passed over for the next choice.
    if (!url.isFileUrl()) {
        return std::nullopt;
    }
    const std::filesystem::path media(url.path());
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(media.parent_path(), error)) {
        names.push_back(entry.path().filename().string());
    }
    if (error) {
        return std::nullopt;
    }
    const std::string mediaName = media.filename().string();
    while (true) {
        const std::optional<std::string> chosen = sidePictureName(names, mediaName);
        if (!chosen) {
            return std::nullopt;
        }
        if (std::optional<std::string> bytes = readFile(media.parent_path() / *chosen); bytes && decodes(*bytes)) {
            return bytes;
        }
        // Dropping the failed name makes the next pass choose another and guarantees the loop
        // ends. It can also leave a lone picture: with a broken "song.jpg" beside "x.png", the
        // second pass picks "x.png".
        names.erase(std::remove(names.begin(), names.end(), *chosen), names.end());
    }
}

} // namespace quarl::FullCover
