// Tag editing: opening and closing the editor, and saving an edit into the file (after a backup) or
// into the tag book.
#include "Player/Library/LibraryControl.h"

#include "Player/Covers/CoverControl.h"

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
    std::string message; // the HUD text of a failure, or the warning of an `embedded` save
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
    // The file already carries the edit but the system could not confirm it is on the disk: the
    // save stands, with the warning.
    std::string warning;
    if (const TagFileError* error = std::get_if<TagFileError>(&written); error && error->fileReplaced()) {
        warning = error->description();
        written = std::filesystem::path();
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
    return {TagSaveResult::Kind::embedded, std::get<std::filesystem::path>(written).string(), warning, {}};
}

} // namespace

bool LibraryControl::writesEmbeddedTags(const MediaItem& item) {
    return item.url.isFileUrl() && item.kind == MediaKind::audio &&
           embeddedTagExtensions().count(text::lowercased(item.url.pathExtension())) > 0;
}

void LibraryControl::openTagEditor(const QString& id) {
    assign(tagEditor_.itemID, std::optional<std::string>(id.toStdString()), &LibraryControl::tagEditorItemIDChanged);
    // The editor fills its fields from the file's properties.
    if (covers_.fileProperties().count(id.toStdString()) == 0) {
        covers_.loadProperties(id);
    }
}

void LibraryControl::closeTagEditor() {
    if (tagEditor_.itemID && !tagEditor_.saving) {
        dropTagEditor();
    }
}

void LibraryControl::dropTagEditor() {
    assign(tagEditor_.itemID, std::optional<std::string>(), &LibraryControl::tagEditorItemIDChanged);
}

void LibraryControl::saveTags(const std::string& id, const TagEdit& edit) {
    const std::optional<MediaItem> found = covers_.item(id);
    if (!found || !found->url.isFileUrl() || found->kind == MediaKind::video || tagEditor_.saving) {
        return;
    }
    if (edit.isEmpty()) {
        closeTagEditor();
        return;
    }
    assign(tagEditor_.saving, true, &LibraryControl::tagSavingChanged);
    const bool embedded = writesEmbeddedTags(*found);
    const Url url = found->url;
    const std::filesystem::path backupDir = places_.tagBackups;
    const std::filesystem::path bookPath = places_.customTags;
    const bool bookMayOverwrite = customTagsMayOverwrite_;

    // The result comes back through a watcher owned by this object: when it is gone, so is the
    // watcher, and nothing is reported.
    auto promise = std::make_shared<QPromise<TagSaveResult>>();
    auto* watcher = new QFutureWatcher<TagSaveResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, id, url] {
        watcher->deleteLater();
        const TagSaveResult result = watcher->future().result();
        assign(tagEditor_.saving, false, &LibraryControl::tagSavingChanged);
        const std::string name = url.lastPathComponent();
        switch (result.kind) {
        case TagSaveResult::Kind::failure:
            TestHooks::log("✗ 标签没写：" + result.printed);
            hud_.show("exclamationmark.triangle", result.message);
            return;
        case TagSaveResult::Kind::sidecar:
            // Said plainly: the file itself was not changed.
            TestHooks::log("  标签已记入本地标签库「" + name + "」");
            reloadAfterTagEdit(id);
            dropTagEditor();
            hud_.show("checkmark.circle", "已保存到本地标签库（文件本身没改）");
            return;
        case TagSaveResult::Kind::embedded:
            TestHooks::log("  标签已写入「" + name + "」，原文件备份 " + result.backup);
            reloadAfterTagEdit(id);
            dropTagEditor();
            if (!result.message.empty()) {
                hud_.show("exclamationmark.triangle", result.message);
            } else {
                hud_.show("checkmark.circle", "已写入文件（原文件已备份）");
            }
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

void LibraryControl::reloadAfterTagEdit(const std::string& id) {
    const std::optional<MediaItem> found = covers_.item(id);
    if (!found) {
        return;
    }
    covers_.rereadEditedFile(*found);
    // The playlists' copies follow once the new read has arrived.
    QPointer<LibraryControl> self(this);
    const MediaItem edited = *found;
    (void)clock_.after(1.2, [self, edited] {
        if (!self) {
            return;
        }
        const MediaDetails* read = self->covers_.details(edited);
        if (!read) {
            return;
        }
        self->library_.refresh(read->item);
        emit self->libraryChanged();
        self->scheduleLibrarySave();
        self->covers_.loadProperties(QString::fromStdString(edited.id()));
        emit self->saveRequested();
    });
}

} // namespace quarl
