#pragma once
// One event of the engine's pump: file loaded, end of file, property change, idle, shutdown.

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

    static MPVEvent fileLoaded(std::string path) { return {Kind::fileLoaded, std::move(path), {}}; }
    static MPVEvent endFile(std::string reason) { return {Kind::endFile, std::move(reason), {}}; }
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
