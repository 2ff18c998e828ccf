// MetadataReader: reads one media item's tags, stream facts, cover, lyrics and properties from its file.

#include "Media/MetadataReader.h"

#include "Media/FFmpegProbe.h"
#include "Media/TagLibTags.h"
#include "PlayerCore/Foundation/AsciiText.h"
#include "PlayerCore/Foundation/LegacyText.h"
#include "PlayerCore/Media/FormatLine.h"
#include "PlayerCore/Media/ImageSniff.h"
#include "PlayerCore/Media/MediaFormats.h"
#include "PlayerCore/Media/TagNumber.h"
#include "PlayerCore/Tags/CustomTags.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarl::MetadataReader {

namespace {

namespace fs = std::filesystem;

const std::string* firstPresent(const std::map<std::string, std::string>& tags,
                                std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (const auto found = tags.find(key); found != tags.end()) {
            return &found->second;
        }
    }
    return nullptr;
}

// The stem of a file name: without its extension, lower-cased.
std::string stemOf(const fs::path& path) {
    return text::asciiLowercased(path.stem().string());
}

// The bytes of a regular file of at most `limit` bytes; nothing otherwise. The file is opened
// without blocking and checked on its descriptor, so a FIFO or device put in its place is never
// waited on.
std::optional<std::string> readSmallFile(const fs::path& path, int64_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct Closing {
        int fd;
        ~Closing() { ::close(fd); }
    } closing{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit) {
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return std::nullopt;
        }
        done += static_cast<size_t>(n);
    }
    return bytes;
}

std::optional<FolderPicture> decodeFile(const fs::path& path) {
    auto bytes = readSmallFile(path, maxImageBytes);
    if (!bytes) {
        return std::nullopt;
    }
    auto image = decodeImage(*bytes);
    if (!image) {
        return std::nullopt;
    }
    return FolderPicture{std::move(*image), std::move(*bytes)};
}

// The cover of the details: the decoded image with the bytes it came from.
void setCover(MediaDetails& details, QImage image, std::optional<std::string> bytes) {
    details.coverImage = std::move(image);
    details.coverType.reset();
    details.coverDigest.reset();
    if (bytes) {
        if (const auto type = sniffImageType(*bytes)) {
            details.coverType = std::string(*type);
        }
        details.coverDigest = QCryptographicHash::hash(QByteArrayView(bytes->data(), static_cast<qsizetype>(bytes->size())),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .toStdString();
    }
    details.coverData = std::move(bytes);
}

void clearCover(MediaDetails& details) {
    details.coverImage.reset();
    details.coverData.reset();
    details.coverType.reset();
    details.coverDigest.reset();
}

// The tags written into the item.
void fillFromTags(const std::map<std::string, std::string>& tags, MediaItem& item,
                  std::optional<std::string>& lyricsText) {
    if (const auto title = tags.find("title"); title != tags.end() && !title->second.empty()) {
        item.title = title->second;
    }
    const std::string* artist = firstPresent(tags, {"artist", "album_artist", "albumartist", "performer"});
    item.artist = artist != nullptr ? std::optional<std::string>(*artist) : std::nullopt;
    const auto album = tags.find("album");
    item.album = album != tags.end() ? std::optional<std::string>(album->second) : std::nullopt;
    if (const auto track = tags.find("track"); track != tags.end()) {
        item.trackNumber = tagNumber(track->second);
    }
    if (const auto disc = tags.find("disc"); disc != tags.end()) {
        item.discNumber = tagNumber(disc->second);
    }
    if (const std::string* lyrics = firstPresent(tags, {"lyrics", "unsyncedlyrics", "lyrics-eng", "uslt"})) {
        lyricsText = *lyrics;
    }
}

// The probe's facts written into the item.
void fillFromProbe(const ProbeResult& result, MediaItem& item, std::optional<std::string>& lyricsText) {
    fillFromTags(result.tags, item, lyricsText);
    item.duration = result.duration;
    item.formatLine = formatLine(result, item.url);
    if (result.video && !result.audio) {
        item.kind = MediaKind::video;
    }
}

// The LRC file beside the media: the same path with the extension "lrc".
fs::path lyricsPath(const Url& url) {
    fs::path path(url.path());
    path.replace_extension("lrc");
    return path;
}

} // namespace

