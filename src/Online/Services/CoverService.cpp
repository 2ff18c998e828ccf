// CoverService: the online cover lookup: disk cache, MusicBrainz with Cover Art Archive, iTunes.
#include "Online/Services/CoverService.h"

#include "PlayerCore/CoverSearch/CoverLookup.h"
#include "PlayerCore/Lyrics/LyricsLookup.h"
#include "PlayerCore/CoverSearch/ITunesReply.h"
#include "PlayerCore/CoverSearch/MusicBrainzReply.h"
#include "System/Text/QtText.h"
#include "System/Time/Clock.h"

#include <nlohmann/json.hpp>

#include <QHostAddress>

#include <algorithm>
#include <cmath>

namespace quarl {

namespace {

// Finds a cover for a query by asking the disk cache, then MusicBrainz with the Cover Art Archive,
// then iTunes when it is enabled. lookupShared() joins callers with the same key, lookup() settles
// what the cache can answer, and search() asks the services and stores what they give. The steps
// are chained by callbacks that carry a cover, a failure or neither; a miss is stored only when no
// service asked reported a failure. lastMB_ spaces the searches, inflight_ holds the waiting
// callers, and alive_ silences timers once the service is destroyed.
constexpr double retryDelays[] = {2, 4};
// Stored in each record as its source. upgradeStale() goes by the start of this text, so a wording
// that no longer begins with "MusicBrainz" would cut new records off from upgrades.
const char* const mbSource = "MusicBrainz / Cover Art Archive";
const char* const undecodable = "the answer could not be decoded";

// Backslashes and double quotation marks never reach a MusicBrainz query text.
QString cleaned(const std::string& text) {
    QString value = toQString(text);
    value.remove(QLatin1Char('\\'));
    value.remove(QLatin1Char('"'));
    return value;
}

// Expects text that went through cleaned(): a quotation mark inside would end the phrase early and
// change the query.
QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

// Tells a server in trouble from one that answered: no result, status 0 and 5xx are trouble, while
// 404 or 429 is an answer here. images() repeats a request only for the former.
bool troubleStatus(const NetResult& result) {
    return !result.ok() || result.response.statusCode == 0 || result.response.statusCode >= 500;
}

} // namespace

QByteArray CoverServiceSettings::userAgentFor(const std::optional<std::string>& shortVersion) {
    // A missing or empty version is sent as "1", so the header keeps its form.
    const std::string version = shortVersion && !shortVersion->empty() ? *shortVersion : "1";
    return QByteArray("Varel/") + QByteArray::fromStdString(version) +
           " (KELMO local music player for Linux)";
}

CoverService::CoverService(CoverServiceSettings settings, NetGate& gate, Clock& clock, CoverDiskCache cache,
                           CoverImageProbe probe, QObject* parent)
    : QObject(parent), settings_(std::move(settings)),
      requests_(gate, this, {{"User-Agent", settings_.userAgent}}), clock_(clock), cache_(std::move(cache)),
      probe_(std::move(probe)) {}

CoverService::~CoverService() {
    *alive_ = false;
}

void CoverService::later(double seconds, std::function<void()> body) {
    // The clock may fire after the service is gone, and the body uses `this`. The timer therefore
    // holds only a weak reference to the flag: it neither keeps the flag alive nor calls the body
    // when the flag is gone or false.
    std::weak_ptr<bool> alive = alive_;
    clock_.after(seconds, [alive, body = std::move(body)] {
        if (const auto flag = alive.lock(); flag && *flag) {
            body();
        }
    });
}

bool CoverService::decodes(const QByteArray& bytes) const {
    // Without a probe nothing counts as decodable, so cached covers are forgotten and downloaded
    // images refused.
    return probe_.decodes && probe_.decodes(bytes);
}

bool CoverService::artworkAllowed(const QUrl& url) const {
    // The empty QUrl that iTunesCountry() passes when it has no artwork address is refused here
    // too.
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    // Plain http passes only when the setting allows it and the host is this machine; other
    // schemes are refused.
    if (scheme != QLatin1String("http") || !settings_.allowLoopbackArtwork) {
        return false;
    }
    const QString host = url.host().toLower();
    // A host name that is no numeric address gives a null QHostAddress, which is not loopback, so
    // "localhost" is compared by name.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

QUrl CoverService::withQuery(QUrl base, const std::vector<std::pair<QString, QString>>& items) {
    QByteArray query;
    for (const auto& [name, value] : items) {
        if (!query.isEmpty()) {
            query += '&';
        }
        // Name and value are encoded separately, so that "&", "=" or "+" inside a value cannot
        // split or alter the query: the value "a b&c" for "query", followed by "fmt" as "json",
        // gives "query=a%20b%26c&fmt=json".
        query += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    base.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return base;
}

// --- Request layer -------------------------------------------------------------------------------

void CoverService::fetch(const QUrl& url, double timeoutSeconds, qint64 maxBytes, NetGate::Callback done) {
    // Seconds become whole milliseconds, 1.5 giving 1500; rounding keeps a product that falls just
    // below a whole number from losing one.
    requests_.get(url, static_cast<int>(std::lround(timeoutSeconds * 1000)), maxBytes, std::move(done));
}

// Sends one MusicBrainz search, waiting first if the previous one was too recent. The path is
// resolved against the base address, which replaces whatever follows the base's last slash, so the
// base has to end in "/" to keep its last segment.
void CoverService::mbGet(const QString& path, const QString& queryText, int limit,
                         std::function<void(SearchAnswer)> done) {
    const QUrl url = withQuery(settings_.musicBrainzBase.resolved(QUrl(path)),
                               {{QStringLiteral("query"), queryText},
                                {QStringLiteral("fmt"), QStringLiteral("json")},
                                {QStringLiteral("limit"), QString::number(limit)}});
    // Pacing: take the next slot before waiting, so a search that starts meanwhile lines up behind.
    const double now = clock_.now();
    // Were the spacing 1 second and the last slot 10.0, a search at 10.3 would get slot 11.0 and
    // wait 0.7, and another at 10.4 would get 12.0. After a long pause `now` is the larger value
    // and the search goes out at once.
    const double slot = std::max(lastMB_ + musicBrainzSpacing, now);
    lastMB_ = slot;
    if (slot > now) {
        later(slot - now,
              [this, url, done = std::move(done)]() mutable { attempt(url, 0, std::move(done)); });
    } else {
        attempt(url, 0, std::move(done));
    }
}

// Sends the search and repeats it up to twice, after 2 and then 4 seconds, so at most three
// requests go out. `retry` counts the repeats made and is also the index into retryDelays, which
// is why it has to stay below 2 there.
void CoverService::attempt(QUrl url, int retry, std::function<void(SearchAnswer)> done) {
    fetch(url, musicBrainzTimeout, NetGate::Options().maxBytes,
          [this, url, retry, done = std::move(done)](const NetResult& result) mutable {
              const int status = result.ok() ? result.response.statusCode : 0;
              // 429 asks for a slower pace and 5xx is the server's own trouble, so both are worth
              // a repeat; other statuses, such as 400, would come back the same. Inside the gate's
              // offline window no repeat is made, and the failure is reported at once.
              const bool acceptable = result.ok() && status != 0 && status != 429 && status < 500;
              if (!acceptable && retry < 2 && !requests_.offline()) {
                  later(retryDelays[retry], [this, url, retry, done = std::move(done)]() mutable {
                      attempt(url, retry + 1, std::move(done));
                  });
                  return;
              }
              SearchAnswer answer;
              if (!result.ok()) {
                  // Whatever the network error was, the answer carries this one text.
                  answer.failure = QString::fromUtf8(describe(NetErrorCode::cannotConnectToHost));
              } else if (status == 200) {
                  answer.body = result.response.body;
              } else {
                  answer.failure = QStringLiteral("MusicBrainz 返回 HTTP %1").arg(status);
              }
              done(std::move(answer));
          });
}

// --- Lookup --------------------------------------------------------------------------------------

void CoverService::lookupShared(const CoverQuery& query, Done done) {
    const std::string key = CoverLookup::cacheKey(query);
    // The first caller for a key starts the lookup with its own query; later ones only join the
    // list. The callback is added before lookup() runs, because a cached answer comes back during
    // that call.
    auto [entry, fresh] = inflight_.try_emplace(key);
    entry->second.push_back(std::move(done));
    if (!fresh) {
        return;
    }
    lookup(query, [this, key](const CoverOutcome& outcome) {
        // The list is taken out of the map before the waiters run, so one that asks for the same
        // key again starts a new lookup and does not alter the list being walked.
        const auto node = inflight_.extract(key);
        if (node) {
            for (const Done& waiter : node.mapped()) {
                waiter(outcome);
            }
        }
    });
}

// Takes the cached answers in order: the user's default, a cover, a miss. The query is checked for
// being searchable only after them, so a stored cover is still found for a query that could not be
// searched.
void CoverService::lookup(const CoverQuery& query, Done done) {
    const std::string key = CoverLookup::cacheKey(query);
    CoverDiskCache::Entry entry = cache_.read(key);
    if (entry.kind == CoverDiskCache::Entry::Kind::userDefault) {
        done(CoverOutcome::userDefault());
        return;
    }
    if (entry.kind == CoverDiskCache::Entry::Kind::cover && !decodes(entry.bytes)) {
        // Bytes that no longer decode are forgotten and searched again.
        cache_.forget(key);
        // With its files gone, the key reads as nothing and the lookup goes on to a new search.
        entry = cache_.read(key);
    }
    if (entry.kind == CoverDiskCache::Entry::Kind::cover) {
        if (entry.record.hiRes == true) {
            done(CoverOutcome::found(entry.bytes, entry.record, true));
            return;
        }
        // A cover not marked hiRes is still good enough when its longer side reaches 3840: 3840 by
        // 2160 is returned as it is, 3000 by 3000 is looked up again. An unknown size is looked up
        // again as well.
        const std::optional<QSize> size = probe_.pixelSize ? probe_.pixelSize(entry.bytes) : std::nullopt;
        if (size && std::max(size->width(), size->height()) >= 3840) {
            done(CoverOutcome::found(entry.bytes, entry.record, true));
            return;
        }
        // The older cover is the fallback: a failed or empty upgrade returns it as cached and
        // leaves its files as they are, so the next lookup tries again.
        upgradeStale(query, entry.record, [this, key, entry, done = std::move(done)](Result result) {
            if (result.cover) {
                cache_.writeFound(key, result.cover->bytes, result.cover->record);
                done(CoverOutcome::found(result.cover->bytes, result.cover->record, false));
            } else {
                done(CoverOutcome::found(entry.bytes, entry.record, true));
            }
        });
        return;
    }
    if (entry.kind == CoverDiskCache::Entry::Kind::miss) {
        done(CoverOutcome::notFound(true));
        return;
    }
    if (!query.isSearchable()) {
        // No marker is written, since no service was asked.
        done(CoverOutcome::notFound(false));
        return;
    }
    search(query, key, std::move(done));
}

// Asks MusicBrainz, then iTunes, and stops at the first cover. A MusicBrainz failure does not end
// the search but is remembered, since it decides how an empty result is reported.
void CoverService::search(const CoverQuery& query, const std::string& key, Done done) {
    musicBrainz(query, [this, query, key, done = std::move(done)](Result mb) {
        if (mb.cover) {
            cache_.writeFound(key, mb.cover->bytes, mb.cover->record);
            done(CoverOutcome::found(mb.cover->bytes, mb.cover->record, false));
            return;
        }
        const std::optional<QString> mbFailure =
            mb.failure ? std::optional(QStringLiteral("MusicBrainz：") + *mb.failure) : std::nullopt;
        // The end of a search without a cover or an iTunes failure. If MusicBrainz failed, the
        // cover may still exist there, so the failure is reported and no marker written; otherwise
        // the miss is stored and spares the next lookups.
        const auto finish = [this, key, mbFailure, done] {
            if (mbFailure) {
                done(CoverOutcome::failed(*mbFailure));
                return;
            }
            cache_.writeMiss(key);
            done(CoverOutcome::notFound(false));
        };
        // An unset function counts as switched off. It is called for each search, so a changed
        // setting applies from the next one.
        if (!settings_.iTunesEnabled || !settings_.iTunesEnabled()) {
            finish();
            return;
        }
        iTunes(query, [this, key, mbFailure, done, finish](Result it) {
            if (it.cover) {
                cache_.writeFound(key, it.cover->bytes, it.cover->record);
                done(CoverOutcome::found(it.cover->bytes, it.cover->record, false));
            } else if (it.failure) {
                // Both failures are joined when there are two, MusicBrainz first.
                done(CoverOutcome::failed((mbFailure ? *mbFailure + QStringLiteral("；") : QString()) +
                                          QStringLiteral("iTunes：") + *it.failure));
            } else {
                finish();
            }
        });
    });
}

// Asks again only the service the stored cover came from. A query that cannot be searched, a
// source not known here or iTunes switched off gives an empty result, on which lookup() keeps the
// older cover.
void CoverService::upgradeStale(const CoverQuery& query, const CoverFound& record, ResultDone done) {
    if (!query.isSearchable()) {
        done({});
    } else if (record.source.rfind("MusicBrainz", 0) == 0) {
        musicBrainz(query, std::move(done));
    } else if (record.source == "iTunes" && settings_.iTunesEnabled && settings_.iTunesEnabled()) {
        iTunes(query, std::move(done));
    } else {
        done({});
    }
}

// --- MusicBrainz and the Cover Art Archive -------------------------------------------------------

void CoverService::musicBrainz(const CoverQuery& query, ResultDone done) {
    const QString artist = cleaned(query.artist.value_or(""));
    if (!query.hasAlbum()) {
        recordingSearch(query, artist, std::move(done));
        return;
    }
    const QString text = QStringLiteral("releasegroup:") + quoted(cleaned(*query.album)) +
                         QStringLiteral(" AND artist:") + quoted(artist);
    mbGet(QStringLiteral("release-group"), text, 25,
          [this, query, artist, done = std::move(done)](SearchAnswer answer) {
              if (!answer.body) {
                  done({std::nullopt, answer.failure});
                  return;
              }
              const auto reply = MBReleaseGroupSearch::decode(view(*answer.body));
              if (!reply) {
                  done({std::nullopt, QString::fromUtf8(undecodable)});
                  return;
              }
              const std::vector<MBReleaseGroup> groups =
                  reply->releaseGroups.value_or(std::vector<MBReleaseGroup>{});
              // Shared, because the list has to outlive this callback: images() hands it from one
              // request to the next.
              auto candidates = std::make_shared<std::vector<Candidate>>();
              for (const std::string& id : CoverLookup::pickReleaseGroups(groups, query)) {
                  // The title goes into the record with the cover; the service's own is preferred,
                  // and the query's album stands in for it.
                  const auto named =
                      std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id == id; });
                  candidates->push_back({id, named != groups.end() ? named->title : *query.album});
              }
              if (candidates->empty()) {
                  recordingSearch(query, artist, done);
              } else {
                  images(candidates, 0, 0, false, false, done);
              }
          });
}

// Finds release groups through the song title, for queries without a usable album. The picked ids
// come without titles, so these are gathered from the releases beforehand.
void CoverService::recordingSearch(const CoverQuery& query, const QString& artist, ResultDone done) {
    const QString text = QStringLiteral("recording:") +
                         quoted(cleaned(LyricsLookup::cleanTitle(query.title))) +
                         QStringLiteral(" AND artist:") + quoted(artist);
    mbGet(QStringLiteral("recording"), text, 100, [this, query, done = std::move(done)](SearchAnswer answer) {
        if (!answer.body) {
            done({std::nullopt, answer.failure});
            return;
        }
        const auto reply = MBRecordingSearch::decode(view(*answer.body));
        if (!reply) {
            done({std::nullopt, QString::fromUtf8(undecodable)});
            return;
        }
        const std::vector<MBRecording> recordings = reply->recordings.value_or(std::vector<MBRecording>{});
        std::map<std::string, std::string> titles; // the first title named for each group
        for (const MBRecording& recording : recordings) {
            for (const MBRelease& release : recording.releases.value_or(std::vector<MBRelease>{})) {
                if (release.releaseGroup) {
                    // try_emplace leaves an existing title as it is, and a group without a title
                    // of its own takes that of its release.
                    titles.try_emplace(release.releaseGroup->id,
                                       release.releaseGroup->title.value_or(release.title));
                }
            }
        }
        auto candidates = std::make_shared<std::vector<Candidate>>();
        for (const std::string& id : CoverLookup::pickFromRecordings(recordings, query)) {
            const auto title = titles.find(id);
            candidates->push_back({id, title != titles.end() ? title->second : std::string()});
        }
        // An empty list is fine: images() then answers at once with neither cover nor failure.
        images(candidates, 0, 0, false, false, done);
    });
}

// Tries one image address per call and calls itself for the next: `path` 0 is "front", 1 is
// "front-1200", and `troubled` stays set once a repeated request has failed too. With two
// candidates, "front" answering 503 twice leads to "front-1200" of the same one with `troubled`
// set; 404 there leads to the second candidate, and 404 there as well ends in a failure and not a
// miss.
void CoverService::images(std::shared_ptr<std::vector<Candidate>> candidates, size_t index, int path,
                          bool repeated, bool troubled, ResultDone done) {
    // Only canonical ids go into an address path; others are no candidates at all.
    while (index < candidates->size() && !MBReleaseGroup::isCanonicalId((*candidates)[index].id)) {
        // The next candidate moves into this place, so `index` stays and the refused ids do not
        // use up the candidate limit.
        candidates->erase(candidates->begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (index >= candidates->size() || index >= static_cast<size_t>(candidateLimit)) {
        // Image requests that failed on the network leave the search unfinished, not a miss.
        done({std::nullopt,
              troubled ? std::optional(QStringLiteral("Cover Art Archive 无法访问")) : std::nullopt});
        return;
    }
    const Candidate& candidate = (*candidates)[index];
    const QString name = path == 0 ? QStringLiteral("front") : QStringLiteral("front-1200");
    const QUrl url =
        settings_.coverArtArchiveBase.resolved(QUrl(toQString(candidate.id) + QLatin1Char('/') + name));
    fetch(url, imageTimeout, imageMaxBytes,
          [this, candidates, index, path, repeated, troubled,
           done = std::move(done)](const NetResult& result) mutable {
              // Moves `done` on, so it may be called once per answer, and each use is followed by
              // a return. `repeated` starts as false again, which gives the next address its own
              // second try.
              const auto next = [&](size_t i, int p, bool trouble) {
                  images(candidates, i, p, false, trouble, std::move(done));
              };
              // An image over the size cap is no network trouble, and a repeat would be just as
              // large. It falls through with status 0, so "front" gives way to "front-1200".
              const bool tooLarge =
                  result.error && result.error->code == NetErrorCode::dataLengthExceedsMaximum;
              if (troubleStatus(result) && !tooLarge) {
                  if (!repeated) {
                      later(imageRepeatDelay,
                            [this, candidates, index, path, troubled, done = std::move(done)]() mutable {
                                images(candidates, index, path, true, troubled, std::move(done));
                            });
                      return;
                  }
                  path == 0 ? next(index, 1, true) : next(index + 1, 0, true);
                  return;
              }
              const int status = result.ok() ? result.response.statusCode : 0;
              const QByteArray& body = result.response.body;
              // Bodies of 1000 bytes or less are refused even with status 200, and so are those
              // the probe cannot decode.
              if (status == 200 && body.size() > 1000 && body.size() < imageMaxBytes && decodes(body)) {
                  const Candidate& found = (*candidates)[index];
                  done({Cover{body, CoverFound{mbSource, found.title,
                                               settings_.musicBrainzSite.toStdString() + found.id, true}},
                        std::nullopt});
                  return;
              }
              // 404 skips "front-1200" as well and goes to the next candidate; another unusable
              // answer to "front" still lets the smaller size be tried.
              if (status == 404) {
                  next(index + 1, 0, troubled);
              } else {
                  path == 0 ? next(index, 1, troubled) : next(index + 1, 0, troubled);
              }
          });
}

// --- iTunes --------------------------------------------------------------------------------------

void CoverService::iTunes(const CoverQuery& query, ResultDone done) {
    // Stores are asked one after another in the order of this list, and the first usable cover
    // ends the search.
    auto countries = std::make_shared<std::vector<std::string>>(CoverLookup::iTunesCountries(query));
    iTunesCountry(std::make_shared<const CoverQuery>(query), countries, 0, false, std::move(done));
}

// Searches one country's store, then fetches the artwork of the picked track. No match, a refused
// address or an unusable image moves on to the next country, while a failed search ends the whole
// iTunes lookup.
void CoverService::iTunesCountry(std::shared_ptr<const CoverQuery> query,
                                 std::shared_ptr<std::vector<std::string>> countries, size_t index,
                                 bool troubled, ResultDone done) {
    if (index >= countries->size()) {
        // An artwork server that failed leaves the search unfinished, not a miss.
        done({std::nullopt, troubled
                                ? std::optional(QString::fromUtf8(describe(NetErrorCode::badServerResponse)))
                                : std::nullopt});
        return;
    }
    const QString country = toQString((*countries)[index]);
    const QString term = toQString(query->artist.value_or("")) + QLatin1Char(' ') +
                         toQString(LyricsLookup::cleanTitle(query->title));
    const QUrl url = withQuery(settings_.iTunesSearch, {{QStringLiteral("term"), term},
                                                        {QStringLiteral("entity"), QStringLiteral("song")},
                                                        {QStringLiteral("limit"), QStringLiteral("25")},
                                                        {QStringLiteral("country"), country}});
    fetch(url, iTunesSearchTimeout, NetGate::Options().maxBytes,
          [this, query, countries, index, troubled, country,
           done = std::move(done)](const NetResult& result) mutable {
              if (!result.ok()) {
                  done({std::nullopt, result.error->message});
                  return;
              }
              if (result.response.statusCode != 200) {
                  done({std::nullopt, QString::fromUtf8(describe(NetErrorCode::badServerResponse))});
                  return;
              }
              const auto reply = ITunesSearch::decode(view(result.response.body));
              if (!reply) {
                  done({std::nullopt, QString::fromUtf8(undecodable)});
                  return;
              }
              const auto track =
                  CoverLookup::pickITunes(reply->results.value_or(std::vector<ITunesTrack>{}), *query);
              // StrictMode makes a malformed address invalid, so it is refused like a missing one.
              const QUrl artwork =
                  track && track->artworkUrl100
                      ? QUrl(toQString(CoverLookup::largeArtwork(*track->artworkUrl100)), QUrl::StrictMode)
                      : QUrl();
              if (!artworkAllowed(artwork)) {
                  iTunesCountry(query, countries, index + 1, troubled, std::move(done));
                  return;
              }
              // An allowed address exists only if a track was picked, so `*track` below has a
              // value. The track is copied because the reply is gone by the time the image
              // arrives.
              fetch(artwork, iTunesArtworkTimeout, imageMaxBytes,
                    [this, query, countries, index, troubled, country, track = *track,
                     done = std::move(done)](const NetResult& art) mutable {
                        // A network failure ends the lookup, but an image over the cap only rules
                        // out this country.
                        if (!art.ok() && art.error->code != NetErrorCode::dataLengthExceedsMaximum) {
                            done({std::nullopt, art.error->message});
                            return;
                        }
                        if (art.ok() && art.response.statusCode == 200 && decodes(art.response.body)) {
                            // The link leads to the album in the store of the country that was
                            // searched; a track without a collection id gets the general site.
                            const std::string link = track.collectionId
                                                         ? settings_.musicStoreSite.toStdString() +
                                                               country.toStdString() + "/album/" +
                                                               std::to_string(*track.collectionId)
                                                         : settings_.iTunesSite.toStdString();
                            done({Cover{art.response.body,
                                        CoverFound{"iTunes", track.collectionName.value_or(""), link, true}},
                                  std::nullopt});
                            return;
                        }
                        // Only status 0 and 5xx count as trouble: a 404 or an undecodable image is
                        // a plain lack of artwork. The flag is carried along, so a later country
                        // can still give a cover, and without one the search ends as failed.
                        const bool trouble =
                            art.ok() && (art.response.statusCode == 0 || art.response.statusCode >= 500);
                        iTunesCountry(query, countries, index + 1, troubled || trouble, std::move(done));
                    });
          });
}

} // namespace quarl
