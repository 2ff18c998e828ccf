#pragma once
// GzipInflate: unpacking a gzip download in memory, with a cap on what it may grow to.

#include <QByteArray>

namespace quarl {

// Unpacks gzip data (one or more members) in memory with zlib. The output is capped, so a small
// download cannot grow into gigabytes.
struct GzipInflate {
    enum class Status {
        ok,
        tooLarge, // the output passed the cap
        corrupt,  // not gzip, damaged or cut short
    };
    struct Outcome {
        Status status = Status::corrupt;
        QByteArray bytes; // the whole output when ok
    };

    // The gzip magic bytes 1f 8b begin the data.
    static bool looksCompressed(const QByteArray& data);
    static Outcome inflate(const QByteArray& data, qint64 maxOutput);
};

} // namespace quarl
