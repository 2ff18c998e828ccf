#pragma once

#include "PlayerCore/Foundation/Url.h"

#include <optional>
#include <string>
#include <vector>

namespace quarl {

// The user preferences as the controller reads and writes them. A reader gets a value only when
// it is stored with the type it asks for; anything else reads as missing.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<bool> flag(const std::string& key) const = 0;
    virtual std::optional<double> number(const std::string& key) const = 0;
    virtual std::optional<std::string> text(const std::string& key) const = 0;
    virtual std::optional<std::vector<std::string>> texts(const std::string& key) const = 0;
    // A JSON document stored as data.
    virtual std::optional<std::string> data(const std::string& key) const = 0;

    virtual void setFlag(const std::string& key, bool value) = 0;
    virtual void setNumber(const std::string& key, double value) = 0;
    virtual void setText(const std::string& key, const std::string& value) = 0;
    virtual void setTexts(const std::string& key, const std::vector<std::string>& value) = 0;
    virtual void remove(const std::string& key) = 0;

    // The "recent" list: file paths and URL texts (texts that are neither are dropped).
    std::vector<Url> recent() const;
    void setRecent(const std::vector<Url>& urls);
};

} // namespace quarl
