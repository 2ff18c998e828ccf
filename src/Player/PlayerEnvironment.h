#pragma once
// PlayerEnvironment: what the player controller is built from (engine, clocks, preferences, the
// desktop's and the online services' makers, the windows' ports).

#include "Player/AnalysisServices.h"
#include "Player/PanelPort.h"
#include "Player/Saving/DocumentWriter.h"
#include "Player/Window/WindowPort.h"
#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "PlayerCore/Documents/DocumentPlaces.h"
#include "System/Desktop/NowPlayingPort.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QQuickItem;

namespace quarl {

class AutoEqService;
class Clock;
class CoverService;
class DisplayAwake;
class FrameTicker;
class LyricsService;
class PlaybackEngine;
class PreferenceStore;
class SubtitleService;

// What the controller is built from. The running application passes the real engine, frame
// clock, Now Playing bridge and preferences; the tests pass recording fakes.
struct PlayerEnvironment {
    Clock* clock = nullptr;
    FrameTicker* frames = nullptr;
    PreferenceStore* prefs = nullptr;
    // Makes the engine with its initial audio filter chain (and attaches the video layer).
    std::function<std::unique_ptr<PlaybackEngine>(const std::string& initialAudioFilter)> makeEngine;
    // Makes the Now Playing bridge with the remote-command handlers; may be empty (no bridge).
    std::function<std::unique_ptr<NowPlayingPort>(NowPlayingHandlers)> makeNowPlaying;
    std::unique_ptr<DisplayAwake> displayAwake;
    // The video picture item shown by the windows (none in headless runs).
    QQuickItem* videoSurface = nullptr;
    DocumentPlaces::Inputs places;
    // How the documents' writer puts a document on the disk (empty: the atomic document write);
    // tests hold it to stand for a busy disk.
    DocumentWriter::WriteFunction writeDocument;
    std::function<bool()> readSystemDark;
    bool selfTest = false;
    // Covers: makes the online cover lookup (none: built from the preferences over the process's
    // network gate); tests pass one aimed at a loopback server.
    std::function<std::unique_ptr<CoverService>(QObject* parent)> makeCoverService;
    // Online lyrics and headphone correction: the LRCLIB lookup and the AutoEq service (none: built
    // from the preferences over the process's network gate), and the "runtimeRoot" user default.
    std::function<std::unique_ptr<LyricsService>(QObject* parent)> makeLyricsService;
    std::function<std::unique_ptr<AutoEqService>(QObject* parent)> makeAutoEqService;
    std::function<std::optional<std::string>()> runtimeRootSetting;
    // Online subtitles: the subtitle service (none: built from the preferences over the process's
    // network gate).
    std::function<std::unique_ptr<SubtitleService>(QObject* parent)> makeSubtitleService;
    // The equalizer graph form the running libmpv can change live (one labelled filter per stage
    // on libmpv 0.35).
    MPVEqualizerGraph::Form equalizerForm = MPVEqualizerGraph::Form::singleGraph;
    // Command set A: the modal panels and prompt (none: panel commands do nothing), the video
    // layer's off-screen render of the current frame, and the "screenshotDir" user default.
    std::unique_ptr<PanelPort> panels;
    std::function<std::optional<QImage>(int width, int height)> snapshotVideo;
    std::function<std::optional<std::string>()> screenshotDirSetting;
    // Loop seams, sections and spectrum: the blocking analyses and their worker; empty members
    // are the real ones.
    AnalysisServices analysis;
    // Window modes: the main window (none: the window commands do nothing).
    std::unique_ptr<WindowPort> window;
};

} // namespace quarl
