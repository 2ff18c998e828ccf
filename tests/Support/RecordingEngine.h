#pragma once
// A real engine behind a recorder: every command passes through to it and is noted, so a test can
// count what reached the engine (for instance the seeks of one click) while the engine plays.

#include "Engine/PlaybackEngine.h"

#include <memory>
#include <string>
#include <vector>

namespace quarl::testing {

class RecordingEngine final : public PlaybackEngine {
public:
    explicit RecordingEngine(std::unique_ptr<PlaybackEngine> inner) : inner_(std::move(inner)) {}

    // The commands sent so far, both forms, in order.
    std::vector<std::vector<std::string>> commands;

    // The commands whose name is `name`.
    std::vector<std::vector<std::string>> commandsNamed(const std::string& name) const {
        std::vector<std::vector<std::string>> out;
        for (const auto& c : commands) {
            if (!c.empty() && c.front() == name) {
                out.push_back(c);
            }
        }
        return out;
    }

    PlaybackEngine& inner() { return *inner_; }

    bool hasHandle() const override { return inner_->hasHandle(); }
    std::optional<int64_t> load(const Url& url, std::optional<double> start, const std::string& mode) override {
        return inner_->load(url, start, mode);
    }
    void command(const std::vector<std::string>& args) override {
        commands.push_back(args);
        inner_->command(args);
    }
    void commandAsync(const std::vector<std::string>& args) override {
        commands.push_back(args);
        inner_->commandAsync(args);
    }
    bool setFlag(const std::string& name, bool value) override { return inner_->setFlag(name, value); }
    bool setDouble(const std::string& name, double value) override { return inner_->setDouble(name, value); }
    bool setString(const std::string& name, const std::string& value) override {
        return inner_->setString(name, value);
    }
    std::optional<bool> getFlag(const std::string& name) const override { return inner_->getFlag(name); }
    std::optional<double> getDouble(const std::string& name) const override { return inner_->getDouble(name); }
    std::optional<std::string> getString(const std::string& name) const override {
        return inner_->getString(name);
    }
    std::optional<QImage> screenshotRaw(const std::string& flags) const override {
        return inner_->screenshotRaw(flags);
    }
    std::vector<Track> tracks() const override { return inner_->tracks(); }
    void setEventHandler(EventHandler handler) override { inner_->setEventHandler(std::move(handler)); }
    void shutdown() override { inner_->shutdown(); }

private:
    std::unique_ptr<PlaybackEngine> inner_;
};

} // namespace quarl::testing