std::optional<FolderPicture> folderImage(const Url& url) {
    if (!url.isFileUrl()) {
        return std::nullopt;
    }
    const fs::path media(url.path());
    std::error_code error;
    fs::directory_iterator listing(media.parent_path(), error);
    if (error) {
        return std::nullopt;
    }
    const auto& exts = MediaFormats::imageExts();
    std::vector<fs::path> pictures;
    for (const fs::directory_entry& entry : listing) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.') {
            continue;
        }
        std::string ext = entry.path().extension().string();
        ext = text::asciiLowercased(ext.empty() ? ext : ext.substr(1));
        if (std::find(exts.begin(), exts.end(), ext) != exts.end()) {
            pictures.push_back(entry.path());
        }
    }
    // Same name: only the first picture with the media file's stem is tried.
    const std::string stem = stemOf(media);
    if (const auto same = std::find_if(pictures.begin(), pictures.end(),
                                       [&](const fs::path& p) { return stemOf(p) == stem; });
        same != pictures.end()) {
        if (auto picture = decodeFile(*same)) {
            return picture;
        }
    }
    for (const std::string& coverName : MediaFormats::coverNames()) {
        const auto named = std::find_if(pictures.begin(), pictures.end(),
                                        [&](const fs::path& p) { return stemOf(p) == coverName; });
        if (named != pictures.end()) {
            if (auto picture = decodeFile(*named)) {
                return picture;
            }
        }
    }
    if (pictures.size() == 1) {
        return decodeFile(pictures.front());
    }
    return std::nullopt;
}

std::optional<QImage> videoThumbnail(const Url& url, std::optional<double> duration) {
    // The frame at 12 % of the duration, never before 1 s, as a fraction of the container's duration.
    double at = 0.12;
    if (duration && *duration > 0 && std::isfinite(*duration)) {
        at = std::min(1.0, std::max(*duration * 0.12, 1.0) / *duration);
    }
    const auto frame = FFmpegProbe::thumbnail(url, maxImageSide, at);
    if (!frame) {
        return std::nullopt;
    }
    const FFmpegProbe::RGBAImage upright = FFmpegProbe::upright(*frame);
    return makeImage(upright.pixels.data(), upright.pixels.size(), upright.width, upright.height);
}

FileProperties buildProperties(const std::optional<ProbeResult>& result, const MediaItem& item,
                               const CustomTags& tags) {
    FileProperties properties;
    if (result) {
        properties.tags = result->tags;
        properties.rows = FileProperties::streamRows(*result);
    }
    if (item.url.isFileUrl()) {
        const QFileInfo info(QString::fromStdString(item.url.path()));
        if (info.exists()) {
            properties.rows.emplace_back("大小", FileProperties::byteCountText(info.size()));
            const QDateTime modified = info.lastModified();
            if (modified.isValid()) {
                properties.rows.emplace_back(
                    "修改",
                    modified.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString());
            }
            properties.rows.emplace_back(
                "位置", FileProperties::abbreviatingHome(item.url.deletingLastPathComponent(),
                                                         QDir::homePath().toStdString()));
        }
    }
    if (const auto entry = tags.entry(item.url)) {
        properties.tags = entry->applying(std::move(properties.tags));
    }
    return properties;
}

