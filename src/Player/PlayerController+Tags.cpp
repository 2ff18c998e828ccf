// Tag editing on the controller: finding the edited item, opening and closing the editor, and
// saving an edit into the file (after a backup) or into the tag book.
#include "Player/PlayerController.h"

#include "Media/MP4TagWriter.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Tags/CustomTags.h"
#include "PlayerCore/Tags/TagWriter.h"
#include "System/TestHooks/TestHooks.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>

namespace quarl {

namespace {

// The extensions whose files take the edit themselves: the byte-level writers' and "m4a".
const std::set<std::string>& embeddedTagExtensions() {
    static const std::set<std::string> extensions = [] {
        std::set<std::string> all = TagWriter::supportedExtensions();
        all.insert("m4a");
        return all;
    }();
    return extensions;
}

// What the background part of a save ended with.
struct TagSaveResult {
    enum class Kind { embedded, sidecar, failure };
    Kind kind = Kind::failure;
    std::string backup;  // the backup copy, for `embedded`
    std::string message; // the HUD text of a failure
    std::string printed; // the failure as the self-test log prints it
};

TagSaveResult failed(const TagWriteError& error) {
    return {TagSaveResult::Kind::failure, {}, error.description(), error.description()};
}

TagSaveResult failed(const std::string& description) {
    return {TagSaveResult::Kind::failure, {}, "没保存：" + description, description};
}

// Refusals that mean the file cannot take the edit safely: the edit goes to the tag book.
bool goesToTagBook(const TagWriteError& error) {
    return error.kind == TagWriteError::Kind::unsupported || error.kind == TagWriteError::Kind::unsafeTag;
}

const char* damagedBook = "本地标签库文件已损坏，没有覆盖它";

// The edit into the tag book, which is then saved.
TagSaveResult saveToTagBook(CustomTags& tags, const TagEdit& edit, const Url& url,
                            const std::filesystem::path& bookPath, bool bookMayOverwrite) {
    if (!bookMayOverwrite) {
        return failed(damagedBook);
    }
    auto applied = tags.apply(edit, url);
    if (const WriteError* error = std::get_if<WriteError>(&applied)) {
        return failed(std::string("封面存不下（") + describe(*error) + "）");
    }
    if (const WriteError error = CustomTagBook::save(std::get<CustomTagBook>(applied), bookPath);
        error != WriteError::none) {
        return failed(std::string("本地标签库存不下（") + describe(error) + "）");
    }
    return {TagSaveResult::Kind::sidecar, {}, {}, {}};
}

// The whole save, run off the main thread; touches only the file, the backup folder and the tag
// book (which guards itself).
TagSaveResult runTagSave(CustomTags& tags, const TagEdit& edit, const Url& url, bool embedded,
                         const std::filesystem::path& backupDir, const std::filesystem::path& bookPath,
                         bool bookMayOverwrite) {
    if (!embedded) {
        return saveToTagBook(tags, edit, url, bookPath, bookMayOverwrite);
    }
    const std::filesystem::path path = url.path();
    const std::string ext = text::lowercased(url.pathExtension());
    std::variant<std::filesystem::path, TagWriteError, TagFileError> written =
        TagWriteError::unsupported(ext);
    if (ext == "m4a") {
        written = MP4TagWriter::write(path, edit, backupDir, std::chrono::system_clock::now(),
                                      MP4TagWriter::probeFacts);
    } else {
        auto read = TagWriter::readFile(path);
        if (const TagFileError* error = std::get_if<TagFileError>(&read)) {
            return failed(error->description());
        }
        const FileSnapshot& snapshot = std::get<FileSnapshot>(read);
        auto rewritten = TagWriter::rewrite(snapshot.bytes, ext, edit);
        if (!rewritten) {
            written = rewritten.error();
        } else {
            auto replaced = TagWriter::safeReplace(path, *rewritten, backupDir,
                                                   std::chrono::system_clock::now(), snapshot.stamp);
            if (const TagFileError* error = std::get_if<TagFileError>(&replaced)) {
                written = *error;
            } else {
                written = std::get<std::filesystem::path>(replaced);
            }
        }
    }
    if (const TagWriteError* error = std::get_if<TagWriteError>(&written)) {
        return goesToTagBook(*error) ? saveToTagBook(tags, edit, url, bookPath, bookMayOverwrite)
                                     : failed(*error);
    }
    if (const TagFileError* error = std::get_if<TagFileError>(&written)) {
        return failed(error->description());
    }
    // The file carries the edit now: an older override of it would hide it. A failed save of
    // the book is left for its next save.
    if (bookMayOverwrite) {
        (void)CustomTagBook::save(tags.clear(url), bookPath);
    } else {
        tags.clear(url);
    }
    return {TagSaveResult::Kind::embedded, std::get<std::filesystem::path>(written).string(), {}, {}};
}

} // namespace

std::optional<MediaItem> PlayerController::item(const std::string& id) const {
    // What was read from the file carries its tags; then the queue's record, then a playlist's.
    if (const auto read = itemDetails_.details.find(id); read != itemDetails_.details.end()) {
        return read->second.item;
    }
    for (const MediaItem& queued : queue_.items()) {
        if (queued.id() == id) {
            return queued;
        }
    }
    for (const UserPlaylist& list : library_.lists) {
        for (const MediaItem& listed : list.items) {
            if (listed.id() == id) {
                return listed;
            }
        }
    }
    return std::nullopt;
}

bool PlayerController::writesEmbeddedTags(const MediaItem& item) {
    return item.url.isFileUrl() && item.kind == MediaKind::audio &&
           embeddedTagExtensions().count(text::lowercased(item.url.pathExtension())) > 0;
}

void PlayerController::openTagEditor(const QString& id) {
    assign(tagEditor_.itemID, std::optional<std::string>(id.toStdString()),
           &PlayerController::tagEditorItemIDChanged);
    // The editor fills its fields from the file's properties.
    if (itemDetails_.fileProperties.count(id.toStdString()) == 0) {
        loadProperties(id);
    }
}

void PlayerController::closeTagEditor() {
    if (tagEditor_.itemID && !tagEditor_.saving) {
        assign(tagEditor_.itemID, std::optional<std::string>(), &PlayerController::tagEditorItemIDChanged);
    }
}

void PlayerController::saveTags(const std::string& id, const TagEdit& edit) {
    const std::optional<MediaItem> found = item(id);
    if (!found || !found->url.isFileUrl() || found->kind == MediaKind::video || tagEditor_.saving) {
        return;
    }
    if (edit.isEmpty()) {
        closeTagEditor();
        return;
    }
    assign(tagEditor_.saving, true, &PlayerController::tagSavingChanged);
    const bool embedded = writesEmbeddedTags(*found);
    const Url url = found->url;
    const std::filesystem::path backupDir = places_.tagBackups;
    const std::filesystem::path bookPath = places_.customTags;
    const bool bookMayOverwrite = customTagsMayOverwrite_;

    // The result comes back through a watcher owned by the controller: when the controller is
    // gone, so is the watcher, and nothing is reported.
    auto promise = std::make_shared<QPromise<TagSaveResult>>();
    auto* watcher = new QFutureWatcher<TagSaveResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, id, url] {
        watcher->deleteLater();
        const TagSaveResult result = watcher->future().result();
        assign(tagEditor_.saving, false, &PlayerController::tagSavingChanged);
        const std::string name = url.lastPathComponent();
        switch (result.kind) {
        case TagSaveResult::Kind::failure:
            TestHooks::log("✗ 标签没写：" + result.printed);
            hud_->show("exclamationmark.triangle", result.message);
            return;
        case TagSaveResult::Kind::sidecar:
            // Said plainly: the file itself was not changed.
            TestHooks::log("  标签已记入本地标签库「" + name + "」");
            reloadAfterTagEdit(id);
            assign(tagEditor_.itemID, std::optional<std::string>(),
                   &PlayerController::tagEditorItemIDChanged);
            hud_->show("checkmark.circle", "已保存到本地标签库（文件本身没改）");
            return;
        case TagSaveResult::Kind::embedded:
            TestHooks::log("  标签已写入「" + name + "」，原文件备份 " + result.backup);
            reloadAfterTagEdit(id);
            assign(tagEditor_.itemID, std::optional<std::string>(),
                   &PlayerController::tagEditorItemIDChanged);
            hud_->show("checkmark.circle", "已写入文件（原文件已备份）");
            return;
        }
    });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start(
        [promise, tags = customTags_, edit, url, embedded, backupDir, bookPath, bookMayOverwrite] {
            // Every outcome is reported, so `tagSaving` always ends (memory can run out on a huge file).
            try {
                promise->addResult(
                        runTagSave(*tags, edit, url, embedded, backupDir, bookPath, bookMayOverwrite));
            } catch (const std::exception& error) {
                promise->addResult(failed(std::string(error.what())));
            }
            promise->finish();
        });
}

