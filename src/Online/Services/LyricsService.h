#pragma once
// LyricsService: timed lyrics of one track from the LRCLIB lyrics service, with a disk cache.

#include "Online/Net/ServiceRequests.h"
#include "Online/Services/LyricsDiskCache.h"
#include "Online/Services/LyricsOutcome.h"
#include "Online/Services/LyricsQuery.h"
#include "PlayerCore/Lyrics/LRCLibRecord.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quarl {

// Finds timed lyrics for one track: the disk cache first (a hit, or a miss marker younger than 3
// days), then the service's "get" by title, artist, album and length and, when that gives nothing
// usable, its "search" by title and artist (or only the free-text search for an unknown artist):
// at most two requests per lookup. A hit is cached as ".lrc", a real miss as ".none"; a failed
// request caches nothing, so the next lookup asks again. Runs on the thread it lives on; the answer
// comes later through the callback, never after the service is gone.
class LyricsService : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QUrl base;            // the service, ending in "/" ("api/get" and "api/search" below it)
        QByteArray userAgent; // CoverServiceSettings::userAgentFor
    };
    using Done = std::function<void(const LyricsOutcome&)>;

    static constexpr int timeoutMs = 10'000;
    static constexpr qint64 maxAnswerBytes = 8'000'000;

    LyricsService(Settings settings, NetGate& gate, LyricsDiskCache cache, QObject* parent = nullptr);

    void lookup(const LyricsQuery& query, Done done);

    const LyricsDiskCache& cache() const { return cache_; }
    // Requests sent and not yet answered.
    int requestsInFlight() const { return requests_.inFlight(); }

    // base + "api/" + endpoint, with the query items percent-encoded in full, in their order.
    static QUrl endpointURL(const QUrl& base, const QString& endpoint,
                            const std::vector<std::pair<QString, QString>>& items);

private:
    // The records of one answer (none for a 404), or why the request failed.
    struct Answer {
        std::vector<LRCLibRecord> records;
        std::optional<std::string> failure;
    };
    void request(const QString& endpoint, const std::vector<std::pair<QString, QString>>& items, bool single,
                 std::function<void(Answer)> done);
    void finish(const std::string& key, const LyricsQuery& query, const std::vector<LRCLibRecord>& candidates,
                const Done& done);

    Settings settings_;
    ServiceRequests requests_;
    LyricsDiskCache cache_;
};

} // namespace quarl
