#pragma once

#include "System/Desktop/DisplayAwake.h"
#include "System/Frames/FrameTicker.h"
#include "Support/ManualClock.h"
#include "Support/MemoryPreferenceStore.h"
#include "System/Desktop/NowPlayingPort.h"
#include "Support/FakeEngine.h"
#include "Player/PlayerController.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quarl::testing {

// Frames delivered by hand.
class ManualFrames final : public FrameTicker {
public:
    std::string subscribe(Tick tick) override {
        std::string id = "tick-" + std::to_string(next_++);
        ticks_.emplace_back(id, std::move(tick));
        return id;
    }
    void unsubscribe(const std::string& id) override {
        std::erase_if(ticks_, [&](const auto& entry) { return entry.first == id; });
    }
    // One frame for every subscriber; those that return false leave.
    void frame(double dt, double now) {
        auto copy = ticks_;
        for (auto& [id, tick] : copy) {
            if (!tick(dt, now)) {
                unsubscribe(id);
            }
        }
    }
    size_t count() const { return ticks_.size(); }

private:
    int next_ = 0;
    std::vector<std::pair<std::string, Tick>> ticks_;
};

class FakeNowPlaying final : public NowPlayingPort {
public:
    std::vector<NowPlayingInfo> updates;
    int clears = 0;
    bool lastWasClear = false;
    void update(const NowPlayingInfo& info) override {
        updates.push_back(info);
        lastWasClear = false;
    }
    void clear() override {
        ++clears;
        lastWasClear = true;
    }
};

class FakeDisplayAwake final : public DisplayAwake {
public:
    struct Log {
        int begins = 0;
        int ends = 0;
        std::string reason;
    };
    explicit FakeDisplayAwake(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void begin(const std::string& reason) override {
        ++log_->begins;
        log_->reason = reason;
    }
    void end() override { ++log_->ends; }

private:
    std::shared_ptr<Log> log_;
};

// A controller over fakes, with its documents in a private temporary folder.
class Harness {
public:
    QTemporaryDir dir;
    ManualClock clock{1000.0};
    ManualFrames frames;
    MemoryPreferenceStore prefs;
    FakeEngine* engine = nullptr;
    FakeNowPlaying* nowPlaying = nullptr;
    std::shared_ptr<FakeDisplayAwake::Log> awake = std::make_shared<FakeDisplayAwake::Log>();
    DocumentPlaces::Inputs places;
    bool engineHasHandle = true;
    std::unique_ptr<PlayerController> controller;

    Harness() {
        places.supportFolder = path("support");
        places.sandboxFolder = path("sandbox");
    }

    std::filesystem::path path(const std::string& name) const {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }

    PlayerController& make() {
        controller = build();
        return *controller;
    }

    // A controller over this harness's fakes, owned by the caller.
    std::unique_ptr<PlayerController> build() {
        PlayerEnvironment env;
        env.clock = &clock;
        env.frames = &frames;
        env.prefs = &prefs;
        env.makeEngine = [this](const std::string& af) {
            auto fake = std::make_unique<FakeEngine>();
            fake->handle = engineHasHandle;
            fake->strings["initial-af"] = af;
            engine = fake.get();
            return fake;
        };
        env.makeNowPlaying = [this](NowPlayingHandlers handlers) {
            remote = std::move(handlers);
            auto fake = std::make_unique<FakeNowPlaying>();
            nowPlaying = fake.get();
            return fake;
        };
        env.displayAwake = std::make_unique<FakeDisplayAwake>(awake);
        env.places = places;
        return std::make_unique<PlayerController>(std::move(env));
    }

    NowPlayingHandlers remote;

    // Writes a small file (the controller only looks at names, sizes and times).
    Url file(const std::string& name, const std::string& content = "x") {
        std::filesystem::path p = path(name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << content;
        return Url::fromFilePath(p.string());
    }

    void send(const PlaybackEngine::Event& event) { controller->handle(event); }
};

// Events as libmpv's pump delivers them.
PlaybackEngine::Event fileLoaded(const std::string& path);
PlaybackEngine::Event endFile(const std::string& reason);
PlaybackEngine::Event idle();
PlaybackEngine::Event property(const std::string& name, double value);
PlaybackEngine::Event flagProperty(const std::string& name, bool value);
PlaybackEngine::Event textProperty(const std::string& name, const std::string& value);
PlaybackEngine::Event noneProperty(const std::string& name);
PlaybackEngine::Track track(int64_t id, MPVTrack::Kind kind, bool albumArt = false);

} // namespace quarl::testing
