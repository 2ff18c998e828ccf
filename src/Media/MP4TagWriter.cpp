// MP4TagWriter: writes a tag edit into an M4A file through TagLib on a temporary copy, checks the
// copy against the original and puts it in place with a backup.
#include "Media/MP4TagWriter.h"

#include "Media/FFmpegProbe.h"

#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/Uuid.h"

#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4item.h>
#include <taglib/mp4tag.h>
#include <taglib/tstringlist.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace quarl::MP4TagWriter {

namespace {

// The iTunes metadata keys the edit writes ("\251" is the byte of "©" in their Latin-1 names).
const TagLib::String titleKey("\251nam", TagLib::String::Latin1);
const TagLib::String artistKey("\251ART", TagLib::String::Latin1);
const TagLib::String albumKey("\251alb", TagLib::String::Latin1);
const TagLib::String albumArtistKey("aART", TagLib::String::Latin1);
const TagLib::String dateKey("\251day", TagLib::String::Latin1);
const TagLib::String genreKey("\251gen", TagLib::String::Latin1);
const TagLib::String trackKey("trkn", TagLib::String::Latin1);
const TagLib::String coverKey("covr", TagLib::String::Latin1);

// Removes the file when it goes out of scope.
struct RemovedAtEnd {
    std::filesystem::path path;
    ~RemovedAtEnd() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

bool writeNew(const std::filesystem::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0;
}

// Applies the edit to the copy's metadata items.
void applyEdit(TagLib::MP4::Tag& tag, const TagEdit& edit) {
    const std::array<std::pair<const std::optional<std::string>*, const TagLib::String*>, 6> texts{{
        {&edit.title, &titleKey},
        {&edit.artist, &artistKey},
        {&edit.album, &albumKey},
        {&edit.albumArtist, &albumArtistKey},
        {&edit.year, &dateKey},
        {&edit.genre, &genreKey},
    }};
    for (const auto& [field, key] : texts) {
        if (!*field) {
            continue;
        }
        tag.removeItem(*key);
        const std::string text = TagEdit::trimmed(**field);
        if (!text.empty()) {
            tag.setItem(*key,
                        TagLib::MP4::Item(TagLib::StringList(TagLib::String(text, TagLib::String::UTF8))));
        }
    }
    if (edit.track) {
        tag.removeItem(trackKey);
        if (const auto track = parseTrack(*edit.track)) {
            tag.setItem(trackKey, TagLib::MP4::Item(track->first, track->second));
        }
    }
    if (edit.cover.kind != TagEdit::CoverChange::Kind::keep) {
        tag.removeItem(coverKey);
    }
    if (edit.cover.kind == TagEdit::CoverChange::Kind::set) {
        const auto format =
            edit.cover.mime == "image/png" ? TagLib::MP4::CoverArt::PNG : TagLib::MP4::CoverArt::JPEG;
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(
            format,
            TagLib::ByteVector(edit.cover.data.data(), static_cast<unsigned int>(edit.cover.data.size()))));
        tag.setItem(coverKey, TagLib::MP4::Item(covers));
    }
}

} // namespace

std::optional<MediaFacts> probeFacts(const std::filesystem::path& path) {
    const std::optional<FFmpegProbe::Result> probed = FFmpegProbe::probe(Url::fromFilePath(path.string()));
    if (!probed) {
        return std::nullopt;
    }
    return MediaFacts{probed->duration, probed->audio ? 1 : 0};
}

bool sameMedia(const MediaFacts& before, const MediaFacts& after) {
    return before.duration && after.duration && std::fabs(*before.duration - *after.duration) < 0.05 &&
           before.audioTracks == after.audioTracks;
}

std::string trackValue(int track, int total) {
    return {'\0',
            '\0',
            static_cast<char>(track >> 8),
            static_cast<char>(track),
            static_cast<char>(total >> 8),
            static_cast<char>(total),
            '\0',
            '\0'};
}

std::optional<std::pair<int, int>> parseTrack(const std::string& text) {
    auto fits = [](std::optional<int64_t> n) { return n && *n >= 0 && *n <= 65535; };
    // The number is what the reader takes as the track number: the text before the first "/"
    // ("/12" names none). Without one no item is written, for an item holds a number 0 that
    // readers show as track 0.
    const size_t slash = text.find('/');
    const std::optional<int64_t> track = parseInteger(std::string_view(text).substr(0, slash));
    if (!fits(track)) {
        return std::nullopt;
    }
    // The total: the next piece that is not empty ("3//12" → 12), 0 when there is none or it is
    // no number.
    std::optional<int64_t> total;
    for (size_t start = slash; start != std::string::npos;) {
        const size_t next = text.find('/', start + 1);
        const std::string_view piece = std::string_view(text).substr(
            start + 1, (next == std::string::npos ? text.size() : next) - start - 1);
        if (!piece.empty()) {
            total = parseInteger(piece);
            break;
        }
        start = next;
    }
    if (total && !fits(total)) {
        return std::nullopt;
    }
    return std::pair<int, int>(static_cast<int>(*track), static_cast<int>(total.value_or(0)));
}

std::string temporaryName(const std::filesystem::path& path) {
    return "." + path.stem().string() + ".varel-" + makeUuid().substr(0, 8) + ".m4a";
}

Result write(const std::filesystem::path& path, const TagEdit& edit, const std::filesystem::path& backupDir,
             std::chrono::system_clock::time_point now, const FactsReader& facts) {
    auto read = TagWriter::readFile(path);
    if (const TagFileError* error = std::get_if<TagFileError>(&read)) {
        return *error;
    }
    const FileSnapshot& original = std::get<FileSnapshot>(read);
    const std::filesystem::path temporary = path.parent_path() / temporaryName(path);
    if (!writeNew(temporary, original.bytes)) {
        const std::error_code code(errno, std::generic_category());
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return TagFileError{TagFileError::Step::temporary, code};
    }
    const RemovedAtEnd cleanup{temporary};
    {
        TagLib::MP4::File file(temporary.c_str());
        // Metadata TagLib cannot read is never replaced by the edited fields alone.
        if (!file.isValid() || !file.tag()) {
            return TagWriteError::unsupported("m4a");
        }
        applyEdit(*file.tag(), edit);
        if (!file.save()) {
            return TagFileError{TagFileError::Step::temporary, std::make_error_code(std::errc::io_error)};
        }
    }
    const auto before = facts(path);
    const auto after = facts(temporary);
    if (!before || !after || !sameMedia(*before, *after)) {
        return TagWriteError::verifyFailed();
    }
    auto copy = TagWriter::readFile(temporary);
    if (const TagFileError* error = std::get_if<TagFileError>(&copy)) {
        return *error;
    }
    auto replaced =
        TagWriter::safeReplace(path, std::get<FileSnapshot>(copy).bytes, backupDir, now, original.stamp);
    if (const TagFileError* error = std::get_if<TagFileError>(&replaced)) {
        return *error;
    }
    return std::get<std::filesystem::path>(replaced);
}

} // namespace quarl::MP4TagWriter
