#pragma once

#include "System/Prefs/PreferenceStore.h"

namespace quarl {

// The controller's preferences over the application's `Prefs` (the user's preference file, or
// the in-memory sandbox of a test run). Stored values must have the asked type; a value given
// for this run on the command line is a text and is read by the preferences' own text rules.
class PrefsPreferenceStore final : public PreferenceStore {
public:
    std::optional<bool> flag(const std::string& key) const override;
    std::optional<double> number(const std::string& key) const override;
    std::optional<std::string> text(const std::string& key) const override;
    std::optional<std::vector<std::string>> texts(const std::string& key) const override;
    std::optional<std::string> data(const std::string& key) const override;

    void setFlag(const std::string& key, bool value) override;
    void setNumber(const std::string& key, double value) override;
    void setText(const std::string& key, const std::string& value) override;
    void setTexts(const std::string& key, const std::vector<std::string>& value) override;
    void remove(const std::string& key) override;
};

} // namespace quarl
