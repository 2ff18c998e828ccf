// The audio concern's start (the restored equalizer, the headphone correction from the
// preferences), the whole "af" chain, and the pitch with the speed-and-pitch card's commands.
#include "Player/Audio/AudioControl.h"

#include "Engine/MPVNames.h"
#include "Player/Cards/CardControl.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/Audio/AutoEq.h"
#include "PlayerCore/Audio/SpeedPitch.h"
#include "System/Prefs/PrefKeys.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quarl {

namespace {

// The equalizer a new player starts with: off, 16 flat bands, preset "flat".
EQState initialEqualizer() {
    EQState state;
    state.enabled = false;
    state.bandCount = EQBandCount::sixteen;
    // One gain per band, as gainsFitBandCount() demands of a saved state.
    state.gains.assign(16, 0.0);
    state.preamp = 0;
    state.presetID = std::string("flat");
    return state;
}

// The equalizer commands loop over and index bands by `gains.size()`, so a state whose two counts
// disagree would address the wrong number of bands.
bool gainsFitBandCount(const EQState& state) {
    return state.gains.size() == static_cast<size_t>(state.bandCount.rawValue());
}

} // namespace

AudioControl::AudioControl(const QueueModel& queue, TransportControl& transport, CardControl& cards,
                           const Runtime& runtime, Clock& clock, FrameTicker& frames,
                           PreferenceStore& prefs, HudControl& hud, const AnalysisServices& services,
                           PlaybackEngine* engine, PanelPort* panels, MPVEqualizerGraph::Form equalizerForm,
                           EQState eq, std::vector<EQPreset> customPresets, QObject* parent)
    : QObject(parent), queue_(queue), transport_(transport), cards_(cards), runtime_(runtime),
      clock_(clock), frames_(frames), prefs_(prefs), hud_(hud),
      services_(services), engine_(engine), panels_(panels), equalizerForm_(equalizerForm),
      eq_(std::move(eq)), customPresets_(std::move(customPresets)) {
    // Fills the correction's fields only. No signal is emitted and the engine is sent nothing;
    // startupFilterString() builds the matching first chain from the same preferences.
    readPreferences();
}

AudioControl::~AudioControl() {
    // The spectrum still computing stops early; its result has nobody to go to.
    cancelAnalyses();
    // A delayed chain update and a running ramp both work on this object, so both end with it.
    cancelTask(autoEqApplyWork_);
    if (eqRampID_) {
        frames_.unsubscribe(*eqRampID_);
    }
}

EQState AudioControl::restoredEqualizer(const EQState& saved) {
    // A saved state that does not fit is dropped whole, its preamp and preset included, rather
    // than padded or cut.
    return gainsFitBandCount(saved) ? saved : initialEqualizer();
}

// Static, so that the constructor and startupFilterString() read the correction in the same way.
// Whatever is missing or undecodable keeps the default of AutoEqSelection.
AudioControl::AutoEqSelection AudioControl::restoredAutoEq(const PreferenceStore& prefs) {
    AutoEqSelection selection;
    selection.enabled = prefs.flag(prefkeys::autoEqEnabled);
    selection.strength = prefs.number(prefkeys::autoEqStrength);
    // JSON documents stored as data; one that does not decode is missing.
    auto decode = [&prefs](const PrefKey& key) -> std::optional<nlohmann::json> {
        auto data = prefs.data(key);
        if (!data) {
            return std::nullopt;
        }
        // With exceptions switched off, malformed text gives a discarded value instead of a throw.
        nlohmann::json json = nlohmann::json::parse(*data, nullptr, false);
        return json.is_discarded() ? std::nullopt : std::optional<nlohmann::json>(std::move(json));
    };
    if (auto json = decode(prefkeys::autoEqEntry)) {
        selection.entry = AutoEq::Entry::fromJson(*json);
    }
    if (auto json = decode(prefkeys::autoEqCurve)) {
        selection.curve = AutoEq::Curve::fromJson(*json);
    }
    if (auto json = decode(prefkeys::autoEqRecent); json && json->is_array()) {
        std::vector<AutoEq::Entry> list;
        // The recent list is all or nothing: if the second of three entries does not decode, none
        // of them is kept.
        bool ok = true;
        for (const auto& element : *json) {
            auto entry = AutoEq::Entry::fromJson(element);
            ok = ok && entry.has_value();
            if (entry) {
                list.push_back(std::move(*entry));
            }
        }
        if (ok) {
            selection.recent = std::move(list);
        }
    }
    return selection;
}

void AudioControl::readPreferences() {
    // The stored correction becomes both the applied record and the live fields, so the two start
    // out equal.
    appliedAutoEq_ = restoredAutoEq(prefs_);
    restoreAutoEq(appliedAutoEq_);
}

