// SubtitleService: the online subtitle search and the download of one subtitle into the runtime
// folder's "subtitles".
#include "Online/Services/SubtitleService.h"

#include "Online/Runtime/Runtime.h"
#include "Online/Services/GzipInflate.h"
#include "PlayerCore/Lyrics/SubtitleSearch.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>

#include <memory>
#include <set>
#include <system_error>

namespace quarl {

namespace fs = std::filesystem;

namespace {

// The final path stays inside the folder: no part of the name may climb out of it.
bool inside(const fs::path& folder, const fs::path& target) {
    // Compares the paths as text, without touching the disk. The "x" gives the folder a last part
    // to strip, so a trailing "/" makes no difference. With the folder "/a/subs", the name
    // "../b.srt" normalizes to "/a/b.srt", whose parent "/a" differs, so it is refused; a name
    // with a subfolder, such as "c/d.srt", is refused too.
    return target.lexically_normal().parent_path() == (folder / "x").lexically_normal().parent_path();
}

} // namespace

// requests_ reads settings_, not the moved-from parameter, which works because settings_ is
// declared first. The same agent text goes out under both header names.
SubtitleService::SubtitleService(Settings settings, NetGate& gate, QObject* parent)
    : QObject(parent), settings_(std::move(settings)),
      requests_(gate, this,
                {{QByteArray(SubtitleSearch::userAgentHeader.data(),
                             static_cast<qsizetype>(SubtitleSearch::userAgentHeader.size())),
                  settings_.userAgent},
                 {"User-Agent", settings_.userAgent}}) {}

// download asks this before it sends anything; an address without a host is refused whatever its
// scheme.
bool SubtitleService::downloadAllowed(const QUrl& url) const {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    if (scheme != QLatin1String("http") || !settings_.allowLoopbackDownloads) {
        return false;
    }
    const QString host = url.host().toLower();
    // "localhost" is compared by name because QHostAddress parses only numeric addresses; for any
    // other name it stays null and is not loopback.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// Builds the text requests at once, but hands everything to runJobs from a queued call, so `done`
// never runs before search returns. For a local file the hash requests are added after a detour
// through the thread pool.
void SubtitleService::search(const Url& media, const std::optional<std::string>& query,
                             const std::vector<std::string>& languages, std::function<void(SearchAnswer)> done) {
    const std::string& base = settings_.searchBase;
    // The text as given (a blank one too); only an empty one falls back to the file name.
    const std::string text =
        query && !query->empty() ? *query : SubtitleSearch::cleanQuery(media.lastPathComponent());
    std::vector<Job> textJobs;
    // With no text there are no text requests, and a local file can then still be searched by its
    // hash.
    if (!text.empty()) {
        for (const std::string& language : languages) {
            textJobs.push_back(
                {QUrl(QString::fromStdString(SubtitleSearch::queryURL(base, text, language))), false});
        }
    }
    // Queued calls and the pool task carry this guarded pointer, which turns null when the service
    // is destroyed, instead of a bare `this`.
    QPointer<SubtitleService> self(this);
    if (!media.isFileUrl()) {
        QMetaObject::invokeMethod(
            this, [self, textJobs, languages, done = std::move(done)]() mutable {
                if (self) {
                    self->runJobs(std::move(textJobs), languages, std::move(done));
                }
            },
            Qt::QueuedConnection);
        return;
    }
    // The movie hash reads 128 KiB of the file: off the GUI thread.
    const fs::path file = media.path();
    // The task works on copies only: capturing `base` by value copies the string that the
    // reference names, so the worker thread never reads settings_ or the service.
    QThreadPool::globalInstance()->start([self, file, base, textJobs, languages, done = std::move(done)]() mutable {
        const std::optional<std::string> hash = SubtitleSearch::osdbHash(file);
        std::error_code error;
        const uintmax_t size = fs::file_size(file, error);
        // Without an application object there is no event loop to post to, so the search ends here
        // without calling `done`.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            return;
        }
        // Posted to the application object, not to the service, which may be destroyed while the
        // file is being read. `self` is tested only once the call runs on the application's
        // thread.
        QMetaObject::invokeMethod(
            app,
            [self, hash, size, sized = !error, base, textJobs = std::move(textJobs), languages,
             done = std::move(done)]() mutable {
                if (!self) {
                    return;
                }
                std::vector<Job> jobs;
                // The hash address needs both values, and `size` means nothing when file_size
                // reported an error. For three languages and a non-empty text this gives six
                // requests with a hash and three without.
                if (hash && sized) {
                    for (const std::string& language : languages) {
                        jobs.push_back({QUrl(QString::fromStdString(
                                            SubtitleSearch::hashURL(base, *hash, size, language))),
                                        true});
                    }
                }
                jobs.insert(jobs.end(), textJobs.begin(), textJobs.end());
                self->runJobs(std::move(jobs), languages, std::move(done));
            },
            Qt::QueuedConnection);
    });
}

// Sends all requests at once and answers once, when the last of them has finished, whether it
// succeeded or failed.
void SubtitleService::runJobs(std::vector<Job> jobs, const std::vector<std::string>& languages,
                              std::function<void(SearchAnswer)> done) {
    // No request means no callback to count down, so the empty answer has to be given here.
    if (jobs.empty()) {
        done(SearchAnswer{});
        return;
    }
    struct Outcome {
        bool byHash = false;
        std::vector<SubtitleResult> records;
        std::optional<std::string> error;
    };
    // Shared by the callbacks of all the requests and freed with the last of them. It has no lock,
    // because the callbacks run on one thread.
    struct Gather {
        size_t remaining = 0;
        std::vector<Outcome> outcomes; // in the order they finished
        std::set<std::string> wanted;
        std::function<void(SearchAnswer)> done;
    };
    auto gather = std::make_shared<Gather>();
    // Set to the full count before the first request goes out, so an early answer cannot look like
    // the last one.
    gather->remaining = jobs.size();
    gather->wanted = std::set<std::string>(languages.begin(), languages.end());
    gather->done = std::move(done);
    for (const Job& job : jobs) {
        requests_.get(
            job.url, timeoutMs, maxAnswerBytes, [gather, byHash = job.byHash](const NetResult& result) {
                Outcome outcome;
                outcome.byHash = byHash;
                if (!result.ok()) {
                    outcome.error = result.error->text();
                } else if (result.response.statusCode != 200) {
                    outcome.error = "服务器回答了 HTTP " + std::to_string(result.response.statusCode);
                } else {
                    const QByteArray& body = result.response.body;
                    for (SubtitleResult& record : SubtitleSearch::parse(
                             std::string_view(body.constData(), static_cast<size_t>(body.size())), byHash)) {
                        // Drops records in languages that were not asked for, even if the service
                        // sent them.
                        if (gather->wanted.count(record.languageID)) {
                            outcome.records.push_back(std::move(record));
                        }
                    }
                }
                // Failures are stored as well, and the countdown includes them; otherwise one
                // failed request would leave the search without an answer.
                gather->outcomes.push_back(std::move(outcome));
                if (--gather->remaining > 0) {
                    return;
                }
                // Answers arrive in any order, so they are sorted back into hash and text matches
                // before merge sees them.
                std::vector<SubtitleResult> hashList;
                std::vector<SubtitleResult> textList;
                for (const Outcome& o : gather->outcomes) {
                    auto& list = o.byHash ? hashList : textList;
                    list.insert(list.end(), o.records.begin(), o.records.end());
                }
                SearchAnswer answer;
                answer.results = SubtitleSearch::merge(hashList, textList);
                // An error is reported only when no record is left. If five of six requests fail
                // and one brings a record, the answer has results and no error; if all succeed
                // with no records, both stay empty. With several failures, the one that finished
                // first is shown.
                if (answer.results.empty()) {
                    for (const Outcome& o : gather->outcomes) {
                        if (o.error) {
                            answer.error = o.error;
                            break;
                        }
                    }
                }
                gather->done(std::move(answer));
            });
    }
}

void SubtitleService::download(const SubtitleResult& result, const Url& media,
                               std::function<void(DownloadAnswer)> done) {
    // Refusals are queued, so the caller gets them after download has returned, as with a network
    // answer. With `this` as the context, a pending call is dropped if the service is destroyed
    // first.
    auto failLater = [this, done](std::string error) {
        QMetaObject::invokeMethod(
            this, [done, error = std::move(error)] { done(DownloadAnswer{std::nullopt, error}); },
            Qt::QueuedConnection);
    };
    const QUrl url(QString::fromStdString(result.downloadLink), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        failLater("字幕的下载地址不对");
        return;
    }
    // Addresses taken from the service's answer are fetched only over https.
    if (!downloadAllowed(url)) {
        failLater("字幕的下载地址不安全（不是 https）");
        return;
    }
    // The size limit here applies to the bytes as sent, which may still be packed. The record and
    // the media address are copied, because the caller's references need not outlive this call.
    requests_.get(url, timeoutMs, maxDownloadBytes,
                  [this, result, media, done = std::move(done)](const NetResult& answer) {
                      if (!answer.ok()) {
                          done(DownloadAnswer{std::nullopt, answer.error->text()});
                          return;
                      }
                      // An empty body is refused even with status 200, so it cannot replace an
                      // earlier download with an empty file.
                      if (answer.response.statusCode != 200 || answer.response.body.isEmpty()) {
                          done(DownloadAnswer{std::nullopt, describe(NetErrorCode::badServerResponse)});
                          return;
                      }
                      done(save(result, media, answer.response.body));
                  });
}

// Unpacks, decodes, names and checks before the first write, so a refusal at any of these steps
// leaves an earlier download as it was.
SubtitleService::DownloadAnswer SubtitleService::save(const SubtitleResult& result, const Url& media,
                                                      const QByteArray& body) const {
    QByteArray bytes = body;
    if (GzipInflate::looksCompressed(body)) {
        // Has a cap of its own, because a gzip body within the download limit can unpack to many
        // times its size. With the limit of 32'000'000 bytes the message names 32 MB.
        GzipInflate::Outcome unpacked = GzipInflate::inflate(body, maxSubtitleBytes);
        switch (unpacked.status) {
        case GzipInflate::Status::ok:
            bytes = std::move(unpacked.bytes);
            break;
        case GzipInflate::Status::tooLarge:
            return {std::nullopt, "字幕解压后超过 " + std::to_string(maxSubtitleBytes / 1'000'000) + " MB，没有保存"};
        case GzipInflate::Status::corrupt:
            return {std::nullopt, "下载的字幕解不开压缩"};
        }
    }
    // Decoded with the encoding named in the record. From here on `text` is what gets saved, not
    // the downloaded bytes.
    const std::optional<std::string> text = SubtitleSearch::decodeText(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), result.encoding);
    if (!text) {
        return {std::nullopt, "不支持这份字幕的文字编码"};
    }
    // The name is built from the media file's key and the record, so a second download with the
    // same name replaces the first.
    const std::optional<std::string> name = SubtitleSearch::savedFileName(Runtime::key(media.path()), result);
    if (!name) {
        return {std::nullopt, "不支持这种字幕格式"};
    }
    const fs::path folder = settings_.folder();
    const fs::path target = folder / *name;
    if (!inside(folder, target)) {
        return {std::nullopt, "字幕的文件名会落到字幕文件夹外，没有保存"};
    }
    // QSaveFile writes to a temporary file and puts it in place only on commit; if any step fails,
    // the target keeps its old content.
    QSaveFile file(QString::fromStdString(target.string()));
    // The order matters: each step runs only if the one before it succeeded, and a short write
    // counts as a failure, so a cut-off text is never committed.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text->data(), static_cast<qint64>(text->size())) != static_cast<qint64>(text->size()) ||
        !file.commit()) {
        qWarning("cannot write the subtitle file: %s", qUtf8Printable(file.errorString()));
        return {std::nullopt, "字幕文件写不进去"};
    }
    return {target, {}};
}

} // namespace quarl
