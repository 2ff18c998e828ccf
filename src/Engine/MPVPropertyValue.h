#pragma once
// A property value as the engine reads it from libmpv.

#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace quarl {

// A property value as the engine reads it: one case per libmpv format it reads, or none (no value
// at the moment, or a format the engine does not read).
class MPVPropertyValue {
public:
    MPVPropertyValue() = default;

    static MPVPropertyValue none() { return {}; }
    static MPVPropertyValue ofDouble(double value) { return make<1>(value); }
    static MPVPropertyValue ofFlag(bool value) { return make<2>(value); }
    static MPVPropertyValue ofInt(int64_t value) { return make<3>(value); }
    static MPVPropertyValue ofString(std::string value) { return make<4>(std::move(value)); }

    bool isNone() const { return storage_.index() == 0; }
    std::optional<double> asDouble() const;
    std::optional<bool> asFlag() const;
    std::optional<int64_t> asInt() const;
    std::optional<std::string> asString() const;

    friend bool operator==(const MPVPropertyValue&, const MPVPropertyValue&) = default;

private:
    using Storage = std::variant<std::monostate, double, bool, int64_t, std::string>;

    // Built in place (moving a whole variant with a text alternative trips up GCC 12's warnings).
    template <size_t Index, typename Value> static MPVPropertyValue make(Value&& value) {
        MPVPropertyValue result;
        result.storage_.template emplace<Index>(std::forward<Value>(value));
        return result;
    }

    Storage storage_;
};

inline std::optional<double> MPVPropertyValue::asDouble() const {
    if (const auto* value = std::get_if<1>(&storage_)) {
        return *value;
    }
    return std::nullopt;
}

inline std::optional<bool> MPVPropertyValue::asFlag() const {
    if (const auto* value = std::get_if<2>(&storage_)) {
        return *value;
    }
    return std::nullopt;
}

inline std::optional<int64_t> MPVPropertyValue::asInt() const {
    if (const auto* value = std::get_if<3>(&storage_)) {
        return *value;
    }
    return std::nullopt;
}

inline std::optional<std::string> MPVPropertyValue::asString() const {
    if (const auto* value = std::get_if<4>(&storage_)) {
        return *value;
    }
    return std::nullopt;
}

} // namespace quarl
