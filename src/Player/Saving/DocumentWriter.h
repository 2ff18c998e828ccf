#pragma once
// DocumentWriter: writes the player's documents on a serial worker thread, off the GUI thread.

#include "Engine/Threads/SerialQueue.h"
#include "PlayerCore/Documents/DocumentFile.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarl {

// Takes a document's encoded bytes on the GUI thread and writes them on one worker thread, so a
// busy disk (fsync can take seconds) never holds the window. Writes run in the order they were
// given; a write of a document that has not started yet is replaced by a newer one of the same
// document, whose outcome alone is reported. Outcomes come back on the GUI thread.
class DocumentWriter {
public:
    // How a document reaches the disk: the atomic write of DocumentFile, or a test's stand-in.
    using WriteFunction = std::function<WriteError(const std::filesystem::path&, std::string_view)>;
    // Told on the GUI thread how the write that really happened ended.
    using Done = std::function<void(WriteError)>;

    explicit DocumentWriter(WriteFunction write = {});
    // Writes still waiting are finished first; their outcomes are no longer told.
    ~DocumentWriter();

    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    // Queues the document and returns at once. Any thread; `done` runs on the GUI thread.
    void write(std::filesystem::path path, std::string bytes, Done done = {});
    // GUI thread: waits until every write given so far has ended, then tells their outcomes. The
    // quit path calls it, so that no save is lost.
    void waitForWrites();

private:
    struct Pending {
        std::string bytes;
        Done done;
    };

    void writeNext(const std::filesystem::path& path);
    void tellOutcomes();

    WriteFunction write_;
    std::mutex mutex_;
    std::map<std::filesystem::path, Pending> pending_; // per document, the newest not yet started
    std::vector<std::pair<Done, WriteError>> outcomes_; // ended writes whose outcome is not told yet
    // Receives the outcomes' hand-over to the GUI thread; goes after the queue, so the thread never
    // posts to it once it is gone.
    QObject receiver_;
    SerialQueue queue_{"kelmo.documents"};
};

} // namespace quarl
