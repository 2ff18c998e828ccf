#pragma once
// SubtitleService: the online subtitle search and the download of one subtitle into the runtime
// folder's "subtitles".

#include "Online/Net/ServiceRequests.h"
#include "PlayerCore/Foundation/Url.h"
#include "PlayerCore/Lyrics/SubtitleResult.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarl {

// Searches the OpenSubtitles REST service for one media file in several languages at once, by the
// file's movie hash and by text, and downloads one chosen subtitle: unpacked in memory when it is
// gzip (with a cap), decoded, and saved as UTF-8 under the media key in the "subtitles" folder,
// replacing an earlier download of the same language and format. Every request goes through the
// network gate; download addresses are fetched only over https. Answers come later through the
// callbacks, on this object's thread, never after the service is gone.
class SubtitleService : public QObject {
    Q_OBJECT
public:
    struct Settings {
        std::string searchBase; // the REST search endpoint, its path ending in "/search"
        QByteArray userAgent;   // sent as "X-User-Agent" and "User-Agent"
        // The "subtitles" folder, created on use.
        std::function<std::filesystem::path()> folder;
        // Tests only: plain http download addresses on the loopback address are let through.
        bool allowLoopbackDownloads = false;
    };
    struct SearchAnswer {
        std::vector<SubtitleResult> results; // in display order
        std::optional<std::string> error;    // only when nothing was found and a request failed
    };
    struct DownloadAnswer {
        std::optional<std::filesystem::path> saved;
        std::string error; // why nothing was saved
    };

    static constexpr int timeoutMs = 20'000;
    static constexpr qint64 maxAnswerBytes = 4'000'000;
    static constexpr qint64 maxDownloadBytes = 8'000'000;
    // What a download may unpack to.
    static constexpr qint64 maxSubtitleBytes = 32'000'000;

    SubtitleService(Settings settings, NetGate& gate, QObject* parent = nullptr);

    // Hash requests (for a local file of at least 64 KiB) and text requests (`query` when it is
    // not empty, else search words from the file name), one per language, all at once. Records
    // of other languages are dropped; the lists are merged, hash matches first.
    void search(const Url& media, const std::optional<std::string>& query, const std::vector<std::string>& languages,
                std::function<void(SearchAnswer)> done);
    // Downloads one record and saves it for the media file.
    void download(const SubtitleResult& result, const Url& media, std::function<void(DownloadAnswer)> done);

    // https, or (tests) plain http to the loopback address.
    bool downloadAllowed(const QUrl& url) const;
    bool offline() const { return requests_.offline(); }
    // Requests sent and not yet answered.
    int requestsInFlight() const { return requests_.inFlight(); }

private:
    struct Job {
        QUrl url;
        bool byHash = false;
    };
    void runJobs(std::vector<Job> jobs, const std::vector<std::string>& languages,
                 std::function<void(SearchAnswer)> done);
    DownloadAnswer save(const SubtitleResult& result, const Url& media, const QByteArray& body) const;

    Settings settings_;
    ServiceRequests requests_;
};

} // namespace quarl
