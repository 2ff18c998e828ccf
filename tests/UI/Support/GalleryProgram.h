#pragma once
// GalleryProgram: what the view programs for looking and measuring share: their options, a
// controller over the real engine and the window loaded over it.

#include "Support/MenuServicesFixture.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "Engine/MPVEngine.h"
#include "Player/PlayerController.h"

#include <QQmlApplicationEngine>
#include <QStringList>

#include <memory>
#include <string>

namespace quarl::testing {

// The argument after `flag` ("--" names the file to play); `fallback` when there is none.
inline QString argumentAfter(const QStringList& arguments, const QString& flag, const QString& fallback = {}) {
    const qsizetype at = arguments.indexOf(flag);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
}

// A controller's environment on `clock` and `frames` with the harness's preferences and document
// places, and the real engine with its initial audio filter chain and its own default outputs.
inline PlayerEnvironment realEngineEnvironment(Harness& harness, Clock& clock, FrameTicker& frames) {
    PlayerEnvironment environment;
    environment.clock = &clock;
    environment.frames = &frames;
    environment.prefs = &harness.prefs;
    environment.places = harness.places;
    environment.makeEngine = [](const std::string& filter) {
        MPVEngine::Settings settings;
        settings.initialAudioFilter = filter;
        return std::make_unique<MPVEngine>(settings);
    };
    return environment;
}

// Plays the file the program was given, if any, and waits until it is loaded.
inline void playNamedFile(PlayerController& player, const QString& file) {
    if (!file.isEmpty()) {
        openAndWait(player, {Url::fromFilePath(file.toStdString())}, true);
    }
}

// Loads the window `url` with the controller as its "player"; false when it did not load.
inline bool loadProgramWindow(QQmlApplicationEngine& engine, const QString& url, PlayerController& player) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    quarl::testing::giveMenuServices(engine, player);
    engine.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}});
    engine.load(QUrl(url));
    return !engine.rootObjects().isEmpty();
}

} // namespace quarl::testing
