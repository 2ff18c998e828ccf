// The settings concern: its pickers' settings, and the typed writes and change signals of the
// settings the rest of the player reads.
#include "Player/Settings/SettingsControl.h"

#include <string>

namespace quarl {

SettingsControl::SettingsControl(PreferenceStore& prefs, QObject* parent) : QObject(parent), prefs_(prefs) {
    connect(startupModeChoice_, &ChoiceSetting::valueChanged, this, &SettingsControl::startupModeChanged);
    connect(closeActionChoice_, &ChoiceSetting::valueChanged, this, &SettingsControl::closeActionChanged);
    connect(seekStepChoice_, &ChoiceSetting::valueChanged, this, &SettingsControl::seekStepSecondsChanged);
}

void SettingsControl::setStartupMode(StartupMode mode) {
    startupModeChoice_->set(PrefValue(std::string(toString(mode))));
}

void SettingsControl::setCloseAction(WindowCloseAction action) {
    closeActionChoice_->set(PrefValue(std::string(toString(action))));
}

void SettingsControl::setSeekStepSeconds(double seconds) {
    seekStepChoice_->set(PrefValue(seconds));
}

} // namespace quarl
