// The equalizer's menu commands: on/off, presets, saving a preset under a typed name, band count.
#include "Player/PlayerController.h"

namespace quarl {

void PlayerController::toggleEQ() {
    setEQEnabled(!eq_.enabled);
    hud_->show("slider.vertical.3", eq_.enabled ? "均衡器：开" : "均衡器：关");
}

void PlayerController::applyPresetFromMenu(const EQPreset& preset) {
    // Copied first: the preset may be an element of the list the command changes.
    const EQPreset chosen = preset;
    applyPreset(chosen);
    hud_->show("slider.vertical.3", "预设：" + chosen.name);
}

void PlayerController::savePresetPrompt() {
    if (!env_.panels) {
        return;
    }
    if (auto name = env_.panels->text("preset", "保存为均衡器预设", "给当前的均衡器设置起个名字", "我的预设")) {
        savePreset(*name);
    }
}

void PlayerController::setBandCountFromMenu(EQBandCount count) {
    setBandCount(count);
    hud_->show("slider.vertical.3", std::to_string(count.rawValue()) + " 段均衡器");
}

} // namespace quarl