namespace {

// What a read found in the file: FFmpeg's facts, else the tags TagLib finds in a file FFmpeg
// cannot open.
struct FileFacts {
    std::optional<ProbeResult> probed;
    std::optional<ProbeResult> tagged;
};

// The file's tags and stream facts written into the item (its title from the file name when it has
// none). A file FFmpeg cannot open still gives the tags TagLib finds in it; it gets no duration or
// format line, so playback passes over it as over any file it cannot play.
FileFacts readFacts(MediaItem& item, std::optional<std::string>& lyricsText) {
    if (item.title.empty()) {
        item.title = MediaItem::titleFromFilename(item.url);
    }
    FileFacts facts;
    if (!item.url.isFileUrl()) {
        return facts;
    }
    facts.probed = FFmpegProbe::probe(item.url);
    if (facts.probed) {
        fillFromProbe(*facts.probed, item, lyricsText);
    } else if (auto found = TagLibTags::read(fs::path(item.url.path())); !found.empty()) {
        facts.tagged.emplace();
        facts.tagged->tags = std::move(found);
        fillFromTags(facts.tagged->tags, item, lyricsText);
    }
    return facts;
}

// The user's overrides of the item's texts and track number.
void applyOverrides(const CustomTagEntry& entry, MediaItem& item) {
    if (entry.title) {
        item.title = entry.title->empty() ? MediaItem::titleFromFilename(item.url) : *entry.title;
    }
    auto overrideText = [](const std::optional<std::string>& value, std::optional<std::string>& field) {
        if (value) {
            field = value->empty() ? std::nullopt : value;
        }
    };
    overrideText(entry.artist, item.artist);
    overrideText(entry.album, item.album);
    if (entry.track) {
        item.trackNumber = tagNumber(*entry.track);
    }
}

} // namespace

MediaItem readItem(const MediaItem& input, const CustomTags& tags) {
    MediaItem item = input;
    std::optional<std::string> lyricsText;
    readFacts(item, lyricsText);
    if (const auto entry = tags.entry(item.url)) {
        applyOverrides(*entry, item);
    }
    return item;
}

MediaDetails read(const MediaItem& input, const CustomTags& tags) {
    MediaDetails details;
    details.item = input;
    MediaItem& item = details.item;
    std::optional<std::string> lyricsText;

    // Tags and streams from FFmpeg; a file it cannot open keeps the item as it came.
    const FileFacts facts = readFacts(item, lyricsText);
    if (facts.probed && facts.probed->coverData) {
        if (auto image = decodeImage(*facts.probed->coverData)) {
            setCover(details, std::move(*image), facts.probed->coverData);
        }
    }
    details.properties = buildProperties(facts.probed ? facts.probed : facts.tagged, item, tags);

    // Cover: the file's own picture, else a picture beside it, else for video one of its frames.
    if (!details.coverImage && item.url.isFileUrl()) {
        if (auto picture = folderImage(item.url)) {
            setCover(details, std::move(picture->image), std::move(picture->bytes));
        }
    }
    if (!details.coverImage && item.kind == MediaKind::video && item.url.isFileUrl()) {
        if (auto frame = videoThumbnail(item.url, item.duration)) {
            setCover(details, std::move(*frame), std::nullopt);
        }
    }

    // Lyrics: an LRC file beside the media replaces those of the tags, even when it is empty.
    if (item.url.isFileUrl()) {
        if (const auto bytes = readSmallFile(lyricsPath(item.url), maxLyricsBytes)) {
            if (auto text = decodeUtf8OrGB18030(*bytes)) {
                lyricsText = std::move(*text);
            }
        }
    }

    // The user's overrides over everything read from the file.
    if (const auto entry = tags.entry(item.url)) {
        applyOverrides(*entry, item);
        if (entry->coverRemoved) {
            clearCover(details);
        } else if (auto bytes = tags.coverData(item.url)) {
            if (auto image = decodeImage(*bytes)) {
                setCover(details, std::move(*image), std::move(bytes));
            }
        }
    }

    if (lyricsText) {
        details.lyrics = Lyrics::parse(*lyricsText);
    }
    return details;
}

} // namespace quarl::MetadataReader
