// LyricsService: timed lyrics of one track from the LRCLIB lyrics service, with a disk cache.
#include "Online/Services/LyricsService.h"

#include "PlayerCore/Lyrics/LyricsLookup.h"
#include "System/Text/QtText.h"

#include <algorithm>
#include <cmath>

namespace quarl {

namespace {

// Whole seconds, halves away from zero, as the service's "duration" value.
QString secondsText(double seconds) {
    // The cap at 1.0e15 keeps the cast inside the range of long long. A length of 215.5 becomes
    // "216" and 215.4 becomes "215". NaN and infinities must be filtered out by the caller, as
    // lookup does.
    return QString::number(static_cast<long long>(std::round(std::min(seconds, 1.0e15))));
}

} // namespace

// settings_ is declared before requests_, so it is already filled when the User-Agent header is
// read from it; the parameter itself has been moved from by then.
LyricsService::LyricsService(Settings settings, NetGate& gate, LyricsDiskCache cache, QObject* parent)
    : QObject(parent), settings_(std::move(settings)),
      requests_(gate, this, {{"User-Agent", settings_.userAgent}}), cache_(std::move(cache)) {}

QUrl LyricsService::endpointURL(const QUrl& base, const QString& endpoint,
                                const std::vector<std::pair<QString, QString>>& items) {
    // A relative path resolves against the last "/" of the base: a base path of "/x/" gives
    // "/x/api/get", while "/x" would lose its last part and give "/api/get".
    QUrl url = base.resolved(QUrl(QStringLiteral("api/") + endpoint));
    QByteArray query;
    for (const auto& [name, value] : items) {
        if (!query.isEmpty()) {
            query += '&';
        }
        // Reserved characters are encoded too, so a title such as "A&B" travels as "A%26B" and
        // cannot split the query into further items.
        query += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

// A cache entry is answered inside this call, before it returns; otherwise `done` runs from a
// network callback.
void LyricsService::lookup(const LyricsQuery& query, Done done) {
    // The key uses the title as given and leaves the album out, so queries that differ only in
    // album share one entry. The same key is carried through to finish, which writes the entry.
    const std::string key = LyricsLookup::cacheKey(query.title, query.artist, query.duration);
    // Cache: a hit, then a fresh miss marker.
    const LyricsDiskCache::Entry cached = cache_.read(key);
    if (cached.kind == LyricsDiskCache::Entry::Kind::found) {
        done(LyricsOutcome{LyricsOutcome::Kind::found, cached.lyrics, true, {}});
        return;
    }
    if (cached.kind == LyricsDiskCache::Entry::Kind::miss) {
        done(LyricsOutcome{LyricsOutcome::Kind::notFound, {}, true, {}});
        return;
    }

    const std::string title = LyricsLookup::cleanTitle(query.title);
    // Takes its own copy of `done`, because the success path passes the callback on to finish as
    // well.
    auto fail = [done](const std::string& message) {
        done(LyricsOutcome{LyricsOutcome::Kind::failed, {}, false, message});
    };
    // Unknown artist: the free-text search alone.
    if (LyricsLookup::isUnknownArtist(query.artist)) {
        // The lambda holds copies of the key and the query, since the caller's reference may be
        // gone when the answer arrives.
        request(QStringLiteral("search"), {{QStringLiteral("q"), toQString(title)}}, false,
                [this, key, query, done, fail](Answer answer) {
                    if (answer.failure) {
                        fail(*answer.failure);
                        return;
                    }
                    finish(key, query, answer.records, done);
                });
        // Everything below dereferences query.artist, so isUnknownArtist has to hold for an absent
        // artist.
        return;
    }
    // Known artist: "get" with what is known, then the search when "get" gave nothing usable.
    std::vector<std::pair<QString, QString>> items{{QStringLiteral("track_name"), toQString(title)},
                                                   {QStringLiteral("artist_name"), toQString(*query.artist)}};
    if (query.album && !query.album->empty()) {
        items.emplace_back(QStringLiteral("album_name"), toQString(*query.album));
    }
    // The finite check has to stay ahead of secondsText, whose cast needs a finite number. An
    // unknown or zero length is left out of the request.
    if (query.duration && std::isfinite(*query.duration) && *query.duration > 0) {
        items.emplace_back(QStringLiteral("duration"), secondsText(*query.duration));
    }
    request(QStringLiteral("get"), items, true, [this, key, query, title, done, fail](Answer got) {
        if (got.failure) {
            fail(*got.failure);
            return;
        }
        // Used only as a test here; finish picks again from the same records. A 404 arrives as an
        // empty list and so moves on to the search.
        if (LyricsLookup::pick(got.records, title, query.artist, query.duration)) {
            finish(key, query, got.records, done);
            return;
        }
        request(QStringLiteral("search"),
                {{QStringLiteral("track_name"), toQString(title)},
                 {QStringLiteral("artist_name"), toQString(*query.artist)}},
                false, [this, key, query, done, fail, held = std::move(got.records)](Answer found) mutable {
                    // A failed search fails the whole lookup, even if "get" was answered: writing
                    // a miss now would hide lyrics that the search might have found.
                    if (found.failure) {
                        fail(*found.failure);
                        return;
                    }
                    // The records from "get" stay in the running, so the final pick weighs both
                    // answers together.
                    held.insert(held.end(), found.records.begin(), found.records.end());
                    finish(key, query, held, done);
                });
    });
}

// Both routes end here once the service has answered. The title is cleaned again from the query,
// which matches the cleaned title used in the requests.
void LyricsService::finish(const std::string& key, const LyricsQuery& query,
                           const std::vector<LRCLibRecord>& candidates, const Done& done) {
    const auto best =
        LyricsLookup::pick(candidates, LyricsLookup::cleanTitle(query.title), query.artist, query.duration);
    // A picked record may still lack timed lyrics, and that counts as a miss, just like no pick at
    // all.
    if (best && best->syncedLyrics) {
        cache_.writeFound(key, *best->syncedLyrics);
        done(LyricsOutcome{LyricsOutcome::Kind::found, *best->syncedLyrics, false, {}});
        return;
    }
    // Only a real answer without usable lyrics is a miss worth remembering.
    cache_.writeMiss(key);
    done(LyricsOutcome{LyricsOutcome::Kind::notFound, {}, false, {}});
}

// Reduces a network result to records or a failure text. `single` says whether the body holds one
// record ("get") or an array ("search").
void LyricsService::request(const QString& endpoint, const std::vector<std::pair<QString, QString>>& items,
                            bool single, std::function<void(Answer)> done) {
    requests_.get(
        endpointURL(settings_.base, endpoint, items), timeoutMs, maxAnswerBytes,
        [single, done = std::move(done)](const NetResult& result) {
            Answer answer;
            if (!result.ok()) {
                answer.failure = result.error->text();
            } else if (result.response.statusCode == 404) {
                // Nothing known under this query: no candidates.
            } else if (result.response.statusCode != 200) {
                // The status is appended to the general text, so a 503 ends in "（HTTP 503）".
                answer.failure = std::string(describe(NetErrorCode::badServerResponse)) + "（HTTP " +
                                 std::to_string(result.response.statusCode) + "）";
            } else {
                // The view points into the result's body and is used only within this callback.
                const std::string_view body(result.response.body.constData(),
                                            static_cast<size_t>(result.response.body.size()));
                if (single) {
                    if (auto record = LRCLibRecord::decode(body)) {
                        answer.records.push_back(std::move(*record));
                    } else {
                        // An unreadable body is reported as a failure rather than as no records,
                        // so finish is not reached and no miss marker is written.
                        answer.failure = "the lyrics service's answer could not be read";
                    }
                } else if (auto records = LRCLibRecord::decodeArray(body)) {
                    answer.records = std::move(*records);
                } else {
                    answer.failure = "the lyrics service's answer could not be read";
                }
            }
            done(std::move(answer));
        });
}

} // namespace quarl
