#pragma once
// TagWriter: picks the byte-level tag writer by extension, proves the audio came through
// unchanged, and puts new file contents in place with a backup copy.

#include "PlayerCore/Tags/TagEdit.h"
#include "PlayerCore/Tags/TagWriteError.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace quarl {

// Which version of a file was read: when any of these differ, someone changed the file.
struct FileStamp {
    uintmax_t device = 0;
    uintmax_t inode = 0;
    uintmax_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// A whole file read into memory, with the version it was.
struct FileSnapshot {
    std::string bytes;
    FileStamp stamp;
};

// A file-system failure while reading or replacing a media file.
struct TagFileError {
    enum class Step {
        read,         // the media file could not be read
        backupFolder, // the backup folder could not be created
        backup,       // the backup copy could not be made
        changed,      // the media file changed while it was being rewritten
        temporary,    // the temporary file beside the media file could not be written
        readBack,     // the temporary file could not be read back for the check
        replace,      // the temporary file could not be swapped in
        readOnly,     // the media file has no write permission for its owner
        folderReadOnly, // the media file's folder takes no new file (read-only, or no write permission)
        notOwned,     // the media file belongs to another user
        linked,       // the media file has further hard links, which a swap would split off
        attributes,   // the media file's extended attributes could not be carried over
        journal,      // the note of the save's temporaries could not be written
        notDurable,       // the file was replaced, but its folder could not be flushed to disk
        backupNotDurable, // the file was replaced, but the backup's folder could not be flushed
    };
    Step step = Step::read;
    std::error_code code;

    // A short Chinese sentence with the system's reason.
    std::string description() const;

    // Whether the media file already holds the new contents (and only their staying on disk is
    // in doubt): such a failure is no refusal and nothing was rolled back.
    bool fileReplaced() const { return step == Step::notDurable || step == Step::backupNotDurable; }
};

namespace TagWriter {

// The lower-case extensions `rewrite` accepts: "mp3" and "flac".
const std::set<std::string>& supportedExtensions();

// The rewritten file for `ext` (any letter case): "mp3" → ID3Writer, "flac" → FLACWriter.
// Fails with `unsupported` (the extension as given) for any other, with the writer's error, or
// with `verifyFailed` when the audio part of the result is not byte-identical to the input's.
TagResult<std::string> rewrite(std::string_view file, std::string_view ext, const TagEdit& edit);

// Reads a regular file whole (no mapping: the file may shrink under a map), refusing one larger
// than `maxBytes` or one that changed while it was read.
std::variant<FileSnapshot, TagFileError> readFile(const std::filesystem::path& path,
                                                  uintmax_t maxBytes = uintmax_t{4} << 30);

// The backup copy's name: local "yyyyMMdd-HHmmss", then "-n" for the n-th copy of the second
// (n ≥ 2), one blank and the file's name.
std::string backupName(const std::string& fileName, std::chrono::system_clock::time_point now, int n);

// Whether `name` is one of the temporary names the tag writers use: "." name ".varel-" and eight
// upper-case hexadecimal digits with ".tmp" or ".m4a" (beside the media file), or ".varel-", six
// letters or digits and ".bak" (a backup copy being made).
bool isTemporaryName(const std::string& name);

// Removes the writers' temporaries left in `folder` by a save that was killed: files of the
// current user under a temporary name (`isTemporaryName`) that no running save holds (each save
// holds an exclusive lock on its temporaries while they exist). Nothing else is touched; errors
// are ignored.
void removeLeftovers(const std::filesystem::path& folder);

// Removes the one file `path` when it is a leftover as `removeLeftovers` would remove it. False
// only when it is such a leftover and could not be removed.
bool removeLeftover(const std::filesystem::path& path);

// Why the file at `path` may not be replaced (`read`, `notOwned`, `readOnly`, `linked`), or none.
// Decided from the file alone: nothing is written.
std::optional<TagFileError> refusal(const std::filesystem::path& path);

// Why the temporary beside the media file could not be made: `folderReadOnly` when the folder
// takes no new file (read-only, or no permission to write), else `temporary`.
TagFileError temporaryRefusal(std::error_code code);

// Takes an exclusive lock on an open temporary, which marks it as belonging to a running save.
void holdTemporary(int fd);

// Puts `bytes` in place of the media file at `path`: the file must be its owner's (the current
// user), writable by its owner and have no further hard link, else it is refused before anything
// is written (`notOwned`, `readOnly`, `linked`). Leftovers of killed saves are removed from the
// media and backup folders. The names of the save's temporaries go into a note in the journal
// folder (`TagSaveJournal::folderFor(backupDir)`), flushed before either is made and removed at
// the end. Then a complete backup copy goes into `backupDir` (named by `backupName`, never
// replacing one), then a hidden temporary file beside the media file ("." name
// ".varel-XXXXXXXX.tmp"), flushed, with the file's permissions and extended attributes, swapped
// in by one rename. When `expected` is given, the file must still be that version, checked before
// the copy and again right before the swap. At every moment the media file is either the old or
// the new one, complete. Returns the backup's path; on failure the media file is untouched and
// no temporary file is left (a backup made already stays) — except for `notDurable` and
// `backupNotDurable`, reported when a folder could not be flushed after the swap: the file
// holds the new contents then, which may not survive a power cut.
std::variant<std::filesystem::path, TagFileError>
safeReplace(const std::filesystem::path& path, std::string_view bytes, const std::filesystem::path& backupDir,
            std::chrono::system_clock::time_point now,
            const std::optional<FileStamp>& expected = std::nullopt);

} // namespace TagWriter

} // namespace quarl
