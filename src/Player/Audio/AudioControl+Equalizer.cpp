// Equalizer commands: the on/off ramp, gains, preamp, reset, band count, presets and the prompt
// that names a new preset.
#include "Player/Audio/AudioControl.h"

#include "Engine/MPVNames.h"
#include "Engine/PlaybackEngine.h"
#include "Player/PanelPort.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/Audio/MPVEqualizerGraph.h"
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

void AudioControl::sendEqualizerRamp(bool on, int bands, double preamp, double t) {
    if (!engine_) {
        return;
    }
    double m = on ? t : 1.0 - t;
    double level = m * m * (3.0 - 2.0 * m);
    for (int band = 0; band < bands; ++band) {
        engine_->commandAsync(filterCommand(graph::mixArguments(band, level, equalizerForm_)));
    }
    engine_->commandAsync(
            filterCommand(graph::preampArguments(preamp * level, equalizerForm_)));
}

void AudioControl::setEQEnabled(bool enabled, bool showsHUD) {
    if (enabled == eq_.enabled) {
        return;
    }
    // While it is off the chain has no equalizer stages. During playback they join the front of the
    // chain silent (mix 0, preamp 0 dB, as the off state's stages are) and the ramp raises them, or
    // the ramp lowers them and then they leave; a ramp down still running has kept them. With
    // nothing playing nothing is heard, and the chain changes at once: the engine's new graphs take
    // commands only once audio runs through them.
    const bool heard = transport_.isPlaying();
    if (heard && enabled && !eqRampID_ && engine_) {
        const std::string rest = audioFilterString();
        std::string chain = MPVEqualizerGraph::stagesString(eq_, equalizerForm_);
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
    QPointer<AudioControl> self(this);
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
    emit saveRequested();
    if (showsHUD) {
        hud_.show("slider.vertical.3", eq_.enabled ? "均衡器：开" : "均衡器：关");
    }
}

void AudioControl::setEQGain(double db, int band) {
    if (band < 0 || band >= static_cast<int>(eq_.gains.size()) || !std::isfinite(db)) {
        return;
    }
    eq_.setGain(db, band);
    emit eqChanged();
    if (engine_) {
        engine_->commandAsync(filterCommand(
                graph::gainArguments(band, eq_.gains[static_cast<size_t>(band)], equalizerForm_)));
    }
    emit saveRequested();
}

void AudioControl::setPreamp(double db) {
    if (!std::isfinite(db)) {
        return;
    }
    eq_.preamp = std::clamp(db, -12.0, 6.0);
    emit eqChanged();
    if (eq_.enabled && engine_) {
        engine_->commandAsync(filterCommand(graph::preampArguments(eq_.preamp, equalizerForm_)));
    }
    emit saveRequested();
}

void AudioControl::resetEQ() {
    eq_.reset();
    emit eqChanged();
    if (engine_) {
        for (int band = 0; band < static_cast<int>(eq_.gains.size()); ++band) {
            engine_->commandAsync(filterCommand(graph::gainArguments(band, 0, equalizerForm_)));
        }
        engine_->commandAsync(filterCommand(graph::preampArguments(0, equalizerForm_)));
    }
    emit saveRequested();
}

void AudioControl::setBandCount(EQBandCount count, bool showsHUD) {
    if (count != eq_.bandCount) {
        eq_.switchBandCount(count);
        emit eqChanged();
        if (engine_) {
            engine_->setString(mpv::property::af, audioFilterString());
        }
        emit saveRequested();
    }
    // The HUD names the band count also when it was already in use.
    if (showsHUD) {
        hud_.show("slider.vertical.3", std::to_string(count.rawValue()) + " 段均衡器");
    }
}

void AudioControl::applyPreset(const EQPreset& preset, bool showsHUD) {
    // Kept first: the preset may be an element of a list that changes with the equalizer.
    const std::string name = preset.name;
    eq_.gains = preset.gains(eq_.bandCount);
    eq_.presetID = preset.id;
    emit eqChanged();
    if (engine_) {
        for (int band = 0; band < static_cast<int>(eq_.gains.size()); ++band) {
            engine_->commandAsync(filterCommand(
                    graph::gainArguments(band, eq_.gains[static_cast<size_t>(band)], equalizerForm_)));
        }
    }
    if (!eq_.enabled) {
        setEQEnabled(true, false);
    }
    emit saveRequested();
    if (showsHUD) {
        hud_.show("slider.vertical.3", "预设：" + name);
    }
}

void AudioControl::savePreset(const std::string& name) {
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
    hud_.show("checkmark.circle", (update ? "已更新预设「" : "已保存预设「") + trimmed + "」");
    emit saveRequested();
}

void AudioControl::savePresetPrompt() {
    if (!panels_) {
        return;
    }
    if (auto name = panels_->text("preset", "保存为均衡器预设", "给当前的均衡器设置起个名字", "我的预设")) {
        savePreset(*name);
    }
}

void AudioControl::deletePreset(const EQPreset& preset) {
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
    emit saveRequested();
}

} // namespace quarl
