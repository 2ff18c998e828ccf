#pragma once
// ConcernParts: what a concern is built from when a test builds it alone, without the controller:
// the ports as fakes (engine, clock, frames, preferences, panels, window), the queue model, the HUD,
// the documents' writer and places in a temporary folder, and makers of the concerns that others
// are given (covers, transport, library, cards), each over these parts.

#include "Support/FakeEngine.h"
#include "Support/FakePanels.h"
#include "Support/FakeWindowPort.h"
#include "Support/ManualClock.h"
#include "Support/ManualFrames.h"
#include "Support/ManualWorker.h"
#include "Support/MemoryPreferenceStore.h"

#include "Engine/MPVEvent.h"
#include "Online/Net/NetGate.h"
#include "Online/Runtime/Runtime.h"
#include "Online/Services/CoverService.h"
#include "Player/AnalysisServices.h"
#include "Player/Cards/CardControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Saving/DocumentWriter.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/Documents/DocumentPlaces.h"
#include "PlayerCore/Documents/PlaylistLibrary.h"
#include "PlayerCore/Documents/ResumeBook.h"
#include "PlayerCore/Foundation/Url.h"
#include "PlayerCore/Tags/CustomTags.h"

#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace quarl::testing {

struct ConcernParts {
    QTemporaryDir dir;
    ManualClock clock{1000.0};
    ManualFrames frames;
    MemoryPreferenceStore prefs;
    FakeEngine engine;
    std::shared_ptr<FakePanels::Log> panelLog = std::make_shared<FakePanels::Log>();
    FakePanels panels{panelLog};
    std::shared_ptr<FakeWindow> windowState = std::make_shared<FakeWindow>();
    FakeWindowPort windowPort{windowState};
    QueueModel queue;
    HudControl hud{clock};
    DocumentWriter writer;
    DocumentPlaces places;
    PlaylistLibrary playlists;
    ResumeBook resume;
    ManualWorker worker;
    AnalysisServices analysis;
    std::shared_ptr<CustomTags> tags = std::make_shared<CustomTags>();
    // Every online address is a closed loopback port, and the gate is shut besides.
    NetGate gate{false};
    // The runtime folder of the online features, inside the temporary folder.
    Runtime runtime{[this] { return std::optional(path("runtime").string()); }};

    ConcernParts() {
        DocumentPlaces::Inputs inputs;
        inputs.supportFolder = path("support");
        inputs.sandboxFolder = path("sandbox");
        places = DocumentPlaces::resolve(inputs);
        analysis = AnalysisServices{}.completed();
        analysis.runInBackground = worker.runner();
    }

    std::filesystem::path path(const std::string& name) const {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }

    // Writes a small file (the concerns only look at names, sizes and times).
    Url file(const std::string& name) const {
        std::filesystem::path p = path(name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "x";
        return Url::fromFilePath(p.string());
    }

    std::unique_ptr<CoverControl> makeCovers() {
        CoverControl::MakeCoverService makeService = [this](QObject* parent) {
            CoverServiceSettings settings;
            settings.musicBrainzBase = QUrl("http://127.0.0.1:1/ws/2/");
            settings.coverArtArchiveBase = QUrl("http://127.0.0.1:1/release-group/");
            settings.iTunesSearch = QUrl("http://127.0.0.1:1/search");
            return std::make_unique<CoverService>(settings, gate, clock, CoverDiskCache(path("covers")),
                                                  CoverImageProbe{}, parent);
        };
        return std::make_unique<CoverControl>(queue, playlists, clock, prefs, hud, writer, places, analysis,
                                              tags, std::move(makeService), false);
    }

    std::unique_ptr<TransportControl> makeTransport(const CoverControl& covers) {
        return std::make_unique<TransportControl>(clock, frames, queue, hud, covers, resume, &engine, nullptr,
                                                  nullptr, &panels, TransportControl::Restored{});
    }

    std::unique_ptr<LibraryControl> makeLibrary(CoverControl& covers) {
        return std::make_unique<LibraryControl>(covers, queue, clock, hud, writer, places, playlists, true,
                                                tags, true);
    }

    std::unique_ptr<CardControl> makeCards() {
        return std::make_unique<CardControl>(queue, nullptr, &windowPort);
    }

    // The queue holds one song of `duration` seconds, which `transport` has loaded and stands at
    // `position` in; the engine's records start empty after that.
    Url playSong(TransportControl& transport, const std::string& name, double duration, double position) {
        const Url song = file(name);
        queue.replace({MediaItem(song)}, 0);
        engine.doubles["duration"] = duration;
        transport.play(0, position);
        transport.handle(MPVEvent::fileLoaded(song.path()));
        transport.seekTo(position);
        engine.clearRecords();
        return song;
    }
};

} // namespace quarl::testing
