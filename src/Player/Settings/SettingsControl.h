#pragma once
// SettingsControl: the settings of the settings window's pickers (start-up mode, close action, seek
// step), each kept in its own preference and offering its preference row's choices.

#include "Player/Settings/ChoiceSetting.h"
#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/StartupMode.h"
#include "System/Prefs/WindowCloseAction.h"

#include <QObject>

namespace quarl {

class PreferenceStore;

// Owns one ChoiceSetting per picker, each made from its preference row: the settings window binds
// its selection and options and calls its `choose`. The rest of the player reads the typed values
// below and hears their change signals.
class SettingsControl : public QObject {
    Q_OBJECT
    // A setting is its row and its title rule: one line here and one member below.
    Q_PROPERTY(quarl::ChoiceSetting* startupModeChoice MEMBER startupModeChoice_ CONSTANT)
    Q_PROPERTY(quarl::ChoiceSetting* closeActionChoice MEMBER closeActionChoice_ CONSTANT)
    Q_PROPERTY(quarl::ChoiceSetting* seekStepChoice MEMBER seekStepChoice_ CONSTANT)
    // The seek step in seconds, which the mini player's buttons and the shortcuts panel follow.
    Q_PROPERTY(double seekStep READ seekStepSeconds NOTIFY seekStepSecondsChanged)

public:
    explicit SettingsControl(PreferenceStore& prefs, QObject* parent = nullptr);

    // Read once at start: whether the launch brings the previous queue back.
    StartupMode startupMode() const { return startupModeChoice_->as<StartupMode>(); }
    // Read when the main window closes.
    WindowCloseAction closeAction() const { return closeActionChoice_->as<WindowCloseAction>(); }
    // The seconds of one arrow-key step and of the mini player's skip buttons.
    double seekStepSeconds() const { return seekStepChoice_->number(); }

    // Every write stores the preference ("startupMode", "windowCloseAction", "seekStepSeconds");
    // an equal value is stored but notifies nobody.
    void setStartupMode(StartupMode mode);
    void setCloseAction(WindowCloseAction action);
    // Takes any number; a step other than the row's choices reads as the default at the next launch.
    Q_INVOKABLE void setSeekStepSeconds(double seconds);

signals:
    void startupModeChanged();
    void closeActionChanged();
    void seekStepSecondsChanged();

private:
    PreferenceStore& prefs_;
    // Children of this object, read from their preferences as it is made.
    ChoiceSetting* const startupModeChoice_ =
        new ChoiceSetting(prefs_, prefkeys::startupMode, enumTitle<StartupMode>, this);
    ChoiceSetting* const closeActionChoice_ =
        new ChoiceSetting(prefs_, prefkeys::windowCloseAction, enumTitle<WindowCloseAction>, this);
    ChoiceSetting* const seekStepChoice_ = new ChoiceSetting(prefs_, prefkeys::seekStepSeconds, secondsTitle, this);
};

} // namespace quarl
