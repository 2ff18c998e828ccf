#pragma once
// TagWriteError: why a tag write was refused, with the text the user sees.

#include <string>
#include <utility>
#include <variant>

namespace quarl {

// Why a tag write was refused; the file on disk is then untouched.
struct TagWriteError {
    enum class Kind {
        unsupported,  // the file type has no writer (reason: the extension or container)
        unsafeTag,    // understood, but written in a way the writer would not reproduce faithfully
        malformed,    // the structure is not what the format requires
        verifyFailed, // the audio part did not come through unchanged
    };
    Kind kind = Kind::malformed;
    std::string reason; // names what was found; empty for `verifyFailed`

    static TagWriteError unsupported(std::string reason) { return {Kind::unsupported, std::move(reason)}; }
    static TagWriteError unsafeTag(std::string reason) { return {Kind::unsafeTag, std::move(reason)}; }
    static TagWriteError malformed(std::string reason) { return {Kind::malformed, std::move(reason)}; }
    static TagWriteError verifyFailed() { return {Kind::verifyFailed, {}}; }

    // The text shown to the user, behind the caller's own failure prefix.
    std::string description() const;

    bool operator==(const TagWriteError&) const = default;
};

// A value or the reason a tag operation refused.
template <typename T> class TagResult {
public:
    TagResult(T value) : state_(std::move(value)) {}
    TagResult(TagWriteError error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const TagWriteError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, TagWriteError> state_;
};

} // namespace quarl
