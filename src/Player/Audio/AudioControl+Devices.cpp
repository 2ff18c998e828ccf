// Audio output devices, with the fall-back to the previous device when a new one cannot play.
#include "Player/Audio/AudioControl.h"

#include "Engine/MPVNames.h"
#include "Engine/PlaybackEngine.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Transport/TransportControl.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <utility>

namespace quarl {

std::vector<AudioDevice> AudioControl::readAudioDevices() {
    if (!engine_) {
        return {};
    }
    auto json = engine_->getString(mpv::property::audioDeviceList);
    return json ? AudioDevice::parseList(*json) : std::vector<AudioDevice>{};
}

std::vector<AudioDevice> AudioControl::audioDevices() {
    if (deviceCache_ && clock_.now() - deviceCache_->at < 3.0) {
        return deviceCache_->list;
    }
    std::vector<AudioDevice> list = readAudioDevices();
    std::string current = engine_ ? engine_->getString(mpv::property::audioDevice).value_or("auto") : "auto";
    deviceCache_ = DeviceCache{clock_.now(), list, current};
    return list;
}

std::string AudioControl::currentAudioDevice() const {
    if (deviceCache_ && clock_.now() - deviceCache_->at < 3.0) {
        return deviceCache_->current;
    }
    return engine_ ? engine_->getString(mpv::property::audioDevice).value_or("auto") : "auto";
}

void AudioControl::selectAudioDevice(const AudioDevice& device) {
    if (transport_.outputMissing()) {
        // Nothing to fall back to: the held item tries the chosen device at once.
        if (engine_) {
            engine_->setString(mpv::property::audioDevice, device.id);
        }
        hud_.show("hifispeaker.fill", device.name);
        deviceCache_.reset();
        transport_.play();
        return;
    }
    std::string prev = currentAudioDevice();
    if (auto index = queue_.queue().currentIndex()) {
        const double until = clock_.now() + 3.0;
        deviceSwitch_ = DeviceSwitch{prev, *index, transport_.position(), !transport_.isPlaying()};
        transport_.watchDeviceSwitch(*index, until);
    }
    if (engine_) {
        engine_->setString(mpv::property::audioDevice, device.id);
    }
    hud_.show("hifispeaker.fill", device.name);
    deviceCache_.reset();
}

void AudioControl::recoverFromDeviceFailure() {
    const std::optional<DeviceSwitch> record = std::exchange(deviceSwitch_, std::nullopt);
    if (!record) {
        return;
    }
    deviceCache_.reset();
    if (engine_) {
        engine_->setString(mpv::property::audioDevice, record->prev);
    }
    transport_.play(record->index, record->pos);
    if (record->paused) {
        QPointer<AudioControl> self(this);
        clock_.after(0.4, [self] {
            if (self && self->engine_) {
                self->engine_->setFlag(mpv::property::pause, true);
            }
        });
    }
    std::string label = "原设备";
    for (const AudioDevice& device : audioDevices()) {
        if (device.id == record->prev) {
            label = device.name;
            break;
        }
    }
    hud_.show("exclamationmark.triangle", "该设备无法播放这个格式，已切回「" + label + "」");
}

namespace {

// How often the held item tries again for a sound output that has appeared (a sound server
// started, a device plugged in): the engine lists no new device until it opens one.
constexpr double kOutputRetrySeconds = 3.0;

} // namespace

void AudioControl::soundOutputFailed(bool announce) {
    deviceCache_.reset();
    if (announce) {
        hud_.show("speaker.slash", "没有可用的声音输出设备");
    }
    if (std::exchange(outputRetryScheduled_, true)) {
        return;
    }
    QPointer<AudioControl> self(this);
    clock_.after(kOutputRetrySeconds, [self] {
        if (!self) {
            return;
        }
        self->outputRetryScheduled_ = false;
        if (self->transport_.outputMissing()) {
            self->transport_.retryHeldItem();
            self->soundOutputFailed(false); // the next try, unless an output opens meanwhile
        }
    });
}

} // namespace quarl
