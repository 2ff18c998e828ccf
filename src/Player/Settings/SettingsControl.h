#pragma once
// SettingsControl: the start-up mode, the close action and the seek step, each kept in its own
// preference, with the choices the settings window offers for them.

#include "Player/Settings/SettingChoice.h"
#include "System/Prefs/StartupMode.h"
#include "System/Prefs/WindowCloseAction.h"

#include <QList>
#include <QObject>
#include <QString>

namespace quarl {

class PreferenceStore;

// Reads the three settings from the preferences when it is made and stores each again on every
// write (an equal value is stored but notifies nobody). The settings window binds the names and
// the choices, read from the preference rows, and calls the commands.
class SettingsControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString startupModeName READ startupModeName NOTIFY startupModeChanged)
    Q_PROPERTY(QString closeActionName READ closeActionName NOTIFY closeActionChanged)
    Q_PROPERTY(double seekStep READ seekStepSeconds NOTIFY seekStepSecondsChanged)
    // The choices in the preference row's order.
    Q_PROPERTY(QList<quarl::SettingChoice> startupModeOptions READ startupModeOptions CONSTANT)
    Q_PROPERTY(QList<quarl::SettingChoice> closeActionOptions READ closeActionOptions CONSTANT)
    // The whole seconds an arrow-key step may take.
    Q_PROPERTY(QList<int> seekSteps READ seekSteps CONSTANT)

public:
    explicit SettingsControl(PreferenceStore& prefs, QObject* parent = nullptr);

    // Read once at start: whether the launch brings the previous queue back.
    StartupMode startupMode() const { return startupMode_; }
    // Read when the main window closes.
    WindowCloseAction closeAction() const { return closeAction_; }
    // The seconds of one arrow-key step and of the mini player's skip buttons.
    double seekStepSeconds() const { return seekStepSeconds_; }

    // Every write stores the preference ("startupMode", "windowCloseAction", "seekStepSeconds").
    void setStartupMode(StartupMode mode);
    void setCloseAction(WindowCloseAction action);
    // Takes any number; a step other than the row's choices reads as the default at the next launch.
    Q_INVOKABLE void setSeekStepSeconds(double seconds);

    QString startupModeName() const;
    QString closeActionName() const;
    static QList<SettingChoice> startupModeOptions();
    static QList<SettingChoice> closeActionOptions();
    static QList<int> seekSteps();
    // The setting whose text is `name`; any other text is ignored.
    Q_INVOKABLE void chooseStartupMode(const QString& name);
    Q_INVOKABLE void chooseCloseAction(const QString& name);

signals:
    void startupModeChanged();
    void closeActionChanged();
    void seekStepSecondsChanged();

private:
    PreferenceStore& prefs_;
    StartupMode startupMode_ = StartupMode::fresh;
    WindowCloseAction closeAction_ = WindowCloseAction::quit;
    double seekStepSeconds_ = 15;
};

} // namespace quarl
