// Reading and following the system's dark setting.
#include "App/SystemDarkMode.h"

#include "Player/PlayerController.h"
#include "Player/Theme/ThemeControl.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "System/Desktop/DesktopAppearance.h"
#include "System/Prefs/Prefs.h"

#include <QPointer>

namespace quarl {

// Answers from two sources in a fixed order: the preference, compared without regard to case, then
// the desktop's reading, with light as the result when that has no value. A preference other than
// "dark" means light, and the desktop is not asked.
bool SystemDarkMode::read() {
    if (auto style = Prefs::appleInterfaceStyle()) {
        return text::lowercased(*style) == "dark";
    }
    return DesktopAppearance::readDark().value_or(false);
}

void SystemDarkMode::follow(PlayerController& player) {
    QPointer<PlayerController> weak(&player);
    auto* appearance = new DesktopAppearance(&player);
    QObject::connect(appearance, &DesktopAppearance::darkChanged, &player, [weak](bool dark) {
        // Tested on every change, so a desktop change is dropped while the preference is set.
        if (weak && !Prefs::appleInterfaceStyle()) {
            weak->theme()->setSystemDark(dark);
        }
    });
}

} // namespace quarl
