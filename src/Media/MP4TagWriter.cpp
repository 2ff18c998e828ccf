// MP4TagWriter: writes a tag edit into an M4A file through TagLib in memory, checks the result
// against the original and puts it in place with a backup.
#include "Media/MP4TagWriter.h"

#include "Media/FFmpegHandles.h"
#include "Media/FFmpegProbe.h"

#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/Uuid.h"
#include "PlayerCore/Tags/MP4Boxes.h"
#include "PlayerCore/Tags/TagSaveJournal.h"

#include <taglib/mp4coverart.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/mp4file.h>
#include <taglib/mp4item.h>
#include <taglib/mp4tag.h>
#include <taglib/tstringlist.h>

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>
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

// Removes the file, and closes its descriptor, when it goes out of scope.
struct RemovedAtEnd {
    std::filesystem::path path;
    int fd = -1;
    ~RemovedAtEnd() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// An in-memory file for TagLib that refuses to grow past `maxLength` or to take more than
// `maxWritten` bytes in all; a refused write is remembered and the result is not used.
class BoundedStream : public TagLib::ByteVectorStream {
public:
    BoundedStream(const TagLib::ByteVector& data, unsigned long maxLength, unsigned long maxWritten)
        : TagLib::ByteVectorStream(data), maxLength_(maxLength), maxWritten_(maxWritten) {}

    bool overran() const { return overran_; }

    void writeBlock(const TagLib::ByteVector& data) override {
        const unsigned long at = static_cast<unsigned long>(std::max(tell(), 0L));
        const unsigned long end = std::max(static_cast<unsigned long>(length()), at + data.size());
        if (allowed(end, data.size())) {
            TagLib::ByteVectorStream::writeBlock(data);
        }
    }

    void insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) override {
        const unsigned long size = static_cast<unsigned long>(length());
        const unsigned long end = size + data.size() - std::min(replace, size);
        if (allowed(end, data.size())) {
            TagLib::ByteVectorStream::insert(data, start, replace);
        }
    }

    void truncate(long newLength) override {
        if (newLength >= 0 && allowed(static_cast<unsigned long>(newLength), 0)) {
            TagLib::ByteVectorStream::truncate(newLength);
        }
    }

private:
    bool allowed(unsigned long newLength, unsigned long bytes) {
        written_ += bytes;
        if (overran_ || newLength > maxLength_ || written_ > maxWritten_) {
            overran_ = true;
        }
        return !overran_;
    }

    unsigned long maxLength_;
    unsigned long maxWritten_;
    unsigned long written_ = 0;
    bool overran_ = false;
};

// The system's reason behind an FFmpeg error code (an I/O error when it has none).
std::error_code reasonOf(int averror) {
    const int code = AVUNERROR(averror);
    return {code > 0 && code < 4096 ? code : EIO, std::generic_category()};
}

// Opens a regular file for reading with FFmpeg (a FIFO or device would block or never end); the
// reason when it cannot.
std::variant<AVFormatInputPtr, std::error_code> openRegular(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return ec ? ec : std::make_error_code(std::errc::invalid_argument);
    }
    AVFormatContext* raw = nullptr;
    const int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (rc != 0 || raw == nullptr) {
        return reasonOf(rc);
    }
    return AVFormatInputPtr(raw);
}

// The streams whose packets are media data: every stream but attached pictures, in order.
std::vector<int> mediaStreams(const AVFormatContext& input) {
    std::vector<int> streams;
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        if ((input.streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            streams.push_back(static_cast<int>(i));
        }
    }
    return streams;
}

// The next media packet, its stream given as a position in `streams`; false at the end or on a
// read error (`failed`).
bool nextPacket(AVFormatContext& input, const std::vector<int>& streams, AVPacket& packet, size_t& stream,
                std::optional<std::error_code>& failed) {
    while (true) {
        av_packet_unref(&packet);
        const int rc = av_read_frame(&input, &packet);
        if (rc == AVERROR_EOF) {
            return false;
        }
        if (rc < 0) {
            failed = reasonOf(rc);
            return false;
        }
        const auto found = std::find(streams.begin(), streams.end(), packet.stream_index);
        if (found != streams.end()) {
            stream = static_cast<size_t>(found - streams.begin());
            return true;
        }
    }
}

