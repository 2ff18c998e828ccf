// GzipInflate: unpacking a gzip download in memory, with a cap on what it may grow to.
#include "Online/Services/GzipInflate.h"

#include <zlib.h>

#include <array>
#include <limits>

namespace quarl {

namespace {

// One zlib inflate stream that reads the gzip wrapper, ended on every path out.
class InflateStream {
public:
    InflateStream() { ok_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK; }
    ~InflateStream() {
        if (ok_) {
            inflateEnd(&stream_);
        }
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    bool ok() const { return ok_; }
    z_stream& get() { return stream_; }

private:
    z_stream stream_{};
    bool ok_ = false;
};

} // namespace

bool GzipInflate::looksCompressed(const QByteArray& data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f &&
           static_cast<unsigned char>(data[1]) == 0x8b;
}

GzipInflate::Outcome GzipInflate::inflate(const QByteArray& data, qint64 maxOutput) {
    Outcome outcome;
    if (!looksCompressed(data) || data.size() > std::numeric_limits<uInt>::max()) {
        return outcome;
    }
    InflateStream inflater;
    if (!inflater.ok()) {
        return outcome;
    }
    z_stream& s = inflater.get();
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = static_cast<uInt>(data.size());
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        s.next_out = reinterpret_cast<Bytef*>(chunk.data());
        s.avail_out = static_cast<uInt>(chunk.size());
        const int result = ::inflate(&s, Z_NO_FLUSH);
        const auto produced = static_cast<qint64>(chunk.size() - s.avail_out);
        if (outcome.bytes.size() + produced > maxOutput) {
            outcome.bytes.clear();
            outcome.status = Status::tooLarge;
            return outcome;
        }
        outcome.bytes.append(chunk.data(), static_cast<qsizetype>(produced));
        if (result == Z_STREAM_END) {
            // Another member may follow (concatenated gzip files unpack to their joined text).
            if (s.avail_in > 0 && s.avail_in >= 2 && s.next_in[0] == 0x1f && s.next_in[1] == 0x8b) {
                if (inflateReset(&s) != Z_OK) {
                    break;
                }
                continue;
            }
            outcome.status = Status::ok;
            return outcome;
        }
        if (result != Z_OK) {
            // Damaged data, or the input ended before the stream did (Z_BUF_ERROR).
            break;
        }
    }
    outcome.bytes.clear();
    outcome.status = Status::corrupt;
    return outcome;
}

} // namespace quarl
