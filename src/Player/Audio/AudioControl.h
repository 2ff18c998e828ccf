#pragma once
// AudioControl: the audio filter chain (equalizer, headphone correction, pitch), the output
// devices and the whole-track spectrum of the current file.

#include "Player/AnalysisServices.h"
#include "Player/Audio/AudioAnalysisState.h"
#include "Player/Audio/AudioDevice.h"
#include "Player/Hud/HudControl.h"
#include "Online/Runtime/Runtime.h"
#include "PlayerCore/Analysis/AudioSpectrum.h"
#include "Online/Services/AutoEqService.h"
#include "PlayerCore/Audio/AutoEqBrandIndex.h"
#include "PlayerCore/Audio/AutoEqCurve.h"
#include "PlayerCore/Audio/AutoEqEntry.h"
#include "PlayerCore/Audio/ChannelMode.h"
#include "PlayerCore/Audio/EQPreset.h"
#include "PlayerCore/Audio/EQState.h"
#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "System/Frames/FrameTicker.h"
#include "System/Prefs/PreferenceStore.h"
#include "System/Time/Clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarl {

class CancelToken;
class CardControl;
class PanelPort;
class PlaybackEngine;
class QueueModel;
class TransportControl;

// Holds the equalizer (with its on/off ramp and the custom presets), the pitch, the channel mode
// and the headphone correction, and writes them to the engine as one "af" chain; picks the output
// device and falls back to the previous one when a new one cannot play; computes the whole-track
// spectrum of the current file off the GUI thread.
class AudioControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool eqEnabled READ eqEnabled NOTIFY eqChanged)
    Q_PROPERTY(int pitchSemitones READ pitchSemitones NOTIFY pitchChanged)
    Q_PROPERTY(int pitchCents READ pitchCents NOTIFY pitchChanged)
    // Headphone correction (+AutoEq).
    Q_PROPERTY(bool autoEqEnabled READ autoEqEnabled NOTIFY autoEqChanged)
    Q_PROPERTY(double autoEqStrength READ autoEqStrength NOTIFY autoEqChanged)
    Q_PROPERTY(bool autoEqLoading READ autoEqLoading NOTIFY autoEqChanged)
    Q_PROPERTY(QString autoEqMessage READ autoEqMessageText NOTIFY autoEqChanged)
    Q_PROPERTY(bool autoEqBrandOpen READ autoEqBrandOpen NOTIFY autoEqChanged)