// The error an input's reads ran into, if any.
std::optional<std::error_code> inputError(const AVFormatContext& input) {
    if (input.pb != nullptr && input.pb->error < 0) {
        return reasonOf(input.pb->error);
    }
    return std::nullopt;
}

// Writes a new file and keeps it open, locked as a running save's temporary; its descriptor, or
// -1 with errno set.
int writeNew(const std::filesystem::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return -1;
    }
    TagWriter::holdTemporary(fd);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return fd;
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

TagResult<std::string> rewrite(std::string_view bytes, const TagEdit& edit) {
    const MP4Boxes::Verdict verdict = MP4Boxes::check(bytes);
    if (verdict.kind == MP4Boxes::Verdict::Kind::notMP4) {
        return TagWriteError::unsupported("m4a");
    }
    if (verdict.kind == MP4Boxes::Verdict::Kind::damaged) {
        return TagWriteError::malformed(verdict.reason);
    }
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<long>::max() / 8)) {
        return TagWriteError::malformed("文件过大");
    }
    // The file grows by at most the new items and TagLib's padding: the edit's bytes and a margin.
    size_t editBytes = edit.cover.data.size();
    for (const auto* field : {&edit.title, &edit.artist, &edit.album, &edit.albumArtist, &edit.track,
                              &edit.year, &edit.genre}) {
        editBytes += *field ? (*field)->size() : 0;
    }
    const unsigned long maxLength = static_cast<unsigned long>(bytes.size() + editBytes + (1 << 20));
    BoundedStream stream(TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size())), maxLength,
                         4 * maxLength);
    {
        TagLib::MP4::File file(&stream);
        // Metadata TagLib cannot read is never replaced by the edited fields alone.
        if (!file.isValid() || !file.tag()) {
            return TagWriteError::unsupported("m4a");
        }
        applyEdit(*file.tag(), edit);
        if (!file.save() || stream.overran()) {
            return TagWriteError::malformed(stream.overran() ? "改写时写入量超出预期" : "改写失败");
        }
    }
    const TagLib::ByteVector* written = stream.data();
    std::string result(written->data(), written->size());
    if (MP4Boxes::check(result).kind != MP4Boxes::Verdict::Kind::sound) {
        return TagWriteError::verifyFailed();
    }
    return result;
}

