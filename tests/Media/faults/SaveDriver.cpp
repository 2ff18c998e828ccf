// SaveDriver: one tag save as the controller makes it (the M4A writer for "m4a", else read,
// rewrite and safe replacement), with the fault shim armed around it when asked. Prints "saved",
// "refused" or "unsure" (the file was replaced, its staying on disk is in doubt) and the reason.
// "--clean <backups>" runs the start-up clean-up of killed saves instead; "--same <a> <b>"
// compares two M4A files' packets and prints "same", "differ" or "failed" and the reason.
#include "Media/MP4TagWriter.h"
#include "PlayerCore/Tags/TagSaveJournal.h"
#include "PlayerCore/Tags/TagWriter.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace quarl;

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "--clean") {
        TagSaveJournal::cleanUp(TagSaveJournal::folderFor(argv[2]));
        std::printf("cleaned\n");
        return 0;
    }
    if (mode == "--same" && argc < 4) {
        return 2;
    }
    const std::filesystem::path file = argv[1];
    const std::filesystem::path backups = argv[2];
    const std::string extension = file.extension().string();
    const std::string ext = extension.empty() ? extension : extension.substr(1);
    TagEdit edit;
    edit.title = "Saved Title";
    edit.artist = "";
    edit.track = "3/12";
    using Arm = void (*)(long, int, int);
    using Disarm = long (*)();
    auto arm = reinterpret_cast<Arm>(dlsym(RTLD_DEFAULT, "quarl_fault_arm"));
    auto disarm = reinterpret_cast<Disarm>(dlsym(RTLD_DEFAULT, "quarl_fault_disarm"));
    const char* at = std::getenv("QUARL_FAULT_AT");
    // Armed always, so that a run without a fault counts the calls it makes.
    if (arm) {
        const char* error = std::getenv("QUARL_FAULT_ERRNO");
        arm(at ? std::atol(at) : -1, error ? std::atoi(error) : 5, std::getenv("QUARL_FAULT_KILL") != nullptr);
    }
    if (mode == "--same") {
        const auto same = MP4TagWriter::samePackets(argv[2], argv[3]);
        const long calls = disarm ? disarm() : 0;
        if (const auto* error = std::get_if<TagFileError>(&same)) {
            std::printf("failed %ld %s\n", calls, error->description().c_str());
        } else {
            std::printf("%s %ld\n", std::get<bool>(same) ? "same" : "differ", calls);
        }
        return 0;
    }
    std::variant<std::filesystem::path, TagWriteError, TagFileError> result = TagWriteError::unsupported(ext);
    const auto now = std::chrono::system_clock::now();
    if (ext == "m4a") {
        result = MP4TagWriter::write(file, edit, backups, now, MP4TagWriter::probeFacts);
    } else {
        auto read = TagWriter::readFile(file);
        if (const TagFileError* error = std::get_if<TagFileError>(&read)) {
            result = *error;
        } else {
            const FileSnapshot& snapshot = std::get<FileSnapshot>(read);
            auto rewritten = TagWriter::rewrite(snapshot.bytes, ext, edit);
            if (!rewritten) {
                result = rewritten.error();
            } else {
                auto replaced = TagWriter::safeReplace(file, *rewritten, backups, now, snapshot.stamp);
                if (const TagFileError* error = std::get_if<TagFileError>(&replaced)) {
                    result = *error;
                } else {
                    result = std::get<std::filesystem::path>(replaced);
                }
            }
        }
    }
    const long calls = disarm ? disarm() : 0;
    if (const auto* backup = std::get_if<std::filesystem::path>(&result)) {
        std::printf("saved %ld %s\n", calls, backup->c_str());
    } else if (const auto* error = std::get_if<TagWriteError>(&result)) {
        std::printf("refused %ld %s\n", calls, error->description().c_str());
    } else {
        const TagFileError& failure = std::get<TagFileError>(result);
        std::printf("%s %ld %s\n", failure.fileReplaced() ? "unsure" : "refused", calls, failure.description().c_str());
    }
    return 0;
}
