// SubtitleControl: the online subtitle search card's state and commands, and the subtitles saved
// for a video attached whenever it loads.
#include "Player/Online/SubtitleControl.h"

#include "Engine/MPVNames.h"
#include "Engine/PlaybackEngine.h"
#include "Online/Runtime/Runtime.h"
#include "Player/Cards/CardControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueModel.h"
#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Lyrics/Lyrics.h"
#include "PlayerCore/Lyrics/SRT.h"
#include "PlayerCore/Lyrics/SubtitleSearch.h"
#include "System/TestHooks/TestHooks.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

#include <system_error>

namespace quarl {

namespace fs = std::filesystem;

namespace {

// The lyrics of a saved subtitle file: its cues' start times and texts; none when the file is not
// UTF-8 text or holds no timed cue.
std::optional<Lyrics> lyricsFrom(const fs::path& file) {
    // The cues take a detour through LRC text so that the one lyrics parser serves both formats.
    const std::optional<std::string> text = DocumentFile::read(file);
    if (!text || !text::isValidUtf8(*text)) {
        return std::nullopt;
    }
    Lyrics lyrics = Lyrics::parse(SRT::toLRC(*text));
    // Text without timing is refused here, which lets downloaded() report that it cannot be shown
    // instead of replacing the lyrics with unsynced text.
    if (!lyrics.isSynced) {
        return std::nullopt;
    }
    return lyrics;
}

} // namespace

const std::vector<std::string>& SubtitleControl::languages() {
    static const std::vector<std::string> codes{"chi", "zht", "zhe", "eng"};
    return codes;
}

SubtitleControl::SubtitleControl(const QueueModel& queue, CardControl& cards, const Runtime& runtime,
                                 HudControl& hud, PlaybackEngine* engine, MakeService makeService,
                                 SubtitleSites sites, bool selfTest, QObject* parent)
    : QObject(parent), queue_(queue), cards_(cards), runtime_(runtime), hud_(hud), engine_(engine),
      makeService_(std::move(makeService)),
      sites_(std::move(sites)), selfTest_(selfTest), log_([](const std::string& line) { TestHooks::log(line); }) {}

SubtitleControl::~SubtitleControl() = default;

// The service is made on the first call and reused afterwards. The maker must not return null, as
// the result is dereferenced. The unique_ptr member deletes it before the QObject base class
// deletes its children, so passing this object as parent causes no double deletion.
SubtitleService& SubtitleControl::service() {
    if (!service_) {
        service_ = makeService_(this);
    }
    return *service_;
}

// An equal text emits nothing, so a text field that writes its content back through the property
// does not set off an endless round of changes.
void SubtitleControl::setQuery(std::string query) {
    if (query != query_) {
        query_ = std::move(query);
        emit queryChanged();
    }
}

void SubtitleControl::setMessage(std::string message) {
    if (message != message_) {
        message_ = std::move(message);
        emit messageChanged();
    }
}

void SubtitleControl::setSearching(bool searching) {
    if (searching != searching_) {
        searching_ = searching;
        emit searchingChanged();
    }
}

void SubtitleControl::attachSaved() {
    const MediaItem* item = queue_.current();
    if (!item || !queue_.currentIsVideo() || !item->url.isFileUrl()) {
        return;
    }
    const std::string key = Runtime::key(item->url.path());
    const fs::path folder = runtime_.root() / "subtitles";
    std::error_code error;
    // The error_code form reports a folder that does not exist as an error value instead of
    // throwing; there is then nothing to attach.
    fs::directory_iterator listing(folder, error);
    if (error) {
        return;
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : listing) {
        // An entry whose type cannot be read counts as no regular file and is left out; the rest
        // of the listing goes on.
        std::error_code kindError;
        if (entry.is_regular_file(kindError)) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Downloaded subtitles ("<key>.<language>.<format>") and the recogniser's ("<key>.whisper.srt").
    for (const std::string& name : SubtitleSearch::savedSubtitleNames(std::move(names), key)) {
        if (engine_) {
            // With "auto" mpv adds the track without switching to it, unlike the "select" used
            // after a download.
            engine_->command({mpv::command::subAdd, (folder / name).string(), "auto"});
        }
    }
    emit subtitlesAttached();
}

void SubtitleControl::togglePanel() {
    // This is the state to reach: with the subtitle card showing it is false and the card closes;
    // with no card or another one showing it is true.
    const bool open = cards_.activeCard() != std::optional<ParamCard>(ParamCard::subtitle);
    cards_.cardFlag(ParamCard::subtitle, open);
    if (!open) {
        return;
    }
    // Words already in the field are kept, so closing and reopening the card does not lose what
    // was typed.
    if (const MediaItem* item = queue_.current(); item && query_.empty()) {
        setQuery(SubtitleSearch::cleanQuery(item->url.lastPathComponent()));
    }
    // Records from an earlier search are shown again without asking the service; resultsItem_
    // still ties them to the item they belong to.
    if (results_.empty()) {
        search();
    }
}

void SubtitleControl::search() {
    const MediaItem* current = queue_.current();
    if (!current) {
        return;
    }
    setSearching(true);
    setMessage("正在搜索…");
    // The item and query are copied because the queue and the field may change before the answer
    // comes.
    const MediaItem item = *current;
    const std::string query = query_;
    // The number is raised before the request goes out. If searches 1 and 2 are both open, the
    // answer carrying 1 meets a counter of 2 and is dropped.
    const uint64_t generation = ++searchGeneration_;
    // The QPointer turns null when this object is destroyed, so a late answer does nothing.
    QPointer<SubtitleControl> self(this);
    service().search(item.url, query, languages(),
                     [self, generation, item, query](SubtitleService::SearchAnswer answer) {
                         if (self) {
                             self->searchAnswered(generation, item, query, std::move(answer));
                         }
                     });
}

void SubtitleControl::searchAnswered(uint64_t generation, const MediaItem& item, const std::string& query,
                                     SubtitleService::SearchAnswer answer) {
    // A newer search replaced this one: its answer alone counts.
    if (generation != searchGeneration_) {
        return;
    }
    // A replaced search has returned above without coming here, so the busy state lasts until the
    // newest answer.
    setSearching(false);
    // The count is taken before the move because the moved-from vector's size can no longer be
    // relied on, and the message and log below need it.
    const size_t count = answer.results.size();
    results_ = std::move(answer.results);
    // The item is set before the signal, so handlers see records and item that match.
    resultsItem_ = item;
    emit resultsChanged();
    // Records win over an error: an answer with both is reported as found, and its error appears
    // only in the log.
    if (count > 0) {
        setMessage("找到 " + std::to_string(count) + " 条（按指纹匹配、下载量排序）");
    } else if (answer.error) {
        setMessage(service().offline() ? "现在没有联网，联网后再搜" : "搜索失败：" + *answer.error);
    } else {
        setMessage("没有找到字幕，可以换个关键词或去字幕网站找");
    }
    log_("  字幕搜索「" + query + "」：" + std::to_string(count) + " 条" +
         (answer.error ? "，错误 " + *answer.error : std::string()));
}

// A row outside the list is ignored: with 3 records, 0 to 2 are taken while -1 and 3 do nothing.
void SubtitleControl::download(int row) {
    if (row >= 0 && static_cast<size_t>(row) < results_.size()) {
        download(results_[static_cast<size_t>(row)]);
    }
}

void SubtitleControl::download(const SubtitleResult& result) {
    // Saved for the item the records were found for, whatever is current now.
    if (!resultsItem_) {
        return;
    }
    setMessage("正在下载 " + result.fileName + "…");
    // Item and record are copied into the callback, since a new search may replace results_ and
    // resultsItem_ while the download runs.
    const MediaItem item = *resultsItem_;
    QPointer<SubtitleControl> self(this);
    service().download(result, item.url, [self, item, result](SubtitleService::DownloadAnswer answer) {
        if (self) {
            self->downloaded(item, result, std::move(answer));
        }
    });
}

void SubtitleControl::downloaded(const MediaItem& item, const SubtitleResult& result,
                                 SubtitleService::DownloadAnswer answer) {
    if (!answer.saved) {
        setMessage(service().offline() ? "现在没有联网，联网后再下载" : "下载失败：" + answer.error);
        return;
    }
    // Loaded only while that item is still current; a video's subtitle attaches at its next load.
    const MediaItem* current = queue_.current();
    if (current && current->id() == item.id()) {
        // The item is known to be the current one here, so the queue's kind is also the kind of
        // the item downloaded for.
        if (queue_.currentIsVideo()) {
            if (engine_) {
                engine_->command({mpv::command::subAdd, answer.saved->string(), "select"});
            }
            emit subtitlesAttached();
        } else if (std::optional<Lyrics> lyrics = lyricsFrom(*answer.saved)) {
            // A music item: the cues' start times become its synced lyrics.
            emit lyricsDownloaded(*lyrics);
        } else {
            // Not said to be loaded when nothing could be shown.
            setMessage("已下载，但无法作为歌词显示：" + result.fileName);
            log_("  字幕下载 " + result.fileName + " → " + answer.saved->filename().string() + "（不是可读的歌词）");
            // Returning here skips the loaded message and the HUD notice; the saved file stays on
            // disk.
            return;
        }
    }
    setMessage("已加载：" + result.fileName);
    hud_.show("captions.bubble.fill", "已加载字幕：" + result.language);
    log_("  字幕下载 " + result.fileName + " → " + answer.saved->filename().string());
}

QList<SubtitleWebSearch> SubtitleControl::webSearches() const {
    QList<SubtitleWebSearch> list;
    // The list is built from the query at the time of the call, so it has to be fetched again
    // after the query changes.
    for (const auto& [label, url] : SubtitleSearch::webSearches(sites_, query_)) {
        list.push_back({QString::fromStdString(label), QString::fromStdString(url)});
    }
    return list;
}

void SubtitleControl::openSite(const QString& url) {
    // Strict mode makes a malformed address invalid instead of letting Qt repair it into something
    // else.
    const QUrl address(url, QUrl::StrictMode);
    // Only the web searches' own kind of address goes to the browser.
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        return;
    }
    // Outside self-test the browser branch returns early, so lastOpenedURL_ is set only in
    // self-test.
    if (!selfTest_) {
        QDesktopServices::openUrl(address);
        return;
    }
    lastOpenedURL_ = url.toStdString();
    hud_.show("safari", "自测：未打开 " + address.host().toStdString());
    log_("  打开网址（自测拦截）：" + url.toStdString());
}

} // namespace quarl
