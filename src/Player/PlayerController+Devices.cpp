// Audio output devices, with the fall-back to the previous device when a new one cannot play.
#include "Player/PlayerController.h"

#include <QPointer>

namespace quarl {

// Lists the engine's output devices and switches between them with a way back. The list and the
// current id are held in deviceCache_ for under 3 seconds and dropped on a switch.
// selectAudioDevice notes the old device, queue index, position and pause state in deviceSwitch_,
// and recoverFromDeviceFailure restores them if it is called before that record expires.
std::vector<AudioDevice> PlayerController::readAudioDevices() {
    if (!engine_) {
        return {};
    }
    auto json = engine_->getString(mpv::property::audioDeviceList);
    return json ? AudioDevice::parseList(*json) : std::vector<AudioDevice>{};
}

std::vector<AudioDevice> PlayerController::audioDevices() {
    if (deviceCache_ && clock_.now() - deviceCache_->at < 3.0) {
        return deviceCache_->list;
    }
    std::vector<AudioDevice> list = readAudioDevices();
    std::string current = engine_ ? engine_->getString(mpv::property::audioDevice).value_or("auto") : "auto";
    deviceCache_ = DeviceCache{clock_.now(), list, current};
    return list;
}

std::string PlayerController::currentAudioDevice() const {
    if (deviceCache_ && clock_.now() - deviceCache_->at < 3.0) {
        return deviceCache_->current;
    }
    // A const method, so this read does not refill the cache.
    return engine_ ? engine_->getString(mpv::property::audioDevice).value_or("auto") : "auto";
}

void PlayerController::selectAudioDevice(const AudioDevice& device) {
    // Has to be read before the property is written, or the record would name the new device as
    // the one to return to.
    std::string prev = currentAudioDevice();
    if (auto index = queue_.currentIndex()) {
        deviceSwitch_ = DeviceSwitch{prev, *index, position_, !isPlaying_, clock_.now() + 3.0};
    }
    if (engine_) {
        engine_->setString(mpv::property::audioDevice, device.id);
    }
    hud_->show("hifispeaker.fill", device.name);
    deviceCache_.reset();
}

bool PlayerController::recoverFromDeviceFailure() {
    std::optional<DeviceSwitch> record = deviceSwitch_;
    // Taken out at once, so a failure of the restored device finds no record and cannot start
    // another recovery.
    deviceSwitch_.reset();
    if (!record || record->until <= clock_.now() || record->index < 0 ||
        record->index >= static_cast<int>(queue_.items().size())) {
        return false;
    }
    deviceCache_.reset();
    if (engine_) {
        engine_->setString(mpv::property::audioDevice, record->prev);
    }
    play(record->index, record->pos);
    if (record->paused) {
        QPointer<PlayerController> self(this);
        // The item was paused before the switch, so pause is set again shortly after the play call
        // above.
        after(0.4, [self] {
            if (self && self->engine_) {
                self->engine_->setFlag(mpv::property::pause, true);
            }
        });
    }
    // Used when the previous id is not in the list, which is read afresh here because the cache
    // was dropped above.
    std::string label = "原设备";
    for (const AudioDevice& device : audioDevices()) {
        if (device.id == record->prev) {
            label = device.name;
            break;
        }
    }
    hud_->show("exclamationmark.triangle", "该设备无法播放这个格式，已切回「" + label + "」");
    return true;
}

} // namespace quarl
