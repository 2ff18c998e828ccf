#pragma once
// One short message over the window.

#include <string>

namespace quarl {

// One short message over the window: a symbol name and a Chinese sentence. Every message made
// gets a new identity, so showing the same text twice is two different messages.
struct HUDMessage {
    std::string id;
    std::string symbol;
    std::string text;

    // A new message with a fresh random identity.
    static HUDMessage make(std::string symbol, std::string text);

    bool operator==(const HUDMessage&) const = default;
};

} // namespace quarl
