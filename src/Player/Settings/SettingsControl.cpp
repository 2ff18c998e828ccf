// The settings concern: the start-up mode, the close action and the seek step read from and
// stored in their preferences, and the pickers' choices taken from the preference rows.
#include "Player/Settings/SettingsControl.h"

#include "Player/Shared/AssignNotify.h"
#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/PreferenceStore.h"
#include "System/Text/QtText.h"

#include <cmath>
#include <string>
#include <string_view>

namespace quarl {

namespace {

// The choices of a text row whose values are an enum's.
template <typename E> QList<SettingChoice> optionsOf(const PrefKey& key) {
    QList<SettingChoice> options;
    for (const PrefDefault& choice : key.choices) {
        const std::string_view text = std::get<std::string_view>(choice);
        if (const auto value = fromString<E>(text)) {
            options.append(SettingChoice{toQString(text), toQString(title(*value))});
        }
    }
    return options;
}

} // namespace

SettingsControl::SettingsControl(PreferenceStore& prefs, QObject* parent)
    : QObject(parent), prefs_(prefs), seekStepSeconds_(prefs_.number(prefkeys::seekStepSeconds)) {
    // The rows' choices are the enums' texts, so the text read (a choice or the default) names a value.
    if (const auto mode = fromString<StartupMode>(prefs_.text(prefkeys::startupMode))) {
        startupMode_ = *mode;
    }
    if (const auto action = fromString<WindowCloseAction>(prefs_.text(prefkeys::windowCloseAction))) {
        closeAction_ = *action;
    }
}

void SettingsControl::setStartupMode(StartupMode mode) {
    assignNotify(*this, startupMode_, mode, &SettingsControl::startupModeChanged);
    prefs_.setText(prefkeys::startupMode.name, std::string(toString(startupMode_)));
}

void SettingsControl::setCloseAction(WindowCloseAction action) {
    assignNotify(*this, closeAction_, action, &SettingsControl::closeActionChanged);
    prefs_.setText(prefkeys::windowCloseAction.name, std::string(toString(closeAction_)));
}

void SettingsControl::setSeekStepSeconds(double seconds) {
    assignNotify(*this, seekStepSeconds_, seconds, &SettingsControl::seekStepSecondsChanged);
    prefs_.setNumber(prefkeys::seekStepSeconds.name, seekStepSeconds_);
}

QString SettingsControl::startupModeName() const {
    return toQString(toString(startupMode_));
}

QString SettingsControl::closeActionName() const {
    return toQString(toString(closeAction_));
}

QList<SettingChoice> SettingsControl::startupModeOptions() {
    return optionsOf<StartupMode>(prefkeys::startupMode);
}

QList<SettingChoice> SettingsControl::closeActionOptions() {
    return optionsOf<WindowCloseAction>(prefkeys::windowCloseAction);
}

QList<int> SettingsControl::seekSteps() {
    QList<int> steps;
    for (const PrefDefault& choice : prefkeys::seekStepSeconds.choices) {
        steps.append(static_cast<int>(std::lround(std::get<double>(choice))));
    }
    return steps;
}

void SettingsControl::chooseStartupMode(const QString& name) {
    if (const auto mode = fromString<StartupMode>(name.toStdString())) {
        setStartupMode(*mode);
    }
}

void SettingsControl::chooseCloseAction(const QString& name) {
    if (const auto action = fromString<WindowCloseAction>(name.toStdString())) {
        setCloseAction(*action);
    }
}

} // namespace quarl
