// Audio output devices, with the fall-back to the previous device when a new one cannot play.
#include "Player/Audio/AudioControl.h"

#include "Engine/MPVNames.h"
#include "Engine/PlaybackEngine.h"
#include "Player/PlayerController.h"

#include <QPointer>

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
    std::string prev = currentAudioDevice();
    if (auto index = player_.queue().currentIndex()) {
        deviceSwitch_ = DeviceSwitch{prev, *index, player_.transport()->position(),
                                     !player_.transport()->isPlaying(), clock_.now() + 3.0};
    }
    if (engine_) {
        engine_->setString(mpv::property::audioDevice, device.id);
    }
    hud_.show("hifispeaker.fill", device.name);
    deviceCache_.reset();
}

bool AudioControl::recoverFromDeviceFailure() {
    std::optional<DeviceSwitch> record = deviceSwitch_;
    deviceSwitch_.reset();
    if (!record || record->until <= clock_.now() || record->index < 0 ||
        record->index >= static_cast<int>(player_.queue().items().size())) {
        return false;
    }
    deviceCache_.reset();
    if (engine_) {
        engine_->setString(mpv::property::audioDevice, record->prev);
    }
    player_.transport()->play(record->index, record->pos);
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
    return true;
}

} // namespace quarl