public:
    // `queue` gives the current item; `transport` the position, play state and speed, and plays the
    // item again after a failed device switch; `cards` the open parameter card; `runtime` the
    // folder of the headphone-correction downloads. `services`, `engine` and `panels` (none: no
    // prompt) outlive the audio concern. `eq` and `customPresets` are the restored ones; the
    // headphone correction is read from the preferences.
    AudioControl(const QueueModel& queue, TransportControl& transport, CardControl& cards, const Runtime& runtime,
                 Clock& clock, FrameTicker& frames, PreferenceStore& prefs, HudControl& hud,
                 const AnalysisServices& services, PlaybackEngine* engine, PanelPort* panels,
                 MPVEqualizerGraph::Form equalizerForm, EQState eq, std::vector<EQPreset> customPresets,
                 QObject* parent = nullptr);
    ~AudioControl() override;

    // The equalizer a player starts with: the saved one when its gains fit its band count, else
    // off with 16 flat bands and preset "flat".
    static EQState restoredEqualizer(const EQState& saved);

    // ---- State (read) ----
    const EQState& eq() const { return eq_; }
    bool eqEnabled() const { return eq_.enabled; }
    const std::vector<EQPreset>& customPresets() const { return customPresets_; }
    int pitchSemitones() const { return pitchSemitones_; }
    int pitchCents() const { return pitchCents_; }
    ChannelMode channelMode() const { return channelMode_; }
    bool autoEqEnabled() const { return autoEqEnabled_; }
    double autoEqStrength() const { return autoEqStrength_; }
    const std::optional<AutoEq::Entry>& autoEqEntry() const { return autoEqEntry_; }
    const std::optional<AutoEq::Curve>& autoEqCurve() const { return autoEqCurve_; }
    const std::vector<AutoEq::Entry>& autoEqRecent() const { return autoEqRecent_; }
    // The whole "af" chain for the current equalizer, channel mode, correction and pitch.
    std::string audioFilterString() const;
    // The chain a player starts with: the equalizer and the headphone correction restored from the
    // preferences (stereo, original pitch), so a correction left on is heard from the first sound.
    static std::string startupFilterString(const PreferenceStore& prefs, const EQState& eq,
                                           MPVEqualizerGraph::Form form);

    // ---- Headphone correction (+AutoEq) ----
    using MakeAutoEqService = std::function<std::unique_ptr<AutoEqService>(QObject* parent)>;
    // How the index and curve service is made on first use (tests aim it at a loopback server).
    void setAutoEqServiceMaker(MakeAutoEqService make) { makeAutoEqService_ = std::move(make); }
    const std::vector<AutoEq::Entry>& autoEqIndex() const { return autoEqIndex_; }
    bool autoEqLoading() const { return autoEqLoading_; }
    const std::string& autoEqMessage() const { return autoEqMessage_; }
    QString autoEqMessageText() const { return QString::fromStdString(autoEqMessage_); }
    const std::string& autoEqQuery() const { return autoEqQuery_; }
    void setAutoEqQuery(std::string query);
    const std::optional<std::string>& autoEqBrand() const { return autoEqBrand_; }
    bool autoEqBrandOpen() const { return autoEqBrand_.has_value(); }
    const std::optional<AutoEq::BrandIndex>& autoEqBrandIndex() const { return autoEqBrandIndex_; }
    const std::vector<AutoEq::Entry>& autoEqBrandModels() const { return autoEqBrandModels_; }
    // Opens the AutoEq card, or closes it when it is the open card; the first opening loads the
    // index from this computer.
    Q_INVOKABLE void toggleAutoEqPanel();
    // The index: with `refresh` downloaded, else from the runtime copy or the shipped one. Ignored
    // while a load runs.
    Q_INVOKABLE void loadAutoEqIndex(bool refresh);
    void openAutoEqBrand(const std::string& brand);
    Q_INVOKABLE void closeAutoEqBrand();
    // Downloads (or reads from the cache) the headphone's curve and applies it, switched on. Only the
    // newest of overlapping selections is applied.
    void selectAutoEq(const AutoEq::Entry& entry);
    // Without a curve the AutoEq card is toggled instead.
    Q_INVOKABLE void setAutoEqEnabled(bool on);
    // Quantised to steps of 0.05 in 0 … 1; the chain follows 0.25 s after the last change.
    Q_INVOKABLE void setAutoEqStrength(double value);
    static double quantizedStrength(double value);
    void persistAutoEq();

    // ---- Equalizer (+Equalizer) ----
    // On or off with its ramp; unless `showsHUD` is false the HUD says which.
    Q_INVOKABLE void setEQEnabled(bool enabled, bool showsHUD);
    void setEQGain(double db, int band);
    void setPreamp(double db);
    void resetEQ();
    // Unless `showsHUD` is false the HUD names the band count or the preset.
    void setBandCount(EQBandCount count, bool showsHUD);
    void applyPreset(const EQPreset& preset, bool showsHUD);
    void savePreset(const std::string& name);
    // Asks for a name and saves the current equalizer under it.
    Q_INVOKABLE void savePresetPrompt();
    void deletePreset(const EQPreset& preset);

    // ---- Pitch and the speed-and-pitch card ----
    Q_INVOKABLE void setPitch(int semitones, int cents, bool hud);
    Q_INVOKABLE void pitchStepSemitones(int delta);
    Q_INVOKABLE void pitchStepCents(int delta);
    // Speed 100 % and the original pitch, with the HUD message saying whether anything changed.
    Q_INVOKABLE void resetSpeedPitch();
    Q_INVOKABLE void toggleSpeedPitchPanel();

    // ---- Output devices (+Devices) ----
    std::vector<AudioDevice> audioDevices();
    std::string currentAudioDevice() const;
    void selectAudioDevice(const AudioDevice& device);
    // The item failed to play moments after a device was picked (the transport watched the pick):
    // the previous device comes back and the item plays again where it was.
    void recoverFromDeviceFailure();
    // No sound output could be opened for the item asked to play: says so (when `announce`) and,
    // until an output opens, tries the held item again every few seconds.
    void soundOutputFailed(bool announce);

    // ---- Whole-track spectrum (+Spectrum) ----
    void ensureTrackSpectrum();
    const std::optional<AudioSpectrum>& trackSpectrum() const { return analysis_.trackSpectrum; }
    const std::optional<std::string>& trackSpectrumID() const { return analysis_.trackSpectrumID; }
    // Blocking, never on the GUI thread: FFmpeg's decode first, the engine's offline render second.
    static std::optional<AudioSpectrum> computeSpectrum(const std::string& path, const CancelToken* cancel);
    // The fallback alone: the engine's offline render of at most the first `maxSeconds`.
    static std::optional<AudioSpectrum> spectrumFromOfflineRender(const std::string& path, const CancelToken* cancel,
                                                                  double maxSeconds);

    // ---- From the controller ----
    // Stops the spectrum computation still running; its result is dropped.
    void cancelAnalyses();

