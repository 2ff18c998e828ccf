// A HUD message with its own identity.
#include "Player/Hud/HUDMessage.h"

#include "PlayerCore/Foundation/Uuid.h"

namespace quarl {

HUDMessage HUDMessage::make(std::string symbol, std::string text) {
    return HUDMessage{makeUuid(), std::move(symbol), std::move(text)};
}

} // namespace quarl
