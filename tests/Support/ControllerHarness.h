#pragma once

#include "Support/FakeDisplayAwake.h"
#include "Support/FakeNowPlaying.h"
#include "Support/ManualClock.h"
#include "Support/ManualFrames.h"
#include "Support/MemoryPreferenceStore.h"
#include "Engine/PlaybackEngine.h"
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

// An engine that records what the controller sends and answers reads from a table.
class FakeEngine final : public PlaybackEngine {
public:
    struct Load {
        std::string target;
        std::optional<double> start;
        std::string mode;
    };
    using Written = std::variant<bool, double, std::string>;

    bool handle = true;
    std::vector<Load> loads;
    std::vector<std::vector<std::string>> commands;      // synchronous, in order
    std::vector<std::vector<std::string>> asyncCommands; // asynchronous, in order
    std::vector<std::pair<std::string, Written>> writes; // property writes, in order
    std::map<std::string, double> doubles;
    std::map<std::string, bool> flags;
    std::map<std::string, std::string> strings;
    std::vector<Track> trackList;
    EventHandler handler;
    int shutdowns = 0;

    bool hasHandle() const override { return handle; }
    void load(const Url& url, std::optional<double> start, const std::string& mode) override {
        if (handle) {
            loads.push_back({url.isFileUrl() ? url.path() : url.absoluteString(), start, mode});
        }
    }
    void command(const std::vector<std::string>& args) override {
        if (handle) {
            commands.push_back(args);
        }
    }
    void commandAsync(const std::vector<std::string>& args) override {
        if (handle) {
            asyncCommands.push_back(args);
        }
    }
    void setFlag(const std::string& name, bool value) override { write(name, value); }
    void setDouble(const std::string& name, double value) override { write(name, value); }
    void setString(const std::string& name, const std::string& value) override { write(name, value); }
    std::optional<bool> getFlag(const std::string& name) override { return find(flags, name); }
    std::optional<double> getDouble(const std::string& name) override { return find(doubles, name); }
    std::optional<std::string> getString(const std::string& name) override { return find(strings, name); }
    std::vector<Track> tracks() override { return handle ? trackList : std::vector<Track>{}; }
    void setEventHandler(EventHandler h) override { handler = std::move(h); }
    void shutdown() override { ++shutdowns; }

    // The last value written to a property, if any.
    std::optional<Written> lastWrite(const std::string& name) const {
        for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
            if (it->first == name) {
                return it->second;
            }
        }
        return std::nullopt;
    }
    void clearRecords() {
        loads.clear();
        commands.clear();
        asyncCommands.clear();
        writes.clear();
    }

private:
    template <typename T> void write(const std::string& name, T value) {
        if (handle) {
            writes.emplace_back(name, Written(std::move(value)));
        }
    }
    template <typename T>
    std::optional<T> find(const std::map<std::string, T>& table, const std::string& name) const {
        if (!handle) {
            return std::nullopt;
        }
        auto it = table.find(name);
        return it == table.end() ? std::nullopt : std::optional<T>(it->second);
    }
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
