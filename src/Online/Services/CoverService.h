#pragma once
// CoverService: the online cover lookup: disk cache, MusicBrainz with Cover Art Archive, iTunes.

#include "Online/Net/ServiceRequests.h"
#include "Online/Services/CoverDiskCache.h"
#include "Online/Services/CoverOutcome.h"
#include "Online/Services/CoverServiceSettings.h"
#include "PlayerCore/CoverSearch/CoverQuery.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quarl {

class Clock;

// The online cover lookup. `lookup` asks the disk cache, then MusicBrainz (release groups, else
// recordings) with the Cover Art Archive images, then, when that source is on, the iTunes Search
// service; it writes what it decided to the cache and reports a `CoverOutcome`. MusicBrainz
// searches of the whole service are at least 1.1 s apart and answers that look temporary are
// retried. Everything runs on the main thread; results arrive later through the callbacks, never
// after the service is gone.
class CoverService : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const CoverOutcome&)>;

    static constexpr double musicBrainzSpacing = 1.1;
    static constexpr double musicBrainzTimeout = 10;
    static constexpr double imageTimeout = 30;
    static constexpr double imageRepeatDelay = 1.5;
    static constexpr double iTunesSearchTimeout = 10;
    static constexpr double iTunesArtworkTimeout = 15;
    static constexpr qint64 imageMaxBytes = 60'000'000;
    static constexpr int candidateLimit = 3;

    CoverService(CoverServiceSettings settings, NetGate& gate, Clock& clock, CoverDiskCache cache,
                 CoverImageProbe probe, QObject* parent = nullptr);
    ~CoverService() override;

    // One lookup in its step order; never fails (failures come back as `failed`).
    void lookup(const CoverQuery& query, Done done);
    // Joins lookups with the same cache key: one search, every caller gets its outcome.
    void lookupShared(const CoverQuery& query, Done done);

    const CoverDiskCache& cache() const { return cache_; }
    // Requests sent and not yet answered.
    int requestsInFlight() const { return requests_.inFlight(); }

    // The request layer. One GET with the user agent and a transfer time-out.
    void fetch(const QUrl& url, double timeoutSeconds, qint64 maxBytes, NetGate::Callback done);
    // One paced MusicBrainz search at `path` ("release-group" or "recording") with up to two
    // retries (after 2 s and 4 s) of answers 0, 429 and 5xx while the network is not offline.
    // The body of a 200 answer, or the failure text.
    struct SearchAnswer {
        std::optional<QByteArray> body;
        QString failure;
    };
    void mbGet(const QString& path, const QString& queryText, int limit,
               std::function<void(SearchAnswer)> done);

    // Query items percent-encoded in full, "+" included.
    static QUrl withQuery(QUrl base, const std::vector<std::pair<QString, QString>>& items);

private:
    struct Cover {
        QByteArray bytes;
        CoverFound record;
    };
    struct Result {
        std::optional<Cover> cover;
        std::optional<QString> failure;
    };
    struct Candidate {
        std::string id;
        std::string title;
    };
    using ResultDone = std::function<void(Result)>;

    void search(const CoverQuery& query, const std::string& key, Done done);
    void musicBrainz(const CoverQuery& query, ResultDone done);
    void recordingSearch(const CoverQuery& query, const QString& artist, ResultDone done);
    void images(std::shared_ptr<std::vector<Candidate>> candidates, size_t index, int path, bool repeated,
                bool troubled, ResultDone done);
    void iTunes(const CoverQuery& query, ResultDone done);
    void iTunesCountry(std::shared_ptr<const CoverQuery> query,
                       std::shared_ptr<std::vector<std::string>> countries, size_t index, bool troubled,
                       ResultDone done);
    void upgradeStale(const CoverQuery& query, const CoverFound& record, ResultDone done);
    void attempt(QUrl url, int retry, std::function<void(SearchAnswer)> done);
    void later(double seconds, std::function<void()> body);
    bool artworkAllowed(const QUrl& url) const;
    bool decodes(const QByteArray& bytes) const;

    CoverServiceSettings settings_;
    ServiceRequests requests_;
    Clock& clock_;
    CoverDiskCache cache_;
    CoverImageProbe probe_;
    double lastMB_ = -1e300; // the slot of the latest MusicBrainz search, monotonic seconds
    std::map<std::string, std::vector<Done>> inflight_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace quarl
