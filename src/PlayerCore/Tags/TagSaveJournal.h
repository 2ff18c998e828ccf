#pragma once
// TagSaveJournal: a durable note of the temporaries a running tag save makes, so that a save
// killed at any point leaves nothing behind once the next run has cleaned up after it.

#include <filesystem>
#include <system_error>
#include <variant>
#include <vector>

namespace quarl {

// One save's note in the journal folder, written and flushed (file and folder) before any of the
// temporaries it names is made, and removed when the save is over. While it exists its file is
// locked, which marks the save as running.
class TagSaveJournal {
public:
    // The journal folder of the saves whose backups go to `backupDir`: "tag-save-journal" beside it.
    static std::filesystem::path folderFor(const std::filesystem::path& backupDir);

    // Writes a note naming `temporaries` (absolute paths) into `folder`, made when missing.
    static std::variant<TagSaveJournal, std::error_code> begin(const std::filesystem::path& folder,
                                                               const std::vector<std::filesystem::path>& temporaries);

    // Removes what killed saves left: for each note in `folder` that no running save holds, the
    // temporaries it names that are still the current user's regular files under a writer's
    // temporary name and held by no running save, then the note itself unless one of those could
    // not be removed; and the halves of notes that were being written. Nothing else is touched; errors are ignored. Blocking: call it off
    // the GUI thread.
    static void cleanUp(const std::filesystem::path& folder);

    TagSaveJournal(TagSaveJournal&& other) noexcept;
    TagSaveJournal& operator=(TagSaveJournal&&) = delete;
    TagSaveJournal(const TagSaveJournal&) = delete;
    TagSaveJournal& operator=(const TagSaveJournal&) = delete;
    // The save is over: its note goes once none of the temporaries it names is left. One that is
    // (its removal failed) keeps the note, for the next clean-up to try again.
    ~TagSaveJournal();

private:
    TagSaveJournal(std::filesystem::path note, int fd, std::vector<std::filesystem::path> temporaries)
        : note_(std::move(note)), fd_(fd), temporaries_(std::move(temporaries)) {}
    std::filesystem::path note_;
    int fd_ = -1;
    std::vector<std::filesystem::path> temporaries_;
};

} // namespace quarl
