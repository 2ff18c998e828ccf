#pragma once
// One event of the engine's pump: file loaded, end of file, property change, idle, shutdown.

#include <cstdint>
#include <string>

#include "Engine/MPVPropertyValue.h"

namespace quarl {

// What the engine's event pump reports to the GUI thread.
struct MPVEvent {
    enum class Kind {
        fileLoaded, // text = the loaded path ("" when libmpv gives none)
        endFile,    // text = the reason: "eof", "stop", "error", "redirect" or "quit"
        property,   // text = the property name, value = its value
        idle,
        shutdown,
    };

    Kind kind = Kind::idle;
    std::string text;
    MPVPropertyValue value;
    // The engine's playlist entry the event belongs to (0: unknown): a file's loaded event and
    // its end name their own entry, a property report the entry started last when it was read.
    int64_t entry = 0;
    // An end with reason "redirect" (a playlist file): the entries put in its place, from
    // `insertedEntry` on.
    int64_t insertedEntry = 0;
    int insertedCount = 0;

    static MPVEvent fileLoaded(std::string path, int64_t entry = 0) {
        return {Kind::fileLoaded, std::move(path), {}, entry};
    }
    static MPVEvent endFile(std::string reason, int64_t entry = 0) {
        return {Kind::endFile, std::move(reason), {}, entry};
    }
    static MPVEvent property(std::string name, MPVPropertyValue value) {
        return {Kind::property, std::move(name), std::move(value)};
    }
    static MPVEvent idle() { return {Kind::idle, {}, {}}; }
    static MPVEvent shutdown() { return {Kind::shutdown, {}, {}}; }

    const std::string& path() const { return text; }
    const std::string& reason() const { return text; }
    const std::string& name() const { return text; }

    friend bool operator==(const MPVEvent&, const MPVEvent&) = default;
};

} // namespace quarl
