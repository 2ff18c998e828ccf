#pragma once

// AboutWindow: "关于丹霓" — the player's name, its version and what it is built on.

#include "App/Windows/OnDemandWindow.h"

class QQmlEngine;

namespace quarl {

class PlayerController;

// The about window, made from "Update/AboutWindow.qml" when the application menu first asks for
// it (the version it shows is the updater's current one), then reused.
class AboutWindow : public OnDemandWindow {
    Q_OBJECT
public:
    AboutWindow(QQmlEngine& engine, PlayerController& player, QObject* parent = nullptr);
};

} // namespace quarl
