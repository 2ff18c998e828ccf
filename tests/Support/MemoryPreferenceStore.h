#pragma once

#include "System/Prefs/PreferenceStore.h"

#include <map>
#include <variant>

namespace quarl {

// Preferences kept in memory only (tests, and any run that must not touch the user's store).
class MemoryPreferenceStore final : public PreferenceStore {
public:
    struct Data {
        std::string json;
        bool operator==(const Data&) const = default;
    };
    using Value = std::variant<bool, double, std::string, std::vector<std::string>, Data>;

    std::optional<bool> flag(const std::string& key) const override { return get<bool>(key); }
    std::optional<double> number(const std::string& key) const override { return get<double>(key); }
    std::optional<std::string> text(const std::string& key) const override { return get<std::string>(key); }
    std::optional<std::vector<std::string>> texts(const std::string& key) const override {
        return get<std::vector<std::string>>(key);
    }
    std::optional<std::string> data(const std::string& key) const override {
        auto d = get<Data>(key);
        return d ? std::optional<std::string>(d->json) : std::nullopt;
    }

    void setFlag(const std::string& key, bool value) override { put(key, value); }
    void setNumber(const std::string& key, double value) override { put(key, value); }
    void setText(const std::string& key, const std::string& value) override { put(key, value); }
    void setTexts(const std::string& key, const std::vector<std::string>& value) override { put(key, value); }
    void setData(const std::string& key, const std::string& json) { put(key, Data{json}); }
    void remove(const std::string& key) override {
        values_.erase(key);
        ++writes_[key];
    }

    // How many times a key was written or removed.
    int writeCount(const std::string& key) const {
        auto found = writes_.find(key);
        return found == writes_.end() ? 0 : found->second;
    }

    bool contains(const std::string& key) const { return values_.count(key) > 0; }
    const std::map<std::string, Value>& values() const { return values_; }

private:
    template <typename T> std::optional<T> get(const std::string& key) const {
        auto found = values_.find(key);
        if (found == values_.end()) {
            return std::nullopt;
        }
        if (const T* value = std::get_if<T>(&found->second)) {
            return *value;
        }
        return std::nullopt;
    }
    void put(const std::string& key, Value value) {
        values_[key] = std::move(value);
        ++writes_[key];
    }
    std::map<std::string, Value> values_;
    std::map<std::string, int> writes_;
};

} // namespace quarl