AudioControl::AutoEqSelection AudioControl::autoEqSelection() const {
    return AutoEqSelection{autoEqEnabled_, autoEqStrength_, autoEqEntry_, autoEqCurve_, autoEqRecent_};
}

// Changes the fields alone; signalling, storing and sending the chain are left to the caller.
void AudioControl::restoreAutoEq(const AutoEqSelection& selection) {
    autoEqEnabled_ = selection.enabled;
    autoEqStrength_ = selection.strength;
    autoEqEntry_ = selection.entry;
    autoEqCurve_ = selection.curve;
    autoEqRecent_ = selection.recent;
}

// Joins the stages in a fixed order: equalizer with channel mode, headphone correction, pitch. It
// works from its arguments only, which lets the startup chain and the live chain share it.
std::string AudioControl::chainFor(const EQState& eq, ChannelMode channel, const AutoEqSelection& autoEq,
                                   int semitones, int cents, MPVEqualizerGraph::Form form) {
    std::string chain = ChannelMode::audioFilter(eq, channel, form);
    auto append = [&chain](const std::string& stage) {
        if (stage.empty()) {
            return;
        }
        // The comma goes in only between stages, so an empty first stage leaves no leading comma.
        if (!chain.empty()) {
            chain += ",";
        }
        chain += stage;
    };
    // A correction switched on without a curve adds nothing to the chain.
    if (autoEq.enabled && autoEq.curve) {
        append(AutoEq::filter(*autoEq.curve, autoEq.strength));
    }
    if (auto pitch = SpeedPitch::filter(semitones, cents)) {
        append(*pitch);
    }
    return chain;
}

// Reads the fields as they are now, so a setter must store its new value before calling this.
// setEQEnabled() relies on the same fact when it asks for the rest of the chain while the
// equalizer is still marked off.
std::string AudioControl::audioFilterString() const {
    return chainFor(eq_, channelMode_, autoEqSelection(), pitchSemitones_, pitchCents_, equalizerForm_);
}

std::string AudioControl::startupFilterString(const PreferenceStore& prefs, const EQState& eq,
                                              MPVEqualizerGraph::Form form) {
    return chainFor(eq, ChannelMode::stereo, restoredAutoEq(prefs), 0, 0, form);
}

// ---- Pitch and the speed-and-pitch card ----

void AudioControl::setPitch(int semitones, int cents, bool hud) {
    // Clamped before the comparison, so a request past the limit counts as no change once the
    // limit is reached: 13 semitones at 12, with equal cents, sends nothing and shows no message.
    semitones = std::clamp(semitones, -12, 12);
    cents = std::clamp(cents, -50, 50);
    if (semitones == pitchSemitones_ && cents == pitchCents_) {
        return;
    }
    pitchSemitones_ = semitones;
    pitchCents_ = cents;
    emit pitchChanged();
    if (engine_) {
        engine_->setString(mpv::property::af, audioFilterString());
    }
    if (hud) {
        hud_.show("tuningfork", semitones != 0 || cents != 0
                                    ? "音调 " + SpeedPitch::pitchText(semitones, cents) + "（速度不变）"
                                    : "原调");
    }
}

void AudioControl::pitchStepSemitones(int delta) {
    setPitch(pitchSemitones_ + delta, pitchCents_, true);
}

void AudioControl::pitchStepCents(int delta) {
    int c = pitchCents_ + delta;
    int s = pitchSemitones_;
    // Cents carry into semitones past ±50.
    if (c > 50) {
        c -= 100;
        s += 1;
    } else if (c < -50) {
        c += 100;
        s -= 1;
    }
    // A carry beyond the range drops the whole step. Clamping instead would turn 12 semitones and
    // 45 cents plus 10 into 12 and -45, a lower pitch after a step up.
    if (s >= -12 && s <= 12) {
        setPitch(s, c, true);
    }
}

void AudioControl::resetSpeedPitch() {
    // Must be read before the two resets below, which run without their own messages so that only
    // the one at the end appears.
    const bool differed = transport_.speed() != 1.0 || pitchSemitones_ != 0 || pitchCents_ != 0;
    transport_.setSpeed(1.0, false);
    setPitch(0, 0, false);
    hud_.show("arrow.counterclockwise", differed ? "已恢复：100% 速度、原调" : "已是 100% 速度、原调");
}

void AudioControl::toggleSpeedPitchPanel() {
    cards_.cardFlag(ParamCard::speedPitch, cards_.activeCard() != ParamCard::speedPitch);
}

// Only asks the computation to stop and does not wait for it, so the destructor is not held up by
// a decode.
void AudioControl::cancelAnalyses() {
    if (analysis_.spectrumTask) {
        analysis_.spectrumTask->cancel();
    }
}

} // namespace quarl
