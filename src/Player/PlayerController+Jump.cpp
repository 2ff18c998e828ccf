// The stop command and the jump-to-time prompt.
#include "Player/PlayerController.h"

#include "PlayerCore/Foundation/TimeFormat.h"

#include <algorithm>

namespace quarl {

void PlayerController::stop() {
    if (!hasMedia()) {
        return;
    }
    pause();
    seekTo(0);
}

void PlayerController::jumpToTimePrompt() {
    if (!hasMedia() || !env_.panels) {
        return;
    }
    const std::optional<std::string> typed =
        env_.panels->text("jump", "跳转到时间", "输入时间，例如 1:23 或 83（秒）", "0:00");
    if (!typed) {
        return;
    }
    const std::optional<double> seconds = TimeFormat::parse(*typed);
    if (!seconds) {
        hud_->show("exclamationmark.triangle", "看不懂这个时间：" + *typed);
        return;
    }
    // The answer came after a modal wait: the item may have ended or changed meanwhile.
    if (!hasMedia()) {
        return;
    }
    const double target = duration_ ? std::min(*seconds, std::max(0.0, *duration_ - 0.5)) : *seconds;
    seekTo(target);
    hud_->show("clock", "跳转到 " + TimeFormat::clock(target));
}

} // namespace quarl
