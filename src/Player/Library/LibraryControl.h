#pragma once
// LibraryControl: the user playlists (their document, the shown one, renaming and deleting) and the
// tag editor, which edits items of the queue and of those playlists.

#include "Player/Hud/HudControl.h"
#include "Player/Library/TagEditorState.h"
#include "Player/Library/UserPlaylistState.h"
#include "PlayerCore/Documents/DocumentPlaces.h"
#include "PlayerCore/Documents/PlaylistLibrary.h"
#include "PlayerCore/Media/MediaItem.h"
#include "PlayerCore/Tags/TagEdit.h"
#include "System/Time/Clock.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarl {

class CoverControl;
class CustomTags;
class DocumentWriter;
class QueueModel;

// Edits the playlist document in memory and owns its debounced save, the playlist panel's state and
// the tag editor's. Reads the queue; the items' details come from the cover concern; playing a
// playlist and saving the session are asked for by signals. Ids are QString for the views; an empty
// text means none.
class LibraryControl : public QObject {
    Q_OBJECT
    // Tag editor: the item being edited ("" when closed) and whether its save runs.
    Q_PROPERTY(QString tagEditorItemID READ tagEditorItemIDText NOTIFY tagEditorItemIDChanged)
    Q_PROPERTY(bool tagSaving READ tagSaving NOTIFY tagSavingChanged)
    // User playlists: the shown one, the one being renamed, the one awaiting the delete
    // confirmation ("" for none).
    Q_PROPERTY(QString viewingPlaylistID READ viewingPlaylistIDText NOTIFY viewingPlaylistIDChanged)
    Q_PROPERTY(QString renamingPlaylistID READ renamingPlaylistIDText NOTIFY renamingPlaylistIDChanged)
    Q_PROPERTY(QString asksDeletePlaylist READ asksDeletePlaylistText NOTIFY asksDeletePlaylistChanged)

public:
    // `library` is the loaded playlist document, which this concern edits (the cover concern reads
    // it); `mayOverwrite` is false when its file was damaged and must be left alone. `customTags` is
    // the tag book the saves write (worker tasks share it); `customTagsMayOverwrite` is false when
    // its file was damaged. `covers` gives and rereads the items' details; `queue` is read; `writer`
    // writes the playlist document. The references outlive the concern.
    LibraryControl(CoverControl& covers, const QueueModel& queue, Clock& clock, HudControl& hud,
                   DocumentWriter& writer, DocumentPlaces places, PlaylistLibrary& library, bool mayOverwrite,
                   std::shared_ptr<CustomTags> customTags, bool customTagsMayOverwrite, QObject* parent = nullptr);
    ~LibraryControl() override;

    // ---- Tag editor (LibraryControl+Tags.cpp) ----
    const std::optional<std::string>& tagEditorItemID() const { return tagEditor_.itemID; }
    QString tagEditorItemIDText() const { return QString::fromStdString(tagEditor_.itemID.value_or("")); }
    bool tagSaving() const { return tagEditor_.saving; }
    // Whether a save of `item` goes into the file itself (else into the tag book).
    static bool writesEmbeddedTags(const MediaItem& item);
    Q_INVOKABLE void openTagEditor(const QString& id);
    // Closes the editor, unless a save runs.
    Q_INVOKABLE void closeTagEditor();
    // Closes the editor even while a save runs (leaving the cards for another view).
    void dropTagEditor();
    // Saves the edit of `id` in the background: into the file after a backup, or into the tag book;
    // the outcome arrives as a HUD message.
    void saveTags(const std::string& id, const TagEdit& edit);
    void reloadAfterTagEdit(const std::string& id);

    // ---- User playlists (LibraryControl.cpp) ----
    const PlaylistLibrary& library() const { return library_; }
    bool libraryMayOverwrite() const { return mayOverwrite_; }
    const std::optional<std::string>& viewingPlaylistID() const { return playlists_.viewingID; }
    const std::optional<std::string>& renamingPlaylistID() const { return playlists_.renamingID; }
    const std::optional<std::string>& asksDeletePlaylist() const { return playlists_.asksDeleteID; }
    QString viewingPlaylistIDText() const { return QString::fromStdString(playlists_.viewingID.value_or("")); }
    QString renamingPlaylistIDText() const { return QString::fromStdString(playlists_.renamingID.value_or("")); }
    QString asksDeletePlaylistText() const { return QString::fromStdString(playlists_.asksDeleteID.value_or("")); }
    // The shown playlist, or none when the queue is shown or the id names no playlist.
    std::optional<UserPlaylist> viewingPlaylist() const;
    bool isLibrarySavePending() const { return playlists_.saveWork.isPending(); }
    // Writes the playlist document 0.4 s after the last call.
    void scheduleLibrarySave();
    // Hands the playlist document to the writer now; its outcome is told when the write has ended.
    void saveLibraryNow();
    // Shows the playlist `id` instead of the queue ("": the queue).
    Q_INVOKABLE void viewPlaylist(const QString& id);
    // Adds a playlist of `items` (none: the queue's items), shows it with its name field open and
    // returns its id.
    std::string createPlaylist(const std::optional<std::vector<MediaItem>>& items);
    Q_INVOKABLE QString createPlaylistFromQueue();
    Q_INVOKABLE void beginRenamePlaylist(const QString& id);
    Q_INVOKABLE void commitRenamePlaylist(const QString& id, const QString& name);
    Q_INVOKABLE void cancelRenamePlaylist();
    // Asks for the confirmation of deleting `id` ("": the shown playlist).
    Q_INVOKABLE void requestDeletePlaylist(const QString& id);
    // Deletes the playlist at once (the confirmation's "delete").
    Q_INVOKABLE void deletePlaylist(const QString& id);
    Q_INVOKABLE void dismissDeletePlaylist();
    void addToPlaylist(const std::vector<MediaItem>& items, const std::string& id);
    Q_INVOKABLE void removeFromPlaylist(int row, const QString& id);
    // Moves the row `from` of the playlist before the row `to`.
    Q_INVOKABLE void movePlaylistRow(int from, int to, const QString& id);
    // The queue becomes a copy of the playlist, playing from `row`.
    Q_INVOKABLE void playUserPlaylist(const QString& id, int row);

signals:
    void tagEditorItemIDChanged();
    void tagSavingChanged();
    void viewingPlaylistIDChanged();
    void renamingPlaylistIDChanged();
    void asksDeletePlaylistChanged();
    // The playlists or their items changed.
    void libraryChanged();
    // The queue should become a copy of these items, playing from `row`.
    void playRequested(const std::vector<MediaItem>& items, int row);
    // The session document should be saved (debounced).
    void saveRequested();

private:
    template <typename T, typename Signal> void assign(T& field, T value, Signal signal) {
        if (field == value) {
            return;
        }
        field = std::move(value);
        (this->*signal)();
    }

    CoverControl& covers_;
    const QueueModel& queue_;
    Clock& clock_;
    HudControl& hud_;
    DocumentWriter& writer_;
    DocumentPlaces places_;
    PlaylistLibrary& library_;
    bool mayOverwrite_ = true;
    std::shared_ptr<CustomTags> customTags_;
    bool customTagsMayOverwrite_ = true;
    TagEditorState tagEditor_;
    UserPlaylistState playlists_;
};

} // namespace quarl