void PlayerController::reloadAfterTagEdit(const std::string& id) {
    const std::optional<MediaItem> found = item(id);
    if (!found) {
        return;
    }
    // Everything known of the old file goes: its details, cover marks and properties card.
    fileChanged(id);
    covers_.fileCoverIDs.erase(id);
    covers_.tried.erase(id);
    if (itemDetails_.fileProperties.erase(id) != 0) {
        emit filePropertiesChanged();
    }
    // The shown cover is made again from the new read.
    forgetDisplayedCover(id);
    // A bare record, so nothing the edit removed survives the new read.
    MediaItem bare = *found;
    bare.title = MediaItem::titleFromFilename(found->url);
    bare.artist.reset();
    bare.album.reset();
    bare.trackNumber.reset();
    ensureDetails(bare);
    const QString key = QString::fromStdString(id);
    loadProperties(key);
    // The playlists' copies follow once the new read has arrived.
    QPointer<PlayerController> self(this);
    after(1.2, [self, id, key] {
        if (!self) {
            return;
        }
        const auto read = self->itemDetails_.details.find(id);
        if (read == self->itemDetails_.details.end()) {
            return;
        }
        self->library_.refresh(read->second.item);
        emit self->libraryChanged();
        self->scheduleLibrarySave();
        self->loadProperties(key);
        self->scheduleSave();
    });
}

} // namespace quarl