std::variant<bool, TagFileError> samePackets(const std::filesystem::path& original,
                                             const std::filesystem::path& copy) {
    auto openedFirst = openRegular(original);
    if (const std::error_code* error = std::get_if<std::error_code>(&openedFirst)) {
        return TagFileError{TagFileError::Step::read, *error};
    }
    auto openedSecond = openRegular(copy);
    if (const std::error_code* error = std::get_if<std::error_code>(&openedSecond)) {
        return TagFileError{TagFileError::Step::readBack, *error};
    }
    AVFormatContext& first = *std::get<AVFormatInputPtr>(openedFirst);
    AVFormatContext& second = *std::get<AVFormatInputPtr>(openedSecond);
    const std::vector<int> firstStreams = mediaStreams(first);
    const std::vector<int> secondStreams = mediaStreams(second);
    if (firstStreams.size() != secondStreams.size() || firstStreams.empty()) {
        return false;
    }
    for (size_t i = 0; i < firstStreams.size(); ++i) {
        const AVCodecParameters* p = first.streams[firstStreams[i]]->codecpar;
        const AVCodecParameters* q = second.streams[secondStreams[i]]->codecpar;
        if (p->codec_id != q->codec_id || p->extradata_size != q->extradata_size ||
            (p->extradata_size > 0 &&
             std::memcmp(p->extradata, q->extradata, static_cast<size_t>(p->extradata_size)) != 0)) {
            return false;
        }
    }
    AVPacketPtr x = makePacket();
    AVPacketPtr y = makePacket();
    if (!x || !y) {
        throw std::bad_alloc();
    }
    std::optional<std::error_code> firstFailed;
    std::optional<std::error_code> secondFailed;
    size_t xs = 0;
    size_t ys = 0;
    while (true) {
        const bool gotX = nextPacket(first, firstStreams, *x, xs, firstFailed);
        const bool gotY = nextPacket(second, secondStreams, *y, ys, secondFailed);
        // FFmpeg may end a stream early on a failing read, or hand out what it got of a packet:
        // either is the file's read error, not a difference.
        if (!firstFailed && (inputError(first) || (gotX && (x->flags & AV_PKT_FLAG_CORRUPT)))) {
            firstFailed = inputError(first).value_or(std::make_error_code(std::errc::io_error));
        }
        if (!secondFailed && (inputError(second) || (gotY && (y->flags & AV_PKT_FLAG_CORRUPT)))) {
            secondFailed = inputError(second).value_or(std::make_error_code(std::errc::io_error));
        }
        if (firstFailed) {
            return TagFileError{TagFileError::Step::read, *firstFailed};
        }
        if (secondFailed) {
            return TagFileError{TagFileError::Step::readBack, *secondFailed};
        }
        if (gotX != gotY) {
            return false;
        }
        if (!gotX) {
            return true;
        }
        if (xs != ys || x->size != y->size || x->pts != y->pts || x->dts != y->dts ||
            x->duration != y->duration || (x->flags & AV_PKT_FLAG_KEY) != (y->flags & AV_PKT_FLAG_KEY) ||
            (x->size > 0 && std::memcmp(x->data, y->data, static_cast<size_t>(x->size)) != 0)) {
            return false;
        }
    }
}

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
    // A file the swap would change is refused before anything is written.
    if (auto refused = TagWriter::refusal(path)) {
        return *refused;
    }
    auto read = TagWriter::readFile(path);
    if (const TagFileError* error = std::get_if<TagFileError>(&read)) {
        return *error;
    }
    const FileSnapshot& original = std::get<FileSnapshot>(read);
    TagResult<std::string> rewritten = rewrite(original.bytes, edit);
    if (!rewritten) {
        return rewritten.error();
    }
    // The new bytes go to disk once so that FFmpeg can compare them with the original; the
    // journal names the temporary first.
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::absolute(path.parent_path() / temporaryName(path), ec);
    if (ec) {
        return TagFileError{TagFileError::Step::temporary, ec};
    }
    TagWriter::removeLeftovers(path.parent_path());
    const std::filesystem::path backups = std::filesystem::absolute(backupDir, ec);
    if (ec) {
        return TagFileError{TagFileError::Step::backupFolder, ec};
    }
    auto journal = TagSaveJournal::begin(TagSaveJournal::folderFor(backups), {temporary});
    if (const std::error_code* code = std::get_if<std::error_code>(&journal)) {
        return TagFileError{TagFileError::Step::journal, *code};
    }
    const int fd = writeNew(temporary, *rewritten);
    if (fd < 0) {
        const std::error_code code(errno, std::generic_category());
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return TagWriter::temporaryRefusal(code);
    }
    // Its journal note stays until the temporary is gone (TagSaveJournal).
    const RemovedAtEnd cleanup{temporary, fd};
    // A file that cannot be read says so; only a copy that reads and differs is "inconsistent".
    const auto same = samePackets(path, temporary);
    if (const TagFileError* error = std::get_if<TagFileError>(&same)) {
        return *error;
    }
    if (!std::get<bool>(same)) {
        return TagWriteError::verifyFailed();
    }
    // Both files were just read through; facts that cannot be had now are a failing read.
    const auto before = facts(path);
    if (!before) {
        return TagFileError{TagFileError::Step::read, std::make_error_code(std::errc::io_error)};
    }
    const auto after = facts(temporary);
    if (!after) {
        return TagFileError{TagFileError::Step::readBack, std::make_error_code(std::errc::io_error)};
    }
    if (!sameMedia(*before, *after)) {
        return TagWriteError::verifyFailed();
    }
    // What was checked is what goes in place: the temporary as read back, byte for byte.
    auto copy = TagWriter::readFile(temporary);
    if (const TagFileError* error = std::get_if<TagFileError>(&copy)) {
        return TagFileError{TagFileError::Step::readBack, error->code};
    }
    if (std::get<FileSnapshot>(copy).bytes != *rewritten) {
        return TagWriteError::verifyFailed();
    }
    auto replaced = TagWriter::safeReplace(path, *rewritten, backupDir, now, original.stamp);
    if (const TagFileError* error = std::get_if<TagFileError>(&replaced)) {
        return *error;
    }
    return std::get<std::filesystem::path>(replaced);
}

} // namespace quarl::MP4TagWriter
