#pragma once
// FileBackedPlayer: a controller over the shared fakes whose preferences live in a real
// preferences file that outlives it, so a restart reads back what the last one stored.

#include "Support/ControllerHarness.h"

#include "System/Prefs/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace quarl::testing {

struct FileBackedPlayer {
    Harness harness;
    std::filesystem::path prefsFile = harness.path("preferences.json");
    std::unique_ptr<UserDefaults> prefs;
    std::unique_ptr<PlayerController> controller;

    explicit FileBackedPlayer(std::map<std::string, std::string> launch = {}) { start(std::move(launch)); }

    // A new controller over the same preferences file, as after a restart.
    void start(std::map<std::string, std::string> launch = {}) {
        controller.reset();
        prefs = std::make_unique<UserDefaults>(std::move(launch), prefsFile);
        PlayerEnvironment env;
        env.clock = &harness.clock;
        env.frames = &harness.frames;
        env.prefs = prefs.get();
        env.makeEngine = [](const std::string&) { return std::make_unique<FakeEngine>(); };
        env.displayAwake = std::make_unique<FakeDisplayAwake>(harness.awake);
        env.places = harness.places;
        controller = std::make_unique<PlayerController>(std::move(env));
    }

    // The preferences file as it is on disk.
    QJsonObject stored() const {
        QFile file(QString::fromStdString(prefsFile.string()));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

} // namespace quarl::testing
