// Equalizer commands: the on/off ramp, gains, preamp, reset, band count and presets; the audio
// filter chain.
#include "Player/PlayerController.h"

#include "PlayerCore/Audio/AutoEq.h"
#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "PlayerCore/Audio/SpeedPitch.h"
#include "PlayerCore/Foundation/UnicodeText.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quarl {

namespace {

namespace graph = MPVEqualizerGraph;

// A live command to the equalizer's filters: the engine's filter command before the graph's arguments.
std::vector<std::string> filterCommand(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), mpv::command::afCommand);
    return arguments;
}

} // namespace

std::string PlayerController::audioFilterString() const {
    std::string chain = ChannelMode::audioFilter(eq_, channelMode_, env_.equalizerForm);
    auto append = [&chain](const std::string& stage) {
        if (stage.empty()) {
            return;
        }
        if (!chain.empty()) {
            chain += ",";
        }
        chain += stage;
    };
    if (autoEqEnabled_ && autoEqCurve_) {
        append(AutoEq::filter(*autoEqCurve_, autoEqStrength_));
    }
    if (auto pitch = SpeedPitch::filter(pitchSemitones_, pitchCents_)) {
        append(*pitch);
    }
    return chain;
}

void PlayerController::sendEqualizerRamp(bool on, int bands, double preamp, double t) {
    if (!engine_) {
        return;
    }
    double m = on ? t : 1.0 - t;
    double level = m * m * (3.0 - 2.0 * m);
    for (int band = 0; band < bands; ++band) {
        engine_->commandAsync(filterCommand(graph::mixArguments(band, level, env_.equalizerForm)));
    }
    engine_->commandAsync(
            filterCommand(graph::preampArguments(preamp * level, env_.equalizerForm)));
}

void PlayerController::setEQEnabled(bool enabled) {
    if (enabled == eq_.enabled) {
        return;
    }
    // While it is off the chain has no equalizer stages. During playback they join the front of the
    // chain silent (mix 0, preamp 0 dB, as the off state's stages are) and the ramp raises them, or
    // the ramp lowers them and then they leave; a ramp down still running has kept them. With
    // nothing playing nothing is heard, and the chain changes at once: the engine's new graphs take
    // commands only once audio runs through them.
    const bool heard = isPlaying_;
    if (heard && enabled && !eqRampID_ && engine_) {
        const std::string rest = audioFilterString();
        std::string chain = MPVEqualizerGraph::stagesString(eq_, env_.equalizerForm);
        engine_->setString(mpv::property::af, rest.empty() ? chain : chain + "," + rest);
    }
    eq_.enabled = enabled;
    emit eqChanged();
    if (!heard && engine_) {
        engine_->setString(mpv::property::af, audioFilterString());
    }
    if (eqRampID_) {
        frames_.unsubscribe(*eqRampID_);
    }
    const double start = clock_.now();
    const int bands = static_cast<int>(eq_.gains.size());
    const double preamp = eq_.preamp;
    auto lastStep = std::make_shared<int>(-1);
    QPointer<PlayerController> self(this);
    eqRampID_ = frames_.subscribe([self, start, bands, preamp, enabled, lastStep, heard](double, double) {
        if (!self) {
            return false;
        }
        double t = std::min((self->clock_.now() - start) / 0.16, 1.0);
        int step = static_cast<int>(std::floor(t * 10));
        if (step != *lastStep) {
            *lastStep = step;
            self->sendEqualizerRamp(enabled, bands, preamp, t);
        }
        if (t >= 1.0) {
            self->eqRampID_.reset();
            // Ramped down, the silent stages leave the chain.
            if (!enabled && heard && self->engine_) {
                self->engine_->setString(mpv::property::af, self->audioFilterString());
            }
            return false;
        }
        return true;
    });
    scheduleSave();
}

void PlayerController::setEQGain(double db, int band) {
    if (band < 0 || band >= static_cast<int>(eq_.gains.size()) || !std::isfinite(db)) {
        return;
    }
    eq_.setGain(db, band);
    emit eqChanged();
    if (engine_) {
        engine_->commandAsync(filterCommand(
                graph::gainArguments(band, eq_.gains[static_cast<size_t>(band)], env_.equalizerForm)));
    }
    scheduleSave();
}

void PlayerController::setPreamp(double db) {
    if (!std::isfinite(db)) {
        return;
    }
    eq_.preamp = std::clamp(db, -12.0, 6.0);
    emit eqChanged();
    if (eq_.enabled && engine_) {
        engine_->commandAsync(filterCommand(graph::preampArguments(eq_.preamp, env_.equalizerForm)));
    }
    scheduleSave();
}

void PlayerController::resetEQ() {
    eq_.reset();
    emit eqChanged();
    if (engine_) {
        for (int band = 0; band < static_cast<int>(eq_.gains.size()); ++band) {
            engine_->commandAsync(filterCommand(graph::gainArguments(band, 0, env_.equalizerForm)));
        }
        engine_->commandAsync(filterCommand(graph::preampArguments(0, env_.equalizerForm)));
    }
    scheduleSave();
}

void PlayerController::setBandCount(EQBandCount count) {
    if (count == eq_.bandCount) {
        return;
    }
    eq_.switchBandCount(count);
    emit eqChanged();
    if (engine_) {
        engine_->setString(mpv::property::af, audioFilterString());
    }
    scheduleSave();
}

void PlayerController::applyPreset(const EQPreset& preset) {
    eq_.gains = preset.gains(eq_.bandCount);
    eq_.presetID = preset.id;
    emit eqChanged();
    if (engine_) {
        for (int band = 0; band < static_cast<int>(eq_.gains.size()); ++band) {
            engine_->commandAsync(filterCommand(
                    graph::gainArguments(band, eq_.gains[static_cast<size_t>(band)], env_.equalizerForm)));
        }
    }
    if (!eq_.enabled) {
        setEQEnabled(true);
    }
    scheduleSave();
}

void PlayerController::savePreset(const std::string& name) {
    std::string trimmed = text::trimSpaces(name);
    if (trimmed.empty()) {
        return;
    }
    EQPreset preset = EQPreset::custom(trimmed, eq_.frequencies(), eq_.gains);
    bool update = std::any_of(customPresets_.begin(), customPresets_.end(),
                              [&](const EQPreset& p) { return !p.isBuiltIn && p.name == trimmed; });
    customPresets_.erase(std::remove_if(customPresets_.begin(), customPresets_.end(),
                                        [&](const EQPreset& p) { return !p.isBuiltIn && p.name == trimmed; }),
                         customPresets_.end());
    customPresets_.push_back(preset);
    emit customPresetsChanged();
    eq_.presetID = preset.id;
    emit eqChanged();
    hud_->show("checkmark.circle", (update ? "已更新预设「" : "已保存预设「") + trimmed + "」");
    scheduleSave();
}

void PlayerController::deletePreset(const EQPreset& preset) {
    // The preset may be one of the list's own elements: keep its id before erasing.
    const std::string id = preset.id;
    customPresets_.erase(std::remove_if(customPresets_.begin(), customPresets_.end(),
                                        [&](const EQPreset& p) { return p.id == id; }),
                         customPresets_.end());
    emit customPresetsChanged();
    if (eq_.presetID == id) {
        eq_.presetID.reset();
        emit eqChanged();
    }
    scheduleSave();
}

} // namespace quarl
