// The settings window's side of the controller: its pickers' values and choices (read from the
// preference rows), opening the window and its way to the shortcuts panel in the main window (the
// lyrics switch is the lyrics concern's, clearing the online caches is with the covers).
#include "Player/PlayerController.h"

#include "PlayerCore/Media/RepeatMode.h"
#include "System/Prefs/PrefKeys.h"

#include <QVariantMap>

#include <cmath>
#include <string_view>

namespace quarl {

namespace {

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The choices of a text row whose values are an enum's, each as {value, title}.
template <typename E> QVariantList optionsOf(const PrefKey& key) {
    QVariantList options;
    for (const PrefDefault& choice : key.choices) {
        const std::string_view text = std::get<std::string_view>(choice);
        if (const auto value = fromString<E>(text)) {
            options.append(QVariantMap{{QStringLiteral("value"), qText(text)},
                                       {QStringLiteral("title"), qText(title(*value))}});
        }
    }
    return options;
}

} // namespace

QString PlayerController::startupModeName() const {
    return qText(toString(startupMode_));
}

QString PlayerController::closeActionName() const {
    return qText(toString(closeAction_));
}

QVariantList PlayerController::startupModeOptions() {
    return optionsOf<StartupMode>(prefkeys::startupMode);
}

QVariantList PlayerController::closeActionOptions() {
    return optionsOf<WindowCloseAction>(prefkeys::windowCloseAction);
}

QVariantList PlayerController::seekSteps() {
    QVariantList steps;
    for (const PrefDefault& choice : prefkeys::seekStepSeconds.choices) {
        steps.append(static_cast<int>(std::lround(std::get<double>(choice))));
    }
    return steps;
}

void PlayerController::chooseStartupMode(const QString& name) {
    if (const auto mode = fromString<StartupMode>(name.toStdString())) {
        setStartupMode(*mode);
    }
}

void PlayerController::chooseCloseAction(const QString& name) {
    if (const auto action = fromString<WindowCloseAction>(name.toStdString())) {
        setCloseAction(*action);
    }
}

void PlayerController::chooseRepeatMode(const QString& name) {
    if (const auto mode = fromString<RepeatMode>(name.toStdString())) {
        setRepeat(*mode);
    }
}

void PlayerController::openSettings() {
    emit settingsWindowRequested();
}

void PlayerController::showShortcutsInMainWindow() {
    emit mainWindowFrontRequested();
    if (!window_->showShortcuts()) {
        window_->toggleShortcutsHelp();
    }
}

} // namespace quarl
