/*
 * Declares the owning wrapper that lets code written against PlaybackEngine drive an MPVEngine.
 * The engine is only forward declared, which keeps its header out of the files that include this
 * one.
 */
#pragma once

#include "Engine/PlaybackEngine.h"

#include <memory>

namespace quarl {

class MPVEngine;

// The libmpv engine behind the controller's engine interface.
class MPVEngineAdapter final : public PlaybackEngine {
public:
    // Takes over the engine, which must not be null because the methods dereference it unchecked.
    explicit MPVEngineAdapter(std::unique_ptr<MPVEngine> engine);
    ~MPVEngineAdapter() override;

    // The adapter keeps ownership, so the reference must not be used after the adapter is
    // destroyed.
    MPVEngine& engine() { return *engine_; }

    bool hasHandle() const override;
    void load(const Url& url, std::optional<double> start, const std::string& mode) override;
    void command(const std::vector<std::string>& args) override;
    void commandAsync(const std::vector<std::string>& args) override;
    void setFlag(const std::string& name, bool value) override;
    void setDouble(const std::string& name, double value) override;
    void setString(const std::string& name, const std::string& value) override;
    std::optional<bool> getFlag(const std::string& name) override;
    std::optional<double> getDouble(const std::string& name) override;
    std::optional<std::string> getString(const std::string& name) override;
    std::vector<Track> tracks() override;
    void setEventHandler(EventHandler handler) override;
    void shutdown() override;

private:
    std::unique_ptr<MPVEngine> engine_;
};

} // namespace quarl