signals:
    void eqChanged();
    void customPresetsChanged();
    void pitchChanged();
    void trackSpectrumChanged();
    void autoEqChanged();
    // What the session holds changed (the equalizer or its presets).
    void saveRequested();

private:
    // The headphone correction as stored and as applied.
    struct AutoEqSelection {
        bool enabled = false;
        double strength = 1.0;
        std::optional<AutoEq::Entry> entry;
        std::optional<AutoEq::Curve> curve;
        std::vector<AutoEq::Entry> recent;
    };
    static AutoEqSelection restoredAutoEq(const PreferenceStore& prefs);
    static std::string chainFor(const EQState& eq, ChannelMode channel, const AutoEqSelection& autoEq,
                                int semitones, int cents, MPVEqualizerGraph::Form form);
    AutoEqSelection autoEqSelection() const;
    void restoreAutoEq(const AutoEqSelection& selection);
    // Sends the whole chain; when the engine refuses it, the correction last applied comes back (the
    // engine keeps its previous chain), is stored again, and the HUD says so. False when refused.
    bool applyAutoEqChain();
    void scheduleAutoEqApply();
    AutoEqService& autoEqService();
    void setAutoEqMessage(std::string message);

    void readPreferences();
    std::vector<AudioDevice> readAudioDevices();
    void sendEqualizerRamp(bool on, int bands, double preamp, double level);

    const QueueModel& queue_;
    TransportControl& transport_;
    CardControl& cards_;
    const Runtime& runtime_;
    Clock& clock_;
    FrameTicker& frames_;
    PreferenceStore& prefs_;
    HudControl& hud_;
    const AnalysisServices& services_;
    PlaybackEngine* engine_;
    PanelPort* panels_;
    MPVEqualizerGraph::Form equalizerForm_;

    // Equalizer, pitch and headphone correction.
    EQState eq_;
    std::vector<EQPreset> customPresets_;
    std::optional<std::string> eqRampID_;
    int pitchSemitones_ = 0;
    int pitchCents_ = 0;
    ChannelMode channelMode_ = ChannelMode::stereo;
    bool autoEqEnabled_ = false;
    double autoEqStrength_ = 1.0;
    std::optional<AutoEq::Entry> autoEqEntry_;
    std::optional<AutoEq::Curve> autoEqCurve_;
    std::vector<AutoEq::Entry> autoEqRecent_;
    MakeAutoEqService makeAutoEqService_;
    std::unique_ptr<AutoEqService> autoEqService_;
    std::vector<AutoEq::Entry> autoEqIndex_;
    bool autoEqLoading_ = false;
    std::string autoEqMessage_;
    std::string autoEqQuery_;
    std::optional<std::string> autoEqBrand_;
    std::optional<AutoEq::BrandIndex> autoEqBrandIndex_;
    std::vector<AutoEq::Entry> autoEqBrandModels_;
    DelayTask autoEqApplyWork_;
    // Curve selections: only the newest one's answer is applied.
    uint64_t autoEqGeneration_ = 0;
    // The correction the engine's chain holds (restored at start, then each accepted chain's).
    AutoEqSelection appliedAutoEq_;

    // Output devices: the list read last (kept 3 s) and the pick that may have to be undone.
    struct DeviceCache {
        double at;
        std::vector<AudioDevice> list;
        std::string current;
    };
    std::optional<DeviceCache> deviceCache_;
    struct DeviceSwitch {
        std::string prev;
        int index;
        double pos;
        bool paused;
    };
    std::optional<DeviceSwitch> deviceSwitch_;
    // A retry of the item held for want of a sound output is scheduled.
    bool outputRetryScheduled_ = false;

    // Whole-track spectrum.
    AudioAnalysisState analysis_;
};

} // namespace quarl
